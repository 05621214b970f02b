#include "app/widgets/page_auto_scroll.h"

#include "app/reader_session.h"
#include "display/widgets/page_area.h"
#include "navigation/note_navigator.h"
#include "richtext/widgets/page_view.h"

#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QScrollBar>

namespace sv {

PageAutoScroll::PageAutoScroll(PageArea& area, const ReaderSession& session,
                               const NoteNavigator& focus, std::function<bool()> nextPage,
                               QObject* parent)
    : QObject(parent), m_area(area), m_pageViewport(area.pageView()->viewport()),
      m_session(session), m_focus(focus), m_nextPage(std::move(nextPage)),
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

bool PageAutoScroll::isLoading() const {
    return m_session.loading() || m_area.pageLoading();
}

qint64 PageAutoScroll::secondsSinceShown() const {
    // Both times are whole seconds of the same clock; the difference survives a wrap.
    return qint64(quint32(m_secondsNow() - m_focus.shownAt()));
}

bool PageAutoScroll::goToNextPage() {
    return m_nextPage();
}

} // namespace sv
