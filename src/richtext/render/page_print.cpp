/*
 * Prints a page by laying a clone of its text document out again at the device's paintable size
 * and drawing the clone one page-high strip at a time. paginatedCopy does the part that counting
 * and printing share: it sets the margins, cuts out a selection and sizes the pages in 96 dpi
 * units. printPage then puts PrintedBoxes in as the handler of inline objects, works out the order
 * of pages and copies, and paints. Positions and clips stay in layout units; only the painter's
 * scale knows the device's resolution.
 */
#include "richtext/render/page_print.h"

#include "richtext/render/inline_box_object.h"
#include "richtext/render/page_decorations.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <memory>

namespace sv {

namespace {

// Lay out at screen resolution, as on the view, and scale when drawing: the device then
// gets the same lines and pages as the page shows, at its own resolution.
constexpr qreal kLayoutDpi = 96;

// The page's own inline boxes, except that controls are drawn by the caller.
class PrintedBoxes : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // The cast gives null when the page's handler does not implement the interface; both overrides
    // check for that before they forward.
    PrintedBoxes(QObject* pageBoxes, const PrintRequest& request, int firstCharacter)
        : m_pageBoxes(qobject_cast<QTextObjectInterface*>(pageBoxes)),
          m_drawControl(request.drawControl), m_firstCharacter(firstCharacter) {}

    QSizeF intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) override {
        return m_pageBoxes != nullptr ? m_pageBoxes->intrinsicSize(doc, position, format)
                                      : QSizeF();
    }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
                    const QTextFormat& format) override {
        // The caller knows controls by their position in the whole page, while `position` counts
        // from the start of the copy. With a selection from character 40, a control at 5 in the
        // copy is reported as 45.
        if (m_drawControl && InlineBoxObject::Kind(format.intProperty(InlineBoxObject::BoxKind)) ==
                                 InlineBoxObject::Kind::Control) {
            // The callback may leave the painter's state changed. Restoring it keeps the fallback
            // below and the rest of the page unaffected.
            painter->save();
            const bool drawn = m_drawControl(*painter, rect, position + m_firstCharacter);
            painter->restore();
            if (drawn) {
                return;
            }
        }
        if (m_pageBoxes != nullptr) {
            m_pageBoxes->drawObject(painter, rect, doc, position, format);
        }
    }

private:
    QTextObjectInterface* m_pageBoxes;
    std::function<bool(QPainter&, const QRectF&, int)> m_drawControl;
    int m_firstCharacter;
};

std::unique_ptr<QTextDocument> paginatedCopy(const PageDocument& page, QPagedPaintDevice& device,
                                             std::optional<std::pair<int, int>> characters = {},
                                             int* firstCharacter = nullptr) {
    // Margins go first because the paint rectangle read next depends on them. They stay set on the
    // device afterwards.
    device.setPageMargins(QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
                          QPageLayout::Millimeter);
    const QRectF paint = device.pageLayout().paintRect(QPageLayout::Point);
    // The copy keeps the page's pictures; a selection is cut out of it.
    std::unique_ptr<QTextDocument> copy(page.textDocument()->clone());
    if (characters) {
        QTextCursor cut(copy.get());
        // characterCount() includes the final paragraph end, so the last position a cursor can
        // take is one less. Clamping `start` to `end` turns a reversed range into an empty one.
        const int end = std::clamp(characters->second, 0, cut.document()->characterCount() - 1);
        const int start = std::clamp(characters->first, 0, end);
        // The tail goes before the head, since removing the head would shift `end`. For [10, 20)
        // everything from 20 on is removed, then 0 to 10, which leaves ten characters.
        cut.setPosition(end);
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        cut.setPosition(0);
        cut.setPosition(start, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        if (firstCharacter != nullptr) {
            *firstCharacter = start;
        }
        // A selection that starts at a page break does not start with an empty page.
        QTextBlockFormat first = cut.blockFormat();
        first.setPageBreakPolicy(first.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        cut.setBlockFormat(first);
    }
    // The clone has a layout of its own without the page's handler; inline boxes need it for their
    // size before pages can be counted.
    copy->documentLayout()->registerHandler(InlineBoxObject::kObjectType, page.objectHandler());
    QTextFrameFormat root = copy->rootFrame()->frameFormat();
    // The device's margins already surround the paint rectangle, so a root frame margin would add
    // to them.
    root.setMargin(0);
    copy->rootFrame()->setFrameFormat(root);
    // Points are 1/72 inch: a paint width of 480 points becomes 640 layout units. Setting the size
    // is also what splits the document into pages.
    copy->setPageSize(QSizeF(paint.width() * kLayoutDpi / 72, paint.height() * kLayoutDpi / 72));
    return copy;
}

} // namespace

int printedPageCount(const PageDocument& page, QPagedPaintDevice& device) {
    return paginatedCopy(page, device)->pageCount();
}

int printPage(const PageDocument& page, QPagedPaintDevice& device, int fromPage, int toPage) {
    PrintRequest request;
    request.fromPage = fromPage;
    request.toPage = toPage;
    return printPage(page, device, request);
}

int printPage(const PageDocument& page, QPagedPaintDevice& device, const PrintRequest& request) {
    int firstCharacter = 0;
    const std::unique_ptr<QTextDocument> copy =
        paginatedCopy(page, device, request.characters, &firstCharacter);
    PrintedBoxes boxes(page.objectHandler(), request, firstCharacter);
    // Takes the place of the handler set in paginatedCopy. Sizes still come from the page's own
    // handler, so page breaks stay the same.
    copy->documentLayout()->registerHandler(InlineBoxObject::kObjectType, &boxes);
    const int count = copy->pageCount();
    const int first = request.fromPage <= 0 ? 1 : request.fromPage;
    // `last` is held to the page count but `first` is not: pages 5 to 0 of a three-page document
    // give 5 > 3, and nothing is started on the device.
    const int last = request.toPage <= 0 ? count : std::min(request.toPage, count);
    if (first > last) {
        return 0;
    }
    QList<int> order;
    const int copies = std::max(1, request.copies);
    // Collating makes copies the outer loop, otherwise pages are. Two copies of pages 2 to 3 give
    // 2, 3, 2, 3 or 2, 2, 3, 3.
    for (int outer = 0; outer < (request.collate ? copies : last - first + 1); ++outer) {
        for (int inner = 0; inner < (request.collate ? last - first + 1 : copies); ++inner) {
            order << first + (request.collate ? inner : outer);
        }
    }
    QPainter painter(&device);
    if (!painter.isActive()) {
        return 0;
    }
    const QSizeF pageSize = copy->pageSize();
    // At 600 dpi one layout unit becomes 6.25 device dots.
    painter.scale(device.logicalDpiX() / kLayoutDpi, device.logicalDpiY() / kLayoutDpi);
    for (qsizetype i = 0; i < order.size(); ++i) {
        // The painter starts on the device's first page, so a new one is asked for only between
        // pages.
        if (i > 0) {
            device.newPage();
        }
        const int number = order.at(i);
        // The layout stacks its pages in one tall column: with a height of 900, page 3 starts at
        // 1800 and is moved up by that much.
        const QRectF clip(0, (number - 1) * pageSize.height(), pageSize.width(), pageSize.height());
        painter.save();
        painter.translate(0, -clip.top());
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        copy->documentLayout()->draw(&painter, context);
        paintPageDecorations(painter, *copy, clip);
        painter.restore();
    }
    return int(order.size());
}

} // namespace sv

#include "page_print.moc"
