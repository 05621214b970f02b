/*
 * Finds the flattened picture in a Paint Shop Pro file and unpacks it into an ARGB image. The file
 * is nested blocks: readPspComposite checks the signature and walks the top-level blocks to the
 * composite bank, pairs each image there with its attributes by position, and hands the first
 * full-size one to readComposite. That unpacks each channel into its own plane and interleaves the
 * planes at the end. Sizes and packed lengths are checked before a plane is allocated, and every
 * failure comes back as a PictureError with a readable reason.
 */
#include "display/render/psp_reader.h"

#include "publication/byte_reader.h"
#include "publication/limits.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace sv {
namespace {

// The text with its two control characters is 27 bytes and the four written zeros make 31; the
// literal's own terminator is the 32nd byte compared.
constexpr char kSignature[] = "Paint Shop Pro Image File\n\x1a\0\0\0\0";
constexpr qsizetype kSignatureSize = 32;

// Block identifiers of the file format.
constexpr quint16 kColorBlock = 2;
constexpr quint16 kChannelBlock = 5;
constexpr quint16 kCompositeImageBlock = 9;
constexpr quint16 kCompositeBankBlock = 16;
constexpr quint16 kCompositeAttributesBlock = 17;
constexpr quint16 kJpegBlock = 18;

constexpr quint16 kCompressionNone = 0;
constexpr quint16 kCompressionRle = 1;
constexpr quint16 kCompressionLz77 = 2;

constexpr quint16 kCompositeTypeFull = 0;
constexpr quint16 kBitmapComposite = 8;
constexpr quint16 kBitmapCompositeMask = 9;

// zlib's deflate expands at most 1032 times.
constexpr qint64 kDeflateMaxRatio = 1032;
// This RLE turns 2 bytes into at most 127.
constexpr qint64 kRleMaxRatio = 64;

PictureError pspError(const char* what) {
    return {QStringLiteral("Paint Shop Pro picture: %1").arg(QLatin1String(what))};
}

// The body is a view, not a copy, so the file's bytes must stay alive while a block is in use.
struct Block {
    quint16 id = 0;
    QByteArrayView body;
};

// Reads the blocks that follow each other in bytes. Files of major version 3 put an extra
// length before the total one.
class BlockReader {
public:
    BlockReader(QByteArrayView bytes, bool oldHeader) : m_reader(bytes), m_oldHeader(oldHeader) {}

    // Gives nullopt both at the end of the data and at a damaged header or a body running past the
    // end, so callers can't tell these apart and simply stop looking.
    std::optional<Block> next() {
        // The shortest header is 4 bytes of magic, 2 of identifier and 4 of length.
        if (m_reader.remaining() < 10) {
            return std::nullopt;
        }
        const QByteArrayView magic = m_reader.readView(4);
        // The length is given explicitly because the magic ends in a zero byte, which would
        // otherwise be taken for the end of the string.
        if (magic != QByteArrayView("~BK\0", 4)) {
            return std::nullopt;
        }
        Block block;
        block.id = m_reader.readU16Le();
        if (m_oldHeader) {
            m_reader.readU32Le();
        }
        const quint32 length = m_reader.readU32Le();
        block.body = m_reader.readView(length);
        if (!m_reader.ok()) {
            return std::nullopt;
        }
        return block;
    }

private:
    ByteReader m_reader;
    bool m_oldHeader;
};

// A block's data starts with a chunk that gives its own size; sub-blocks follow it.
QByteArrayView afterChunk(QByteArrayView body) {
    ByteReader r(body);
    const quint32 chunkSize = r.readU32Le();
    // The size counts its own 4 bytes, so anything smaller is damage. The empty view returned then
    // makes a BlockReader over it yield no blocks.
    if (!r.ok() || chunkSize < 4 || chunkSize > quint32(body.size())) {
        return {};
    }
    return body.sliced(chunkSize);
}

struct CompositeAttributes {
    qint32 width = 0;
    qint32 height = 0;
    quint16 bitDepth = 0;
    quint16 compression = 0;
    quint16 type = 0;
};

// The fields are read in file order, so the values that aren't needed must still be read to reach
// the next one. Only a chunk that is cut off fails here; readComposite judges the values.
std::optional<CompositeAttributes> readAttributes(QByteArrayView body) {
    ByteReader r(body);
    CompositeAttributes a;
    r.readU32Le();
    a.width = r.readI32Le();
    a.height = r.readI32Le();
    a.bitDepth = r.readU16Le();
    a.compression = r.readU16Le();
    r.readU16Le(); // plane count
    r.readU32Le(); // colour count
    a.type = r.readU16Le();
    if (!r.ok()) {
        return std::nullopt;
    }
    return a;
}

struct LibdeflateFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Unpacks one channel into exactly out.size() bytes.
bool unpackChannel(QByteArrayView packed, quint16 compression, std::vector<uchar>& out) {
    const qint64 size = qint64(out.size());
    switch (compression) {
    case kCompressionNone:
        // Surplus input is tolerated, as in the RLE case; only too little is an error.
        if (packed.size() < size) {
            return false;
        }
        std::memcpy(out.data(), packed.data(), out.size());
        return true;
    case kCompressionRle: {
        qsizetype i = 0;
        qint64 o = 0;
        const auto* in = reinterpret_cast<const uchar*>(packed.data());
        while (o < size && i < packed.size()) {
            const int count = in[i++];
            // A count above 128 repeats the next byte count - 128 times, so 131 and 7 give 7, 7,
            // 7. A count up to 128 is followed by that many literal bytes.
            if (count > 128) {
                if (i >= packed.size()) {
                    return false;
                }
                // Clipped to the room left, so a run that crosses the end of the plane can't write
                // past it.
                const qint64 n = qMin<qint64>(count - 128, size - o);
                std::memset(out.data() + o, in[i++], size_t(n));
                o += n;
            } else {
                const qint64 n = qMin<qint64>(count, size - o);
                if (n > packed.size() - i) {
                    return false;
                }
                std::memcpy(out.data() + o, in + i, size_t(n));
                // Steps over the whole literal run even when it was clipped. This can pass the end
                // of the input only when the plane is full, and then the loop ends.
                i += count;
                o += n;
            }
        }
        // Input that ran out early leaves the plane partly filled, which counts as failure.
        return o == size;
    }
    case kCompressionLz77: {
        std::unique_ptr<libdeflate_decompressor, LibdeflateFree> d(libdeflate_alloc_decompressor());
        if (!d) {
            return false;
        }
        size_t produced = 0;
        const auto result = libdeflate_zlib_decompress(
            d.get(), packed.data(), size_t(packed.size()), out.data(), out.size(), &produced);
        // Given a place for the produced size, libdeflate also reports success for a stream
        // shorter than the buffer, so the size must be compared too.
        return result == LIBDEFLATE_SUCCESS && produced == out.size();
    }
    default:
        return false;
    }
}

// Most output bytes one packed byte can yield. With RLE, a plane of 1000 x 1000 pixels needs at
// least 1000000 / 64 = 15625 packed bytes. The default stands for LZ77 alone, since readComposite
// has already refused other values.
qint64 maxRatio(quint16 compression) {
    switch (compression) {
    case kCompressionNone:
        return 1;
    case kCompressionRle:
        return kRleMaxRatio;
    default:
        return kDeflateMaxRatio;
    }
}

// The planes of one composite image block: colour channels by type (0 grey, 1 red,
// 2 green, 3 blue) and the transparency mask.
PictureResult readComposite(QByteArrayView body, const CompositeAttributes& a, bool oldHeader) {
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit. Sizes
    // too large for a signed field arrive negative and fail the first tests.
    if (a.width < 1 || a.height < 1 || qint64(a.width) * a.height > limits::kMaxPicturePixels) {
        return unexpected(pspError("the composite image has an invalid size"));
    }
    if (a.bitDepth != 24 && a.bitDepth != 8) {
        return unexpected(pspError("unsupported pixel depth of the composite image"));
    }
    if (a.compression != kCompressionNone && a.compression != kCompressionRle &&
        a.compression != kCompressionLz77) {
        return unexpected(pspError("unsupported compression of the composite image"));
    }
    const qint64 pixels = qint64(a.width) * a.height;
    std::vector<uchar> planes[4];
    std::vector<uchar> mask;
    bool paletted = false;

    BlockReader blocks(afterChunk(body), oldHeader);
    while (const auto block = blocks.next()) {
        if (block->id == kColorBlock) {
            // Only noted here and refused after the loop, so it doesn't matter whether the palette
            // comes before or after the channels.
            paletted = true;
            continue;
        }
        if (block->id != kChannelBlock) {
            continue;
        }
        ByteReader r(block->body);
        const quint32 chunkSize = r.readU32Le();
        const quint32 packedSize = r.readU32Le();
        r.readU32Le(); // the stored unpacked size is not reliable; the attributes are
        const quint16 bitmapType = r.readU16Le();
        const quint16 channelType = r.readU16Le();
        // The packed bytes start where the chunk ends, counted from the start of the block's body,
        // so a chunk longer than the fields read above is skipped correctly.
        if (!r.ok() || !r.seek(chunkSize)) {
            return unexpected(pspError("a channel is damaged"));
        }
        const QByteArrayView packed = r.readView(packedSize);
        if (!r.ok()) {
            return unexpected(pspError("a channel is cut off"));
        }
        std::vector<uchar>* target = nullptr;
        if (bitmapType == kBitmapComposite && channelType <= 3) {
            target = &planes[channelType];
        } else if (bitmapType == kBitmapCompositeMask) {
            target = &mask;
        }
        // An empty plane means not yet read. The first channel of a kind wins; later duplicates
        // and channels of other kinds are skipped without being unpacked.
        if (!target || !target->empty()) {
            continue;
        }
        // Checked before allocating: the packed bytes must be able to fill the plane.
        if (pixels > qint64(packed.size()) * maxRatio(a.compression)) {
            return unexpected(pspError("a channel is cut off"));
        }
        // At least one pixel is certain here, so the plane is no longer empty and counts as
        // present. Its size also tells unpackChannel how many bytes to produce.
        target->resize(size_t(pixels));
        if (!unpackChannel(packed, a.compression, *target)) {
            return unexpected(pspError("a channel cannot be unpacked"));
        }
    }

    const bool rgb = a.bitDepth == 24;
    if (paletted) {
        return unexpected(pspError("paletted composite images are not supported"));
    }
    // Planes 1 to 3 are needed at 24 bits and plane 0 at 8 bits. The pixel loop indexes them
    // without further checks, so a missing one must be refused here.
    if (rgb ? (planes[1].empty() || planes[2].empty() || planes[3].empty()) : planes[0].empty()) {
        return unexpected(pspError("the composite image has no colour channels"));
    }
    QImage image(a.width, a.height, QImage::Format_ARGB32);
    if (image.isNull()) {
        return unexpected(pspError("not enough memory for the picture"));
    }
    for (int y = 0; y < a.height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const qint64 row = qint64(y) * a.width;
        for (int x = 0; x < a.width; ++x) {
            const size_t i = size_t(row + x);
            // The mask is optional; without one the picture is opaque. Colours are written as
            // stored, since Format_ARGB32 isn't premultiplied.
            const int alpha = mask.empty() ? 255 : mask[i];
            out[x] = rgb ? qRgba(planes[1][i], planes[2][i], planes[3][i], alpha)
                         : qRgba(planes[0][i], planes[0][i], planes[0][i], alpha);
        }
    }
    return image;
}

} // namespace

PictureResult readPspComposite(QByteArrayView bytes) {
    ByteReader r(bytes);
    const QByteArrayView signature = r.readView(kSignatureSize);
    const quint16 major = r.readU16Le();
    r.readU16Le();
    if (!r.ok() || signature != QByteArrayView(kSignature, kSignatureSize)) {
        return unexpected(pspError("not a Paint Shop Pro file"));
    }
    if (major < 3) {
        return unexpected(pspError("this format version is not supported"));
    }
    const bool oldHeader = major == 3;

    // Starts right after the signature and the two version numbers.
    BlockReader top(bytes.sliced(r.pos()), oldHeader);
    while (const auto block = top.next()) {
        if (block->id != kCompositeBankBlock) {
            continue;
        }
        // The bank lists the attributes of every composite first, then the images in the
        // same order: a JPEG block for a thumbnail, a composite image block otherwise.
        std::vector<CompositeAttributes> attributes;
        // Counts JPEG blocks as well, though they are never decoded, to stay in step with the
        // attributes. With a JPEG thumbnail first and the full image second, the full image gets
        // index 1 and so attributes[1].
        size_t imageIndex = 0;
        BlockReader bank(afterChunk(block->body), oldHeader);
        while (const auto sub = bank.next()) {
            if (sub->id == kCompositeAttributesBlock) {
                if (const auto a = readAttributes(sub->body)) {
                    attributes.push_back(*a);
                } else {
                    // Leaving out a damaged entry would shift the later ones and pair images with
                    // the wrong attributes.
                    return unexpected(pspError("the composite attributes are damaged"));
                }
            } else if (sub->id == kJpegBlock || sub->id == kCompositeImageBlock) {
                const size_t index = imageIndex++;
                // An image that comes before its attributes, or has none, is passed over.
                if (sub->id == kCompositeImageBlock && index < attributes.size() &&
                    attributes[index].type == kCompositeTypeFull) {
                    return readComposite(sub->body, attributes[index], oldHeader);
                }
            }
        }
        // Only the first bank is searched; a later one isn't tried.
        return unexpected(pspError("the file holds no full-size composite image"));
    }
    return unexpected(pspError("the file holds no composite image"));
}

} // namespace sv
