/*
 * Drives a shown BoardView with real mouse clicks and scroll bar moves, then checks its signals,
 * its scroll bars and the painted pixels. Each test builds its own 400 x 300 view, places boxes at
 * fixed spots and refreshes the board before it measures anything. The spies are attached after
 * that setup, so they count only what the test itself causes.
 */
#include "display/widgets/board_view.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace sv {

class BoardViewTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode points the standard paths at separate test folders, away from the user's own
    // files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void clicksReportTheBoxUnderTheMouse() {
        BoardView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        NotebookBoard& board = view.board();
        // The checks below depend on the boxes staying at the coordinates given here.
        board.setAutoArrange(false);
        board.addBox(20, 20).id = 41;
        board.addBox(200, 20).id = 42;
        board.refreshBoard();

        QSignalSpy activated(&view, &BoardView::focusedNoteActivated);
        QSignalSpy corner(&view, &BoardView::focusedCellChanged);
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(250, 60));
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 42);
        QVERIFY(view.hasFocus());

        // A quick second click is the board's double click: reported once, by the press;
        // its release raises nothing.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(30, 60));
        // The second click lands over box 41, so a report of 42 shows that the press did not pick
        // a box by position.
        QCOMPARE(activated.count(), 2);
        QCOMPARE(activated.at(1).at(0).toInt(), 42); // the selection was not touched
        QCOMPARE(corner.count(), 0);
    }

    void scrollBarsFollowTheBoardAndMoveIt() {
        BoardView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        NotebookBoard& board = view.board();
        board.setAutoArrange(false);
        board.addBox(20, 20);
        board.refreshBoard();
        QVERIFY(!view.verticalScrollBar()->isEnabled());
        // The bar ends flush with the right edge, 384 + 16 = 400, and is 282 high.
        QCOMPARE(view.verticalScrollBar()->geometry(), QRect(384, 1, 16, 300 - 18));

        board.addBox(20, 1000);
        board.refreshBoard();
        QVERIFY(view.verticalScrollBar()->isEnabled());
        QVERIFY(!view.horizontalScrollBar()->isEnabled());
        // This comes to 895, so the value 800 set below is within range and is not clamped.
        QCOMPARE(view.verticalScrollBar()->maximum(), 20 + 1075 + 100 - 300);

        QSignalSpy scrolled(&view, &BoardView::scrolled);
        view.verticalScrollBar()->setValue(800);
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(board.scrollPosition(), QPoint(0, 800));
        // The lower box is now on screen at 1000 - 800.
        const QImage shot = view.grab().toImage();
        // Row 240 is 40 pixels into the box and row 205 only 5, so the samples hit its white body
        // and the yellow near its top.
        QCOMPARE(shot.pixel(110, 200 + 40), qRgb(255, 255, 255));
        QCOMPARE(shot.pixel(110, 200 + 5), qRgb(255, 255, 0));
    }
};

} // namespace sv

QTEST_MAIN(sv::BoardViewTest)
#include "board_view_test.moc"
