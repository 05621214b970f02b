#pragma once

// The notebook board on screen: shows the board's painted buffer with its two scroll bars
// and forwards size, scrolling, focus and mouse events to it. Fill the board through
// board(); every refreshBoard repaints the view and copies the scroll-bar states.
//
// A mouse-up and a double click with a focused box report that box's note id through
// focusedNoteActivated(): the move commands focus that note.

#include "display/render/notebook_board.h"

#include <QElapsedTimer>
#include <QWidget>

class QScrollBar;

namespace sv {

class BoardView : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(QWidget* parent = nullptr);

    NotebookBoard& board() { return m_board; }
    const NotebookBoard& board() const { return m_board; }
    QScrollBar* horizontalScrollBar() const { return m_hBar; }
    QScrollBar* verticalScrollBar() const { return m_vBar; }

signals:
    // Mouse-up or double click while the board has a focused box.
    void focusedNoteActivated(qint32 noteId);
    // The mouse was released over the top-left corner square of a box.
    void focusedCellChanged();
    // The user moved a scroll bar.
    void scrolled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void boardChanged();
    void barMoved();
    void press(QPoint pos);
    void activateFocused();

    NotebookBoard m_board;
    QScrollBar* m_hBar;
    QScrollBar* m_vBar;
    QElapsedTimer m_clock;
    bool m_syncing = false;
};

} // namespace sv
