/*
 * Works the reader's view commands, namely zoom, full screen, navigator, main toolbar and copying,
 * by keys and by triggered actions, and compares the state of window, page and commands. Each test
 * writes a small book, with PublicationSettings changed in a callback where needed, and opens it
 * in a ViewReader. The window is made active before keys are sent, since shortcuts need an active
 * window. QTRY checks stand where the window system or the layout may follow later. Tests about
 * stored placement pass a settings name of their own, so that they read back just what they wrote.
 */
#include "app/widgets/view_commands.h"

#include "app/reader_session.h"
#include "app/reader_settings.h"
#include "app/widgets/navigator_pane.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/window_placement.h"
#include "app_widgets_test_support.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "richtext/render/page_document.h"
#include "richtext/widgets/page_view.h"
#include "support/window_parts.h"
#include "view_fixtures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>

using namespace sv;
using namespace sv::test;

namespace {

// Point size of the page's normal text as laid out.
int shownTextSize(const MainWindow& mainWindow) {
    // Looks at the laid-out page rather than the zoom value, so a zoom that never reached the page
    // is noticed. Without a page the result is -1, which no test expects.
    const PageDocument* page = mainWindow.display().pageArea()->pageView()->page();
    return page != nullptr ? page->textStyles().value(0).size : -1;
}

} // namespace

class ViewCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Drops an answer that a test registered but did not use, before the next test opens a window.
    void cleanup() { stopAnsweringModals(); }
    void zoomStepsBetween20And1000AndShowsThePageAgain();
    void bookThatForbidsZoomShowsAt100WithTheCommandsOff();
    void zoomLeavesALockedNoteOutOfSight();
    void fullScreenThereAndBackByF12();
    void closingInFullScreenSavesTheNormalPlace();
    void navigatorOfNoWidthOpensAtAQuarterOfTheWindow();
    void mainToolbarComesAndGoesWithItsCheckMark();
    void publicationSettingsGovernTheCommands_data();
    void publicationSettingsGovernTheCommands();
    void copyPutsPlainTextAndHtmlOnTheClipboard();
};

void ViewCommandsTest::zoomStepsBetween20And1000AndShowsThePageAgain() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    QCOMPARE(shownTextSize(r.mainWindow), 10);
    // Created after the window is up, so the first showing of the page is not counted.
    QSignalSpy shown(&r.mainWindow.display(), &NoteDisplay::pageShownAgain);
    // Eight steps of 10 lead from 100 down to 20, the lower limit, and each must show the page
    // again.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(&r.mainWindow, Qt::Key_F8);
    }
    QCOMPARE(r.mainWindow.display().zoom(), 20);
    QCOMPARE(shown.count(), 8);
    QCOMPARE(shown.last().at(0).toInt(), r.indexOf(CountedPage));
    QCOMPARE(shownTextSize(r.mainWindow), 4); // 10 points at 20 % is 2, raised to 4
    // A ninth step has no effect: the zoom stays at the limit.
    QTest::keyClick(&r.mainWindow, Qt::Key_F8);
    QCOMPARE(r.mainWindow.display().zoom(), 20);

    // F7 goes back to 100 in one step, whatever the zoom was.
    QTest::keyClick(&r.mainWindow, Qt::Key_F7);
    QCOMPARE(r.mainWindow.display().zoom(), 100);
    QCOMPARE(shownTextSize(r.mainWindow), 10);
    // The status bar's buttons do the same.
    r.mainWindow.actions().action(Command::IncreaseFontButton)->trigger();
    QCOMPARE(r.mainWindow.display().zoom(), 110);
    // From 110 it takes 89 steps to reach 1000; the remaining presses check that the upper limit
    // holds.
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(&r.mainWindow, Qt::Key_F9);
    }
    QCOMPARE(r.mainWindow.display().zoom(), 1000);
    // 10 points at 1000 % are 100, so large text is not capped below the zoom limit.
    QCOMPARE(shownTextSize(r.mainWindow), 100);
    r.mainWindow.actions().action(Command::NormalFontButton)->trigger();
    QCOMPARE(r.mainWindow.display().zoom(), 100);
}

void ViewCommandsTest::bookThatForbidsZoomShowsAt100WithTheCommandsOff() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    // The zoom has to be away from 100 first; otherwise the book opened next could not show that
    // it is reset.
    QTest::keyClick(&r.mainWindow, Qt::Key_F9);
    QTest::keyClick(&r.mainWindow, Qt::Key_F9);
    QCOMPARE(r.mainWindow.display().zoom(), 120);

    // Opened while the zoom is 120: its start page shows at 100 already.
    const QString path = r.dir.filePath(QStringLiteral("nozoom.svp"));
    QVERIFY(
        writePublication(viewBookWriter([](PublicationSettings& s) { s.AllowZoom = 0; }), path));
    QVERIFY(r.mainWindow.session().openFile(path));
    QCOMPARE(r.mainWindow.display().zoom(), 100);
    QCOMPARE(shownTextSize(r.mainWindow), 10);
    const ReaderActions& v = r.mainWindow.actions();
    // These commands are greyed but stay in place, unlike the print button of a book that forbids
    // printing, which disappears. The action's text is given as the message, so a failure names
    // the command.
    for (QAction* a :
         {v.action(Command::IncreaseFontSize), v.action(Command::DecreaseFontSize),
          v.action(Command::NormalFontSize), v.action(Command::IncreaseFontButton),
          v.action(Command::DecreaseFontButton), v.action(Command::NormalFontButton)}) {
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        QVERIFY2(a->isVisible(), qPrintable(a->text()));
    }
    // The key must be dead as well, not just the menu entry.
    QTest::keyClick(&r.mainWindow, Qt::Key_F9);
    QCOMPARE(r.mainWindow.display().zoom(), 100);
}

void ViewCommandsTest::zoomLeavesALockedNoteOutOfSight() {
    ViewReader r(viewBookWriter());
    // A prompt without a result stands for a reader who gives no password. It is set before the
    // window shows, so no real password dialog can block the test.
    r.mainWindow.setPasswordPrompt([](const QString&) { return std::nullopt; });
    QVERIFY(r.showActive());
    r.focus(LockedPage);
    QCOMPARE(r.mainWindow.display().pageArea()->visiblePanel(), std::nullopt);
    QTest::keyClick(&r.mainWindow, Qt::Key_F9);
    QCOMPARE(r.mainWindow.display().zoom(), 110);
    // Zooming shows the current page again; for a locked page that must not bring up its panel.
    QCOMPARE(r.mainWindow.display().pageArea()->visiblePanel(), std::nullopt);
}

void ViewCommandsTest::fullScreenThereAndBackByF12() {
    ViewReader r(viewBookWriter());
    r.mainWindow.move(40, 50);
    r.mainWindow.resize(600, 420);
    QVERIFY(r.showActive());
    // Taken after showing, because a window manager may put the window somewhere other than asked.
    const QPoint place = r.mainWindow.pos();
    const QSize size = r.mainWindow.size();
    const ReaderActions& v = r.mainWindow.actions();
    // On the bar, or in its overflow menu when the screen is narrow.
    auto toolbarShows = [&](QAction* a) {
        return r.mainWindow.actions().mainToolbar()->actions().contains(a) && a->isVisible();
    };

    QTest::keyClick(&r.mainWindow, Qt::Key_F12);
    QTRY_VERIFY(r.mainWindow.isFullScreen());
    // The window system makes the change in its own time, so state and geometry are polled.
    QTRY_COMPARE(r.mainWindow.geometry(), r.mainWindow.screen()->geometry());
    // The two commands swap places: exactly one of them is visible at any stage tested here.
    QVERIFY(!v.action(Command::FullScreen)->isVisible() &&
            v.action(Command::BackToNormalWindow)->isVisible());
    QTRY_VERIFY(!toolbarShows(v.action(Command::FullScreen)) &&
                toolbarShows(v.action(Command::BackToNormalWindow)));
    QVERIFY(v.action(Command::BackToNormalWindow)->isEnabled());

    QTest::keyClick(&r.mainWindow, Qt::Key_F12);
    QTRY_VERIFY(!r.mainWindow.isFullScreen());
    // Leaving full screen has to restore the position and size from before, not some default.
    QTRY_COMPARE(r.mainWindow.pos(), place);
    QCOMPARE(r.mainWindow.size(), size);
    QVERIFY(v.action(Command::FullScreen)->isVisible() &&
            !v.action(Command::BackToNormalWindow)->isVisible());
    QTRY_VERIFY(toolbarShows(v.action(Command::FullScreen)) &&
                !toolbarShows(v.action(Command::BackToNormalWindow)));

    // The menu commands stay usable both ways, again and again.
    v.action(Command::FullScreen)->trigger();
    QTRY_VERIFY(r.mainWindow.isFullScreen());
    v.action(Command::BackToNormalWindow)->trigger();
    QTRY_VERIFY(!r.mainWindow.isFullScreen());
    QTRY_COMPARE(r.mainWindow.size(), size);
}

void ViewCommandsTest::closingInFullScreenSavesTheNormalPlace() {
    {
        ViewReader r(viewBookWriter(), QStringLiteral("FullScreenClose"));
        r.mainWindow.move(30, 40);
        r.mainWindow.resize(610, 430);
        QVERIFY(r.showActive());
        // The position the window really got, which is what must be saved.
        const QPoint place = r.mainWindow.pos();
        r.mainWindow.actions().action(Command::FullScreen)->trigger();
        QTRY_VERIFY(r.mainWindow.isFullScreen());
        r.mainWindow.close();
        // Read straight after close(), so closing itself must have written the settings. They have
        // to hold the normal place, at 610 x 430, and not the screen's size, or the next start
        // would open a window as large as the screen.
        const ReaderSettings saved = loadReaderSettings(QStringLiteral("FullScreenClose"));
        QCOMPARE(saved.maximized, std::optional<bool>(false));
        QCOMPARE(saved.left, std::optional<qint32>(place.x()));
        QCOMPARE(saved.top, std::optional<qint32>(place.y()));
        QCOMPARE(saved.width, std::optional<qint32>(610));
        QCOMPARE(saved.height, std::optional<qint32>(430));
    }
}

void ViewCommandsTest::navigatorOfNoWidthOpensAtAQuarterOfTheWindow() {
    ReaderSettings in;
    in.width = 800;
    in.height = 500;
    in.vstShrunken = true;
    in.lastVstPositionW2 = 0;
    // Saved before the reader is created, because it takes its placement from these settings as it
    // starts.
    QVERIFY(saveReaderSettings(in, QStringLiteral("PaneRepair")));
    ViewReader r(viewBookWriter(), QStringLiteral("PaneRepair"));
    QVERIFY(r.showActive());
    QCOMPARE(r.mainWindow.width(), 800);
    QAction* toggle = r.mainWindow.actions().action(Command::ToggleNavigator);
    // Collapsed with a stored width of 0: there is no earlier width to go back to when the pane
    // opens.
    QVERIFY(partOf<WindowPlacement>(r.mainWindow).navigatorCollapsed());
    QVERIFY(!toggle->isChecked());

    QTest::keyClick(&r.mainWindow, Qt::Key_F2);
    QVERIFY(!partOf<WindowPlacement>(r.mainWindow).navigatorCollapsed());
    // 800 / 4 = 200 takes the place of the useless 0. The placement knows the width at once, while
    // the pane itself gets it with the next layout, hence the QTRY below.
    QCOMPARE(partOf<WindowPlacement>(r.mainWindow).navigatorWidth(), 200);
    QTRY_COMPARE(r.mainWindow.navigatorPane().width(), 200);
    QVERIFY(toggle->isChecked());

    r.mainWindow.actions().action(Command::ToggleNavigatorButton)->trigger();
    QVERIFY(partOf<WindowPlacement>(r.mainWindow).navigatorCollapsed());
    QVERIFY(!toggle->isChecked());
    // A window too narrow for a quarter to be seen gets half.
    QCOMPARE(WindowPlacement::repairedPaneWidth(0, 19), 9);
    // Widths under 5 count as none, so 4 is replaced by 800 / 4 = 200 and 5 is kept. In a window
    // of 19 the quarter would be 4, again too narrow, which is why half of it, 9, was expected
    // above.
    QCOMPARE(WindowPlacement::repairedPaneWidth(4, 800), 200);
    QCOMPARE(WindowPlacement::repairedPaneWidth(5, 800), 5);
}

void ViewCommandsTest::mainToolbarComesAndGoesWithItsCheckMark() {
    ViewReader r(viewBookWriter([](PublicationSettings& s) { s.ShowMainToolbar = 0; }));
    QVERIFY(r.showActive());
    QAction* show = r.mainWindow.actions().action(Command::ShowMainToolbar);
    QToolBar* toolbar = r.mainWindow.actions().mainToolbar();
    // isHidden is asked rather than isVisible, because it tells of the bar's own state and does
    // not depend on its parent being shown.
    QVERIFY(toolbar->isHidden());
    QVERIFY(!show->isChecked());
    show->trigger();
    QVERIFY(!toolbar->isHidden());
    QVERIFY(show->isChecked());
    show->trigger();
    QVERIFY(toolbar->isHidden());
    QVERIFY(!show->isChecked());

    // A right click on a toolbar offers no menu that could hide it behind the check mark.
    show->trigger();
    // By default QMainWindow answers a right click on a toolbar with a menu to hide its bars; that
    // would leave the check mark out of step.
    for (QToolBar* bar :
         {toolbar, r.mainWindow.findChild<QToolBar*>(QStringLiteral("LogoToolbar"))}) {
        const QPoint at(bar->width() - 2, bar->height() / 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        // A context menu event that the bar ignores is passed on to its parents, so the main
        // window's own answer is tested too.
        QApplication::sendEvent(bar, &click);
        QVERIFY(QApplication::activePopupWidget() == nullptr);
    }
}

void ViewCommandsTest::publicationSettingsGovernTheCommands_data() {
    QTest::addColumn<QString>("flag");
    QTest::newRow("printing") << QStringLiteral("AllowPrinting");
    QTest::newRow("navigator toggle") << QStringLiteral("AllowNavigatorToggle");
    QTest::newRow("selection") << QStringLiteral("AllowSelection");
    // An empty flag changes no setting: the control row, in which all the commands must be
    // available.
    QTest::newRow("everything allowed") << QString();
}

void ViewCommandsTest::publicationSettingsGovernTheCommands() {
    QFETCH(QString, flag);
    // Sets just the one flag named by the row, so a command that reacts to the wrong setting fails
    // in another row.
    ViewReader r(viewBookWriter([&](PublicationSettings& s) {
        if (flag == u"AllowPrinting") {
            s.AllowPrinting = 0;
        } else if (flag == u"AllowNavigatorToggle") {
            s.AllowNavigatorToggle = 0;
        } else if (flag == u"AllowSelection") {
            s.AllowSelection = 0;
        }
    }));
    QVERIFY(r.showActive());
    const ReaderActions& v = r.mainWindow.actions();
    const bool printing = flag != u"AllowPrinting";
    const bool toggling = flag != u"AllowNavigatorToggle";
    const bool selecting = flag != u"AllowSelection";
    QCOMPARE(v.action(Command::PrintCurrentPage)->isEnabled(), printing);
    QCOMPARE(v.action(Command::PrinterSetup)->isEnabled(), printing);
    // Menu commands are greyed when forbidden, whereas the toolbar buttons and the popup's Copy
    // vanish.
    QCOMPARE(v.action(Command::PrintButton)->isVisible(), printing);
    QCOMPARE(v.action(Command::ToggleNavigator)->isEnabled(), toggling);
    QCOMPARE(v.action(Command::ToggleNavigatorButton)->isVisible(), toggling);
    QCOMPARE(v.action(Command::Copy)->isEnabled(), selecting);
    QCOMPARE(v.action(Command::SelectAll)->isEnabled(), selecting);
    QCOMPARE(v.action(Command::PopupCopy)->isVisible(), selecting);
    QTest::keyClick(&r.mainWindow, Qt::Key_F2);
    // The navigator starts open. If F2 is allowed it collapses, so "collapsed" equals "toggling"
    // and the check mark is its opposite; if not, the pane stays open and checked.
    QCOMPARE(partOf<WindowPlacement>(r.mainWindow).navigatorCollapsed(), toggling);
    QCOMPARE(v.action(Command::ToggleNavigator)->isChecked(), !toggling);
}

void ViewCommandsTest::copyPutsPlainTextAndHtmlOnTheClipboard() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    // Text left on the clipboard by something else would spoil the check that nothing is copied.
    QGuiApplication::clipboard()->clear();
    const ReaderActions& v = r.mainWindow.actions();
    v.action(Command::Copy)->trigger(); // nothing selected: nothing copied
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());

    v.action(Command::SelectAll)->trigger();
    QVERIFY(r.mainWindow.display().pageArea()->pageView()->textCursor().hasSelection());
    // The popup's Copy is used this time, so both copy commands are covered, one without and one
    // with a selection.
    v.action(Command::PopupCopy)->trigger();
    // The clipboard owns this object; it is valid until the contents change, so it is not deleted
    // here.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QCOMPARE(data->text(), QStringLiteral("Two wordslink\ndon't well-known"));
    QVERIFY(data->hasHtml());
    // The markup may vary, so one word of the text is looked for instead of the whole HTML.
    QVERIFY(data->html().contains(QStringLiteral("well-known")));
}

// Passes on the result of qExec, 0 if no test failed.
int runViewCommandsTest(int argc, char** argv) {
    ViewCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "view_commands_test.moc"
