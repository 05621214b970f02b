/*
 * Checks what happens to search results once they are found: sorting them, choosing the sort after
 * a header click, and making snippets and captions. The sorting test feeds hand-made notes, so no
 * publication is needed, and compares two routes to the same order, one that moves the notes and
 * one that only returns indexes. The other tests call plain functions that keep no state.
 */
#include "navigation/search_results.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

SearchResultNote noteRow(qint32 id, const QString& title, qint32 hitCount) {
    SearchResultNote note;
    note.row.NoteId = id;
    note.row.Title = title;
    note.row.HitCount = hitCount;
    for (int h = 0; h < hitCount; ++h) {
        // Hits are an offset and a length, placed 4 apart. With a hitCount of 2 they are at 0 and
        // 4 and the text has 8 characters, so each hit lies inside it.
        note.hits.push_back({h * 4, 3});
    }
    note.pageText = QString(hitCount * 4, u'x');
    return note;
}

std::vector<qint32> idsInOrder(const SearchResults& results) {
    std::vector<qint32> ids;
    for (const SearchResultNote& note : results.notes) {
        ids.push_back(note.row.NoteId);
    }
    return ids;
}

TEST(SearchResults, SortsStablyByRankingAndName) {
    SearchResults found;
    // Document order: ids 1 to 5.
    found.notes = {noteRow(1, "beta", 2), noteRow(2, "Alpha", 5), noteRow(3, "alpha", 2),
                   noteRow(4, QString::fromUtf8("Écu"), 0),
                   noteRow(5, QString::fromUtf8("écu"), 0)};
    struct Case {
        const char* name;
        SearchSort sort;
        std::vector<qint32> ids;
    };
    const Case cases[] = {
        // Equal rankings keep document order in both directions.
        {"ranking descending", {SearchColumn::Ranking, Qt::DescendingOrder}, {2, 1, 3, 4, 5}},
        {"ranking ascending", {SearchColumn::Ranking, Qt::AscendingOrder}, {4, 5, 1, 3, 2}},
        // Only A to Z ignore case: "Alpha" and "alpha" are equal, "Écu" and "écu" are not.
        {"name ascending", {SearchColumn::Name, Qt::AscendingOrder}, {2, 3, 1, 4, 5}},
        {"name descending", {SearchColumn::Name, Qt::DescendingOrder}, {5, 4, 1, 2, 3}},
        {"num sorts nothing", {SearchColumn::Num, Qt::AscendingOrder}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sorting works in place, so each case starts from its own copy; found must keep document
        // order for the index route below.
        SearchResults results = found;
        sortSearchResults(results, c.sort);
        EXPECT_EQ(idsInOrder(results), c.ids);
        std::vector<qint32> byOrder;
        // Gives indexes into the unsorted notes. Following them must lead to the same ids as the
        // sorted copy, so equal notes have to be treated alike in both functions.
        for (int i : sortedNoteOrder(found, c.sort)) {
            byOrder.push_back(found.notes[size_t(i)].row.NoteId);
        }
        EXPECT_EQ(byOrder, idsInOrder(results));
        for (const SearchResultNote& note : results.notes) {
            // Hits travel with their note and are not reordered by the sort: numbers still run
            // from 1, and offset h * 4 still reads as position h * 4 + 1.
            for (int h = 0; h < int(note.hits.size()); ++h) {
                EXPECT_EQ(note.hitRow(h).HitNumber, h + 1);
                EXPECT_EQ(note.hitRow(h).HitPosition, h * 4 + 1);
            }
        }
    }
}

TEST(SearchResults, HeaderClicksReverseOrSwitchTheSortColumn) {
    const SearchSort start; // "Ranking", descending
    struct Case {
        const char* name;
        SearchSort before;
        SearchColumn clicked;
        SearchSort after;
    };
    // A click on the current sort column flips the direction; a click on the other sortable column
    // keeps it, so descending ranking becomes descending name. Num cannot be sorted by and leaves
    // both parts as they were.
    const Case cases[] = {
        {"same column reverses",
         start,
         SearchColumn::Ranking,
         {SearchColumn::Ranking, Qt::AscendingOrder}},
        {"other column keeps direction",
         start,
         SearchColumn::Name,
         {SearchColumn::Name, Qt::DescendingOrder}},
        {"and back",
         {SearchColumn::Name, Qt::AscendingOrder},
         SearchColumn::Name,
         {SearchColumn::Name, Qt::DescendingOrder}},
        {"num does nothing", start, SearchColumn::Num, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sortAfterHeaderClick(c.before, c.clicked), c.after);
    }
}

TEST(SearchResults, SnippetsAndCaptions) {
    const QString text = QStringLiteral("The cat\r\nsat on the mat with another cat and a dog "
                                        "and a bird and more words after them");
    // Counting CR and LF as two, the fifty characters from 0 end with "dog", and those from 4 end
    // with "and". Dots stand in front only when the snippet starts after 0.
    EXPECT_EQ(makeSnippet(text, 0), "The cat sat on the mat with another cat and a dog...");
    EXPECT_EQ(makeSnippet(text, 4), "...cat sat on the mat with another cat and a dog and...");
    // The dots at the end are added even when the snippet reaches the end of the text.
    EXPECT_EQ(makeSnippet(u"end cat", 4), "...cat...");
    // A supplementary character cut in half at the fiftieth place is left out whole.
    const QString pair = QString(49, u'x') + QString::fromUcs4(U"\U0001F600") + "y";
    EXPECT_EQ(makeSnippet(pair, 0), QString(49, u'x') + "...");

    EXPECT_EQ(searchCaption(0), "Results");
    EXPECT_EQ(searchCaption(1), "1 result.");
    EXPECT_EQ(searchCaption(17), "17 results.");
    // The hint writes the time with four decimals, so 0.047 gets a trailing zero.
    EXPECT_EQ(searchCaptionHint(17, 0.047), "17 results. (0.0470 second/s)");
}

} // namespace
} // namespace sv
