/*
 * Compares the text of formatByteSize with fixed strings at the edges of each unit and under two
 * locales, each test setting the default QLocale that the result depends on.
 */
#include "app/byte_size.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(formatByteSize, PicksTheUnitAtEachPowerOf1024) {
    QLocale::setDefault(QLocale::c());
    struct Case {
        qint64 bytes;
        const char* text;
    };
    // A unit starts exactly at its power of 1024: 1048575 / 1024 is 1023.999, still kb, and one
    // decimal rounds it to 1024.0.
    const Case cases[] = {
        {-1, ""},
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.0 kb"},
        {1536, "1.5 kb"},
        {1048575, "1024.0 kb"},
        {1048576, "1.0 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.0 GB"},
        {2147483647, "2.0 GB"},
        {qint64(48) << 30, "48.0 GB"}, // memories beyond 32 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatByteSize(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    }
}

TEST(formatByteSize, UsesTheUsersDecimalSeparator) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formatByteSize(1536), "1,5 kb");
    EXPECT_EQ(formatByteSize(1048575), "1024,0 kb");
    // The default locale is shared by the whole process, so it must not stay German for later
    // tests.
    QLocale::setDefault(QLocale::c());
}

} // namespace
} // namespace sv
