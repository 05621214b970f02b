#pragma once

// The notebook board: the child notes of a notebook as boxes on a scrollable surface,
// painted into a 32-bit ARGB buffer of the control's size. Everything here works without a
// window: the view widget forwards its size, scroll bars and mouse events, shows the
// buffer and mirrors the scroll-bar states. Read-only: boxes are never moved or resized.
//
// Units are pixels; content coordinates minus the scroll position give buffer
// coordinates. Mouse times are milliseconds of a monotonic clock. GUI thread only.

#include "display/render/board_box.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

// How the background picture is laid out.
enum class BoardBackgroundLayout : qint32 {
    TileWithContent = 0,
    TileFixed = 1,
    Centred = 2,
    Stretched = 3,
};

struct BoardScrollBar {
    int position = 0;
    int range = 0; // content extent; 0 when disabled
    int pageSize = 0;
    bool enabled = false;
    // Largest position: the content's far edge at the view's far edge.
    int maximum() const { return std::max(0, range - pageSize); }
    bool operator==(const BoardScrollBar&) const = default;
};

struct BoardMargins {
    int left = 10, right = 10, top = 10, bottom = 10;
    int horizontalGap = 10, verticalGap = 10;
};

// What a mouse event made the board raise.
struct BoardMouseResult {
    bool doubleClick = false;        // OnDoubleClick
    bool mouseUp = false;            // the standard mouse-up event
    bool focusedCellChanged = false; // OnFocusedCellChanged
};

enum class BoardCursor { Arrow, Hand };

class NotebookBoard {
public:
    static constexpr int kScrollBarSize = 16;
    static constexpr int kCornerSquare = 18;
    static constexpr int kFrameWidth = 2;
    static constexpr qint64 kDoubleClickMs = 500;

    NotebookBoard();

    // ---- operations -------------------------------------------------------------------
    void clearBoard();
    // A box with the new-box defaults at (x, y), or centred in the control when x is -1.
    BoardBox& addBox(int x, int y);
    void arrangeBoxes();
    void refreshBoard();
    void updateScrollBars();
    // Paints and returns the buffer (control size, Format_ARGB32_Premultiplied).
    const QImage& paintBoard();
    static BoardHit hitTestBox(const BoardBox& box, QPoint contentPoint) {
        return box.hitTest(contentPoint);
    }

    // ---- state ------------------------------------------------------------------------
    int boxCount() const { return int(m_boxes.size()); }
    BoardBox& boxAt(int i) { return *m_boxes[size_t(i)]; }
    const BoardBox& boxAt(int i) const { return *m_boxes[size_t(i)]; }
    // The box last clicked, or null.
    const BoardBox* focusedBox() const { return m_focused; }
    int selectedCount() const { return m_selectedCount; }

    bool autoArrange() const { return m_autoArrange; }
    void setAutoArrange(bool on) { m_autoArrange = on; }
    bool viewerMode() const { return m_viewerMode; }
    void setViewerMode(bool on) { m_viewerMode = on; }
    BoardMargins margins() const { return m_margins; }
    void setMargins(const BoardMargins& m) { m_margins = m; }

    quint32 backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(quint32 argb) { m_backgroundColor = argb; }
    const QImage& backgroundPicture() const { return m_backgroundPicture; }
    QImage& backgroundPicture() { return m_backgroundPicture; }
    bool hasBackgroundPicture() const { return m_hasBackgroundPicture; }
    void setHasBackgroundPicture(bool on) { m_hasBackgroundPicture = on; }
    qint32 backgroundMode() const { return m_backgroundMode; }
    void setBackgroundMode(qint32 mode) { m_backgroundMode = mode; }

    // The icons drawn in the title bars of boxes made from now on.
    void setIconList(BoardIconList icons) { m_iconList = std::move(icons); }

    // Whether the control has the keyboard focus: the selection frame's colour.
    void setHasFocus(bool focus) { m_hasFocus = focus; }

    // ---- control size, scroll bars ----------------------------------------------------
    QSize controlSize() const { return m_size; }
    // The control was resized: arranges when the flag is on, places the bars, updates them.
    void resize(QSize size);
    const BoardScrollBar& horizontalBar() const { return m_hBar; }
    const BoardScrollBar& verticalBar() const { return m_vBar; }
    QRect horizontalBarGeometry() const { return m_hBarRect; }
    QRect verticalBarGeometry() const { return m_vBarRect; }
    QPoint scrollPosition() const { return {m_hBar.position, m_vBar.position}; }
    // The user moved a bar (positions are clamped to the bars' ranges).
    void scrollTo(QPoint position);

    // Called by refreshBoard and updateScrollBars: the view repaints and copies the bars.
    void setChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

    // ---- mouse, in buffer coordinates -------------------------------------------------
    BoardMouseResult mouseDown(QPoint bufferPoint, qint64 nowMs);
    BoardMouseResult mouseUp(QPoint bufferPoint);
    // The cursor to show, or none while a double click is in progress (leave it as it is).
    std::optional<BoardCursor> mouseMove(QPoint bufferPoint) const;

private:
    void recountSelected();
    void deselectAll();
    void paintBackground(QPainter& p);
    void paintSelectionFrame(QPainter& p);
    void paintFrame(QPainter& p);

    std::vector<std::unique_ptr<BoardBox>> m_boxes;
    BoardBox* m_focused = nullptr;
    int m_selectedCount = 0;
    bool m_autoArrange = true;
    bool m_viewerMode = false;
    BoardMargins m_margins;
    quint32 m_backgroundColor = 0xFFFFFFFF;
    QImage m_backgroundPicture;
    bool m_hasBackgroundPicture = false;
    qint32 m_backgroundMode = qint32(BoardBackgroundLayout::TileWithContent);
    BoardIconList m_iconList;
    bool m_hasFocus = false;

    QSize m_size;
    BoardScrollBar m_hBar, m_vBar;
    QRect m_hBarRect, m_vBarRect;

    std::optional<qint64> m_lastMouseDownMs;
    bool m_doubleClickMark = false;
    bool m_mouseDownMark = false;
    quint32 m_boxCounter = 0;

    std::function<void()> m_changed;

    QImage m_buffer;
    // The background picture as drawn: premultiplied, and stretched for mode 3.
    qint64 m_pictureSourceKey = 0;
    QImage m_pictureDrawn;
    QSize m_stretchedSize;
    QImage m_pictureStretched;
};

} // namespace sv
