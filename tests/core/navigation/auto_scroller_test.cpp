/*
 * Tests the automatic scrolling of a page against a fake page view with a clock set by hand. The
 * tests call tick themselves instead of waiting for the timer, so each step is exact. A tick moves
 * the page by the current step; at the end of the page it waits until more than two seconds have
 * passed since the page was shown, then asks for the next one. Speed commands, mouse moves and a
 * newly shown note all act on the same step and timer, which is why the tests check how they
 * follow one another.
 */
#include "navigation/auto_scroller.h"

#include <gtest/gtest.h>

#include <functional>

namespace sv {
namespace {

// A page view and its Publication: `pagesAfter` more pages follow the shown one. The
// clock is `seconds`, whole seconds since the page was shown.
struct FakePages : AutoScrollTarget {
    int position = 0;
    int largest = 0;
    bool held = false;
    qint64 seconds = 0;
    int pagesAfter = 0;
    int turns = 0;
    std::function<void()> duringTurn;

    int scrollPosition() const override { return position; }
    int largestScrollPosition() const override { return largest; }
    // Stores what it is given without limiting it, so a position past either end would show up in
    // the test.
    void setScrollPosition(int p) override { position = p; }
    bool isHeld() const override { return held; }
    qint64 secondsSinceShown() const override { return seconds; }
    bool goToNextPage() override {
        // Runs before the page count is looked at, as a prompt would that appears before the next
        // page does.
        if (duringTurn) {
            duringTurn();
        }
        if (pagesAfter == 0) {
            return false;
        }
        --pagesAfter;
        ++turns;
        // A turn puts the new page at its top and restarts the clock, so the wait begins again.
        position = 0;
        seconds = 0;
        return true;
    }
};

TEST(AutoScroller, ScrollsByItsStepThenTurnsAfterMoreThanTwoWholeSeconds) {
    FakePages page;
    page.largest = 20;
    page.pagesAfter = 1;
    AutoScroller scroller(&page);
    scroller.startScrolling(8); // "Medium"
    EXPECT_TRUE(scroller.isTimerActive());
    scroller.tick();
    EXPECT_EQ(page.position, 8);
    // Steps of 8 lead to 8 and 16; the third would reach 24 and is held at 20.
    scroller.tick();
    scroller.tick();
    EXPECT_EQ(page.position, 20); // the last step stops at the end
    // Exactly two seconds are not enough; the wait ends at three.
    page.seconds = 2;
    scroller.tick();
    EXPECT_EQ(page.turns, 0);
    page.seconds = 3;
    scroller.tick();
    EXPECT_EQ(page.turns, 1);
    // The next page scrolls on from its top.
    scroller.tick();
    EXPECT_EQ(page.position, 8);
    EXPECT_TRUE(scroller.isScrolling());
}

TEST(AutoScroller, APageThatFitsTurnsOnlyAfterTheWait) {
    // With a largest position of 0 the page is at its end from the first tick, so the clock alone
    // decides.
    for (const qint64 seconds : {0, 1, 2, 3}) {
        SCOPED_TRACE(seconds);
        FakePages page;
        page.pagesAfter = 1;
        page.seconds = seconds;
        AutoScroller scroller(&page);
        scroller.startScrolling(1);
        scroller.tick();
        EXPECT_EQ(page.turns, seconds > 2 ? 1 : 0);
        EXPECT_EQ(page.position, 0);
    }
}

TEST(AutoScroller, StopsAfterTheLastPageAndStartsAgainOnCommand) {
    FakePages page;
    page.seconds = 5;
    AutoScroller scroller(&page);
    scroller.startScrolling(4);
    scroller.tick();
    // No page follows, so the failed turn ends the scrolling, sets the step to 0 and stops the
    // timer.
    EXPECT_FALSE(scroller.isScrolling());
    EXPECT_EQ(scroller.step(), 0);
    EXPECT_FALSE(scroller.isTimerActive());
    page.largest = 100;
    scroller.startScrolling(4);
    scroller.tick();
    EXPECT_EQ(page.position, 4);
}

TEST(AutoScroller, TicksWaitWhileANoteLoadsAndNeverTurnTwiceAtOnce) {
    FakePages page;
    page.seconds = 5;
    page.pagesAfter = 3;
    page.largest = 0;
    AutoScroller scroller(&page);
    scroller.startScrolling(1);
    // The wait is over and pages follow, so being held is all that prevents the turn.
    page.held = true;
    scroller.tick();
    EXPECT_EQ(page.turns, 0);
    page.held = false;
    // A password prompt during the turn runs its own event loop, which still ticks.
    page.duringTurn = [&] {
        page.duringTurn = nullptr;
        page.seconds = 5;
        // Here too the wait is over and pages are left, so just a guard in the scroller keeps this
        // inner tick from turning a second page.
        scroller.tick();
    };
    scroller.tick();
    EXPECT_EQ(page.turns, 1);
}

TEST(AutoScroller, MouseMoveThirdsStartStopAndReverse) {
    constexpr int kHeight = 300; // thirds end at 100 and 200
    struct Case {
        const char* name;
        int startStep; // 0: not scrolling before the move
        int y;
        bool scrolling;
        int step;
    };
    // The borders belong to no third: y has to lie strictly between 0 and 100, 100 and 200, or 200
    // and 300. The outer thirds start a scroll just when none is running, so reversing takes a
    // stop in the middle third first.
    const Case cases[] = {
        {"upper third scrolls up", 0, 50, true, -1},
        {"lower third scrolls down a pixel a tick", 0, 250, true, 1},
        {"middle third stops a speed command", 16, 150, false, 0},
        {"upper third leaves a running scroll alone", 16, 50, true, 16},
        {"straight from up to the lower third keeps going up", -1, 250, true, -1},
        {"the top edge", 0, 0, false, 0},
        {"the first border", 0, 100, false, 0},
        {"the second border", 0, 200, false, 0},
        {"the bottom edge", 0, 300, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePages page;
        AutoScroller scroller(&page);
        // Mouse moves count just in this mode, so it is switched on before the scroll and the
        // move.
        scroller.setMouseMoveMode(true);
        if (c.startStep != 0) {
            scroller.startScrolling(c.startStep);
        }
        scroller.mouseMoved(c.y, kHeight);
        EXPECT_EQ(scroller.isScrolling(), c.scrolling);
        EXPECT_EQ(scroller.step(), c.step);
    }
}

TEST(AutoScroller, MouseMovesDoNothingOutsideTheModeAndLeavingItStops) {
    FakePages page;
    AutoScroller scroller(&page);
    // 250 of 300 lies in the lower third and would start a scroll if the mode were on.
    scroller.mouseMoved(250, 300);
    EXPECT_FALSE(scroller.isScrolling());
    scroller.startScrolling(32);
    scroller.setMouseMoveMode(true);
    // Entering the mode leaves a running scroll at its speed; leaving it stops the scroll and the
    // timer.
    EXPECT_EQ(scroller.step(), 32);
    scroller.setMouseMoveMode(false);
    EXPECT_FALSE(scroller.isScrolling());
    EXPECT_FALSE(scroller.isTimerActive());
    // "Stop Scrolling" ends the mode too.
    scroller.setMouseMoveMode(true);
    scroller.stop();
    EXPECT_FALSE(scroller.mouseMoveMode());
}

TEST(AutoScroller, ScrollingUpNeverTurnsThePageForward) {
    FakePages page;
    page.largest = 10;
    page.position = 10;
    // At its end, with the wait over and a page to follow, the view meets the conditions for a
    // turn except for the direction.
    page.seconds = 10;
    page.pagesAfter = 1;
    AutoScroller scroller(&page);
    scroller.setMouseMoveMode(true);
    scroller.mouseMoved(10, 300);
    // Ten ticks of -1 lead from 10 to 0; the other two show that the top holds.
    for (int i = 0; i < 12; ++i) {
        scroller.tick();
    }
    EXPECT_EQ(page.position, 0); // up to the top, and there it stays
    EXPECT_EQ(page.turns, 0);
    EXPECT_TRUE(scroller.isScrolling());
}

TEST(AutoScroller, AShownNoteStartsTheTimerWhoseTicksWaitForACommand) {
    FakePages page;
    page.largest = 50;
    AutoScroller scroller(&page);
    EXPECT_FALSE(scroller.isTimerActive());
    scroller.noteShown();
    EXPECT_TRUE(scroller.isTimerActive());
    // The timer runs but the step is still 0, so the tick moves nothing.
    scroller.tick();
    EXPECT_EQ(page.position, 0);
}

} // namespace
} // namespace sv
