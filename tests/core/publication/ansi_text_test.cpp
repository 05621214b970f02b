#include "publication/ansi_text.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(AnsiText, DecodesWindows1252IncludingItsExtraPunctuation) {
    // 0x80 is the euro sign and 0x93/0x94 curly quotes in 1252, not C1 controls.
    EXPECT_EQ(fromAnsi(QByteArray("\x80 \x93q\x94 \xe9", 7)),
              QString::fromUtf8("\u20ac \u201cq\u201d \u00e9"));
}

TEST(AnsiText, EncodesRoundTripAndReplacesWhatTheCodePageLacks) {
    const QString text = QString::fromUtf8("caf\u00e9 \u20ac");
    EXPECT_EQ(fromAnsi(toAnsi(text)), text);
    EXPECT_EQ(toAnsi(QString::fromUtf8("\u4e2d")).size(), 1);
    // Missing characters become '?', as Windows writes them; a real SUB stays.
    EXPECT_EQ(toAnsi(QString::fromUtf8("a\u4e2d\U0001F600b\x1a")), QByteArray("a??b\x1a"));
}

TEST(AnsiText, DecodesOtherCodePagesAndFallsBackForUnknownOnes) {
    EXPECT_EQ(fromCodePage(QByteArray("\xcf\xf0\xe8", 3), 1251),
              QString::fromUtf8("\u041f\u0440\u0438"));
    EXPECT_EQ(fromCodePage(QByteArray("\xe9", 1), 99999), QString::fromUtf8("\u00e9"));
}

TEST(AnsiText, ReadsUtf16LeUnitsAsStoredFromAnyAddress) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"empty", QByteArray(), QString()},
        {"odd last byte dropped", QByteArray("a\0b\0c", 5), QStringLiteral("ab")},
        {"unpaired surrogate kept", QByteArray("\x3d\xd8x\0", 4), QString(QChar(0xD83D)) + u'x'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromUtf16Le(c.bytes), c.text);
        // Stored texts sit at any offset of a record.
        const QByteArray shifted = ' ' + c.bytes;
        EXPECT_EQ(fromUtf16Le(QByteArrayView(shifted).sliced(1)), c.text);
    }
    EXPECT_TRUE(isAscii(QByteArrayView("plain \x7f")));
    EXPECT_FALSE(isAscii(QByteArrayView("caf\xe9")));
    EXPECT_FALSE(isAscii(QString::fromUtf8("caf\u00e9")));
}

} // namespace
} // namespace sv
