#include "app/widgets/page_auto_scroll.h"

#include "app/reader_session.h"
#include "display/widgets/page_area.h"
#include "richtext/widgets/page_view.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QScrollBar>

namespace sv {

PageAutoScroll::PageAutoScroll(PageArea& area, const ReaderSession& session,
                               std::function<bool()> nextPage, QObject* parent)
    : QObject(parent), m_area(area), m_pageViewport(area.pageView()->viewport()),
      m_session(session), m_nextPage(std::move(nextPage)),
      m_secondsNow([] { return quint32(QDeadlineTimer::current().deadline() / 1000); }),
      m_scroller(this) {
    m_pageViewport->installEventFilter(this);
}

bool PageAutoScroll::eventFilter(QObject* watched, QEvent* event) {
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

qint64 PageAutoScroll::secondsSinceShown() const {
    // Both times are whole seconds of the same clock; the difference survives a wrap.
    return qint64(quint32(m_secondsNow() - m_shownAt));
}

bool PageAutoScroll::goToNextPage() {
    return m_nextPage();
}

} // namespace sv
