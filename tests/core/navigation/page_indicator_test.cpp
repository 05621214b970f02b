/*
 * Checks the page text, such as "3 of 12", and which of the four page moves are enabled. The first
 * test gives page and count directly; the second takes them from a note and its publication.
 */
#include "navigation/page_indicator.h"

#include "publication/publication.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(PageIndicator, TextAndMovesFollowThePageNumber) {
    struct Case {
        qint32 page;
        int count;
        const char* text;
        bool backwards; // First and Previous
        bool forwards;  // Next and Last
    };
    // Going back needs a page above 1, going forward a page below the count. Page 0 of 4 can
    // therefore only go forward, and 0 of 0 can go nowhere.
    const Case cases[] = {
        {1, 12, "1 of 12", false, true},
        {3, 12, "3 of 12", true, true},
        {12, 12, "12 of 12", true, false},
        {1, 1, "1 of 1", false, false},
        // A note before the first page carries page 0.
        {0, 4, "0 of 4", false, true},
        // A Publication without pages.
        {0, 0, "0 of 0", false, false},
    };
    for (const Case& c : cases) {
        const PageIndicator indicator = pageIndicatorFor(c.page, c.count);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(indicator.text, QString::fromLatin1(c.text));
        EXPECT_EQ(indicator.firstEnabled, c.backwards);
        EXPECT_EQ(indicator.previousEnabled, c.backwards);
        EXPECT_EQ(indicator.nextEnabled, c.forwards);
        EXPECT_EQ(indicator.lastEnabled, c.forwards);
    }
}

TEST(PageIndicator, ShowsTheNotesPageOrTheInitialText) {
    Publication publication;
    publication.pageCount = 7;
    // Its PageNumber is left as it is by default, and the check for note 0 expects that to be 0.
    NoteRecord before; // a note before the first page
    NoteRecord page;
    page.PageNumber = 4;
    publication.notes.append(before, NoteTree::kNoParent);
    publication.notes.append(page, NoteTree::kNoParent);
    publication.notes.finish();

    EXPECT_EQ(pageIndicatorForNote(&publication, 1), pageIndicatorFor(4, 7));
    EXPECT_EQ(pageIndicatorForNote(&publication, 0), pageIndicatorFor(0, 7));
    // With two notes, -1 and 2 lie just outside either end; both give the initial text, as a null
    // publication does.
    for (const int none : {-1, 2}) {
        EXPECT_EQ(pageIndicatorForNote(&publication, none), initialPageIndicator());
    }
    EXPECT_EQ(pageIndicatorForNote(nullptr, 0), initialPageIndicator());
}

} // namespace
} // namespace sv
