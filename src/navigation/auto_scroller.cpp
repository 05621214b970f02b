#include "navigation/auto_scroller.h"

#include <algorithm>

namespace sv {

AutoScroller::AutoScroller(AutoScrollTarget* target, QObject* parent)
    : QObject(parent), m_target(target) {
    m_timer.setInterval(kTickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &AutoScroller::tick);
}

void AutoScroller::startScrolling(int step) {
    setScrolling(true, step);
    m_timer.start();
}

void AutoScroller::stop() {
    setScrolling(false, 0);
    m_timer.stop();
    if (m_mouseMoveMode) {
        m_mouseMoveMode = false;
        emit mouseMoveModeChanged(false);
    }
}

void AutoScroller::setMouseMoveMode(bool on) {
    if (!on) {
        stop();
        return;
    }
    if (!m_mouseMoveMode) {
        m_mouseMoveMode = true;
        emit mouseMoveModeChanged(true);
    }
}

void AutoScroller::mouseMoved(int y, int viewHeight) {
    if (!m_mouseMoveMode) {
        return;
    }
    // The borders themselves and y = 0 change nothing; each third acts only on the
    // opposite state, so the mouse must pass the middle to reverse the direction.
    const int third = viewHeight / 3;
    if (y > 0 && y < third && !m_scrolling) {
        startScrolling(-1);
    } else if (y > third && y < viewHeight - third && m_scrolling) {
        setScrolling(false, 0);
    } else if (y > viewHeight - third && y < viewHeight && !m_scrolling) {
        startScrolling(1);
    }
}

void AutoScroller::noteShown() {
    if (!m_timer.isActive()) {
        m_timer.start();
    }
}

void AutoScroller::tick() {
    // Next Note may ask for a note password; ticks from the prompt's event loop must not
    // turn the page again underneath it.
    if (!m_scrolling || m_inTick || m_target->isHeld()) {
        return;
    }
    const int position = m_target->scrollPosition();
    const int largest = std::max(m_target->largestScrollPosition(), 0);
    // Scrolling up never turns the page forward: at the top it simply stays.
    if (m_step < 0 || position != largest) {
        m_target->setScrollPosition(int(std::clamp<qint64>(qint64(position) + m_step, 0, largest)));
        return;
    }
    if (m_target->secondsSinceShown() <= kTurnAfterSeconds) {
        return;
    }
    m_inTick = true;
    const bool turned = m_target->goToNextPage();
    m_inTick = false;
    if (!turned) {
        stop();
    }
}

void AutoScroller::setScrolling(bool scrolling, int step) {
    m_step = step;
    if (m_scrolling != scrolling) {
        m_scrolling = scrolling;
        emit scrollingChanged(scrolling);
    }
}

} // namespace sv
