#pragma once

// Edges that snap to the screen's work area while a window is moved, and centring on the
// screen. The reader's windows take it with their theme (ReaderWindow).

#include <QMoveEvent>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <optional>

namespace sv {

constexpr int kSnapDistance = 8;

// Where a window moved to `pos` with outer size `size` ends up when its edges snap to the work
// area: an edge strictly closer than `distance` pixels to the matching work-area edge is put
// on it. Left and top are tested first, then right and bottom, which win when both apply.
QPoint snapToWorkArea(QPoint pos, QSize size, const QRect& workArea, int distance);

// Puts `window` in the middle of the screen it stands on.
void centerOnScreen(QWidget& window);

// Where a visible, movable window that just moved should snap to; nothing when it stays.
std::optional<QPoint> snappedPosition(const QWidget& window, const QMoveEvent& event);

// The mix-in: SnappingWindow<QMainWindow>, SnappingWindow<QDialog>.
template <class Base> class SnappingWindow : public Base {
public:
    explicit SnappingWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {})
        : Base(parent, flags) {}

    void setSnapEnabled(bool on) { m_snap = on; }
    bool snapEnabled() const { return m_snap; }

protected:
    void moveEvent(QMoveEvent* event) override {
        Base::moveEvent(event);
        if (!m_snap || m_snapping) {
            return;
        }
        if (const std::optional<QPoint> to = snappedPosition(*this, *event)) {
            m_snapping = true;
            this->move(*to);
            m_snapping = false;
        }
    }

private:
    bool m_snap = true;
    bool m_snapping = false;
};

} // namespace sv
