#pragma once

// Auto-scroll on the page view: the scroller's target answered by the page view's scroll
// bar, the note navigator's show time and the window's Next Note, and mouse-move mode fed
// from the mouse over the page. The window re-arms the timer after every shown note and
// stops it when it closes. GUI thread only.

#include "navigation/auto_scroller.h"

#include <QObject>

#include <functional>

class QWidget;

namespace sv {

class NoteNavigator;
class PageArea;
class ReaderSession;

class PageAutoScroll : public QObject, private AutoScrollTarget {
    Q_OBJECT
public:
    // `nextPage` runs Next Note and says whether there was a further page. None of the
    // references is owned; all must outlive this object.
    PageAutoScroll(PageArea& area, const ReaderSession& session, const NoteNavigator& focus,
                   std::function<bool()> nextPage, QObject* parent = nullptr);

    AutoScroller& scroller() { return m_scroller; }
    // Whole seconds of the monotonic clock the note navigator stamps its shows with; tests
    // move it on instead of waiting.
    void setClock(std::function<quint32()> secondsNow) { m_secondsNow = std::move(secondsNow); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int scrollPosition() const override;
    int largestScrollPosition() const override;
    void setScrollPosition(int position) override;
    bool isLoading() const override;
    qint64 secondsSinceShown() const override;
    bool goToNextPage() override;

    PageArea& m_area;
    // Kept apart: the viewport still sends events while the view is being destroyed.
    QWidget* const m_pageViewport;
    const ReaderSession& m_session;
    const NoteNavigator& m_focus;
    std::function<bool()> m_nextPage;
    std::function<quint32()> m_secondsNow;
    AutoScroller m_scroller;
};

} // namespace sv
