/*
 * Passes Qt events into a NotebookBoard and brings the board's answers back as repaints,
 * scroll-bar states, cursors and signals. Input travels one way, from the event handlers to
 * m_board; changes return through the listener set in the constructor, which ends in
 * boardChanged(). The scroll bars sit in both paths, so m_syncing keeps a change made by the board
 * from being sent back to it as a scroll.
 */
#include "display/widgets/board_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace sv {

namespace {

void copyBar(QScrollBar* bar, const BoardScrollBar& state) {
    // The range goes first because setValue clamps to it: with an old maximum of 50, a position of
    // 80 would end up at 50.
    bar->setRange(0, state.maximum());
    // An empty page still gives a step of 1, so the bar can move.
    bar->setPageStep(std::max(1, state.pageSize));
    bar->setSingleStep(std::max(1, state.pageSize));
    bar->setValue(state.position);
    bar->setEnabled(state.enabled);
}

} // namespace

BoardView::BoardView(QWidget* parent)
    : QWidget(parent), m_hBar(new QScrollBar(Qt::Horizontal, this)),
      m_vBar(new QScrollBar(Qt::Vertical, this)) {
    // Qt no longer clears the background before a paint, so the painted board has to cover the
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held and the hand cursor would not
    // follow hovering.
    setMouseTracking(true);
    m_clock.start();
    m_board.setViewerMode(true);
    m_board.setChangeListener([this] { boardChanged(); });
    connect(m_hBar, &QScrollBar::valueChanged, this, &BoardView::barMoved);
    connect(m_vBar, &QScrollBar::valueChanged, this, &BoardView::barMoved);
    m_board.resize(size());
}

void BoardView::boardChanged() {
    // The bars follow the board; their change signals are not the user's.
    m_syncing = true;
    copyBar(m_hBar, m_board.horizontalBar());
    copyBar(m_vBar, m_board.verticalBar());
    m_syncing = false;
    update();
}

void BoardView::barMoved() {
    if (m_syncing) {
        return;
    }
    // Both bars are read whichever one moved, so the other axis keeps its position.
    m_board.scrollTo(QPoint(m_hBar->value(), m_vBar->value()));
    emit scrolled();
}

void BoardView::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_board.paintBoard());
}

void BoardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_board.resize(size());
    // The bar rectangles are read only after the board has the new size.
    m_vBar->setGeometry(m_board.verticalBarGeometry());
    m_hBar->setGeometry(m_board.horizontalBarGeometry());
}

void BoardView::press(QPoint pos) {
    if (focusPolicy() != Qt::NoFocus) {
        setFocus(Qt::MouseFocusReason);
    }
    if (m_board.mouseDown(pos, m_clock.elapsed()).doubleClick) {
        activateFocused();
    }
}

void BoardView::mousePressEvent(QMouseEvent* event) {
    press(event->position().toPoint());
}

// The board tells double clicks by its own clock; Qt's double click is one more press.
void BoardView::mouseDoubleClickEvent(QMouseEvent* event) {
    press(event->position().toPoint());
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
    const BoardMouseResult r = m_board.mouseUp(event->position().toPoint());
    if (r.mouseUp) {
        activateFocused();
    }
    if (r.focusedCellChanged) {
        emit focusedCellChanged();
    }
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
    // An empty result leaves the current cursor as it is.
    if (const auto cursor = m_board.mouseMove(event->position().toPoint())) {
        if (*cursor == BoardCursor::Hand) {
            setCursor(Qt::PointingHandCursor);
        } else {
            unsetCursor();
        }
    }
}

void BoardView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    m_board.setHasFocus(true);
    update();
}

void BoardView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    m_board.setHasFocus(false);
    update();
}

void BoardView::activateFocused() {
    if (const BoardBox* box = m_board.focusedBox()) {
        emit focusedNoteActivated(qint32(box->id));
    }
}

} // namespace sv
