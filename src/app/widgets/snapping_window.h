#pragma once

// What every reader window shares (the main window and its dialogs, not the reader
// splash): the theme colour as background, taken when the window is created, and edges
// that snap to the screen's work area while the window is moved.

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

// The theme colour (a Windows colour value; system colours negative) that every reader
// window created from now on takes.
qint32 themeColor();
void setThemeColor(qint32 value);

// Gives the widget the palette of theme colour `value`: the theme colour as background,
// the theme's text colours, and fills the background with it.
void applyThemeBackground(QWidget& widget, qint32 value);

// Whether `widget` is a reader window that follows the theme (see SnappingWindow).
bool isThemedWindow(const QWidget& widget);
void markThemedWindow(QWidget& widget);

// Puts `window` in the middle of the screen it stands on.
void centerOnScreen(QWidget& window);

// Where a visible, movable window that just moved should snap to; nothing when it stays.
std::optional<QPoint> snappedPosition(const QWidget& window, const QMoveEvent& event);

// The mix-in: SnappingWindow<QMainWindow>, SnappingWindow<QDialog>.
template <class Base> class SnappingWindow : public Base {
public:
    explicit SnappingWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {})
        : Base(parent, flags) {
        markThemedWindow(*this);
        applyThemeBackground(*this, themeColor());
    }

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
