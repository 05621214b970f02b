/*
 * Prints laid out pages into PDFs and compares the count that printing returns with the pages
 * found in the file's bytes. Most tests share one document of twenty forced pages that ends in a
 * picture and a control; the last uses plain flowing text instead. Two helpers do the printing,
 * one for a plain page range and one for a full PrintRequest with copies, a character selection or
 * a callback for controls.
 */
#include "richtext/render/page_print.h"

#include "page_fixtures.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::pageWith;
using test::textItem;

// Counts the page objects in the PDF's text. The lookahead leaves out "/Type /Pages", the node of
// the page tree, which would otherwise add to the count. Latin-1 turns every byte into one
// character, so binary streams between the objects do no harm.
int pdfPageCount(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(pdf).count(page));
}

// Prints into a PDF in memory and returns how many pages it holds.
int printToPdf(const PageDocument& page, int from = 0, int to = 0, int* printed = nullptr) {
    // The bytes must outlive the inner block: at its end the writer goes first and the buffer
    // after it, so the PDF is complete before its pages are counted.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        const int count = printPage(page, writer, from, to);
        if (printed != nullptr) {
            *printed = count;
        }
    }
    return pdfPageCount(pdf);
}

// Nineteen forced breaks, one before each heading but the first, give twenty pages. The picture
// and the control continue the last line, so they are the document's last two characters, in that
// order; the control test relies on this.
Document twentyPages() {
    std::vector<Item> items;
    for (int i = 0; i < 20; ++i) {
        Item heading = textItem(QStringLiteral("Page %1").arg(i + 1), 1);
        heading.pageBreakBefore = i > 0;
        items.push_back(heading);
        items.push_back(textItem("Some text on the page."));
    }
    PictureItem picture;
    picture.data = test::pngBytes(40, 40);
    items.push_back(Item(picture, ItemFlow::ContinuesLine));
    ControlItem control;
    control.width = 50;
    control.height = 20;
    items.push_back(Item(control, ItemFlow::ContinuesLine));
    return pageWith(std::move(items));
}

TEST(PagePrint, TwentyPageDocumentPrintsTwentyPages) {
    const auto page = test::laidOut(twentyPages());
    // This writer is only measured against and never printed to, so its output can be thrown away.
    QPdfWriter writer(QStringLiteral("/dev/null"));
    EXPECT_EQ(printedPageCount(*page, writer), 20);
    int printed = 0;
    EXPECT_EQ(printToPdf(*page, 0, 0, &printed), 20);
    EXPECT_EQ(printed, 20);
    // Only printedPageCount has had this writer, so the 20 mm margins are its doing: counting sets
    // up the writer's layout as well.
    EXPECT_EQ(writer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(20, 20, 20, 20));
    // The view's own layout is untouched.
    EXPECT_EQ(page->textDocument()->textWidth(), 600);
}

TEST(PagePrint, PrintsTheChosenRange) {
    const auto page = test::laidOut(twentyPages());
    struct Case {
        const char* name;
        int from, to, pages;
    };
    // A "to" of 0 means up to the last page, so 18 to 0 prints 18, 19 and 20. An end past the
    // document is cut back, so 19 to 40 prints 19 and 20, while a start past it prints nothing.
    const Case cases[] = {
        {"middle", 3, 5, 3},         {"one page", 20, 20, 1},
        {"to the end", 18, 0, 3},    {"clipped at the end", 19, 40, 2},
        {"past the end", 21, 30, 0}, {"reversed", 5, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1 so that an expected 0 must really come from the print call.
        int printed = -1;
        const int pages = printToPdf(*page, c.from, c.to, &printed);
        EXPECT_EQ(printed, c.pages);
        // For an empty range only the returned count is compared, not what the file holds.
        if (c.pages > 0) {
            EXPECT_EQ(pages, c.pages);
        }
    }
}

// Prints as asked into a PDF in memory; the count printed and the pages the file holds.
std::pair<int, int> printRequestToPdf(const PageDocument& page, const PrintRequest& request) {
    QByteArray pdf;
    int printed = 0;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        printed = printPage(page, writer, request);
    }
    return {printed, pdfPageCount(pdf)};
}

TEST(PagePrint, CopiesAndCollationRepeatThePages) {
    const auto page = test::laidOut(twentyPages());
    struct Case {
        const char* name;
        PrintRequest request;
        int pages;
    };
    PrintRequest collated;
    collated.fromPage = 2;
    collated.toPage = 4;
    collated.copies = 3;
    // Copied from the collated request, so both print pages 2 to 4 three times, 3 x 3 = 9; the
    // order of the sheets does not change the total.
    PrintRequest uncollated = collated;
    uncollated.collate = false;
    PrintRequest none;
    none.copies = 0; // taken as one
    const Case cases[] = {
        {"three collated copies of three pages", collated, 9},
        {"three uncollated copies", uncollated, 9},
        {"no copy count", none, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printRequestToPdf(*page, c.request), std::make_pair(c.pages, c.pages));
    }
}

TEST(PagePrint, SelectionPrintsOnlyItsCharacters) {
    const auto page = test::laidOut(twentyPages());
    const QTextDocument* doc = page->textDocument();
    // From the start of "Page 3" to the end of the text of page 4.
    const int start = doc->find(QStringLiteral("Page 3")).selectionStart();
    // One before the heading of page 5 is the paragraph break, which is where the text of page 4
    // ends.
    const int end = doc->find(QStringLiteral("Page 5")).selectionStart() - 1;
    // A search that finds nothing gives a null cursor whose selectionStart() is -1, so these
    // checks also catch a missing heading.
    ASSERT_GT(start, 0);
    ASSERT_GT(end, start);
    PrintRequest request;
    request.characters = {start, end};
    EXPECT_EQ(printRequestToPdf(*page, request), std::make_pair(2, 2));
    // Characters beyond the page are held to it.
    request.characters = {-5, 1'000'000};
    EXPECT_EQ(printRequestToPdf(*page, request), std::make_pair(20, 20));
}

TEST(PagePrint, ControlsAreDrawnByTheCallerAtTheirPlaceInThePage) {
    const auto page = test::laidOut(twentyPages());
    // Paragraph breaks and embedded objects each take one character in the plain text, so an index
    // into this string is also a position in the document.
    const QString text = page->textDocument()->toPlainText();
    // The control is the page's last character; the picture stands just before it.
    const int control = int(text.lastIndexOf(QChar::ObjectReplacementCharacter));
    ASSERT_GT(control, 0);
    struct Drawn {
        int position;
        QSizeF size;
    };
    std::vector<Drawn> drawn;
    PrintRequest request;
    request.drawControl = [&drawn](QPainter&, const QRectF& box, int position) {
        drawn.push_back({position, box.size()});
        return true;
    };
    printRequestToPdf(*page, request);
    // One call in all: the picture is an embedded object too, but is not handed to the callback.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].position, control);
    EXPECT_EQ(drawn[0].size, QSizeF(50, 20));

    // In a printed selection the position is still the page's own.
    drawn.clear();
    // Covers the picture and the control. A position counted from the start of the selection would
    // be 1 here instead of the control's place in the page.
    request.characters = {control - 1, control + 1};
    printRequestToPdf(*page, request);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].position, control);
}

TEST(PagePrint, FlowingTextBreaksIntoPages) {
    std::vector<Item> items;
    for (int i = 0; i < 400; ++i) {
        items.push_back(textItem(QStringLiteral("Line %1 of a long page").arg(i)));
    }
    const auto page = test::laidOut(pageWith(std::move(items)));
    QPdfWriter writer(QStringLiteral("/dev/null"));
    const int expected = printedPageCount(*page, writer);
    // A4 less 40 mm holds some 50 lines of 10-point text.
    EXPECT_GT(expected, 5);
    // 400 lines at about 50 a page make 8 pages; the bounds of 6 to 11 leave room for fonts of
    // other heights.
    EXPECT_LT(expected, 12);
    EXPECT_EQ(printToPdf(*page), expected);
}

} // namespace
} // namespace sv
