/*
 * Checks how the focus moves between open and locked notes. Focusing a locked note announces the
 * question, asks the prompt for a password, and then announces the note as shown or refused; a
 * password that worked opens other notes locked with it. The fixture plays the prompt and writes
 * errors and signals into one list, so the tests can check their order as well.
 */
#include "navigation/note_navigator.h"

#include "publication/note_lock.h"
#include "written_publication.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::addNote;
using test::loadWritten;

// Notes 0 "Open", 1 "Locked" (password "pw"), 2 "Also locked" (the same password),
// 3 "Other lock" (password "other").
Publication lockedBook() {
    PublicationWriter w;
    addNote(w, "Open", NoteKind::Page, 1);
    w.setNotePassword(addNote(w, "Locked", NoteKind::Page, 2), "pw");
    w.setNotePassword(addNote(w, "Also locked", NoteKind::Notebook, 3), "pw");
    w.setNotePassword(addNote(w, "Other lock", NoteKind::Page, 4), "other");
    return loadWritten(w);
}

// Indexes into the note tree, given by the order of adding in lockedBook(). They are one less than
// the note ids, which run from 1 to 4.
constexpr int kOpen = 0;
constexpr int kLocked = 1;
constexpr int kAlsoLocked = 2;
constexpr int kOtherLock = 3;

// A navigator over lockedBook() whose prompt types what `typed` holds (nullopt: cancel),
// recording what it tells, in order.
class NavigatorFixture {
public:
    NavigatorFixture() {
        navigator.setPublication(&publication, &lock);
        navigator.setPasswordPrompt([this](const QString&) {
            ++prompts;
            // Runs while focusNote is still waiting for the password, which lets a test move the
            // focus in the middle of a prompt. The answer is read from typed only afterwards.
            if (onPrompt) {
                onPrompt();
            }
            return typed;
        });
        navigator.setErrorReporter([this](const QString& text) { events << "error " + text; });
        QObject::connect(&navigator, &NoteNavigator::unlockAsked,
                         [this](int note) { events << QStringLiteral("asked %1").arg(note); });
        QObject::connect(&navigator, &NoteNavigator::currentNoteChanged,
                         [this](int note) { events << QStringLiteral("shown %1").arg(note); });
        QObject::connect(&navigator, &NoteNavigator::noteRefused,
                         [this](int note) { events << QStringLiteral("refused %1").arg(note); });
    }

    // The navigator is given pointers to the publication and the lock, so both are declared before
    // it and destroyed after it.
    Publication publication = lockedBook();
    NoteLock lock;
    NoteNavigator navigator;
    std::optional<QByteArray> typed;
    std::function<void()> onPrompt;
    int prompts = 0;
    QStringList events;
};

TEST(NoteNavigator, FocusesOnlyNotesOfThePublicationAndEachOnce) {
    NavigatorFixture f;
    // The book has four notes, so 4 is the first index past the end.
    for (int outside : {-1, 4, 1000}) {
        f.navigator.focusNote(outside);
    }
    EXPECT_EQ(f.navigator.currentNote(), -1);
    f.navigator.focusNote(kOpen);
    // The note is already shown, so focusing it again must announce nothing: the list holds a
    // single "shown 0".
    f.navigator.focusNote(kOpen);
    EXPECT_EQ(f.events, QStringList({"shown 0"}));
    EXPECT_EQ(f.navigator.currentNote(), kOpen);
    EXPECT_FALSE(f.navigator.refusedLock());

    NoteNavigator empty;
    empty.focusNote(0); // no Publication yet
    EXPECT_EQ(empty.currentNote(), -1);
}

TEST(NoteNavigator, ALockedNoteShowsOnlyWithItsPassword) {
    struct Case {
        const char* name;
        std::optional<QByteArray> typed;
        QStringList events;
    };
    const QString wrong = "error " + kPasswordIncorrectMessage;
    // A wrong password reports its error before the refusal, while a cancelled prompt is refused
    // without an error.
    const Case cases[] = {
        {"right", QByteArray("pw"), {"asked 1", "shown 1"}},
        {"wrong", QByteArray("pw2"), {"asked 1", wrong, "refused 1"}},
        {"cancelled", std::nullopt, {"asked 1", "refused 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigatorFixture f;
        f.typed = c.typed;
        f.navigator.focusNote(kLocked);
        EXPECT_EQ(f.events, c.events);
        EXPECT_EQ(f.navigator.currentNote(), kLocked); // refused or not, it has the focus
        EXPECT_EQ(f.navigator.refusedLock(), !c.typed || *c.typed != "pw");
    }
}

TEST(NoteNavigator, ARefusedNoteAsksAgainAndAnUnlockedPasswordOpensItsNotes) {
    NavigatorFixture f;
    // typed is still nullopt here, so the first prompt counts as cancelled and the note is
    // refused.
    f.navigator.focusNote(kLocked);
    ASSERT_TRUE(f.navigator.refusedLock());
    f.typed = QByteArray("pw");
    // Focusing the current note again normally does nothing, but a refused one must ask anew,
    // otherwise the reader would have to leave it before trying again.
    f.navigator.focusNote(kLocked);
    EXPECT_EQ(f.prompts, 2);
    EXPECT_FALSE(f.navigator.refusedLock());

    f.events.clear();
    f.navigator.focusNote(kAlsoLocked); // the same password: no second prompt
    f.navigator.focusNote(kOpen);
    f.navigator.focusNote(kLocked);
    EXPECT_EQ(f.events, QStringList({"shown 2", "shown 0", "shown 1"}));
    EXPECT_EQ(f.prompts, 2);

    f.typed = std::nullopt;
    f.navigator.focusNote(kOtherLock); // another password is asked for
    EXPECT_EQ(f.prompts, 3);
    EXPECT_TRUE(f.navigator.refusedLock());
}

// The prompt for note 1 moves the focus to note 0. When the outer focusNote gets its answer, it
// must neither show nor refuse note 1, because the focus has moved on; so the list ends with
// "shown 0" for a right password and for a cancelled prompt.
TEST(NoteNavigator, AMoveMadeDuringThePromptStandsWhateverThePromptGives) {
    for (const std::optional<QByteArray>& typed :
         {std::optional<QByteArray>("pw"), std::optional<QByteArray>()}) {
        SCOPED_TRACE(typed ? "unlocked" : "cancelled");
        NavigatorFixture f;
        f.typed = typed;
        f.onPrompt = [&f] {
            f.onPrompt = nullptr;
            f.navigator.focusNote(kOpen);
        };
        f.navigator.focusNote(kLocked);
        EXPECT_EQ(f.events, QStringList({"asked 1", "shown 0"}));
        EXPECT_EQ(f.navigator.currentNote(), kOpen);
        EXPECT_FALSE(f.navigator.refusedLock()); // the open note shown is not refused
    }
}

TEST(NoteNavigator, ANewPublicationDropsTheFocus) {
    NavigatorFixture f;
    f.navigator.focusNote(kLocked);
    ASSERT_TRUE(f.navigator.refusedLock());
    // Even the same publication and lock, set again, drop the focus and the refusal, so the index
    // of a note is not carried over.
    f.navigator.setPublication(&f.publication, &f.lock);
    EXPECT_EQ(f.navigator.currentNote(), -1);
    EXPECT_FALSE(f.navigator.refusedLock());
    f.events.clear();
    f.navigator.focusNote(kOpen);
    EXPECT_EQ(f.events, QStringList({"shown 0"}));
}

} // namespace
} // namespace sv
