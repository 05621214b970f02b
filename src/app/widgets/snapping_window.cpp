#include "app/widgets/snapping_window.h"

#include <QApplication>
#include <QMoveEvent>
#include <QPalette>
#include <QScreen>

namespace sv {

namespace {
// Default theme: red 214, green 230, blue 245.
qint64 g_themeColor = 16115414;
} // namespace

QColor colorFromWindowsValue(qint64 value) {
    if (value < 0 || value > 0xFFFFFF) {
        return QApplication::palette().color(QPalette::Window);
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QPoint snapToWorkArea(QPoint pos, QSize size, const QRect& workArea, int distance) {
    auto near = [distance](int a, int b) {
        return a - b > -distance && a - b < distance;
    };
    QPoint out = pos;
    if (near(pos.x(), workArea.left())) {
        out.setX(workArea.left());
    }
    if (near(pos.y(), workArea.top())) {
        out.setY(workArea.top());
    }
    const int right = workArea.left() + workArea.width();
    const int bottom = workArea.top() + workArea.height();
    if (near(pos.x() + size.width(), right)) {
        out.setX(right - size.width());
    }
    if (near(pos.y() + size.height(), bottom)) {
        out.setY(bottom - size.height());
    }
    return out;
}

SnappingWindow::SnappingWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    applyBackground(g_themeColor);
}

qint64 SnappingWindow::themeColor() {
    return g_themeColor;
}

void SnappingWindow::setThemeColor(qint64 value) {
    g_themeColor = value;
}

void SnappingWindow::applyBackground(qint64 value) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colorFromWindowsValue(value));
    setPalette(pal);
    setAutoFillBackground(true);
}

void SnappingWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The work area is asked for on every move, so a changed desktop is always seen.
    if (!m_snap || m_snapping || !isVisible() || event->pos() == event->oldPos() || isMaximized() ||
        isFullScreen()) {
        return;
    }
    const QScreen* scr = screen();
    if (scr == nullptr) {
        return;
    }
    const QRect frame = frameGeometry();
    const QPoint snapped =
        snapToWorkArea(frame.topLeft(), frame.size(), scr->availableGeometry(), kSnapDistance);
    if (snapped != frame.topLeft()) {
        m_snapping = true;
        move(snapped);
        m_snapping = false;
    }
}

} // namespace sv
