#pragma once

// Moves within the shown page, on the page view's vertical scroll position in pixels (the
// view scrolls by single pixels). Results stay within 0 .. the largest position.
//
// The space bar is no scroll move: the page view consumes it and runs Next Note, wherever
// the page stands.

namespace sv {

enum class PageMove {
    Top,
    Bottom,
    PageUp,   // by the view's height
    PageDown, // by the view's height
    LineUp,   // the Up arrow; the view must not scroll for the key as well
    LineDown, // the Down arrow; likewise
    WheelUp,  // per wheel notification, on top of the view's own wheel scrolling
    WheelDown,
};

constexpr int kLineStepPixels = 16;
constexpr int kWheelExtraPixels = 32;

struct PageScroll {
    int position = 0;
    int largest = 0; // document height minus view height; 0 when the page fits
    int viewHeight = 0;
};

int scrollPositionAfter(PageMove move, const PageScroll& scroll);

} // namespace sv
