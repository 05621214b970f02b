/*
 * Lays out small pages, paints them on a white canvas and counts pixels of one colour to find
 * borders, rules and floating pictures. The expected places come from the layout's own block
 * rectangles, so the tests do not depend on the height of a font. The last test looks at the
 * built-in picture list without a page.
 */
#include "richtext/render/page_decorations.h"

#include "page_fixtures.h"
#include "richtext/render/page_image_list.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::laidOut;
using test::pageWith;
using test::pngBytes;
using test::textItem;

// Width of both the layout and the canvas, so that a place in the layout is the same pixel in the
// image.
constexpr int kWidth = 400;

// Paints in two passes: Qt draws the document's contents, then paintPageDecorations adds what Qt's
// layout does not draw itself. The decorations come second and so lie on top.
QImage painted(const PageDocument& page, int height = 300) {
    QImage canvas(kWidth, height, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    page.textDocument()->drawContents(&painter);
    paintPageDecorations(painter, *page.textDocument(), QRectF(canvas.rect()));
    return canvas;
}

// Counts exact matches from `from` up to but not including `to`. Pixels blended with the
// background do not count.
int countInRow(const QImage& image, int y, QColor colour, int from = 0, int to = kWidth) {
    int count = 0;
    for (int x = from; x < to; ++x) {
        count += image.pixelColor(x, y) == colour;
    }
    return count;
}

int countInColumn(const QImage& image, int x, QColor colour, int from, int to) {
    int count = 0;
    for (int y = from; y < to; ++y) {
        count += image.pixelColor(x, y) == colour;
    }
    return count;
}

// The rectangle of the whole paragraph that the item starts in. Items on one line share a
// paragraph and so get the same rectangle.
QRectF blockOf(const PageDocument& page, const ItemPath& path) {
    const QTextDocument& doc = *page.textDocument();
    return doc.documentLayout()->blockBoundingRect(doc.findBlock(page.findSpan(path)->start));
}

TEST(PageDecorations, OneBorderFramesTheParagraphsOfAStyleOnItsSides) {
    Document doc = pageWith({textItem("Before"), textItem("First framed", 0, {}, 1),
                             textItem("Second framed", 0, {}, 1), textItem("After")});
    ParagraphStyle framed;
    framed.border.style = 1;
    framed.border.width = 2;
    framed.border.color = 0xFFFF0000;
    framed.border.visibleTop = false;
    framed.border.offsetLeft = framed.border.offsetRight = 4;
    framed.border.offsetTop = framed.border.offsetBottom = 3;
    doc.styles.paragraphStyles = {ParagraphStyle{}, framed};
    const auto page = laidOut(doc, kWidth);
    const QImage image = painted(*page);
    const QColor red(Qt::red);

    const QRectF first = blockOf(*page, {1});
    const QRectF second = blockOf(*page, {2});
    // The frame's outer edges follow from the offsets: 4 left of the first paragraph, 3 above it
    // and 3 below the second one.
    const int left = int(first.left()) - 4;
    const int top = int(first.top()) - 3;
    const int bottom = int(second.bottom()) + 3;
    // The left side runs the whole height of both paragraphs, without a break between them.
    EXPECT_EQ(countInColumn(image, left, red, top, bottom), bottom - top);
    // The paragraph before has another style, so the side must not reach up to it.
    EXPECT_EQ(countInColumn(image, left, red, 0, top - 1), 0);
    // The bottom side closes the frame; the top side is not shown.
    EXPECT_GT(countInRow(image, bottom - 1, red), int(first.width()));
    // Starts 3 pixels in, to step over the left side, which is 2 wide and would count as red.
    EXPECT_EQ(countInRow(image, top, red, left + 3, int(first.right())), 0);
    // Nothing between the two paragraphs.
    const int between = int((first.bottom() + second.top()) / 2);
    EXPECT_EQ(countInRow(image, between, red, left + 3, int(first.right()) - 3), 0);
}

TEST(PageDecorations, DoubleBordersDrawTwoLines) {
    Document doc = pageWith({textItem("Framed twice", 0, {}, 1)});
    ParagraphStyle framed;
    framed.border.style = 2;
    framed.border.width = 1;
    framed.border.internalWidth = 2;
    framed.border.color = 0xFF0000FF;
    framed.border.offsetLeft = 6;
    doc.styles.paragraphStyles = {ParagraphStyle{}, framed};
    const auto page = laidOut(doc, kWidth);
    const QImage image = painted(*page);
    const QRectF block = blockOf(*page, {0});
    const int y = int(block.center().y());
    // The offset of 6 puts the first line here. It is 1 wide and the gap is 2, so the second line
    // stands at outer + 3. The range counted ends at outer + 5, before the text begins.
    const int outer = int(block.left()) - 6;
    EXPECT_EQ(countInRow(image, y, Qt::blue, outer, outer + 5), 2); // line, gap of 2, line
    EXPECT_EQ(image.pixelColor(outer, y), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(outer + 3, y), QColor(Qt::blue));
}

TEST(PageDecorations, BreaksDrawInTheirStyleColourAndWidth) {
    const auto rule = [](int style, quint32 colour) {
        return Item(BreakItem{colour, style, 3});
    };
    const Document doc = pageWith({textItem("Above"), rule(0, 0xFF0000FF), rule(3, 0xFF00FF00),
                                   rule(4, kNoColor), textItem("Below")});
    const auto page = laidOut(doc, kWidth);
    const QImage image = painted(*page);
    const auto middle = [&](const ItemPath& path) {
        return int(blockOf(*page, path).center().y());
    };
    const QRectF line = blockOf(*page, {1});
    const int full = int(line.width());
    // One pixel less is allowed because the line's width is cut to a whole number.
    EXPECT_GE(countInRow(image, middle({1}), Qt::blue), full - 1);
    const int dotted = countInRow(image, middle({2}), Qt::green);
    // More than a quarter shows that the dots run along the line, at least 11 pixels less than the
    // full width that there are gaps. The dashed rule is checked the same way.
    EXPECT_GT(dotted, full / 4);
    EXPECT_LT(dotted, full - 10);
    // No colour of its own: the colour of the first text style (black).
    const int dashed = countInRow(image, middle({3}), Qt::black);
    EXPECT_GT(dashed, full / 4);
    EXPECT_LT(dashed, full - 10);
}

TEST(PageDecorations, FloatingPicturesStandAtTheirSideWithTextBeside) {
    const QString words = QString("words ").repeated(60);
    for (const VerticalAlign side : {VerticalAlign::FloatLeft, VerticalAlign::FloatRight}) {
        SCOPED_TRACE(int(side));
        PictureItem picture;
        picture.data = pngBytes(40, 40);
        picture.format = PictureFormat::Png;
        picture.vAlign = side;
        // ContinuesLine puts the text into the picture's paragraph. The paragraph's rectangle
        // alone therefore does not tell where the text starts; its place comes from the text line
        // below.
        const Document doc = pageWith(
            {Item(Shared<PictureItem>(picture)), textItem(words, 0, ItemFlow::ContinuesLine)});
        const auto page = laidOut(doc, kWidth);
        const QImage image = painted(*page);
        // Where the text's first character stands.
        const int start = page->findSpan({1})->start;
        const QTextBlock block = page->textDocument()->findBlock(start);
        // A text layout counts positions from the start of its block, so the block's own position
        // is taken off.
        const QTextLine firstLine = block.layout()->lineForTextPosition(start - block.position());
        const qreal textLeft =
            blockOf(*page, {1}).left() + firstLine.cursorToX(start - block.position());
        // Row 20 crosses the picture of 40 by 40, so its whole width must be red.
        const int red = countInRow(image, 20, Qt::red);
        EXPECT_EQ(red, 40);
        if (side == VerticalAlign::FloatLeft) {
            EXPECT_EQ(image.pixelColor(12, 20), QColor(Qt::red));
            // Beside a picture on the left the text has to start past its 40 pixels; with the
            // picture on the right it starts near the left edge, as checked below.
            EXPECT_GE(textLeft, 50);
        } else {
            EXPECT_EQ(image.pixelColor(kWidth - 12, 20), QColor(Qt::red));
            EXPECT_LT(textLeft, 20);
        }
    }
}

TEST(PageImageList, StoredIndexesKeepTheirPicturesAndLargeOnesShowTheFirst) {
    const PageImageList& list = pageImageList();
    EXPECT_EQ(list.imageSize(0), QSize(16, 16));
    QList<QImage> all;
    for (int i = 0; i < PageImageList::kCount; ++i) {
        const QImage picture = list.image(3, i);
        EXPECT_EQ(picture.size(), QSize(16, 16));
        // Compares with the pictures before it, so no two indexes may show the same one.
        EXPECT_FALSE(all.contains(picture)) << i;
        all.append(picture);
    }
    // kCount is the first index past the end. The pictures collected above came from list 3 and
    // these come from list 0, so the list number must not change the picture either.
    EXPECT_EQ(list.image(0, PageImageList::kCount), all.front());
    EXPECT_EQ(list.image(0, -1), all.front());
}

} // namespace
} // namespace sv
