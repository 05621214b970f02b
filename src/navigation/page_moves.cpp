/*
 * Computes a new scroll position as the old one plus the move's offset, limited to the range of
 * the page.
 */
#include "navigation/page_moves.h"

#include <QtGlobal>

#include <algorithm>

namespace sv {

int scrollPositionAfter(PageMove move, const PageScroll& scroll) {
    // std::clamp needs a lower bound no greater than the upper one, so a negative largest counts
    // as 0.
    const qint64 largest = std::max(scroll.largest, 0);
    // 64 bits: a position near the top of int plus a view height must not wrap.
    qint64 position = scroll.position;
    switch (move) {
    case PageMove::Top:
        position = 0;
        break;
    case PageMove::Bottom:
        position = largest;
        break;
    case PageMove::PageUp:
        position -= scroll.viewHeight;
        break;
    case PageMove::PageDown:
        position += scroll.viewHeight;
        break;
    case PageMove::LineUp:
        position -= kLineStepPixels;
        break;
    case PageMove::LineDown:
        position += kLineStepPixels;
        break;
    case PageMove::WheelUp:
        position -= kWheelExtraPixels;
        break;
    case PageMove::WheelDown:
        position += kWheelExtraPixels;
        break;
    }
    // With position 90, view height 50 and largest 100, PageDown reaches 140 and returns 100.
    return int(std::clamp<qint64>(position, 0, largest));
}

} // namespace sv
