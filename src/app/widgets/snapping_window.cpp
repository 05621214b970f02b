/*
 * Works out window positions: pulled to the work area's edges when close to them, or centred on
 * the screen. snappedPosition() only proposes a position and leaves the move to its caller, while
 * centerOnScreen() moves the window itself.
 */
#include "app/widgets/snapping_window.h"

#include <QScreen>

namespace sv {

QPoint snapToWorkArea(QPoint pos, QSize size, const QRect& workArea, int distance) {
    auto near = [distance](int a, int b) {
        // Strict on both sides: a distance of 10 catches offsets from -9 to 9.
        return a - b > -distance && a - b < distance;
    };
    QPoint out = pos;
    if (near(pos.x(), workArea.left())) {
        out.setX(workArea.left());
    }
    if (near(pos.y(), workArea.top())) {
        out.setY(workArea.top());
    }
    // QRect::right() would be one pixel less. When opposite edges are both near, the later test
    // wins, so right beats left and bottom beats top.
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

void centerOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        // The whole screen, not just the work area; a frame larger than it hangs over both sides
        // about equally.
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
    // Already in place. The empty result ends the chain when a caller moves the window from its
    // move handler and so causes another move event.
    if (snapped == frame.topLeft()) {
        return std::nullopt;
    }
    return snapped;
}

} // namespace sv
