/*
 * Tracks the one hovered annotation and polls whether the mouse is still on it. Icons report moves
 * through mouseMovedOver, which starts the clock; its ticks run check(), which ends the hover or
 * lets the icon hide an old balloon. The clock runs from the start of a hover until stopHovering
 * or a tick that finds no icon.
 */
#include "richtext/widgets/annotation_hover.h"

#include "richtext/widgets/annotation_icon.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTimer>

namespace sv {

namespace {

class TimerClock : public HoverClock {
public:
    TimerClock() {
        m_elapsed.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_tick) {
                m_tick();
            }
        });
    }
    qint64 now() const override { return m_elapsed.elapsed(); }
    void start(int intervalMs, std::function<void()> tick) override {
        m_tick = std::move(tick);
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::function<void()> m_tick;
};

} // namespace

AnnotationHover& AnnotationHover::instance() {
    static AnnotationHover hover;
    return hover;
}

AnnotationHover::AnnotationHover()
    : m_widgetUnderMouse([] { return QApplication::widgetAt(QCursor::pos()); }) {}

HoverClock& AnnotationHover::activeClock() {
    if (m_clock != nullptr) {
        return *m_clock;
    }
    if (!m_ownClock) {
        m_ownClock = std::make_unique<TimerClock>();
    }
    return *m_ownClock;
}

const HoverClock& AnnotationHover::clock() const {
    return const_cast<AnnotationHover*>(this)->activeClock();
}

void AnnotationHover::setClock(HoverClock* clock) {
    // The old clock is stopped before the switch, so that it cannot go on ticking; a hover in
    // progress continues on the new one.
    activeClock().stop();
    m_clock = clock;
    if (m_hovered) {
        activeClock().start(kHoverCheckMs, [this] { check(); });
    }
}

void AnnotationHover::setWidgetUnderMouse(std::function<QWidget*()> probe) {
    m_widgetUnderMouse = probe ? std::move(probe) : [] {
        return QApplication::widgetAt(QCursor::pos());
    };
}

void AnnotationHover::mouseMovedOver(AnnotationIcon* icon) {
    // Further moves over the same icon change nothing, so a balloon hidden for its age stays
    // hidden until a new hover begins.
    if (icon == m_hovered) {
        return;
    }
    if (AnnotationIcon* previous = m_hovered) {
        m_hovered = nullptr;
        previous->endHover();
    }
    m_hovered = icon;
    activeClock().start(kHoverCheckMs, [this] { check(); });
    icon->beginHover();
}

void AnnotationHover::stopHovering(AnnotationIcon* icon) {
    if (icon == nullptr || icon != m_hovered) {
        return;
    }
    activeClock().stop();
    m_hovered = nullptr;
    icon->endHover();
}

void AnnotationHover::check() {
    // The QPointer reads null once its icon is destroyed.
    AnnotationIcon* icon = m_hovered;
    if (icon == nullptr) {
        activeClock().stop();
        return;
    }
    if (m_widgetUnderMouse() != icon) {
        stopHovering(icon);
        return;
    }
    // At clock time 45000 the limit is 15000: a balloon shown at 14900 is hidden, one shown at
    // 15100 stays.
    icon->hideBalloonShownSince(activeClock().now() - kBalloonShownMs);
}

} // namespace sv
