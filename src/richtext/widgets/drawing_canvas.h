#pragma once

// A drawing embedded in a page: the stored picture at its stored scale in a box of the
// stored size. A picture smaller than the box stands in its middle; a larger one shows
// scroll bars and can be dragged with the left mouse button, and starts centred on its
// own middle. Nothing is ever drawn into it: the reader only shows.
//
// Scroll positions are in scaled pixels and stay within the picture: the bars go to the
// start and the end of the range on their start and end commands. GUI thread only.

#include "richtext/embedded_controls.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

class QScrollBar;

namespace sv {

class DrawingCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLineStep = 8;
    static constexpr int kPageStep = 32;

    // boxSize: the stored size of the control; the canvas takes it before it centres.
    DrawingCanvas(const PaintControl& control, QSize boxSize, QWidget* parent = nullptr);

    // The picture's size after scaling, in whole pixels.
    QSize scaledSize() const { return m_scaled; }
    QPoint scrollPosition() const { return m_scroll; }
    // Where the picture's top-left corner is drawn, in the canvas.
    QPointF pictureOffset() const;
    QScrollBar* horizontalBar() const { return m_hBar; }
    QScrollBar* verticalBar() const { return m_vBar; }

    // Puts picture point (x, y) (unscaled) in the middle of the canvas.
    void centreOn(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void scrollTo(QPoint position);
    void updateBars();
    void barAction(QScrollBar* bar, int action);
    QPoint maxScroll() const;

    QImage m_picture;
    double m_scale = 1.0;
    QColor m_fill;
    QSize m_scaled;
    QPoint m_scroll;
    QScrollBar* m_hBar;
    QScrollBar* m_vBar;
    bool m_dragging = false;
    QPoint m_lastMouse;
};

} // namespace sv
