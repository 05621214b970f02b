/*
 * Builds pages from documents made by hand or read from RTF, lays them out and compares the
 * resulting Qt document with the items it came from. The link between the two is the span: it
 * holds an item's path and its range of text positions, and the tests go from a path to a span,
 * and from there to formats, rectangles, tables and scroll positions. Paths name the place among
 * the page's items, followed by row, cell and item for each table on the way. Further tests cover
 * zoom, painting and values far out of range.
 */
#include "richtext/render/page_document.h"

#include "page_fixtures.h"
#include "richtext/render/inline_box_object.h"
#include "richtext/render/page_decorations.h"
#include "richtext/rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::laidOut;
using test::pageWith;
using test::spanText;
using test::textItem;

// Index of the text style that makes a hyperlink in these pages: items in this style get an
// address, while item 0 in style 0 gets none.
constexpr int kJump = 4;

// The format of the character at `position`.
QTextCharFormat formatAt(const PageDocument& page, int position) {
    // A cursor's charFormat describes the character before it, so the cursor is set one further
    // than the character asked for.
    QTextCursor cursor(page.textDocument());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The top row stores a single cell that spans both columns, the bottom row two. A path counts
// stored cells, so "right" is row 1, cell 1, item 0.
TableItem twoByTwoWithMergedTopRow() {
    TableItem table;
    table.columnCount = 2;
    TableRow top;
    TableCell wide;
    wide.colSpan = 2;
    wide.content.items.push_back(textItem("wide"));
    top.cells.push_back(wide);
    TableRow bottom;
    for (const char* text : {"left", "right"}) {
        TableCell cell;
        cell.content.items.push_back(textItem(text));
        bottom.cells.push_back(cell);
    }
    table.rows = {top, bottom};
    return table;
}

// The order of the items is part of the test: BuildsAndLaysOutEveryItemKind addresses them by
// index, from 0 for "Plain" over 10 for the table to 16 for the label. An item added in the middle
// shifts the paths after it.
Document everyKind() {
    std::vector<Item> items;
    items.push_back(textItem("Plain"));
    Item link = textItem("tagged link", kJump, ItemFlow::ContinuesLine);
    link.setTag("scrivolo://id.12#intro");
    items.push_back(link);
    items.push_back(textItem("untagged", kJump, ItemFlow::ContinuesLine));
    items.push_back(Item(BreakItem{}));
    PictureItem picture;
    picture.data = test::pngBytes(8, 6);
    items.push_back(Item(picture));
    PictureItem hot = picture;
    hot.hot = true;
    // Only the width is set; the height has to follow from the picture, so 8 by 6 becomes 16 by
    // 12.
    hot.width = 16;
    Item hotItem(hot, ItemFlow::ContinuesLine);
    hotItem.setTag("scrivolo://go.Chapter");
    items.push_back(hotItem);
    PictureItem broken;
    // Bytes that cannot be read as a picture. The item still takes its 30 by 20 pixels, as an
    // empty box.
    broken.data = "not a picture at all";
    broken.width = 30;
    broken.height = 20;
    items.push_back(Item(broken, ItemFlow::ContinuesLine));
    items.push_back(Item(ImageListItem{false, 3, 1, 1}, ItemFlow::ContinuesLine));
    Item hotspot(ImageListItem{true, 3, 2, 2}, ItemFlow::ContinuesLine);
    hotspot.setTag("http://example.org/");
    items.push_back(hotspot);
    ControlItem control;
    control.className = "TButton";
    control.width = 40;
    control.height = 30;
    items.push_back(Item(control, ItemFlow::ContinuesLine));
    items.push_back(Item(twoByTwoWithMergedTopRow()));
    // Both markers name the same list and level, so the second one must count on to 2 and not
    // start again.
    items.push_back(Item(ListMarkerItem{0, 0, 1, false}));
    items.push_back(textItem("first", 0, ItemFlow::ContinuesLine));
    items.push_back(Item(ListMarkerItem{0, 0, 1, false}));
    items.push_back(textItem("second", 0, ItemFlow::ContinuesLine));
    items.push_back(Item(TabItem{0}, ItemFlow::ContinuesLine));
    items.push_back(Item(LabelItem{"label", 2, 0, 0}, ItemFlow::LineBreak));
    Document doc = pageWith(std::move(items));
    ListStyle list;
    ListLevel level;
    level.type = ListType::Decimal;
    // The level's number goes in place of %0:s and the dot stays, which gives "1." and "2.".
    level.formatString = "%0:s.";
    list.levels = {level};
    doc.styles.listStyles = {list};
    doc.background.color = 0xFFFFFFE0;
    return doc;
}

TEST(PageDocument, BuildsAndLaysOutEveryItemKind) {
    const Document doc = everyKind();
    const auto page = laidOut(doc);
    QTextDocument& qdoc = *page->textDocument();
    EXPECT_GT(qdoc.documentLayout()->documentSize().height(), 0);
    EXPECT_EQ(qdoc.rootFrame()->frameFormat().background().color(), QColor(0xFF, 0xFF, 0xE0));

    // Every item of the page and of the table's cells has a span, in document order.
    ASSERT_EQ(page->spans().size(), doc.items.size() + 3);
    int previous = 0;
    for (const ItemSpan& span : page->spans()) {
        SCOPED_TRACE(span.path.size() ? span.path.back() : -1);
        EXPECT_LE(previous, span.start);
        EXPECT_LE(span.start, span.end);
        previous = span.start;
        // Compares addresses: findSpan has to return the very entry of spans(), not an equal copy.
        EXPECT_EQ(page->findSpan(span.path), &span);
        // An empty span has no character to be found by. A table is left out because positions
        // inside it belong to the items of its cells.
        if (span.start < span.end && span.kind != ItemKind::Table) {
            EXPECT_EQ(page->findItemAtPosition(span.start), &span);
            EXPECT_FALSE(page->itemRect(span).isEmpty());
        }
    }

    const auto at = [&](QList<int> path) {
        const ItemSpan* span = page->findSpan(path);
        EXPECT_NE(span, nullptr);
        return span;
    };
    EXPECT_EQ(spanText(*page, *at({0})), "Plain");
    // Hyperlinks carry the tag, else their own text.
    EXPECT_EQ(formatAt(*page, at({1})->start).anchorHref(), "scrivolo://id.12#intro");
    EXPECT_EQ(formatAt(*page, at({2})->start).anchorHref(), "untagged");
    EXPECT_FALSE(formatAt(*page, at({0})->start).isAnchor());

    const QTextBlock breakBlock = qdoc.findBlock(at({3})->start);
    // The break adds no text. It is an empty paragraph whose format carries RuleStyle.
    EXPECT_TRUE(breakBlock.blockFormat().hasProperty(RuleStyle));
    EXPECT_EQ(breakBlock.text(), QString());

    const QTextImageFormat picture = formatAt(*page, at({4})->start).toImageFormat();
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(QSizeF(picture.width(), picture.height()), QSizeF(8, 6));
    // The format holds just the picture's name. Qt looks the image up in the document's resources
    // under that name, so without this entry nothing would be drawn.
    EXPECT_FALSE(qdoc.resource(QTextDocument::ImageResource, QUrl(picture.name())).isNull());
    const QTextImageFormat hot = formatAt(*page, at({5})->start).toImageFormat();
    EXPECT_EQ(hot.anchorHref(), "scrivolo://go.Chapter");
    EXPECT_EQ(QSizeF(hot.width(), hot.height()), QSizeF(16, 12)); // keeps its proportions

    const QTextCharFormat broken = formatAt(*page, at({6})->start);
    EXPECT_EQ(broken.objectType(), InlineBoxObject::kObjectType);
    EXPECT_EQ(broken.property(InlineBoxObject::BoxSize).toSizeF(), QSizeF(30, 20));
    EXPECT_EQ(page->itemRect(*at({6})).width(), 30);
    EXPECT_EQ(formatAt(*page, at({7})->start).property(InlineBoxObject::BoxSize).toSizeF(),
              QSizeF(16, 16));
    EXPECT_EQ(formatAt(*page, at({8})->start).anchorHref(), "http://example.org/");
    EXPECT_EQ(formatAt(*page, at({9})->start).property(InlineBoxObject::BoxSize).toSizeF(),
              QSizeF(40, 30));
    EXPECT_EQ(page->itemRect(*at({9})).size(), QSizeF(40, 30));

    // The table, with its merged top row; cell items are addressed through the table.
    QTextCursor inTable(&qdoc);
    // currentTable gives the table around the cursor, so the cursor must first stand in one of the
    // cells.
    inTable.setPosition(at({10, 0, 0, 0})->start);
    QTextTable* table = inTable.currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(spanText(*page, *at({10, 0, 0, 0})), "wide");
    EXPECT_EQ(spanText(*page, *at({10, 1, 1, 0})), "right");
    EXPECT_EQ(table->cellAt(at({10, 1, 1, 0})->start).column(), 1);
    // The parent is an index into spans(), hence the difference of the two pointers.
    EXPECT_EQ(at({10, 1, 1, 0})->parent, int(at({10}) - page->spans().data()));
    EXPECT_EQ(page->findItemAtPosition(at({10, 1, 1, 0})->start), at({10, 1, 1, 0}));

    // List markers count on; the paragraph's text follows the marker.
    EXPECT_EQ(spanText(*page, *at({11})), "1.\t");
    EXPECT_EQ(spanText(*page, *at({13})), "2.\t");
    // Marker, text, tab and label share one paragraph. The label's LineBreak flow becomes the line
    // separator U+2028 and starts no new paragraph.
    EXPECT_EQ(qdoc.findBlock(at({13})->start).text(), "2.\tsecond\t\u2028label");
    EXPECT_EQ(at({15})->textStyle, 0);
    EXPECT_EQ(spanText(*page, *at({16})), "label");
}

// The size is size * zoom / 100, cut to a whole number and not below 4: 10 at 30 gives 3 and is
// raised to 4, 9 at 110 gives 9.9 and becomes 9. The result is checked in the function alone, in
// the page's styles and in the format of the text.
TEST(PageDocument, ZoomSetsEveryTextStyleSize) {
    struct Case {
        const char* name;
        int size, zoom, expected;
    };
    const Case cases[] = {
        {"as stored", 10, 100, 10},      {"raised to four", 10, 30, 4}, {"grown", 10, 150, 15},
        {"largest zoom", 10, 1000, 100}, {"truncated", 9, 110, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zoomedFontSize(c.size, c.zoom), c.expected);
        Document doc = pageWith({textItem("zoomed", 1)});
        doc.styles.textStyles[1].size = c.size;
        PageBuildOptions options;
        options.zoom = c.zoom;
        const auto page = laidOut(doc, 600, options);
        EXPECT_EQ(page->textStyles()[1].size, c.expected);
        EXPECT_EQ(formatAt(*page, 0).fontPointSize(), c.expected);
    }
}

TEST(PageDocument, StylesBecomeFormats) {
    // Text style 6 and paragraph style 4 do not exist yet; they are the places where the two
    // styles appended below end up. A style added to pageWith would shift these numbers.
    Document doc =
        pageWith({textItem("styled", 6), textItem("indented", 0, ItemFlow::StartsParagraph, 4)});
    TextStyle style;
    style.fontName = "Courier New";
    style.size = 12;
    style.color = 0xFF112233;
    style.backColor = 0xFFFFFF00;
    style.bold = style.italic = style.underline = style.strikeOut = true;
    doc.styles.textStyles.append(style);
    ParagraphStyle paragraph;
    paragraph.alignment = Alignment::Center;
    paragraph.leftIndent = 20;
    paragraph.firstIndent = -10;
    paragraph.spaceBefore = 6;
    doc.styles.paragraphStyles.append(paragraph);
    const auto page = laidOut(doc);

    const QTextCharFormat f = formatAt(*page, 0);
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{"Courier New"});
    EXPECT_EQ(f.fontPointSize(), 12);
    EXPECT_EQ(f.foreground().color(), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(f.background().color(), QColor(Qt::yellow));
    EXPECT_TRUE(f.font().bold() && f.fontItalic() && f.fontUnderline() && f.fontStrikeOut());
    const QTextBlockFormat b =
        page->textDocument()->findBlock(page->spans()[1].start).blockFormat();
    EXPECT_EQ(b.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(b.leftMargin(), 20);
    // Qt counts the first line's indent from the left margin, so 20 and -10 start the first line
    // at 10.
    EXPECT_EQ(b.textIndent(), -10);
    EXPECT_EQ(b.topMargin(), 6);
}

Checkpoint named(const QString& name) {
    Checkpoint checkpoint;
    checkpoint.name = name;
    return checkpoint;
}

Document manyParagraphs(int count) {
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) {
        items.push_back(textItem(QStringLiteral("Paragraph %1 with a few words in it").arg(i)));
    }
    return pageWith(std::move(items));
}

TEST(PageDocument, CheckpointScrollsToTheTopOfItsLine) {
    Document doc = manyParagraphs(60);
    // A checkpoint in the middle of a wrapped paragraph: its line, not the paragraph's top.
    Item tail = textItem("marked words", 0, ItemFlow::ContinuesLine);
    tail.setCheckpoint(named("middle"));
    // Goes in as item 41 and continues the paragraph of item 40. Items after it move up by one, so
    // the 60 paragraphs end at index 60 and the table added below becomes item 61.
    doc.items.insert(doc.items.begin() + 41, tail);
    doc.items[10].setCheckpoint(named("ten"));
    doc.items[20].setCheckpoint(named("ten")); // a second of the same name is not reached
    TableItem table = twoByTwoWithMergedTopRow();
    // Has to be set before the table is put into an item of the page.
    table.rows[1].cells[1].content.items[0].setCheckpoint(named("cell"));
    doc.items.push_back(Item(table));
    doc.endCheckpoint = named("end");
    const auto page = laidOut(doc, 150); // narrow: paragraphs wrap

    const ItemSpan& ten = page->spans()[10];
    const QRectF tenRect = page->itemRect(ten);
    EXPECT_EQ(page->findCheckpointScrollY("ten"), tenRect.top());
    // Two pixels below the scroll position the marked item itself must be found, so it really is
    // at the top of the view.
    EXPECT_EQ(
        page->findItemAt(QPointF(tenRect.left() + 2, *page->findCheckpointScrollY("ten") + 2)),
        &ten);

    const ItemSpan& middle = page->spans()[41];
    const QRectF middleRect = page->itemRect(middle);
    const QRectF paragraphTop = page->textDocument()->documentLayout()->blockBoundingRect(
        page->textDocument()->findBlock(middle.start));
    const qreal y = *page->findCheckpointScrollY("middle");
    // Greater than the paragraph's top, so the marked words must have wrapped to a later line; the
    // narrow width of 150 sees to that.
    EXPECT_GT(y, paragraphTop.top());
    EXPECT_LE(y, middleRect.top());
    // Together with the line before, this allows y to be less than 2 pixels above the item's top,
    // and not below it.
    EXPECT_GT(y + 1, middleRect.top() - 1);

    const ItemSpan* cellItem = page->findSpan({61, 1, 1, 0});
    ASSERT_NE(cellItem, nullptr);
    EXPECT_EQ(page->findCheckpointScrollY("cell"), page->itemRect(*cellItem).top());
    EXPECT_GT(*page->findCheckpointScrollY("cell"), *page->findCheckpointScrollY("middle"));
    // Qt counts the end of the last paragraph as a character, so the count less one is the last
    // position a cursor can take.
    EXPECT_EQ(page->findCheckpoint("end"), page->textDocument()->characterCount() - 1);
    EXPECT_FALSE(page->findCheckpoint("Ten").has_value()); // names match exactly
}

TEST(PageDocument, FindsTheItemUnderAPoint) {
    Document doc =
        pageWith({textItem("left part "), textItem("right part", 3, ItemFlow::ContinuesLine)});
    doc.items.push_back(Item(twoByTwoWithMergedTopRow()));
    const auto page = laidOut(doc);
    for (const ItemSpan& span : page->spans()) {
        // A table's rectangle covers its cells, so a point in it finds the cell's item and not the
        // table.
        if (span.kind == ItemKind::Table) {
            continue;
        }
        const QRectF rect = page->itemRect(span);
        SCOPED_TRACE(spanText(*page, span).toStdString());
        // The first and the last character belong to the item, not to its neighbours.
        EXPECT_EQ(page->findItemAt(QPointF(rect.left() + 1, rect.center().y())), &span);
        EXPECT_EQ(page->findItemAt(QPointF(rect.right() - 1, rect.center().y())), &span);
    }
    // Right of the first line's text there is no item.
    const QRectF second = page->itemRect(page->spans()[1]);
    EXPECT_EQ(page->findItemAt(QPointF(second.right() + 100, second.center().y())), nullptr);
}

// Knows list 7 only; other lists get an invalid size and a null image. Index 1 is green and the
// rest red, so the colour shows whether the right index was passed on.
class SolidImageList : public ImageListProvider {
public:
    QSize imageSize(int tag) const override { return tag == 7 ? QSize(24, 24) : QSize(); }
    QImage image(int tag, int index) const override {
        QImage image(imageSize(tag), QImage::Format_ARGB32);
        image.fill(index == 1 ? Qt::green : Qt::red);
        return image;
    }
};

TEST(PageDocument, PaintsImageListPicturesAndControlBoxes) {
    ControlItem control;
    control.width = 40;
    control.height = 30;
    const Document doc =
        pageWith({Item(ImageListItem{false, 7, 1, 1}), Item(control, ItemFlow::ContinuesLine),
                  Item(ImageListItem{false, 9, 1, 1}, ItemFlow::ContinuesLine)});
    const SolidImageList lists;
    PageBuildOptions options;
    // The options hold a pointer, not a copy. `lists` is declared before the page and so outlives
    // it.
    options.imageLists = &lists;
    const auto page = laidOut(doc, 600, options);
    QImage canvas(600, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        // The painter ends with this block, so the drawing is finished before pixels are read.
        QPainter painter(&canvas);
        page->textDocument()->drawContents(&painter);
    }
    // Pixels of the canvas in `rect` (an item's piece of its line) that are not white.
    const auto inked = [&](const QRectF& rect, QColor colour = QColor()) {
        int count = 0;
        for (int y = int(rect.top()); y < int(rect.bottom()); ++y) {
            for (int x = int(rect.left()); x < int(rect.right()); ++x) {
                const QColor c = canvas.pixelColor(x, y);
                count += colour.isValid() ? c == colour : c != QColor(Qt::white);
            }
        }
        return count;
    };
    const QRectF bullet = page->itemRect(page->spans()[0]);
    EXPECT_EQ(bullet.width(), 24);
    // The full square in green: the picture has the provider's size, not the default one, and is
    // the one for index 1.
    EXPECT_EQ(inked(bullet, Qt::green), 24 * 24);
    // The control: an empty box of 40 x 30 with a frame.
    const QRectF box = page->itemRect(page->spans()[1]);
    EXPECT_EQ(box.width(), 40);
    // The frame is 1 pixel wide: two rows of 40, and two sides of 28, since the corners already
    // belong to the rows. That makes 136, and the inside stays white.
    EXPECT_EQ(inked(box), 2 * 40 + 2 * 28);
    // A list the provider does not know keeps the default size and draws nothing.
    const QRectF unknown = page->itemRect(page->spans()[2]);
    EXPECT_EQ(unknown.width(), 16);
    EXPECT_EQ(inked(unknown), 0);
}

// An RTF page as a word processor writes a table in a cell: the nested rows' definitions
// come at their ends, and the outer row goes on after the nested table.
TEST(PageDocument, LaysOutATableNestedInACellAmongTheRowsOtherCells) {
    const auto read =
        readRtf("{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl Team\\cell"
                "\\pard\\intbl\\itap2 Ada\\nestcell Bob\\nestcell"
                "{\\*\\nesttableprops\\trowd\\cellx1200\\cellx2400\\nestrow}{\\nonesttables\\par}"
                "\\pard\\intbl\\itap2 Cy\\nestcell Di\\nestcell"
                "{\\*\\nesttableprops\\trowd\\cellx1200\\cellx2400\\nestrow}{\\nonesttables\\par}"
                "\\pard\\intbl after\\cell\\row\\pard end\\par}");
    ASSERT_TRUE(read);
    const auto page = laidOut(read->document);
    // Finds a text item by its exact words. When none matches, the test is marked as failed and an
    // empty rectangle comes back, since a lambda that returns a value cannot use the ASSERT
    // macros.
    const auto rectOf = [&](const QString& text) {
        for (const ItemSpan& span : page->spans()) {
            if (span.kind == ItemKind::Text && spanText(*page, span) == text) {
                return page->itemRect(span);
            }
        }
        ADD_FAILURE() << "no item reads " << text.toStdString();
        return QRectF();
    };
    const QRectF team = rectOf("Team"), ada = rectOf("Ada"), bob = rectOf("Bob");
    const QRectF cy = rectOf("Cy"), di = rectOf("Di"), after = rectOf("after");

    QTextCursor cursor(page->textDocument());
    cursor.setPosition(page->textDocument()->find("Di").selectionStart());
    QTextTable* nested = cursor.currentTable();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->rows(), 2);
    EXPECT_EQ(nested->columns(), 2);
    EXPECT_EQ(nested->cellAt(cursor).column(), 1);
    // In Qt a cell is no frame of its own, so the parent of a nested table is the outer table
    // itself. If it had been placed beside the outer table, the cast would give null.
    auto* outer = qobject_cast<QTextTable*>(nested->parentFrame());
    ASSERT_NE(outer, nullptr) << "the nested table sits in a cell of the outer one";
    EXPECT_EQ(outer->cellAt(nested->firstPosition()).column(), 1);

    // Beside each other in rows, right of the outer row's first cell, the cell's own
    // paragraph under them.
    EXPECT_GT(ada.left(), team.right());
    EXPECT_DOUBLE_EQ(ada.top(), bob.top());
    EXPECT_GT(bob.left(), ada.right());
    EXPECT_DOUBLE_EQ(cy.top(), di.top());
    EXPECT_GE(cy.top(), ada.bottom());
    EXPECT_DOUBLE_EQ(cy.left(), ada.left());
    EXPECT_GE(after.top(), cy.bottom());
}

// Wraps the text from the inside out, one table of a single cell per level; depth 0 gives the text
// alone. The path to the text grows by row 0, cell 0, item 0 with each level.
Item nestedTables(int depth, const QString& text) {
    Item nested = textItem(text);
    for (int level = 0; level < depth; ++level) {
        TableItem table;
        table.columnCount = 1;
        TableRow row;
        TableCell cell;
        cell.content.items.push_back(nested);
        row.cells.push_back(cell);
        table.rows = {row};
        nested = Item(table);
    }
    return nested;
}

TEST(PageDocument, HostileTablesAndStylesDoNotBreakTheBuild) {
    TableItem table;
    // 1 << 30 still fits an int, but the sum of two such values does not. Code that adds or
    // multiplies these numbers unchecked would overflow.
    table.columnCount = 1 << 30;
    TableRow row;
    TableCell cell;
    cell.colSpan = 1 << 30;
    cell.rowSpan = -5;
    cell.content.items.push_back(textItem("lost"));
    row.cells.push_back(cell);
    table.rows = {row};
    Item text = textItem("out of range", 99, ItemFlow::StartsParagraph, 99);
    Document doc = pageWith({Item(table), text, Item(ListMarkerItem{7, 3, 1, true})});
    doc.items.push_back(textItem("after"));
    const auto page = laidOut(doc);
    ASSERT_EQ(page->spans().size(), 4u); // the table's cell was not laid out
    // The item keeps its 12 characters although both of its styles are out of range.
    EXPECT_EQ(page->spans()[1].start, page->spans()[1].end - 12);
    // A text style that does not exist gives the size 10 here.
    EXPECT_EQ(formatAt(*page, page->spans()[1].start).fontPointSize(), 10);
    EXPECT_EQ(page->spans()[2].start, page->spans()[2].end); // a list that does not exist

    // Lengths and sizes far beyond any page, and tables nested past the depth limit.
    Document huge = pageWith({textItem("huge", 6, ItemFlow::StartsParagraph, 4)});
    TextStyle giant;
    giant.size = 1 << 30;
    huge.styles.textStyles.append(giant);
    ParagraphStyle wide;
    // The left and right indents together come to 2^31, one more than the largest int.
    wide.leftIndent = wide.rightIndent = wide.spaceBefore = 1 << 30;
    wide.firstIndent = -(1 << 30);
    wide.lineSpacingType = 3;
    wide.lineSpacing = 1 << 30;
    huge.styles.paragraphStyles.append(wide);
    PictureItem picture;
    picture.width = picture.height = 1 << 30;
    huge.items.push_back(Item(picture));
    huge.items.push_back(nestedTables(80, "lost"));
    const auto hugePage = laidOut(huge);
    EXPECT_GT(hugePage->textDocument()->documentLayout()->documentSize().height(), 0);
    // Laid out in full there would be 83: the text, the picture, 80 tables and the innermost item.
    EXPECT_LT(hugePage->spans().size(), 80u); // cut off at the nesting limit
    EXPECT_FALSE(hugePage->rawText().contains("lost"));

    // Tables nested deeper than Qt lays out in time keep their text as paragraphs.
    const auto deep = laidOut(pageWith({nestedTables(12, "deepest"), textItem("after")}));
    EXPECT_GT(deep->textDocument()->documentLayout()->documentSize().height(), 0);
    // The table is item 0, and each level adds row, cell and item, so the path has 1 + 12 * 3 = 37
    // numbers.
    ItemPath deepestPath{0};
    for (int level = 0; level < 12; ++level) {
        deepestPath << 0 << 0 << 0;
    }
    const ItemSpan* deepest = deep->findSpan(deepestPath);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(spanText(*deep, *deepest), "deepest");
    EXPECT_EQ(spanText(*deep, *deep->findSpan({1})), "after");

    // A document without items still has to build and lay out; it has no spans, and a point in it
    // finds nothing.
    Document empty;
    const auto blank = laidOut(empty);
    EXPECT_TRUE(blank->spans().empty());
    EXPECT_EQ(blank->findItemAt(QPointF(5, 5)), nullptr);
}

} // namespace
} // namespace sv
