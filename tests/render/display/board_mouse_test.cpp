#include "display/render/notebook_board.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(NotebookBoardHit, CodesByBandInTheirOrder) {
    BoardBox box;
    box.left = 100;
    box.top = 50;
    box.width = 100;
    box.height = 75;
    struct Case {
        const char* name;
        QPoint p;
        BoardHit code;
    };
    const Case cases[] = {
        {"inside top-left", {100, 50}, BoardHit::Inside},
        {"inside bottom-right", {199, 124}, BoardHit::Inside},
        {"below", {150, 129}, BoardHit::BottomEdge},
        {"just past the bottom band", {150, 130}, BoardHit::Outside},
        {"above", {150, 45}, BoardHit::TopEdge},
        {"above the top band", {150, 44}, BoardHit::Outside},
        {"left", {95, 80}, BoardHit::LeftEdge},
        {"right", {204, 80}, BoardHit::RightEdge},
        {"right, past the band", {205, 80}, BoardHit::Outside},
        {"diagonal corner", {97, 47}, BoardHit::Outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotebookBoard::hitTestBox(box, c.p), c.code);
    }
    EXPECT_TRUE(box.cornerSquareContains(QPoint(117, 67)));
    EXPECT_FALSE(box.cornerSquareContains(QPoint(118, 60)));
}

// Two overlapping boxes: A at (20, 20) and B, added later, at (80, 40); both 100 x 75.
// The board is scrolled by (0, 10) so that buffer and content points differ.
class BoardMouse : public ::testing::Test {
protected:
    BoardMouse() {
        m_board.setAutoArrange(false);
        m_board.setViewerMode(true);
        m_board.resize(QSize(300, 200));
        m_board.addBox(20, 20).id = 11;
        m_board.addBox(80, 40).id = 22;
        m_board.addBox(20, 400).id = 33;
        m_board.updateScrollBars();
        m_board.scrollTo(QPoint(0, 10));
    }
    // A click: mouse-down at time t then mouse-up, in buffer coordinates.
    std::pair<BoardMouseResult, BoardMouseResult> click(QPoint content, qint64 t) {
        const QPoint p = content - m_board.scrollPosition();
        const BoardMouseResult down = m_board.mouseDown(p, t);
        return {down, m_board.mouseUp(p)};
    }
    std::optional<qint32> focusedId() const {
        const BoardBox* box = m_board.focusedBox();
        return box ? std::optional<qint32>(qint32(box->id)) : std::nullopt;
    }
    NotebookBoard m_board;
};

TEST_F(BoardMouse, ClicksSelectTheBoxHitLastAddedFirst) {
    struct Case {
        const char* name;
        QPoint content;
        std::optional<qint32> focused;
        bool cornerSquare;
    };
    const Case cases[] = {
        {"inside A only", {30, 80}, 11, false},
        {"overlap goes to the later box", {100, 60}, 22, false},
        {"4 px above A", {60, 16}, 11, false},
        {"4 px left of A", {16, 30}, 11, false},
        {"4 px below B", {150, 119}, 22, false},
        {"4 px right of B", {183, 60}, 22, false},
        {"B's corner square", {97, 57}, 22, true},
        {"empty background", {250, 150}, std::nullopt, false},
        {"off the bands, diagonally", {15, 15}, std::nullopt, false},
    };
    qint64 t = 10'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t += 1000;
        const auto [down, up] = click(c.content, t);
        EXPECT_FALSE(down.doubleClick);
        EXPECT_TRUE(up.mouseUp);
        EXPECT_EQ(up.focusedCellChanged, c.cornerSquare);
        EXPECT_EQ(focusedId(), c.focused);
        EXPECT_EQ(m_board.selectedCount(), c.focused ? 1 : 0);
    }
}

TEST_F(BoardMouse, DoubleClickWithin500msRaisesOnlyOnDoubleClick) {
    struct Case {
        const char* name;
        qint64 gap;
        bool doubleClick;
    };
    const Case cases[] = {
        {"quick second click", 120, true},
        {"499 ms", 499, true},
        {"500 ms is a new click", 500, false},
        {"slow", 2000, false},
    };
    qint64 t = 50'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t += 10'000;
        click({30, 80}, t); // select A
        // The second click lands on the background: a double click does not touch the
        // selection, a new click clears it.
        const auto [down, up] = click({250, 150}, t + c.gap);
        EXPECT_EQ(down.doubleClick, c.doubleClick);
        EXPECT_EQ(up.mouseUp, !c.doubleClick);
        EXPECT_FALSE(up.focusedCellChanged);
        EXPECT_EQ(focusedId(), c.doubleClick ? std::optional<qint32>(11) : std::nullopt);
    }
    // The very first click of a board is never a double click, whatever the clock says.
    NotebookBoard fresh;
    fresh.resize(QSize(100, 100));
    EXPECT_FALSE(fresh.mouseDown(QPoint(5, 5), 0).doubleClick);
}

TEST_F(BoardMouse, CursorFollowsTheBoxesAndTheButton) {
    EXPECT_EQ(m_board.mouseMove(QPoint(30, 70)), BoardCursor::Hand); // inside A
    EXPECT_EQ(m_board.mouseMove(QPoint(30, 6)), BoardCursor::Arrow); // A's top band only
    EXPECT_EQ(m_board.mouseMove(QPoint(250, 140)), BoardCursor::Arrow);
    m_board.mouseDown(QPoint(30, 70), 1000);
    EXPECT_EQ(m_board.mouseMove(QPoint(30, 70)), BoardCursor::Arrow); // button held
    m_board.mouseUp(QPoint(30, 70));
    m_board.mouseDown(QPoint(30, 70), 1100); // a double click in progress: left alone
    EXPECT_EQ(m_board.mouseMove(QPoint(30, 70)), std::nullopt);
}

TEST_F(BoardMouse, SelectionFrameAroundTheSelectedBox) {
    m_board.setBackgroundColor(0xFFFFFFFF);
    m_board.boxAt(0).showBorder = false;
    click({30, 80}, 1000); // A at buffer (20, 10)
    m_board.setHasFocus(true);
    const QImage& img = m_board.paintBoard();
    // Frames 5 and 6 pixels outside A: left edge at x = 15 and 14, at buffer y = 40.
    EXPECT_NE(img.pixel(15, 40), 0xFFFFFFFFu);
    EXPECT_NE(img.pixel(14, 40), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(16, 40), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(13, 40), 0xFFFFFFFFu);
    click({250, 150}, 5000); // background: nothing selected, no frame
    EXPECT_EQ(m_board.paintBoard().pixel(15, 40), 0xFFFFFFFFu);
}

} // namespace
} // namespace sv
