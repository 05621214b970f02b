/*
 * Checks how a page move and the current scroll state give a new position, with one table row per
 * rule. Each row goes through scrollPositionAfter() once, and its name is traced so that a failure
 * tells which rule broke.
 */
#include "navigation/page_moves.h"

#include <gtest/gtest.h>

#include <climits>

namespace sv {
namespace {

TEST(PageMoves, MoveByTheirAmountsAndStayWithinThePage) {
    struct Case {
        const char* name;
        PageMove move;
        PageScroll scroll; // position, largest, view height
        int expected;
    };
    // A line step is 16 and a wheel step 32, so 100 becomes 116 or 132. Results stay between 0 and
    // the largest position. In the last row INT_MAX - 1 plus 300 does not fit an int, so adding
    // first and limiting afterwards would overflow.
    const Case cases[] = {
        {"top", PageMove::Top, {500, 1000, 300}, 0},
        {"bottom", PageMove::Bottom, {0, 1000, 300}, 1000},
        {"page down by the view's height", PageMove::PageDown, {100, 1000, 300}, 400},
        {"page down near the end stops there", PageMove::PageDown, {900, 1000, 300}, 1000},
        {"page up near the top stops there", PageMove::PageUp, {100, 1000, 300}, 0},
        {"down arrow", PageMove::LineDown, {100, 1000, 300}, 116},
        {"up arrow at the top", PageMove::LineUp, {0, 1000, 300}, 0},
        {"wheel down", PageMove::WheelDown, {100, 1000, 300}, 132},
        {"wheel up", PageMove::WheelUp, {100, 1000, 300}, 68},
        {"a page that fits stays at 0", PageMove::PageDown, {0, 0, 300}, 0},
        {"bottom of a page that fits", PageMove::Bottom, {0, 0, 300}, 0},
        {"no overflow at the far end", PageMove::PageDown, {INT_MAX - 1, INT_MAX, 300}, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scrollPositionAfter(c.move, c.scroll), c.expected);
    }
}

} // namespace
} // namespace sv
