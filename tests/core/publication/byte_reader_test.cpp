/*
 * Checks that the reader decodes little-endian values and that a short read makes it fail for
 * good. A failed read yields zero or an empty result, so callers can read several fields and test
 * ok() once at the end.
 */
#include "publication/byte_reader.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(ByteReader, ReadsLittleEndianAndFlagsShortInput) {
    struct Case {
        const char* name;
        QByteArray bytes;
        quint32 value;
        bool ok;
    };
    const Case cases[] = {
        {"whole", QByteArray("\x01\x02\x00\x00", 4), 0x0201, true},
        {"short", QByteArray("\x01\x02\x00", 3), 0, false},
        {"empty", QByteArray(), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader r(c.bytes);
        EXPECT_EQ(r.readU32Le(), c.value);
        EXPECT_EQ(r.ok(), c.ok);
    }
}

TEST(ByteReader, StaysFailedAfterTheFirstShortRead) {
    // A length of 5 in four bytes, the five bytes it announces, then one spare byte.
    const QByteArray bytes("\x05\x00\x00\x00"
                           "abcde"
                           "\x07",
                           10);
    ByteReader r(bytes);
    EXPECT_EQ(r.readBytes(r.readI32Le()), QByteArray("abcde"));
    // One byte is left, so asking for two fails and sets the sticky error.
    EXPECT_EQ(r.readView(2).size(), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.readU8(), 0) << "a later read that would fit still yields zero";
    EXPECT_FALSE(r.ok());
}

TEST(ByteReader, RejectsNegativeAndHugeLengthsWithoutAllocating) {
    const QByteArray bytes(16, 'x');
    // 17 is one more than the input holds. Each length needs a fresh reader because a failed one
    // stays failed.
    for (const qsizetype n : {qsizetype(-1), qsizetype(17), qsizetype(0x7fffffff)}) {
        ByteReader r(bytes);
        EXPECT_TRUE(r.readBytes(n).isEmpty());
        EXPECT_FALSE(r.ok());
    }
}

TEST(ByteReader, ReadsDoublesBitExactly) {
    const double day = 45000.25;
    // Copies the host's own representation, so the expectation relies on a little-endian host.
    QByteArray bytes(reinterpret_cast<const char*>(&day), sizeof day);
    ByteReader r(bytes);
    EXPECT_EQ(r.readF64Le(), day);
    EXPECT_TRUE(r.ok());
}

} // namespace
} // namespace sv
