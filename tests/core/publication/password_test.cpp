/*
 * Checks the password scrambling and the single question asked when a protected file is opened.
 * Each byte is combined with the high byte of a running 16-bit state, and the scrambled byte then
 * feeds that state. checkFilePassword compares scrambled forms, so the plain password is not
 * needed for the check.
 */
#include "publication/password.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(scramblePassword, FeedsTheScrambledByteIntoTheState) {
    // Worked by hand: 'a' ^ 0x30 (high byte of 12345) = 'Q'; the state becomes
    // ((12345 + 'Q') * 52845 + 22719) mod 65536 = 0x0F81, and 'b' ^ 0x0F = 'm'.
    EXPECT_EQ(scramblePassword("ab"), QByteArray("Qm"));
    // The result is as long as the input, so nothing typed gives nothing stored.
    EXPECT_EQ(scramblePassword(""), QByteArray());
    EXPECT_EQ(scramblePassword("Secret").size(), 6);
    EXPECT_NE(scramblePassword("Secret"), scramblePassword("secret"));
    // Earlier bytes change every later one, later bytes none before them.
    EXPECT_EQ(scramblePassword("abc").first(2), scramblePassword("ab"));
    // Changing just the first byte alters what follows, although the later input bytes are the
    // same.
    EXPECT_NE(scramblePassword("xbc").last(2), scramblePassword("abc").last(2));
}

TEST(scramblePassword, ConstantsAreSettings) {
    ScrambleSettings other;
    other.key = 1;
    EXPECT_EQ(scramblePassword("a", other), QByteArray("a")); // high byte of 1 is 0
    // The settings used for checking must therefore be those the password was stored with.
    EXPECT_NE(scramblePassword("ab", other), scramblePassword("ab"));
}

TEST(checkFilePassword, OneAskingDecides) {
    const QByteArray stored = scramblePassword("pw");
    struct Case {
        const char* name;
        int version;
        std::optional<QByteArray> typed;
        PasswordCheck result;
        QString caption;
    };
    // The caption depends on the file version: 25 asks for a note password, while 30, 36 and 40
    // ask for a file password. The outcome does not depend on it.
    const Case cases[] = {
        {"right", 40, QByteArray("pw"), PasswordCheck::Opened, "Zorv zOvir Erivov - File Password"},
        {"right, 2.5", 25, QByteArray("pw"), PasswordCheck::Opened,
         "Zorv zOvir Erivov - Note Password"},
        {"wrong", 30, QByteArray("PW"), PasswordCheck::Refused,
         "Zorv zOvir Erivov - File Password"},
        {"longer", 36, QByteArray("pw "), PasswordCheck::Refused,
         "Zorv zOvir Erivov - File Password"},
        {"cancelled", 40, std::nullopt, PasswordCheck::Cancelled,
         "Zorv zOvir Erivov - File Password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const PasswordCheck result =
            checkFilePassword(stored, c.version, [&](const QString& caption) {
                ++asked;
                EXPECT_EQ(caption, c.caption);
                return c.typed;
            });
        EXPECT_EQ(result, c.result);
        // A refused password is not asked for again; repeating the question is left to the caller.
        EXPECT_EQ(asked, 1);
    }
    // Without a prompt function the check ends as Cancelled, not Refused.
    EXPECT_EQ(checkFilePassword(stored, 40, PasswordPrompt()), PasswordCheck::Cancelled);
}

} // namespace
} // namespace sv
