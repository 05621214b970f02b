/*
 * Checks the chunked zlib format in both directions, using zlib itself as the independent
 * reference. A stream is a run of chunks, each a signed 32-bit little-endian header followed by
 * its data: a positive header gives the length of zlib data, a negative one the length of bytes
 * stored as they are. Helpers build such streams by hand for the decoder and take the encoder's
 * output apart again. The remaining tests cover errors, byte counts, in-place use, levels and
 * progress.
 */
#include "publication/chunk_codec.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <utility>
#include <vector>

namespace sv {
namespace {

QByteArray header(qint32 h) {
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(h, bytes.data());
    return bytes;
}

// A packed chunk written by zlib itself, the way the writing tools made them.
QByteArray zlibChunk(const QByteArray& plain, int level = Z_DEFAULT_COMPRESSION) {
    // compress2 needs room for the worst case and then overwrites size with the length it really
    // used; the array is cut to that length before the header is made from it.
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray packed(qsizetype(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()),
                        level),
              Z_OK);
    packed.resize(qsizetype(size));
    return header(qint32(packed.size())) + packed;
}

QByteArray storedChunk(const QByteArray& plain) {
    // The minus sign is what marks the data as stored: "abcde" gets the header -5.
    return header(-qint32(plain.size())) + plain;
}

// Numbered lines that compress well but are not one repeated byte, cut to exactly the requested
// size.
QByteArray text(qsizetype size) {
    QByteArray bytes;
    for (qsizetype i = 0; bytes.size() < size; ++i) {
        bytes += "line " + QByteArray::number(i) + " of a page of rich text\r\n";
    }
    bytes.resize(size);
    return bytes;
}

// Bytes that zlib cannot shrink; the fixed seed makes each run see the same ones.
QByteArray noise(qsizetype size, quint32 seed) {
    QRandomGenerator rng(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes) {
        c = char(rng.generate());
    }
    return bytes;
}

// Headers and covered lengths of an encoded stream, read back with zlib.
struct Chunk {
    qint32 header;
    qsizetype plainSize;
};
// Walks from header to header and unpacks with zlib directly, so a mistake shared by the codec's
// encoder and decoder cannot hide.
std::vector<Chunk> chunksOf(const QByteArray& encoded) {
    std::vector<Chunk> chunks;
    qsizetype pos = 0;
    while (pos + 4 <= encoded.size()) {
        const qint32 h = qFromLittleEndian<qint32>(encoded.constData() + pos);
        // Widened before the negation, since the most negative 32-bit value has no positive
        // counterpart in 32 bits.
        const qsizetype n = h < 0 ? -qsizetype(h) : h;
        qsizetype plain = n;
        if (h >= 0) {
            // Room for one chunk and no more, so a packed chunk that covers too much makes
            // uncompress fail.
            QByteArray out(kZipChunkSize, '\0');
            uLongf outSize = uLongf(out.size());
            EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                                 reinterpret_cast<const Bytef*>(encoded.constData() + pos + 4),
                                 uLong(n)),
                      Z_OK);
            plain = qsizetype(outSize);
        }
        chunks.push_back({h, plain});
        pos += 4 + n;
    }
    // One to three leftover bytes end the loop without forming a header, and this catches them.
    EXPECT_EQ(pos, encoded.size());
    return chunks;
}

TEST(ZlibChunkCodec, DecodesChunkStreams) {
    // Exactly one full chunk, the largest amount a single chunk may cover.
    const QByteArray a = text(70000).left(kZipChunkSize);
    const QByteArray b = "tail!";
    struct Case {
        const char* name;
        QByteArray stream;
        QByteArray plain;
    };
    const Case cases[] = {
        {"one packed chunk", zlibChunk(a), a},
        {"stored chunk of five bytes", storedChunk("abcde"), "abcde"},
        {"packed then stored", zlibChunk(a) + storedChunk(b), a + b},
        {"zlib best compression", zlibChunk(a, 9) + zlibChunk(b, 1), a + b},
        {"zlib no compression", zlibChunk(a.left(1000), 0), a.left(1000)},
        {"nothing", QByteArray(), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZlibChunkCodec zip(0);
        // Starts non-empty to show that decoding replaces the target rather than appending to it.
        QByteArray target = "old bytes";
        const AlgoResult r = zip.decode(c.stream, target, c.stream.size());
        ASSERT_TRUE(r.hasValue()) << r.error().message.toStdString();
        EXPECT_EQ(*r, c.plain.size());
        EXPECT_EQ(target, c.plain);
    }
}

TEST(ZlibChunkCodec, RejectsBrokenChunksAndLeavesTargetAlone) {
    const QByteArray good = zlibChunk(text(1000));
    QByteArray corrupt = good;
    // Index 10 lies behind the 4-byte chunk header, so the damage hits the zlib data and the chunk
    // length stays valid.
    corrupt[10] = char(corrupt[10] ^ 0x55);
    corrupt[corrupt.size() - 1] = char(corrupt[corrupt.size() - 1] ^ 0x01); // Adler-32
    struct Case {
        const char* name;
        QByteArray stream;
        AlgoErrorKind kind;
    };
    // The kinds separate what went wrong. A length that no chunk may have is InvalidChunk even
    // when the data is also missing, as with 0x7fffffff; a permitted length that runs past the
    // input, such as -100 with five bytes left, is Truncated; data that zlib refuses is
    // CannotUncompress. In the cut-short case the header is lowered by two along with the data, so
    // the chunk itself fits and just the zlib stream is incomplete.
    const Case cases[] = {
        {"corrupted packed data", corrupt, AlgoErrorKind::CannotUncompress},
        {"packed chunk of length 0", header(0), AlgoErrorKind::CannotUncompress},
        {"unpacks past one chunk", zlibChunk(text(kZipChunkSize + 1)),
         AlgoErrorKind::CannotUncompress},
        {"zlib stream cut short", header(good.size() - 6) + good.mid(4, good.size() - 6),
         AlgoErrorKind::CannotUncompress},
        {"two bytes", "-x", AlgoErrorKind::Truncated},
        {"header cut after a chunk", good + QByteArray("\x05\x00", 2), AlgoErrorKind::Truncated},
        {"stored claims more than remains", header(-100) + "short", AlgoErrorKind::Truncated},
        {"packed claims 2 GB", header(0x7fffffff) + "x", AlgoErrorKind::InvalidChunk},
        {"stored longer than a chunk", storedChunk(QByteArray(kZipChunkSize + 1, 'x')),
         AlgoErrorKind::InvalidChunk},
        {"most negative header", header(qint32(0x80000000)) + "x", AlgoErrorKind::InvalidChunk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZlibChunkCodec zip(0);
        QByteArray target = "untouched";
        const AlgoResult r = zip.decode(c.stream, target, c.stream.size());
        ASSERT_FALSE(r.hasValue());
        EXPECT_EQ(r.error().kind, c.kind);
        // Decoding must not touch the target before the whole stream has proved good, since
        // callers may still need the old bytes.
        EXPECT_EQ(target, "untouched");
        if (c.kind == AlgoErrorKind::CannotUncompress) {
            EXPECT_EQ(r.error().message, "Cannot Uncompress.");
        }
    }
}

TEST(ZlibChunkCodec, ByteCountBoundsTheChunksRead) {
    const QByteArray first = storedChunk("one");
    const QByteArray stream = first + storedChunk("two");
    ZlibChunkCodec zip(0);
    QByteArray target;
    // The first chunk takes 7 bytes, a 4-byte header plus "one", so reading stops exactly at its
    // end.
    ASSERT_TRUE(zip.decode(stream, target, first.size()).hasValue());
    EXPECT_EQ(target, "one");
    // A chunk reaching past the byte count is cut off like one reaching past the stream.
    EXPECT_EQ(zip.decode(stream, target, first.size() + 4).error().kind, AlgoErrorKind::Truncated);
    // A byte count larger than the source is an error and is not quietly reduced to the source
    // size.
    EXPECT_EQ(zip.decode(stream, target, stream.size() + 1).error().kind, AlgoErrorKind::Truncated);
}

TEST(ZlibChunkCodec, EncodesRepeatedBytesIntoFullPackedChunks) {
    const QByteArray plain(200000, 'a');
    ZlibChunkCodec zip(0);
    QByteArray encoded;
    ASSERT_TRUE(zip.encode(plain, encoded, plain.size()).hasValue());
    const std::vector<Chunk> chunks = chunksOf(encoded);
    ASSERT_EQ(chunks.size(), 4u);
    // 200000 = 3 * 65536 + 3392, so the last chunk covers the remainder.
    const qsizetype covered[] = {65536, 65536, 65536, 3392};
    for (size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_GT(chunks[i].header, 0) << i;
        EXPECT_EQ(chunks[i].plainSize, covered[i]) << i;
    }
}

TEST(ZlibChunkCodec, StoresDataThatDoesNotShrink) {
    const QByteArray plain = noise(100000, 7);
    ZlibChunkCodec zip(0);
    QByteArray encoded;
    ASSERT_TRUE(zip.encode(plain, encoded, plain.size()).hasValue());
    const std::vector<Chunk> chunks = chunksOf(encoded);
    ASSERT_EQ(chunks.size(), 2u);
    // Exactly the plain length negated: when packing does not help, a chunk costs just its 4
    // header bytes.
    EXPECT_EQ(chunks[0].header, -65536);
    EXPECT_EQ(chunks[1].header, -(100000 - 65536));
    EXPECT_EQ(encoded.mid(4, 65536), plain.left(65536));
}

TEST(ZlibChunkCodec, RoundTripsAtEveryLevelInPlaceAndBetweenTwoArrays) {
    // 220010 bytes whose parts do not line up with the chunks: text fills the first two, the third
    // changes to noise at offset 150000, and the fourth is nearly all noise.
    const QByteArray plain = text(150000) + noise(70000, 3) + text(10);
    // 200 lies outside the defined levels 0 to 3 and must still produce a stream that decodes.
    for (int level : {0, 1, 2, 3, 200}) {
        SCOPED_TRACE(level);
        ZlibChunkCodec zip(0);
        zip.setLevel(level);
        QByteArray encoded;
        ASSERT_TRUE(zip.encode(plain, encoded, plain.size()).hasValue());
        EXPECT_LT(encoded.size(), plain.size());

        QByteArray decoded;
        ASSERT_TRUE(zip.decode(encoded, decoded, encoded.size()).hasValue());
        EXPECT_EQ(decoded, plain);

        // Source and target are the same array, so the codec may not overwrite input it has yet to
        // read. The result has to equal the one made with two arrays.
        QByteArray same = plain;
        ASSERT_TRUE(zip.encode(same, same, same.size()).hasValue());
        EXPECT_EQ(same, encoded);
        ASSERT_TRUE(zip.decode(same, same, same.size()).hasValue());
        EXPECT_EQ(same, plain);
    }
}

TEST(ZlibChunkCodec, EncodesOnlyTheByteCountAndRefusesMoreThanTheSource) {
    ZlibChunkCodec zip(0);
    QByteArray encoded;
    ASSERT_TRUE(zip.encode("abcdefgh", encoded, 3).hasValue());
    // Three bytes would grow under zlib, so they come out as a stored chunk.
    EXPECT_EQ(encoded, storedChunk("abc"));
    ASSERT_TRUE(zip.encode("abc", encoded, 0).hasValue());
    EXPECT_TRUE(encoded.isEmpty());
    EXPECT_EQ(zip.encode("abc", encoded, 4).error().kind, AlgoErrorKind::Truncated);
}

TEST(ZlibChunkCodec, MapsLevelsAndKeepsThemAsAByte) {
    // Levels run opposite to zlib's: 0 packs hardest and 3 fastest. Values outside 0 to 3 get the
    // same zlib level as the default level 1.
    const std::pair<int, int> map[] = {{0, 9}, {1, 6}, {2, 5}, {3, 1}, {4, 6}, {-1, 6}};
    for (const auto& [level, zlib] : map) {
        EXPECT_EQ(ZlibChunkCodec::zlibLevel(level), zlib) << level;
    }
    ZlibChunkCodec zip(0);
    EXPECT_EQ(zip.level(), 1);
    zip.setLevel(3);
    EXPECT_EQ(zip.level(), 3);
    // 258 keeps its low byte, 2.
    zip.setLevel(256 + 2);
    EXPECT_EQ(zip.level(), 2);

    // The base class keeps nothing.
    ChunkCodec& base = zip;
    // Called through a base reference, this still reaches the override in ZlibChunkCodec, so the
    // level does change.
    base.setLevel(0);
    EXPECT_EQ(zip.level(), 0);
    // Overrides just the two coding methods, which leaves setLevel as the base class defines it:
    // the call has no effect and level() stays 1.
    struct Plain : ChunkCodec {
        using ChunkCodec::ChunkCodec;
        AlgoResult encode(const QByteArray&, QByteArray&, qint64) override { return 0; }
        AlgoResult decode(const QByteArray&, QByteArray&, qint64) override { return 0; }
    } plainAlgo(0);
    plainAlgo.setLevel(3);
    EXPECT_EQ(plainAlgo.level(), 1);
}

TEST(ZlibChunkCodec, ReportsProgressWithItsIdentity) {
    // The arguments are total, then done. A total of zero gives 0 instead of dividing by it, and
    // halves round up: 1 of 200 is 0.5 percent and reports 1.
    EXPECT_EQ(ChunkCodec::progressPercent(0, 0), 0);
    EXPECT_EQ(ChunkCodec::progressPercent(3, 1), 33);
    EXPECT_EQ(ChunkCodec::progressPercent(3, 2), 67);
    EXPECT_EQ(ChunkCodec::progressPercent(200, 1), 1);
    EXPECT_EQ(ChunkCodec::progressPercent(4, 4), 100);

    ZlibChunkCodec zip(42);
    std::vector<int> encodeSteps;
    std::vector<int> decodeSteps;
    zip.setEncodeProgressHandler([&](qint32 id, int percent) {
        EXPECT_EQ(id, 42);
        encodeSteps.push_back(percent);
    });
    zip.setDecodeProgressHandler([&](qint32 id, int percent) {
        EXPECT_EQ(id, 42);
        decodeSteps.push_back(percent);
    });
    const QByteArray plain(4 * kZipChunkSize, 'z');
    QByteArray encoded;
    ASSERT_TRUE(zip.encode(plain, encoded, plain.size()).hasValue());
    // One call before the first chunk and one after each of the four.
    EXPECT_EQ(encodeSteps, std::vector<int>({0, 25, 50, 75, 100}));
    ASSERT_TRUE(zip.decode(encoded, encoded, encoded.size()).hasValue());
    // Decoding pins the number of calls, both ends and the rising order, but not the values in
    // between.
    ASSERT_EQ(decodeSteps.size(), 5u);
    EXPECT_EQ(decodeSteps.front(), 0);
    EXPECT_EQ(decodeSteps.back(), 100);
    EXPECT_TRUE(std::is_sorted(decodeSteps.begin(), decodeSteps.end()));
}

} // namespace
} // namespace sv
