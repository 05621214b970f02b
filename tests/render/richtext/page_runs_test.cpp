/*
 * Asks textRunsIn for the pieces of text within an area of a laid out page and checks their text,
 * style, position and horizontal edges. The cases go from two styles on one line, through a
 * wrapped paragraph, to neighbouring table cells.
 */
#include "richtext/render/page_runs.h"

#include "page_fixtures.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::pageWith;
using test::textItem;

TEST(PageRuns, GivesEachStyledPieceOfEachLine) {
    const auto page = test::laidOut(
        pageWith({textItem("The cat saw "), textItem("the dog", 1, ItemFlow::ContinuesLine)}));
    const QList<TextRun> runs = textRunsIn(*page, QRectF(0, 0, 600, 1000));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].text, "The cat saw ");
    EXPECT_EQ(runs[0].textStyle, 0);
    EXPECT_EQ(runs[1].text, "the dog");
    EXPECT_EQ(runs[1].textStyle, 1);
    // "The cat saw " has 12 characters, so the second run starts at position 12 of the page.
    EXPECT_EQ(runs[1].start, 12);
    EXPECT_EQ(runs[0].rect.top(), runs[1].rect.top());
    EXPECT_DOUBLE_EQ(runs[0].rect.right(), runs[1].rect.left());
    for (const TextRun& run : runs) {
        // A run of n characters has n + 1 edges, the first at its left side and the last at its
        // right; "the dog" has 8.
        ASSERT_EQ(run.edges.size(), run.text.size() + 1);
        EXPECT_DOUBLE_EQ(run.xAt(0), run.rect.left());
        EXPECT_DOUBLE_EQ(run.xAt(run.text.size()), run.rect.right());
        for (qsizetype i = 1; i < run.edges.size(); ++i) {
            EXPECT_GT(run.edges[i], run.edges[i - 1]);
        }
    }
    // The drawn width of "cat" is what the run's font measures.
    const QFontMetricsF metrics(page->textDocument()->defaultFont());
    // "The " takes characters 0 to 3, so "cat" lies between edges 4 and 7.
    EXPECT_NEAR(runs[0].xAt(7) - runs[0].xAt(4), metrics.horizontalAdvance("cat"), 1.5);
}

TEST(PageRuns, FollowsWrappedLinesAndKeepsToTheArea) {
    QString words;
    for (int i = 0; i < 40; ++i) {
        words += QStringLiteral("word%1 ").arg(i);
    }
    const auto page = test::laidOut(pageWith({textItem(words)}), 200);
    const QList<TextRun> all = textRunsIn(*page, QRectF(0, 0, 200, 10000));
    ASSERT_GT(all.size(), 3);
    QString joined;
    for (const TextRun& run : all) {
        joined += run.text;
    }
    // Wrapping loses nothing: the space at each line's end stays in its run, and no line separator
    // is added.
    EXPECT_EQ(joined, words);

    const QRectF third = all[2].rect;
    // Drawn in by one unit at top and bottom, so that the lines touching it above and below stay
    // out.
    const QList<TextRun> some = textRunsIn(*page, third.adjusted(0, 1, 0, -1));
    ASSERT_EQ(some.size(), 1);
    EXPECT_EQ(some[0].text, all[2].text);
}

TEST(PageRuns, FindsRunsInTableCellsBesideEachOther) {
    TableItem table;
    table.columnCount = 2;
    TableRow row;
    for (const char* text : {"left cell", "right cell"}) {
        TableCell cell;
        cell.content.items.push_back(textItem(text));
        row.cells.push_back(cell);
    }
    table.rows = {row};
    const auto page = test::laidOut(pageWith({Item(table)}));
    // The path leads to item 0, the table, then row 0, cell 1 and that cell's item 0.
    const ItemSpan* right = page->findSpan({0, 0, 1, 0});
    ASSERT_NE(right, nullptr);
    const QRectF rect = page->itemRect(*right);
    const QList<TextRun> runs = textRunsIn(*page, rect.adjusted(0, 1, 0, -1));
    // The area is only as wide as the right cell, yet the left cell's run is expected too: runs
    // are chosen by height, and the area's sides do not shut out a neighbour on the same line.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].text, "left cell");
    EXPECT_EQ(runs[1].text, "right cell");
    EXPECT_EQ(runs[1].rect, rect);
}

} // namespace
} // namespace sv
