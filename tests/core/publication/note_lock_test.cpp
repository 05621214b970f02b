/*
 * Checks how a NoteLock decides whether a locked note opens, and what it remembers afterwards. The
 * lock scrambles what the user typed and compares it with the scrambled password in the record. A
 * match is remembered and opens other notes with the same password without asking. FakeUser stands
 * in for the prompt and the error message, so the tests can count how often each is shown.
 */
#include "publication/note_lock.h"

#include "publication/note_record.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace sv {
namespace {

// The record holds the scrambled form made with the default settings, so it matches a lock that
// uses those same settings.
NoteRecord lockedWith(const QByteArray& typed) {
    NoteRecord note;
    note.Password = scramblePassword(typed);
    return note;
}

// Answers every prompt with the next of `answers` (nothing = cancel) and counts the prompts
// and the errors shown.
struct FakeUser {
    explicit FakeUser(QList<std::optional<QByteArray>> first) : answers(std::move(first)) {}

    QList<std::optional<QByteArray>> answers;
    int prompts = 0;
    QStringList errors;

    bool unlock(NoteLock& lock, const NoteRecord* note, bool loading = false) {
        return lock.unlockNote(
            note, loading,
            [this](const QString& caption) -> std::optional<QByteArray> {
                EXPECT_EQ(caption, QStringLiteral("Zorv zOvir Erivov - Password"));
                ++prompts;
                // Running out of answers acts as a cancel, so an unexpected extra prompt shows up
                // in the count instead of crashing.
                return answers.isEmpty() ? std::nullopt : answers.takeFirst();
            },
            [this](const QString& text) { errors << text; });
    }
};

TEST(NoteLock, OneAskingDecides) {
    struct Case {
        const char* name;
        QByteArray stored;
        std::optional<QByteArray> typed;
        bool opens;
        int prompts;
        bool error;
    };
    const QByteArray max64(64, 'k');
    // There is a single attempt per call. A wrong password shows the error once and does not ask
    // again, while cancelling shows nothing. The comparison is exact in letter case and length, so
    // a trailing space is enough to fail.
    const Case cases[] = {
        {"not locked", QByteArray(), QByteArray("x"), true, 0, false},
        {"right", "Secret", QByteArray("Secret"), true, 1, false},
        {"wrong", "Secret", QByteArray("Secreu"), false, 1, true},
        {"other letter case", "Secret", QByteArray("secret"), false, 1, true},
        {"typed longer", "Secret", QByteArray("Secret "), false, 1, true},
        {"typed empty", "Secret", QByteArray(), false, 1, true},
        {"cancelled", "Secret", std::nullopt, false, 1, false},
        {"64 bytes", max64, max64, true, 1, false},
        // Stored note passwords hold at most 64 bytes; scrambling keeps the length.
        {"65 bytes never open 64", max64, max64 + 'k', false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteLock lock;
        FakeUser user{{c.typed}};
        // An empty stored password means the note is not locked, and such a note opens without a
        // prompt.
        const NoteRecord note = c.stored.isEmpty() ? NoteRecord() : lockedWith(c.stored);
        EXPECT_EQ(user.unlock(lock, &note), c.opens);
        EXPECT_EQ(user.prompts, c.prompts);
        EXPECT_EQ(user.errors,
                  c.error ? QStringList{"The password you entered was incorrect."} : QStringList());
        // Only an opened lock is remembered.
        EXPECT_EQ(lock.opensWithoutPrompt(note), c.opens);
    }
}

TEST(NoteLock, NothingOpensWhileLoadingOrWithoutARecord) {
    NoteLock lock;
    FakeUser user{{QByteArray("a"), QByteArray("a")}};
    const NoteRecord open;
    const NoteRecord locked = lockedWith("a");
    // Loading blocks even a note without a password, and it is checked before the user is asked
    // anything.
    EXPECT_FALSE(user.unlock(lock, &open, true));
    EXPECT_FALSE(user.unlock(lock, &locked, true));
    EXPECT_FALSE(user.unlock(lock, nullptr));
    EXPECT_EQ(user.prompts, 0);
    EXPECT_TRUE(user.errors.isEmpty());
    // With no prompt function there is nobody to ask, so a locked note stays closed, as if
    // cancelled.
    EXPECT_FALSE(lock.unlockNote(&locked, false, PasswordPrompt(), {}));
}

TEST(NoteLock, RemembersOnePasswordUntilTheNextLoad) {
    NoteLock lock;
    FakeUser user{{QByteArray("first"), QByteArray("second"), QByteArray("first")}};
    const NoteRecord a = lockedWith("first");
    const NoteRecord b = lockedWith("first");
    const NoteRecord c = lockedWith("second");
    const NoteRecord open;

    EXPECT_FALSE(lock.opensWithoutPrompt(a));
    EXPECT_TRUE(lock.opensWithoutPrompt(open));
    EXPECT_TRUE(user.unlock(lock, &a));
    // Opens on the password remembered from a, because notes are matched by password and not by
    // record.
    EXPECT_TRUE(user.unlock(lock, &b));
    EXPECT_EQ(user.prompts, 1);

    // Another password replaces the remembered one: the first two must be unlocked again.
    EXPECT_TRUE(user.unlock(lock, &c));
    EXPECT_EQ(user.prompts, 2);
    EXPECT_FALSE(lock.opensWithoutPrompt(a));
    EXPECT_FALSE(lock.opensWithoutPrompt(b));
    EXPECT_TRUE(user.unlock(lock, &b));
    EXPECT_EQ(user.prompts, 3);
    // Unlocking b brings "first" back, which covers a again without a prompt of its own.
    EXPECT_TRUE(lock.opensWithoutPrompt(a));

    // A wrong answer keeps what was remembered.
    user.answers = {QByteArray("nope")};
    EXPECT_FALSE(user.unlock(lock, &c));
    EXPECT_TRUE(lock.opensWithoutPrompt(a));

    lock.forget();
    EXPECT_FALSE(lock.opensWithoutPrompt(a));
    // A note without a password does not depend on what is remembered.
    EXPECT_TRUE(lock.opensWithoutPrompt(open));
    user.answers = {std::nullopt};
    EXPECT_FALSE(user.unlock(lock, &a));
    // The prompts were for a, c, b, the wrong answer for c, and the cancelled one for a.
    EXPECT_EQ(user.prompts, 5);
}

TEST(NoteLock, ScramblesWithTheSettingsItIsGiven) {
    ScrambleSettings other;
    other.key = 7;
    NoteLock lock(other);
    NoteRecord note;
    // Stored with key 7, so the same typed "pw" matches just in a lock that scrambles with that
    // key.
    note.Password = scramblePassword("pw", other);
    FakeUser user{{QByteArray("pw")}};
    EXPECT_TRUE(user.unlock(lock, &note));

    NoteLock defaults;
    user.answers = {QByteArray("pw")};
    EXPECT_FALSE(user.unlock(defaults, &note));
    // Settings can be replaced on an existing lock, and the next attempt already scrambles with
    // them.
    defaults.setScrambleSettings(other);
    user.answers = {QByteArray("pw")};
    EXPECT_TRUE(user.unlock(defaults, &note));
}

} // namespace
} // namespace sv
