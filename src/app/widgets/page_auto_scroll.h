#pragma once

// Auto-scroll on the page view: the scroller's target answered by the page view's scroll
// bar, the time of the page's last show and the window's Next Note, and mouse-move mode fed
// from the mouse over the page. The ticks wait while a modal window is open and while no
// page is in sight (a board, a picture, a locked page). The window reports every show
// (a zoom's too), which re-arms the timer, and stops it when it closes. GUI thread only.

#include "navigation/auto_scroller.h"

#include <QObject>

#include <functional>

class QWidget;

namespace sv {

class MoveCommands;
class NoteDisplay;
class PageArea;
class ReaderActions;
class ReaderSession;

class PageAutoScroll : public QObject, private AutoScrollTarget {
    Q_OBJECT
public:
    // Carries out the auto-scroll commands of `actions` on the page `display` shows; a page
    // at its end turns by the moves' Next Note. None of the references is owned; all must
    // outlive this object.
    PageAutoScroll(ReaderActions& actions, NoteDisplay& display, const ReaderSession& session,
                   MoveCommands& moves, QObject* parent = nullptr);

    AutoScroller& scroller() { return m_scroller; }
    // Whole seconds of a monotonic clock; tests move it on instead of waiting.
    void setClock(std::function<quint32()> secondsNow) { m_secondsNow = std::move(secondsNow); }
    // When the page in sight was last shown, on that clock.
    quint32 shownAt() const { return m_shownAt; }

    // A note was shown, or the page shown again: the wait before turning starts again.
    void noteShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int scrollPosition() const override;
    int largestScrollPosition() const override;
    void setScrollPosition(int position) override;
    bool isHeld() const override;
    qint64 secondsSinceShown() const override;
    bool goToNextPage() override;

    PageArea& m_area;
    // Kept apart: the viewport still sends events while the view is being destroyed.
    QWidget* const m_pageViewport;
    const ReaderSession& m_session;
    MoveCommands& m_moves;
    std::function<quint32()> m_secondsNow;
    quint32 m_shownAt = 0;
    AutoScroller m_scroller;
};

} // namespace sv
