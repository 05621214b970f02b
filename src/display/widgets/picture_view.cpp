/*
 * Keeps a picture twice, as the bitmap handed in and as an opaque copy for painting, and draws the
 * copy unscaled in a scrolling viewport. setBitmap and resizeEvent go through updateBars for the
 * scroll ranges; bitmapOrigin turns the bars' values into a position, from which paintEvent draws.
 */
#include "display/widgets/picture_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace sv {

PictureView::PictureView(QWidget* parent)
    : QAbstractScrollArea(parent), m_color(palette().color(QPalette::Window)) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    // Qt no longer clears the viewport before a paint, so paintEvent has to cover the whole
    // exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setSingleStep(16);
}

void PictureView::setBitmap(QImage bitmap) {
    if (!bitmap.isNull() && bitmap.format() != QImage::Format_ARGB32) {
        bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
    }
    m_bitmap = std::move(bitmap);
    // Converting to RGB32 sets the alpha byte and keeps the colour channels as they are.
    m_opaque = m_bitmap.isNull() ? QImage() : m_bitmap.convertToFormat(QImage::Format_RGB32);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    updateBars();
    viewport()->update();
}

void PictureView::setColor(const QColor& color) {
    m_color = color;
    viewport()->update();
}

// In a view 300 wide, a bitmap 100 wide starts at x = 100, and one 500 wide scrolled by 40 starts
// at x = -40. Each axis is decided on its own.
QPoint PictureView::bitmapOrigin() const {
    const QSize view = viewport()->size();
    const QSize size = m_bitmap.size();
    const int x = size.width() < view.width() ? (view.width() - size.width()) / 2
                                              : -horizontalScrollBar()->value();
    const int y = size.height() < view.height() ? (view.height() - size.height()) / 2
                                                : -verticalScrollBar()->value();
    return {x, y};
}

void PictureView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect picture(bitmapOrigin(), m_opaque.size());
    QRegion rest(event->rect());
    if (!m_opaque.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(picture.topLeft(), m_opaque);
        // Only what the picture leaves uncovered gets the view's colour, so no pixel is painted
        // twice and nothing flickers.
        rest -= picture;
    }
    for (const QRect& r : rest) {
        painter.fillRect(r, m_color);
    }
}

void PictureView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateBars();
}

void PictureView::scrollContentsBy(int, int) {
    viewport()->update();
}

QSize PictureView::viewportSizeHint() const {
    return m_bitmap.isNull() ? QAbstractScrollArea::viewportSizeHint() : m_bitmap.size();
}

void PictureView::updateBars() {
    const QSize view = viewport()->size();
    const QSize size = m_bitmap.size();
    // A picture 500 wide in a view 300 wide scrolls from 0 to 200. For a smaller one the maximum
    // of 0 keeps the range from turning negative.
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, size.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

} // namespace sv
