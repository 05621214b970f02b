#include "richtext/render/page_text_range.h"

#include "page_fixtures.h"
#include "richtext/plain_text.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::pageWith;
using test::textItem;

// A page whose plain text differs from its laid-out characters in every way it can: a
// numbered list marker (text only in the export), hidden text (in neither), a table (its
// cells' lines replace its own), a soft line break, a word split over two styles.
Document mixedPage() {
    Document doc = pageWith({});
    ListStyle numbered;
    ListLevel level;
    level.type = ListType::Decimal;
    level.formatString = "%0:s.";
    numbered.levels = {level};
    doc.styles.listStyles = {numbered};
    TextStyle hidden;
    hidden.hidden = true;
    doc.styles.textStyles.append(hidden);
    const int hiddenStyle = int(doc.styles.textStyles.size()) - 1;

    TableCell left;
    left.content.items = {textItem("lamp in a cell"), textItem("keeper below")};
    TableCell right;
    right.content.items = {textItem("the right lamp")};
    TableRow row;
    row.cells = {left, right};
    TableItem table;
    table.columnCount = 2;
    table.rows = {row};

    doc.items = {
        textItem("The lamp keeper"),
        Item(ListMarkerItem{0, 0, 1, false}),
        textItem("numbered lamp", 0, ItemFlow::ContinuesLine),
        textItem("secret lamp", hiddenStyle, ItemFlow::ContinuesLine),
        Item(table),
        textItem("after the la"),
        textItem("mp table", 1, ItemFlow::ContinuesLine),
        textItem("soft lamp", 0, ItemFlow::LineBreak),
    };
    return doc;
}

TEST(PageTextRange, FindsEveryOccurrenceOfThePlainTextOnThePage) {
    const Document doc = mixedPage();
    const auto page = test::laidOut(doc);
    const QString plain = exportPlainText(doc);
    ASSERT_TRUE(plain.contains("1. numbered lamp")) << plain.toStdString();

    QStringList found;
    for (const QString& word : {QStringLiteral("lamp"), QStringLiteral("keeper")}) {
        for (qsizetype at = plain.indexOf(word); at >= 0; at = plain.indexOf(word, at + 1)) {
            const std::optional<TextRange> range = findPlainTextRange(*page, doc, at, word.size());
            ASSERT_TRUE(range.has_value()) << word.toStdString() << " at " << at;
            const QString shown = page->rawText().mid(range->start, range->end - range->start);
            EXPECT_EQ(shown, word);
            const ItemSpan* item = page->findItemAtPosition(range->start);
            ASSERT_NE(item, nullptr);
            found << test::spanText(*page, *item);
        }
    }
    // The split word is one occurrence over two items; the hidden one is in neither text.
    EXPECT_EQ(found,
              QStringList({"The lamp keeper", "numbered lamp", "lamp in a cell", "the right lamp",
                           "after the la", "soft lamp", "The lamp keeper", "keeper below"}));
}

TEST(PageTextRange, FindsNothingOutsideTheShownText) {
    const Document doc = mixedPage();
    const auto page = test::laidOut(doc);
    const QString plain = exportPlainText(doc);
    struct Case {
        const char* name;
        qsizetype index;
        qsizetype length;
    };
    const Case cases[] = {
        {"list marker", plain.indexOf("1. "), 2},
        {"line end", plain.indexOf("\r\n"), 1},
        {"word running into the line end", plain.indexOf("keeper"), 8},
        {"past the end", plain.size(), 1},
        {"negative", -1, 2},
        {"empty", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(findPlainTextRange(*page, doc, c.index, c.length).has_value());
    }
}

} // namespace
} // namespace sv
