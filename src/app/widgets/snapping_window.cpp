#include "app/widgets/snapping_window.h"

#include "app/reader_settings.h"
#include "app/widgets/reader_theme.h"

#include <QPalette>
#include <QScreen>
#include <QVariant>

namespace sv {

namespace {
qint32 g_themeColor = kDefaultThemeColor;
// Set on every window that follows the theme, so that a new theme finds them all.
constexpr const char* kThemedWindowProperty = "svThemedWindow";
} // namespace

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

qint32 themeColor() {
    return g_themeColor;
}

void setThemeColor(qint32 value) {
    g_themeColor = value;
}

void applyThemeBackground(QWidget& widget, qint32 value) {
    widget.setPalette(themedPalette(quint32(value)));
    widget.setAutoFillBackground(true);
}

bool isThemedWindow(const QWidget& widget) {
    return widget.property(kThemedWindowProperty).toBool();
}

void markThemedWindow(QWidget& widget) {
    widget.setProperty(kThemedWindowProperty, true);
}

void centerOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->geometry();
        const QRect frame = window.frameGeometry();
        window.move(area.left() + (area.width() - frame.width()) / 2,
                    area.top() + (area.height() - frame.height()) / 2);
    }
}

std::optional<QPoint> snappedPosition(const QWidget& window, const QMoveEvent& event) {
    // The work area is asked for on every move, so a changed desktop is always seen.
    if (!window.isVisible() || event.pos() == event.oldPos() || window.isMaximized() ||
        window.isFullScreen()) {
        return std::nullopt;
    }
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return std::nullopt;
    }
    const QRect frame = window.frameGeometry();
    const QPoint snapped =
        snapToWorkArea(frame.topLeft(), frame.size(), screen->availableGeometry(), kSnapDistance);
    if (snapped == frame.topLeft()) {
        return std::nullopt;
    }
    return snapped;
}

} // namespace sv
