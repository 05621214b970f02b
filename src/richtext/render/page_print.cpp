#include "richtext/render/page_print.h"

#include "richtext/render/inline_box_object.h"
#include "richtext/render/page_decorations.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>

namespace sv {

namespace {

// Lay out at screen resolution, as on the view, and scale when drawing: the device then
// gets the same lines and pages as the page shows, at its own resolution.
constexpr qreal kLayoutDpi = 96;

std::unique_ptr<QTextDocument> paginatedCopy(const PageDocument& page, QPagedPaintDevice& device) {
    device.setPageMargins(QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
                          QPageLayout::Millimeter);
    const QRectF paint = device.pageLayout().paintRect(QPageLayout::Point);
    std::unique_ptr<QTextDocument> copy(page.textDocument()->clone());
    copy->documentLayout()->registerHandler(InlineBoxObject::kObjectType, page.objectHandler());
    QTextFrameFormat root = copy->rootFrame()->frameFormat();
    root.setMargin(0);
    copy->rootFrame()->setFrameFormat(root);
    copy->setPageSize(QSizeF(paint.width() * kLayoutDpi / 72, paint.height() * kLayoutDpi / 72));
    return copy;
}

} // namespace

int printedPageCount(const PageDocument& page, QPagedPaintDevice& device) {
    return paginatedCopy(page, device)->pageCount();
}

int printPage(const PageDocument& page, QPagedPaintDevice& device, int fromPage, int toPage) {
    const std::unique_ptr<QTextDocument> copy = paginatedCopy(page, device);
    const int count = copy->pageCount();
    const int first = fromPage <= 0 ? 1 : fromPage;
    const int last = toPage <= 0 ? count : std::min(toPage, count);
    if (first > last) {
        return 0;
    }
    QPainter painter(&device);
    if (!painter.isActive()) {
        return 0;
    }
    const QSizeF pageSize = copy->pageSize();
    painter.scale(device.logicalDpiX() / kLayoutDpi, device.logicalDpiY() / kLayoutDpi);
    for (int number = first; number <= last; ++number) {
        if (number > first) {
            device.newPage();
        }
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
    return last - first + 1;
}

} // namespace sv
