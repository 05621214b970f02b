/*
 * Checks the searches for the first, last, next and previous page of a note tree. They take a
 * tree, and for next and previous also the index of the focused note or -1 for none, and give the
 * index of a page or nullopt. Notes of other kinds are stepped over, and collapsed branches are
 * searched like open ones.
 */
#include "navigation/note_moves.h"

#include "written_publication.h"

#include <gtest/gtest.h>

#include <optional>

namespace sv {
namespace {

using test::addNote;

// Every branch collapsed (the writer's default), pages behind notebooks and pictures, and
// a page as the very last note.
struct Book {
    // The order of these members is the document order the tests rely on. The indexes run from 0
    // for book to 8 for hidden, and the pages are 1, 3, 5 and 8.
    PublicationWriter w;
    int book = addNote(w, "Book", NoteKind::Notebook, 1);
    int intro = addNote(w, "Intro", NoteKind::Page, 2, book);
    int part = addNote(w, "Part", NoteKind::Notebook, 3, book);
    int deep = addNote(w, "Deep", NoteKind::Page, 4, part);
    int picture = addNote(w, "Picture", NoteKind::Picture, 5, book);
    int second = addNote(w, "Second", NoteKind::Page, 6);
    int tail = addNote(w, "Tail", NoteKind::Notebook, 7);
    int doodle = addNote(w, "Doodle", NoteKind::Doodle, 8, tail);
    int hidden = addNote(w, "Hidden", NoteKind::Page, 9, tail);
    Publication pub = test::loadWritten(w);
};

TEST(NoteMoves, WalkPagesInDocumentOrderThroughCollapsedBranches) {
    const Book b;
    const NoteTree& notes = b.pub.notes;
    ASSERT_EQ(notes.size(), 9);
    // Guards the premise of the test: if this branch were expanded, the cases would say nothing
    // about collapsed ones.
    ASSERT_FALSE(notes.recordAt(b.part).Expanded);
    constexpr int kNone = -1;
    struct Case {
        const char* name;
        std::optional<int> (*move)(const NoteTree&, int);
        int focused;
        std::optional<int> expected;
    };
    // From deep (3), next passes the picture at 4 and gives second (5). From doodle (7), previous
    // passes the notebook at 6 and also gives 5. With no focus the two differ: next gives the
    // first page, previous gives nothing.
    const Case cases[] = {
        {"next from a notebook: the first page below it", findNextPage, b.book, b.intro},
        {"next into a collapsed branch", findNextPage, b.intro, b.deep},
        {"next steps over pictures and notebooks", findNextPage, b.deep, b.second},
        {"next from the last page", findNextPage, b.hidden, std::nullopt},
        {"next from no note", findNextPage, kNone, b.intro},
        {"previous out of a branch", findPreviousPage, b.second, b.deep},
        {"previous from a doodle", findPreviousPage, b.doodle, b.second},
        {"previous from the first page", findPreviousPage, b.intro, std::nullopt},
        {"previous from no note", findPreviousPage, kNone, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.move(notes, c.focused), c.expected);
    }
    EXPECT_EQ(findFirstPage(notes), b.intro);
    // The last note is a page inside a collapsed notebook.
    EXPECT_EQ(findLastPage(notes), b.hidden);
}

// Starting from -1, the search must look at index 0 itself; beginning one note later would give
// the second page.
TEST(NoteMoves, NextFromNoNoteFocusesAFirstNoteThatIsAPage) {
    PublicationWriter w;
    const int first = addNote(w, "First", NoteKind::Page, 1);
    addNote(w, "Second", NoteKind::Page, 2);
    const Publication pub = test::loadWritten(w);
    EXPECT_EQ(findNextPage(pub.notes, -1), first);
    EXPECT_EQ(findFirstPage(pub.notes), first);
}

TEST(NoteMoves, FindNothingWithoutPages) {
    PublicationWriter w;
    const int notebook = addNote(w, "Only", NoteKind::Notebook, 1);
    const Publication pub = test::loadWritten(w);
    const NoteTree empty;
    for (const NoteTree* notes : {&pub.notes, &empty}) {
        EXPECT_EQ(findNextPage(*notes, -1), std::nullopt);
        EXPECT_EQ(findFirstPage(*notes), std::nullopt);
        EXPECT_EQ(findLastPage(*notes), std::nullopt);
    }
    // With the only note focused, both directions run out of notes at once.
    EXPECT_EQ(findNextPage(pub.notes, notebook), std::nullopt);
    EXPECT_EQ(findPreviousPage(pub.notes, notebook), std::nullopt);
}

} // namespace
} // namespace sv
