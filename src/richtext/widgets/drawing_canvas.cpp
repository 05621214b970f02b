/*
 * Shows one stored bitmap, scaled by its stored factor, in a box that may be smaller or larger
 * than the result. Mouse drags, the two scroll bars and centreOn end in scrollTo, which clamps the
 * position, keeps it in m_scroll and copies it to the bars. The bars mirror m_scroll, and painting
 * works out the picture's place from it and the widget's size. A resize clamps the position again
 * before the bars get their new ranges.
 */
#include "richtext/widgets/drawing_canvas.h"

#include "richtext/document.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace sv {

namespace {

// Rows of blue, green, red and alpha bytes are the layout of a 32-bit Qt image; the
// drawing is shown opaque, as its control draws it.
QImage pictureOf(const PaintBitmap& bitmap) {
    // The byte count is worked out in 64 bits: 40000 by 20000 pixels need 3,200,000,000 bytes,
    // more than an int holds. A bitmap with too few bytes gives a null image, for which paintEvent
    // draws just the fill.
    if (bitmap.isEmpty() || bitmap.pixels.size() < qint64(bitmap.width) * bitmap.height * 4) {
        return {};
    }
    QImage image(reinterpret_cast<const uchar*>(bitmap.pixels.constData()), bitmap.width,
                 bitmap.height, qsizetype(bitmap.width) * 4, QImage::Format_RGB32);
    // The image above borrows the bitmap's bytes; the copy has its own, so m_picture does not
    // depend on the control staying alive.
    return image.copy();
}

} // namespace

// Members are initialised in the order the header declares them, so m_picture must stay declared
// before m_scale and m_scaled, which read its size.
DrawingCanvas::DrawingCanvas(const PaintControl& control, QSize boxSize, QWidget* parent)
    : QWidget(parent), m_picture(pictureOf(control.bitmap)),
      m_scale(scaleDrawing(m_picture.size(), control.scale).scale),
      m_scaled(scaleDrawing(m_picture.size(), control.scale).size),
      m_hBar(new QScrollBar(Qt::Horizontal, this)), m_vBar(new QScrollBar(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("DrawingCanvas"));
    m_fill = control.color ? QColor::fromRgba(colorFromStored(qint32(*control.color)))
                           : palette().color(QPalette::Window);
    if (m_fill.alpha() == 0) {
        m_fill = palette().color(QPalette::Window);
    }
    for (QScrollBar* bar : {m_hBar, m_vBar}) {
        bar->setSingleStep(kLineStep);
        bar->hide();
        // Qt emits actionTriggered when the slider position has moved but the value has not, so
        // barAction can still replace the step; the value then reaches scrollTo through
        // valueChanged.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { barAction(bar, action); });
        connect(bar, &QAbstractSlider::valueChanged, this, [this, bar](int value) {
            QPoint to = m_scroll;
            (bar == m_hBar ? to.rx() : to.ry()) = value;
            scrollTo(to);
        });
    }
    // Centring reads the widget's size, so the size comes first. Qt holds the resize event back
    // until the widget is shown, and the bars get their ranges then.
    resize(boxSize);
    centreOn(m_picture.width() / 2, m_picture.height() / 2);
}

QPoint DrawingCanvas::maxScroll() const {
    return QPoint(std::max(0, m_scaled.width() - width()),
                  std::max(0, m_scaled.height() - height()));
}

// Each axis is settled by itself: in a canvas 300 wide, a picture 100 wide starts at 100, while
// one 400 wide scrolled by 50 starts at -50.
QPointF DrawingCanvas::pictureOffset() const {
    const qreal x =
        width() > m_scaled.width() ? (width() - m_scaled.width()) / 2.0 : qreal(-m_scroll.x());
    const qreal y =
        height() > m_scaled.height() ? (height() - m_scaled.height()) / 2.0 : qreal(-m_scroll.y());
    return QPointF(x, y);
}

void DrawingCanvas::centreOn(int x, int y) {
    // Within the scaled picture before it becomes an int; scrollTo clamps the rest.
    const auto within = [](double v) {
        return int(std::trunc(
            std::clamp(v, -double(kMaxScaledDrawingSide), double(kMaxScaledDrawingSide))));
    };
    // With a scale of 2, picture point 100 in a canvas 150 wide asks for 100 * 2 - 75 = 125.
    scrollTo(QPoint(within(x * m_scale - width() / 2.0), within(y * m_scale - height() / 2.0)));
}

void DrawingCanvas::scrollTo(QPoint position) {
    const QPoint most = maxScroll();
    position = QPoint(std::clamp(position.x(), 0, most.x()), std::clamp(position.y(), 0, most.y()));
    if (position == m_scroll) {
        return;
    }
    m_scroll = position;
    // A bar whose range is not set yet cuts the value short, and its valueChanged would write the
    // cut value back into m_scroll. updateBars later sets the bars from m_scroll again.
    const QSignalBlocker h(m_hBar);
    const QSignalBlocker v(m_vBar);
    m_hBar->setValue(m_scroll.x());
    m_vBar->setValue(m_scroll.y());
    update();
}

void DrawingCanvas::updateBars() {
    const bool wide = width() < m_scaled.width();
    const bool tall = height() < m_scaled.height();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSignalBlocker h(m_hBar);
    const QSignalBlocker v(m_vBar);
    m_hBar->setVisible(wide);
    m_vBar->setVisible(tall);
    // Bars lie over the picture's edges: the view is the whole box.
    m_hBar->setGeometry(0, height() - extent, width() - (tall ? extent : 0), extent);
    m_vBar->setGeometry(width() - extent, 0, extent, height() - (wide ? extent : 0));
    // Ranges go before values, since a bar clamps its value to the range it has at that moment.
    m_hBar->setRange(0, maxScroll().x());
    m_hBar->setPageStep(std::max(1, width()));
    m_vBar->setRange(0, maxScroll().y());
    m_vBar->setPageStep(std::max(1, height()));
    m_hBar->setValue(m_scroll.x());
    m_vBar->setValue(m_scroll.y());
}

void DrawingCanvas::barAction(QScrollBar* bar, int action) {
    // The bar's page step sizes its thumb; the canvas pages by its own step.
    const int now = bar == m_hBar ? m_scroll.x() : m_scroll.y();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        bar->setSliderPosition(now + kLineStep);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        bar->setSliderPosition(now - kLineStep);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        bar->setSliderPosition(now + kPageStep);
        break;
    case QAbstractSlider::SliderPageStepSub:
        bar->setSliderPosition(now - kPageStep);
        break;
    case QAbstractSlider::SliderToMinimum:
        bar->setSliderPosition(bar->minimum());
        break;
    case QAbstractSlider::SliderToMaximum:
        bar->setSliderPosition(bar->maximum());
        break;
    default:
        break;
    }
}

void DrawingCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A larger box allows less scrolling: for a picture 500 wide, growing from 200 to 400 lowers
    // the limit from 300 to 100, and a position of 250 becomes 100.
    scrollTo(m_scroll);
    updateBars();
    // scrollTo skips the repaint when the position is unchanged, yet a centred picture still moves
    // with the box.
    update();
}

void DrawingCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    if (m_picture.isNull()) {
        return;
    }
    const QPointF offset = pictureOffset();
    painter.drawImage(QRectF(offset, QSizeF(m_scaled)), m_picture);
    if (m_hBar->isVisible() && m_vBar->isVisible()) {
        // The corner between the two bars belongs to neither.
        const QRect corner(m_vBar->x(), m_hBar->y(), m_vBar->width(), m_hBar->height());
        painter.fillRect(corner, palette().color(QPalette::Window));
    }
}

void DrawingCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastMouse = event->position().toPoint();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DrawingCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        const QPoint now = event->position().toPoint();
        // The picture follows the mouse.
        scrollTo(m_scroll + (m_lastMouse - now));
        // The mouse position is taken over even when scrollTo clamped the move, so a drag past the
        // edge answers at once when it turns back.
        m_lastMouse = now;
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void DrawingCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace sv
