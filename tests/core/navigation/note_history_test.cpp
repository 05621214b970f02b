/*
 * Checks the history behind Back and Forward. A move makes the history request a note, the window
 * shows it and reports it back as it does for any shown note, and the history must not record that
 * report as a new entry. The tests compare the entries, the current index, the notes shown and the
 * enabling told by movesChanged.
 */
#include "navigation/note_history.h"

#include "written_publication.h"

#include <QList>

#include <gtest/gtest.h>

#include <variant>

namespace sv {
namespace {

// The window's part: a requested note is shown, and every shown note is told to the
// history, which leaves out those it is moving to itself.
struct Window {
    NoteHistory history;
    const Publication& publication;
    QList<qint32> shown;
    // Set by the signal alone, so comparing them with canGoBack and canGoForward shows whether the
    // signal was sent. False suits a history that is still empty.
    bool couldGoBack = false;
    bool couldGoForward = false;

    explicit Window(const Publication& pub) : publication(pub) {
        QObject::connect(&history, &NoteHistory::noteRequested, [this](int note) {
            // The history must already be marked as moving when the request arrives, or show()
            // would add the note as a new entry.
            EXPECT_TRUE(history.moving());
            show(publication.notes.recordAt(note).NoteId);
        });
        QObject::connect(&history, &NoteHistory::movesChanged, [this](bool back, bool forward) {
            couldGoBack = back;
            couldGoForward = forward;
        });
    }
    void show(qint32 id) {
        shown << id;
        history.recordHistory(id);
    }
};

// Notes 1 to 5 exist; ids above that name notes that are gone.
Publication fiveNotes() {
    PublicationWriter w;
    for (const char* title : {"A", "B", "C", "D", "E"}) {
        w.addNote(QString::fromLatin1(title));
    }
    return test::loadWritten(w);
}

// Empty types that only mark a move, so a list of steps can mix them with note ids.
struct Back {};
struct Forward {};
using Step = std::variant<qint32, Back, Forward>; // a note id: the reader opened that note

TEST(NoteHistory, RecordsAndMovesLikeTheReaderExpects) {
    struct Case {
        const char* name;
        QList<Step> steps;
        QList<qint32> entries;
        qsizetype current;
        QList<qint32> shownByMoves; // notes Back and Forward showed, in order
    };
    // In the first case, two Backs from 4 show 3 and 2. Opening 5 then cuts off 3 and 4, leaving
    // {1, 2, 5}, so Forward does nothing and two more Backs show 2 and 1, ending at index 0.
    const Case cases[] = {
        {"opening a note after Back drops what Forward could reach",
         {1, 2, 3, 4, Back{}, Back{}, 5, Forward{}, Back{}, Back{}},
         {1, 2, 5},
         0,
         {3, 2, 2, 1}},
        {"Back then a new note", {1, 2, Back{}, 3, Back{}}, {1, 3}, 0, {1, 1}},
        {"the same note again is another entry", {1, 2, 1}, {1, 2, 1}, 2, {}},
        // Zoom shows the note again: the first Back stays on it.
        {"a repeated note is a step of its own", {1, 2, 2, Back{}, Back{}}, {1, 2, 2}, 0, {2, 1}},
        {"entries whose note is gone are stepped over and kept",
         {1, 99, 2, Back{}, Forward{}},
         {1, 99, 2},
         2,
         {1, 2}},
        {"nothing happens when no entry that way has a note",
         {98, 99, 1, Back{}, Back{}},
         {98, 99, 1},
         2,
         {}},
        {"Back and Forward at the ends do nothing", {1, Back{}, Forward{}}, {1}, 0, {}},
        {"nothing shown yet", {Back{}, Forward{}}, {}, -1, {}},
    };
    const Publication pub = fiveNotes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window(pub);
        for (const Step& step : c.steps) {
            if (const qint32* id = std::get_if<qint32>(&step)) {
                // Recorded directly and not through show(), so that window.shown holds just the
                // notes requested by moves.
                window.history.recordHistory(*id);
            } else if (std::holds_alternative<Back>(step)) {
                window.history.goBack(pub.notes);
            } else {
                window.history.goForward(pub.notes);
            }
        }
        EXPECT_EQ(window.history.entries(), c.entries);
        EXPECT_EQ(window.history.current(), c.current);
        EXPECT_EQ(window.shown, c.shownByMoves);
        EXPECT_FALSE(window.history.moving());
        // Enabling follows the entries exactly, and the signal says so.
        EXPECT_EQ(window.history.canGoBack(), c.current > 0);
        // This holds for an empty history too: current is -1 and size() - 1 is also -1, so Forward
        // is off.
        EXPECT_EQ(window.history.canGoForward(), c.current < c.entries.size() - 1);
        EXPECT_EQ(window.couldGoBack, window.history.canGoBack());
        EXPECT_EQ(window.couldGoForward, window.history.canGoForward());
    }
}

TEST(NoteHistory, KeepsTheLatestThousandEntries) {
    PublicationWriter w;
    // Runs to kMaxEntries inclusive, which makes one note more than the history can hold.
    for (int i = 0; i <= NoteHistory::kMaxEntries; ++i) {
        w.addNote(QString::number(i + 1));
    }
    const Publication pub = test::loadWritten(w);
    Window window(pub);
    for (qint32 id = 1; id <= NoteHistory::kMaxEntries + 1; ++id) {
        window.show(id);
    }
    // The extra entry pushed out the oldest, id 1. The entries now run from id 2 to kMaxEntries +
    // 1, and the current index is the last one, kMaxEntries - 1.
    ASSERT_EQ(window.history.entries().size(), NoteHistory::kMaxEntries);
    EXPECT_EQ(window.history.entries().first(), 2);
    EXPECT_EQ(window.history.current(), NoteHistory::kMaxEntries - 1);
    EXPECT_FALSE(window.history.canGoForward());
    // show() has listed every note opened so far; emptying the list leaves only what Back
    // requests, the entry before the last.
    window.shown.clear();
    window.history.goBack(pub.notes);
    EXPECT_EQ(window.shown, QList<qint32>({NoteHistory::kMaxEntries}));
}

TEST(NoteHistory, ClearingEmptiesItAndDisablesBothMoves) {
    const Publication pub = fiveNotes();
    Window window(pub);
    for (qint32 id : {1, 2, 3}) {
        window.show(id);
    }
    // Moves to the middle of three entries, so both moves are enabled and clear() has something to
    // switch off.
    window.history.goBack(pub.notes);
    ASSERT_TRUE(window.couldGoBack && window.couldGoForward);
    window.history.clear();
    EXPECT_TRUE(window.history.entries().isEmpty());
    EXPECT_EQ(window.history.current(), -1);
    EXPECT_FALSE(window.couldGoBack);
    EXPECT_FALSE(window.couldGoForward);
    // A cleared history must still record, starting again with a single entry.
    window.show(4);
    EXPECT_EQ(window.history.entries(), QList<qint32>({4}));
}

} // namespace
} // namespace sv
