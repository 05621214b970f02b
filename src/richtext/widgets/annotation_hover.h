#pragma once

// The hover rule of annotations: at most one annotation in the whole reader is hovered.
// Moving onto another one ends the hover of the previous one; a check shared by all
// annotations, every kHoverCheckMs, ends the hover once the mouse is no longer over the
// hovered one (a leave event does not always come, e.g. when a window opens over it), and
// hides its balloon when that has been shown for kBalloonShownMs.
//
// Time comes from a HoverClock, which tests replace to step time by hand. GUI thread only.

#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace sv {

class AnnotationIcon;

class HoverClock {
public:
    virtual ~HoverClock() = default;
    // Milliseconds from any fixed origin.
    virtual qint64 now() const = 0;
    // Calls tick every intervalMs until stop(); a second start replaces the first.
    virtual void start(int intervalMs, std::function<void()> tick) = 0;
    virtual void stop() = 0;
};

class AnnotationHover {
public:
    static constexpr int kHoverCheckMs = 125;
    static constexpr qint64 kBalloonShownMs = 30000;

    static AnnotationHover& instance();

    // Null goes back to the real clock. The clock is not owned and must outlive its use.
    void setClock(HoverClock* clock);
    const HoverClock& clock() const;
    // What is under the mouse; the real answer asks the application. Tests may replace it.
    void setWidgetUnderMouse(std::function<QWidget*()> probe);

    // The mouse moved over icon.
    void mouseMovedOver(AnnotationIcon* icon);
    // Ends the hover of icon if it is the hovered one.
    void stopHovering(AnnotationIcon* icon);
    AnnotationIcon* hovered() const { return m_hovered; }

    // The shared check; the clock calls it.
    void check();

private:
    AnnotationHover();
    HoverClock& activeClock();

    std::unique_ptr<HoverClock> m_ownClock;
    HoverClock* m_clock = nullptr;
    std::function<QWidget*()> m_widgetUnderMouse;
    QPointer<AnnotationIcon> m_hovered;
};

} // namespace sv
