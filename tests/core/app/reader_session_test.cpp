/*
 * Drives a ReaderSession through loads that succeed, fail or are refused, using files written to a
 * temporary folder. PublicationWriter makes the bytes, the fixture writes them, openFile loads
 * them, and the tests then compare the session's state with the signals that SessionEvents
 * recorded. The rule behind most checks is that the shown publication, its settings and its paths
 * change together, and just after the new one has loaded completely. Password prompts are plain
 * callbacks, so a test can answer, cancel or start another load from inside one.
 */
#include "app/reader_session.h"

#include "support/publication_writer.h"
#include "support/test_support.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Starts from the creation defaults, so the title is the sole difference; the tests recognise a
// publication by the caption made from it.
PublicationSettings settingsTitled(const QString& title) {
    PublicationSettings s = defaultPublicationSettings();
    s.BookTitle = title;
    return s;
}

// A Publication of one page, with settings from version 3.0 on.
QByteArray bookBytes(const QString& title, int version = 40) {
    PublicationWriter w(version);
    // The number is the version times ten: 30 is 3.0. Below that the title reaches nothing but the
    // page's name.
    if (version >= 30) {
        w.setSettings(settingsTitled(title));
    }
    w.addNote(title + QStringLiteral(" page"));
    return w.bytes();
}

// Records what the session tells, in order, with the current file name as each signal
// saw it.
class SessionEvents {
public:
    // The lambdas capture this and are connected without a context object, so they stay connected
    // until the session is destroyed. The recorder must therefore not be copied or moved, and the
    // session must not emit once it is gone.
    explicit SessionEvents(ReaderSession& session) {
        QObject::connect(&session, &ReaderSession::publicationAboutToBeReplaced,
                         [this] { events << QStringLiteral("aboutToBeReplaced"); });
        QObject::connect(&session, &ReaderSession::publicationReplaced, [this, &session] {
            events << QStringLiteral("replaced ") + session.currentFileName();
        });
        QObject::connect(&session, &ReaderSession::loadFailed, [this](const LoadError& error) {
            events << QStringLiteral("failed");
            failures.push_back(error);
        });
    }

    QStringList events;
    std::vector<LoadError> failures;
};

class ReaderSessionTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        return test::writeFile(m_dir, name, bytes);
    }

    // A session showing "First" from first.svp.
    void openFirst() {
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(session.openFile(write("first.svp", bookBytes("First"))));
        // Drops the signals of this first load, so that a test lists just what its own steps
        // caused.
        events.events.clear();
    }

    // Looks at the publication, the caption and both paths, because a load that gave up halfway
    // could have changed one and not the others.
    void expectFirstStillShown() {
        ASSERT_NE(session.publication(), nullptr);
        EXPECT_EQ(session.commandStates().caption, "First");
        EXPECT_EQ(session.publicationPath(), m_dir.filePath("first.svp"));
        EXPECT_EQ(session.currentFileName(), m_dir.filePath("first.svp"));
    }

    QTemporaryDir m_dir;
    // The order of these members matters: events connects to session in its initializer, so
    // session has to exist first. The folder comes before both and so is removed last.
    ReaderSession session;
    SessionEvents events{session};
};

TEST_F(ReaderSessionTest, StartsWithTheCreationDefaultsAndNoPublication) {
    EXPECT_EQ(session.publication(), nullptr);
    EXPECT_EQ(session.settings(), defaultPublicationSettings());
    // With nothing loaded the file name is a placeholder while the path is empty, so the two
    // cannot stand in for each other.
    EXPECT_EQ(session.currentFileName(), kUntitledFileName);
    EXPECT_TRUE(session.publicationPath().isEmpty());
    EXPECT_FALSE(session.loading());
    for (int g = 0; g < kCommandGroupCount; ++g) {
        EXPECT_TRUE(session.commandStates().allows(CommandGroup(g))) << g;
    }
}

TEST_F(ReaderSessionTest, AnOpenedFileReplacesTheShownOneAndNamesItBeforeTellingSo) {
    openFirst();
    const QString second = write("second.svp", bookBytes("Second"));
    ASSERT_TRUE(session.openFile(second));
    // The second entry holds the new path as read inside the slot, which proves that the name was
    // set before the signal went out.
    EXPECT_EQ(events.events, QStringList({"aboutToBeReplaced", "replaced " + second}));
    EXPECT_EQ(session.publication()->notes.recordAt(0).Title, "Second page");
    EXPECT_EQ(session.settings().BookTitle, "Second");
    EXPECT_EQ(session.commandStates().caption, "Second");
    EXPECT_EQ(session.publicationPath(), second);
    EXPECT_FALSE(session.publicationAppended());
}

TEST_F(ReaderSessionTest, AFailedLoadLeavesTheShownPublicationAndSaysWhy) {
    openFirst();
    PublicationWriter cut(36);
    // The cut file has valid settings and one whole note before the break, so a session that took
    // over what was read so far would show the caption "Cut".
    cut.setSettings(settingsTitled("Cut"));
    cut.addNote("Read");
    cut.setTrailingBytes(QByteArray(9, '\x01')); // a second note that ends early
    struct Case {
        const char* name;
        QByteArray bytes;
        LoadErrorKind kind;
    };
    const Case cases[] = {
        {"not a Publication", "hello, world", LoadErrorKind::NotAPublication},
        {"read in part", cut.bytes(), LoadErrorKind::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.events.clear();
        events.failures.clear();
        // Kept as a pointer, to prove that the very same object survives and not an equal one
        // loaded again.
        const Publication* shown = session.publication();
        EXPECT_FALSE(session.openFile(write("bad.svp", c.bytes)));
        // No aboutToBeReplaced comes before the failure: listeners hear of a replacement just when
        // it is certain.
        EXPECT_EQ(events.events, QStringList({"failed"}));
        ASSERT_EQ(events.failures.size(), 1u);
        EXPECT_EQ(events.failures[0].kind, c.kind);
        EXPECT_EQ(session.publication(), shown);
        expectFirstStillShown();
    }
}

TEST_F(ReaderSessionTest, AMissingFileChangesNothingAndTellsNothing) {
    openFirst();
    // Unlike a damaged file, a path that is no file emits no loadFailed; the return value is the
    // sole sign.
    EXPECT_FALSE(session.openFile(m_dir.filePath("missing.svp")));
    EXPECT_FALSE(session.openFile(m_dir.path())); // a folder is no file either
    EXPECT_TRUE(events.events.isEmpty());
    expectFirstStillShown();
}

TEST_F(ReaderSessionTest, AnOlderFileWithoutSettingsSwitchesEveryCommandOff) {
    openFirst();
    ASSERT_TRUE(session.openFile(write("old.svp", bookBytes("Old", 25))));
    // Value-initialised settings are not the creation defaults: these switch every command group
    // off, whereas the defaults allow them all.
    EXPECT_EQ(session.settings(), PublicationSettings{});
    const CommandStates& states = session.commandStates();
    for (int g = 0; g < kCommandGroupCount; ++g) {
        EXPECT_FALSE(states.allows(CommandGroup(g))) << g;
    }
    EXPECT_FALSE(states.mainToolbarVisible);
    EXPECT_TRUE(states.collapseNavigator);
    EXPECT_EQ(states.caption, kDefaultCaption);
}

TEST_F(ReaderSessionTest, ALoadStartedDuringThePasswordPromptIsRefused) {
    openFirst();
    PublicationWriter locked(40);
    locked.setSettings(settingsTitled("Locked"));
    locked.setFilePassword("secret");
    locked.addNote("Locked page");
    const QString lockedPath = write("locked.svp", locked.bytes());
    const QString other = write("other.svp", bookBytes("Other"));

    // Each start value is the opposite of what is expected below, so a prompt that never ran would
    // fail the test.
    struct Nested {
        bool loading = false;
        bool opened = true;
        bool taken = true;
    } nested;
    // The lambda holds references to locals, which is fine because the session calls it inside the
    // openFile call below.
    session.setPasswordPrompt([&](const QString&) -> std::optional<QByteArray> {
        nested.loading = session.loading();
        nested.opened = session.openFile(other);
        // Both ways in are tried, since take could replace the publication just as openFile could
        // while the outer load is still waiting.
        nested.taken = session.take(loadPublication(bookBytes("Handed over")));
        return QByteArray("secret");
    });
    ASSERT_TRUE(session.openFile(lockedPath));
    EXPECT_TRUE(nested.loading);
    EXPECT_FALSE(nested.opened);
    EXPECT_FALSE(nested.taken);
    EXPECT_FALSE(session.loading());
    EXPECT_EQ(session.commandStates().caption, "Locked");
    // One pair of signals for three attempts: the refused loads emitted nothing, not even
    // loadFailed.
    EXPECT_EQ(events.events, QStringList({"aboutToBeReplaced", "replaced " + lockedPath}));
}

TEST_F(ReaderSessionTest, APasswordCancelledOrWrongKeepsTheShownPublication) {
    openFirst();
    PublicationWriter locked(40);
    locked.setFilePassword("secret");
    locked.addNote("Locked page");
    const QString path = write("locked.svp", locked.bytes());
    struct Case {
        const char* name;
        std::optional<QByteArray> typed;
        LoadErrorKind kind;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, LoadErrorKind::Cancelled},
        {"wrong", QByteArray("guess"), LoadErrorKind::WrongPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.failures.clear();
        // An empty optional means that the reader cancelled, which is reported apart from a wrong
        // password.
        session.setPasswordPrompt([&](const QString&) { return c.typed; });
        EXPECT_FALSE(session.openFile(path));
        ASSERT_EQ(events.failures.size(), 1u);
        EXPECT_EQ(events.failures[0].kind, c.kind);
        // The loading flag has to be cleared on failure too; left set, it would make the session
        // refuse later loads, as it does during a prompt.
        EXPECT_FALSE(session.loading());
        expectFirstStillShown();
    }
}

TEST_F(ReaderSessionTest, FileAndNotePasswordsUseTheSessionsScramble) {
    const ScrambleSettings scramble{111, 222, 333};
    PublicationWriter w(40);
    w.setFilePassword("file", scramble);
    const int note = w.addNote("Locked note");
    w.setNotePassword(note, "note", scramble);
    // Has to come before openFile, because the file password is checked while the file loads.
    session.setScrambleSettings(scramble);
    session.setPasswordPrompt([](const QString&) { return QByteArray("file"); });
    ASSERT_TRUE(session.openFile(write("scrambled.svp", w.bytes())));

    const NoteRecord& record = session.publication()->notes.recordAt(0);
    const auto typeNote = [](const QString&) {
        return std::optional<QByteArray>("note");
    };
    EXPECT_TRUE(session.noteLock().unlockNote(&record, false, typeNote, {}));
    // Unlocking makes the lock remember the password, so the same note needs no second prompt.
    EXPECT_TRUE(session.noteLock().opensWithoutPrompt(record));
}

TEST_F(ReaderSessionTest, EveryNewPublicationForgetsTheUnlockedNotePassword) {
    PublicationWriter w(40);
    const int note = w.addNote("Locked note");
    w.setNotePassword(note, "note");
    const QString path = write("notes.svp", w.bytes());
    ASSERT_TRUE(session.openFile(path));
    const auto typeNote = [](const QString&) {
        return std::optional<QByteArray>("note");
    };
    ASSERT_TRUE(session.noteLock().unlockNote(&session.publication()->notes.recordAt(0), false,
                                              typeNote, {}));

    // Opening the same file again gives the same note with the same password, so just the
    // forgetting can explain a new prompt. The record is fetched anew because the publication it
    // belonged to has been replaced.
    ASSERT_TRUE(session.openFile(path));
    EXPECT_FALSE(session.noteLock().opensWithoutPrompt(session.publication()->notes.recordAt(0)));
}

TEST_F(ReaderSessionTest, APublicationFromNoFileKeepsTheRememberedFileName) {
    session.setCurrentFileName("remembered.svp");
    // A made-up executable of 202 bytes, behind which the publication is placed.
    const QByteArray exe = QByteArray("MZ") + QByteArray(200, '\x90');
    const QString exePath =
        write("book.exe",
              PublicationWriter::appendToExecutable(exe, bookBytes("Appended"), kTrailerMagic));

    ASSERT_TRUE(session.openAppended(exePath));
    EXPECT_EQ(session.commandStates().caption, "Appended");
    // For an appended publication the path is the executable's, while the remembered file name
    // stays untouched.
    EXPECT_EQ(session.publicationPath(), exePath);
    EXPECT_TRUE(session.publicationAppended());
    EXPECT_EQ(session.currentFileName(), "remembered.svp");

    ASSERT_TRUE(session.take(loadPublication(bookBytes("Handed over"))));
    EXPECT_EQ(session.commandStates().caption, "Handed over");
    // A publication handed over in memory has no path, and the appended mark of the previous one
    // must go with it.
    EXPECT_TRUE(session.publicationPath().isEmpty());
    EXPECT_FALSE(session.publicationAppended());
    EXPECT_EQ(session.currentFileName(), "remembered.svp");
}

} // namespace
} // namespace sv
