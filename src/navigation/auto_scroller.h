#pragma once

// Auto-scroll: every 50 ms the shown page moves by a step of pixels; at the end of a page
// that has been shown for more than 2 whole seconds the next page follows, and after the
// last page scrolling stops. Mouse-move mode drives the same ticks from the mouse: upper
// third of the page scrolls up a pixel a tick, lower third down, middle third stops.
//
// The scroller owns its timer and drives the page through AutoScrollTarget, which the
// window answers for its page view (tests answer it with a fake and call tick() directly).
// GUI thread only.

#include <QObject>
#include <QTimer>

namespace sv {

// What auto-scroll moves. Positions are the page view's vertical scroll position in pixels.
class AutoScrollTarget {
public:
    virtual ~AutoScrollTarget() = default;
    virtual int scrollPosition() const = 0;
    // Document height minus view height; 0 when the page fits the view.
    virtual int largestScrollPosition() const = 0;
    virtual void setScrollPosition(int position) = 0;
    // True while the page cannot be moved on: a note or a Publication is being loaded, a
    // modal window is open (its event loop still delivers ticks), or the note in sight is no
    // page. Ticks do nothing meanwhile.
    virtual bool isHeld() const = 0;
    // Whole seconds from the last show of the page in sight (a zoom's too) to now: both
    // times are counted in whole seconds first, so "more than 2" means 2 to 3 seconds of
    // real time.
    virtual qint64 secondsSinceShown() const = 0;
    // Runs Next Note; false when there was no further page.
    virtual bool goToNextPage() = 0;
};

struct AutoScrollSpeed {
    const char* caption;
    int step; // pixels per tick
};

// The speed commands in the order of the "Auto scroll" drop-down.
inline constexpr AutoScrollSpeed kAutoScrollSpeeds[] = {
    {"Snails Pace", 1}, {"Very Slow", 2}, {"Slow", 4},
    {"Medium", 8},      {"Fast", 16},     {"Jack Rabbit", 32},
};

class AutoScroller : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMilliseconds = 50;
    // A page at its end turns once it has been shown for more than this many whole seconds.
    static constexpr qint64 kTurnAfterSeconds = 2;

    // `target` is not owned and must outlive the scroller.
    explicit AutoScroller(AutoScrollTarget* target, QObject* parent = nullptr);

    bool isScrolling() const { return m_scrolling; }
    int step() const { return m_step; }
    bool mouseMoveMode() const { return m_mouseMoveMode; }
    bool isTimerActive() const { return m_timer.isActive(); }

public slots:
    // A speed command: scroll by `step` pixels a tick.
    void startScrolling(int step);
    // "Stop Scrolling": also ends mouse-move mode. Next Note calls it when it finds no page.
    void stop();
    // Switching the mode off stops scrolling; switching it on leaves a running scroll alone.
    void setMouseMoveMode(bool on);
    // The mouse is at `y` in a page view `viewHeight` pixels high. Only in mouse-move mode.
    void mouseMoved(int y, int viewHeight);
    // A note was shown: the timer runs again (its ticks do nothing unless scrolling).
    void noteShown();
    void tick();

signals:
    void scrollingChanged(bool scrolling);
    void mouseMoveModeChanged(bool on);

private:
    void setScrolling(bool scrolling, int step);

    AutoScrollTarget* m_target;
    QTimer m_timer;
    bool m_scrolling = false;
    int m_step = 0;
    bool m_mouseMoveMode = false;
    bool m_inTick = false;
};

} // namespace sv
