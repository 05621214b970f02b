/*
 * Turns a document into a run of chunks, each led by a four-byte signed length, and turns such a
 * run back into the document, using libdeflate for the packed ones. Both directions walk the input
 * chunk by chunk, gather the result in a local array and move it into the target as the last step,
 * so an early error return changes nothing. The sign of the header tells decode whether to inflate
 * the data or copy it. Progress passes through the base class to optional handlers, before each
 * chunk and once at the end.
 */
#include "publication/chunk_codec.h"

#include "publication/byte_reader.h"
#include "publication/limits.h"

#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <memory>

namespace sv {

namespace {

// zlib's Z_DEFAULT_COMPRESSION stands for level 6; libdeflate takes the number itself.
constexpr int kZlibDefaultLevel = 6;

// Lets unique_ptr give the object back through libdeflate's own function on every return path,
// where a plain delete would not match its allocation.
struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

Unexpected<AlgoError> fail(AlgoErrorKind kind, const char* message) {
    return unexpected(AlgoError{kind, QString::fromLatin1(message)});
}

// Fixes the byte order whatever the host, to match readI32Le in decode: a stored chunk of 3 bytes
// gets the header -3, written as FD FF FF FF.
void appendHeader(QByteArray& out, qint32 header) {
    char bytes[4];
    qToLittleEndian<qint32>(header, bytes);
    out.append(bytes, 4);
}

} // namespace

// Rounds to the nearest whole number, so 100 can show before the work is done: 999 of 1000 bytes
// is 99.9 and reads as 100. Nothing is clamped; callers keep done within 0 to total.
int ChunkCodec::progressPercent(qint64 total, qint64 done) {
    if (total <= 0) {
        return 0;
    }
    return int(qRound64(double(done) / double(total) * 100.0));
}

// The handler is optional, and calling an empty std::function would throw.
void ChunkCodec::reportEncodeProgress(qint64 total, qint64 done) const {
    if (m_onEncode) {
        m_onEncode(m_identity, progressPercent(total, done));
    }
}

void ChunkCodec::reportDecodeProgress(qint64 total, qint64 done) const {
    if (m_onDecode) {
        m_onDecode(m_identity, progressPercent(total, done));
    }
}

ZlibChunkCodec::ZlibChunkCodec(qint32 identity) : ChunkCodec(identity) {}

int ZlibChunkCodec::zlibLevel(int level) {
    switch (level) {
    case 0:
        return 9;
    case 1:
        return kZlibDefaultLevel;
    case 2:
        return 5;
    case 3:
        return 1;
    default:
        return kZlibDefaultLevel;
    }
}

AlgoResult ZlibChunkCodec::decode(const QByteArray& source, QByteArray& target, qint64 byteCount) {
    const qint64 total = std::max<qint64>(byteCount, 0);
    // A byteCount beyond the source is not refused here. The view stops at the real end while
    // total keeps the claim, so the loop runs on until a read falls short.
    ByteReader reader(QByteArrayView(source).first(std::min<qint64>(total, source.size())));
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater) {
        return fail(AlgoErrorKind::CannotUncompress, "Cannot Uncompress.");
    }

    // Built aside in every case: the target may be the source, and a failure must leave the
    // target as it was.
    QByteArray out;
    qint64 consumed = 0;
    while (consumed < total) {
        reportDecodeProgress(total, consumed);
        if (reader.remaining() < 4) {
            return fail(AlgoErrorKind::Truncated, "Stream read error");
        }
        // Held in 64 bits so that the negation below cannot overflow: the lowest int32 has no
        // positive counterpart in 32 bits.
        const qint64 header = reader.readI32Le();
        const bool packed = header >= 0;
        const qint64 length = packed ? header : -header;
        if (length > m_chunkSize) {
            return fail(AlgoErrorKind::InvalidChunk, "Invalid compressed data.");
        }
        if (length > reader.remaining()) {
            return fail(AlgoErrorKind::Truncated, "Stream read error");
        }
        const QByteArrayView data = reader.readView(length);
        if (packed) {
            if (length == 0) {
                return fail(AlgoErrorKind::CannotUncompress, "Cannot Uncompress.");
            }
            // Inflate straight into the output's tail; the room is one chunk, so a stream
            // that unpacks to more than that fails like a broken one.
            const qsizetype at = out.size();
            out.resize(at + m_chunkSize);
            size_t produced = 0;
            const libdeflate_result r =
                libdeflate_zlib_decompress(inflater.get(), data.data(), size_t(length),
                                           out.data() + at, size_t(m_chunkSize), &produced);
            if (r != LIBDEFLATE_SUCCESS) {
                return fail(AlgoErrorKind::CannotUncompress, "Cannot Uncompress.");
            }
            out.resize(at + qsizetype(produced));
        } else {
            out.append(data);
        }
        // Tested after each chunk, so the output can pass the cap by one chunk at most before
        // decoding stops.
        if (out.size() > limits::kMaxUnpackedContentBytes) {
            return fail(AlgoErrorKind::TooLarge, "Unpacked content is too large.");
        }
        consumed += length + 4;
    }
    reportDecodeProgress(total, consumed);
    target = std::move(out);
    return qint64(target.size());
}

AlgoResult ZlibChunkCodec::encode(const QByteArray& source, QByteArray& target, qint64 byteCount) {
    const qint64 total = std::max<qint64>(byteCount, 0);
    if (total > source.size()) {
        return fail(AlgoErrorKind::Truncated, "Stream read error");
    }
    const std::unique_ptr<libdeflate_compressor, CompressorFree> deflater(
        libdeflate_alloc_compressor(zlibLevel(m_level)));
    if (!deflater) {
        return fail(AlgoErrorKind::CannotCompress, "Cannot Compress.");
    }

    QByteArray out;
    // Room for the worst case, every chunk stored: 131073 bytes make three chunks, so 12 bytes of
    // headers are added.
    out.reserve(total + (total / m_chunkSize + 1) * 4);
    QByteArray packed(m_chunkSize, Qt::Uninitialized);
    qint64 done = 0;
    while (done < total) {
        reportEncodeProgress(total, done);
        const qint64 b = std::min<qint64>(m_chunkSize, total - done);
        const char* input = source.constData() + done;
        // 0 means the packed form did not fit into one chunk's room.
        const size_t c = libdeflate_zlib_compress(deflater.get(), input, size_t(b), packed.data(),
                                                  size_t(m_chunkSize));
        // Packing must save at least one byte, otherwise the raw bytes go out under a negative
        // header. This also keeps each chunk's data within the chunk size that decode accepts.
        if (c == 0 || qint64(c) >= b) {
            appendHeader(out, qint32(-b));
            out.append(input, qsizetype(b));
        } else {
            appendHeader(out, qint32(c));
            out.append(packed.constData(), qsizetype(c));
        }
        done += b;
    }
    reportEncodeProgress(total, done);
    target = std::move(out);
    return qint64(target.size());
}

} // namespace sv
