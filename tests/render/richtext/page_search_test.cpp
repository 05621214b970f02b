/*
 * Checks text search on laid-out pages, together with its two helpers: the expression check and
 * the word delimiter test. The searches take a start offset and return an optional half-open range
 * in the page's raw text, which the tests turn back into text to compare. Repeated searches
 * continue from the end of the previous range.
 */
#include "richtext/render/page_search.h"

#include "page_fixtures.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::pageWith;
using test::textItem;

// The dash keeps "nothing found" apart from an empty range, which would give an empty string.
QString found(const PageDocument& page, std::optional<TextRange> range) {
    return range ? page.rawText().mid(range->start, range->end - range->start) : QString("-");
}

TEST(PageSearch, FindsPlainTextAndExpressionsWithTheirOptions) {
    const QString text = "The cat sat in the catalogue. CAT! Colour and color, scat.";
    const auto page = test::laidOut(pageWith({textItem(text)}));
    // QString::indexOf is case sensitive by default, so the expected offsets stay tied to the
    // exact spelling: catalogue is at 19, CAT at 30, Colour at 35, color at 46, scat at 53.
    const int catalogue = int(text.indexOf("catalogue"));
    struct Case {
        const char* name;
        QString query;
        int from;
        SearchOptions options; // matchCase, wholeWords, regularExpression
        QString expected;      // "-": nothing found
        int at;                // offset of the occurrence when found
    };
    // A start of 5 leaves out the first cat at 4. A whole-word search must then reject the hits
    // inside catalogue (19) and scat (54), so it reaches CAT at 30 when case is ignored and
    // nothing when case counts.
    const Case cases[] = {
        {"plain, any case", "cat", 0, {false, false, false}, "cat", 4},
        {"plain continues after the start", "cat", 5, {false, false, false}, "cat", catalogue},
        {"whole words skip catalogue",
         "cat",
         5,
         {false, true, false},
         "CAT",
         int(text.indexOf("CAT"))},
        {"whole words with case find none", "cat", 5, {true, true, false}, "-", 0},
        {"whole word at the run's end",
         "scat",
         0,
         {false, true, false},
         "scat",
         int(text.indexOf("scat"))},
        {"match case", "CAT", 0, {true, false, false}, "CAT", int(text.indexOf("CAT"))},
        {"plain text is not an expression", "colou?r", 0, {false, false, false}, "-", 0},
        {"expression, any case",
         "colou?r",
         0,
         {false, false, true},
         "Colour",
         int(text.indexOf("Colour"))},
        {"expression from after the first",
         "colou?r",
         int(text.indexOf("Colour")) + 1,
         {false, false, true},
         "color",
         int(text.indexOf("color,"))},
        {"expression with case",
         "colou?r",
         0,
         {true, false, true},
         "color",
         int(text.indexOf("color,"))},
        {"expression, whole words", "c.t", 5, {false, true, true}, "CAT", int(text.indexOf("CAT"))},
        {"empty matches are passed over", "x*", 0, {false, false, true}, "-", 0},
        {"invalid expression", "a(b", 0, {false, false, true}, "-", 0},
        {"empty text", "", 0, {false, false, false}, "-", 0},
        {"past the end", "cat", int(text.size()), {false, false, false}, "-", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto range = findText(*page, c.query, c.from, c.options);
        EXPECT_EQ(found(*page, range), c.expected);
        // Rows that expect no occurrence carry a dummy offset of 0, so the offset is compared only
        // when there is a range.
        if (range) {
            EXPECT_EQ(range->start, c.at);
        }
    }
}

TEST(PageSearch, WholeWordsDoNotFindCatInCatalogue) {
    const auto page = test::laidOut(pageWith({textItem("catalogue")}));
    // Both calls differ only in the whole-word option, so the miss can come only from the word
    // boundary check.
    EXPECT_FALSE(findText(*page, "cat", 0, {false, true, false}).has_value());
    EXPECT_TRUE(findText(*page, "cat", 0, {false, false, false}).has_value());
}

TEST(PageSearch, SearchesRunByRunInDocumentOrderThroughTables) {
    TableItem table;
    table.columnCount = 2;
    TableRow row;
    for (const char* text : {"first cell dog", "second cell dog"}) {
        TableCell cell;
        cell.content.items.push_back(textItem(text));
        row.cells.push_back(cell);
    }
    table.rows = {row};
    // "ca" + "t" in two items is not an occurrence: occurrences never span two runs.
    const auto page =
        test::laidOut(pageWith({textItem("ca"), textItem("t", 1, ItemFlow::ContinuesLine),
                                Item(table), textItem("last dog")}));
    // The two items share a line and their letters would join to the word, so a search over the
    // line as a whole would wrongly succeed.
    EXPECT_FALSE(findText(*page, "cat", 0, {}).has_value());

    std::vector<QString> hits;
    // Each round starts at the end of the last hit, which is past its start, so the loop advances
    // and no hit is counted twice.
    int from = 0;
    while (const auto range = findText(*page, "dog", from, {false, true, false})) {
        const ItemSpan* item = page->findItemAtPosition(range->start);
        ASSERT_NE(item, nullptr);
        // The text of the whole item, not of the hit, is kept, since all three hits read "dog" and
        // only the item tells them apart.
        hits.push_back(page->rawText().mid(item->start, item->end - item->start));
        from = range->end;
    }
    EXPECT_EQ(hits, (std::vector<QString>{"first cell dog", "second cell dog", "last dog"}));
}

TEST(PageSearch, ChecksExpressionsAsTheSearchUsesThem) {
    QString error;
    EXPECT_TRUE(isValidSearchExpression("colou?r"));
    EXPECT_TRUE(isValidSearchExpression("(?<word>fox)\\s+jumped"));
    // The error argument is optional; when passed, it must receive a message for a rejected
    // expression.
    EXPECT_FALSE(isValidSearchExpression("a(b", &error));
    EXPECT_FALSE(error.isEmpty());
    // A reversed character range is a syntax error too, not a class that matches nothing.
    EXPECT_FALSE(isValidSearchExpression("[z-a]"));
}

TEST(PageSearch, WordDelimiters) {
    // Beyond ASCII punctuation the list has the no-break space, the line separator and the object
    // replacement character; a word next to one of them still counts as whole. Failures print the
    // code, as some of these characters are invisible.
    for (const QChar c : QStringLiteral(" \t.,;:!?\"'()[]-/+\u00a0\u2028\ufffc")) {
        EXPECT_TRUE(isWordDelimiter(c)) << int(c.unicode());
    }
    // Accented and Cyrillic letters must count as parts of words, so a test for ASCII letters
    // alone would fail here.
    for (const QChar c : QStringLiteral("aZ09\u00e9\u0436")) {
        EXPECT_FALSE(isWordDelimiter(c)) << int(c.unicode());
    }
}

} // namespace
} // namespace sv
