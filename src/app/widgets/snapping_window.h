#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace sv {

// Windows colour values keep red in the low byte; a negative value (the top bit set) names a
// system colour, which here becomes the palette's window colour.
QColor colorFromWindowsValue(qint64 value);

// Where a window moved to `pos` with outer size `size` ends up when its edges snap to the work
// area: an edge strictly closer than `distance` pixels to the matching work-area edge is put
// on it. Left and top are tested first, then right and bottom, which win when both apply.
QPoint snapToWorkArea(QPoint pos, QSize size, const QRect& workArea, int distance);

// Base of the reader's windows (the main window and its dialogs): the theme colour as
// background, taken when the window is created, and edge snapping while it is moved.
class SnappingWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSnapDistance = 8;

    explicit SnappingWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    // The theme colour shared by every window created from now on (a Windows colour value).
    static qint64 themeColor();
    static void setThemeColor(qint64 value);

    void setSnapEnabled(bool on) { m_snap = on; }
    bool snapEnabled() const { return m_snap; }

protected:
    void applyBackground(qint64 value);
    void moveEvent(QMoveEvent* event) override;

private:
    bool m_snap = true;
    bool m_snapping = false;
};

} // namespace sv
