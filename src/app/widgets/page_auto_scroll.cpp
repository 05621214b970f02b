/*
 * Connects the auto-scroller with the page view. Commands and mouse moves start, stop and steer
 * the scroller, which reads and moves the page through the overrides below. Each show of a page
 * stamps m_shownAt, the base for secondsSinceShown().
 */
#include "app/widgets/page_auto_scroll.h"

#include "app/reader_session.h"
#include "app/widgets/move_commands.h"
#include "app/widgets/reader_actions.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "richtext/widgets/page_view.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QScrollBar>

namespace sv {

// The default clock cuts milliseconds to whole seconds, so 12999 gives 12. m_scroller is declared
// last and therefore destroyed first, while the target it was given still has its members.
PageAutoScroll::PageAutoScroll(ReaderActions& actions, NoteDisplay& display,
                               const ReaderSession& session, MoveCommands& moves, QObject* parent)
    : QObject(parent), m_area(*display.pageArea()), m_pageViewport(m_area.pageView()->viewport()),
      m_session(session), m_moves(moves),
      m_secondsNow([] { return quint32(QDeadlineTimer::current().deadline() / 1000); }),
      m_scroller(this) {
    m_pageViewport->installEventFilter(this);

    connect(&display, &NoteDisplay::noteShown, this, &PageAutoScroll::noteShown);
    connect(&display, &NoteDisplay::pageShownAgain, this, &PageAutoScroll::noteShown);
    connect(&moves, &MoveCommands::noFurtherPage, &m_scroller, &AutoScroller::stop);
    AutoScroller* scroller = &m_scroller;
    actions.onTriggered(Command::StopScrolling, scroller, &AutoScroller::stop);
    for (QAction* speed : actions.scrollSpeeds()) {
        connect(speed, &QAction::triggered, scroller,
                [scroller, speed] { scroller->startScrolling(speed->data().toInt()); });
    }
    QAction* mouseMove = actions.action(Command::MouseMoveScrolling);
    connect(mouseMove, &QAction::triggered, scroller, &AutoScroller::setMouseMoveMode);
    // setChecked() does not emit triggered(), so the mode reported back to the action cannot start
    // a loop.
    connect(scroller, &AutoScroller::mouseMoveModeChanged, mouseMove, &QAction::setChecked);
}

bool PageAutoScroll::eventFilter(QObject* watched, QEvent* event) {
    // The move is only observed: the event goes on to the page, so links and selection still get
    // it.
    if (event->type() == QEvent::MouseMove && watched == m_pageViewport) {
        const auto* move = static_cast<QMouseEvent*>(event);
        m_scroller.mouseMoved(int(move->position().y()), m_pageViewport->height());
    }
    return QObject::eventFilter(watched, event);
}

int PageAutoScroll::scrollPosition() const {
    return m_area.pageView()->verticalScrollBar()->value();
}

int PageAutoScroll::largestScrollPosition() const {
    return m_area.pageView()->verticalScrollBar()->maximum();
}

void PageAutoScroll::setScrollPosition(int position) {
    m_area.pageView()->verticalScrollBar()->setValue(position);
}

void PageAutoScroll::noteShown() {
    m_shownAt = m_secondsNow();
    m_scroller.noteShown();
}

bool PageAutoScroll::isHeld() const {
    return m_session.loading() || m_area.pageLoading() ||
           QApplication::activeModalWidget() != nullptr ||
           m_area.visiblePanel() != PageArea::Panel::Page;
}

// Unsigned arithmetic carries the difference over the wrap: shown at 4294967290 and now at 5 gives
// 11 seconds.
qint64 PageAutoScroll::secondsSinceShown() const {
    // Both times are whole seconds of the same clock; the difference survives a wrap.
    return qint64(quint32(m_secondsNow() - m_shownAt));
}

// When this returns false, noFurtherPage() has already stopped the scroller from within the call.
bool PageAutoScroll::goToNextPage() {
    return m_moves.goToNextNote();
}

} // namespace sv
