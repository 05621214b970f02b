#include "app/widgets/view_commands.h"

#include "app/reader_session.h"
#include "app/reader_settings.h"
#include "app/widgets/navigator_pane.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/window_placement.h"
#include "app_widgets_test_support.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "looks_fixtures.h"
#include "richtext/render/page_document.h"
#include "richtext/widgets/page_view.h"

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
int shownTextSize(const MainWindow& form) {
    const PageDocument* page = form.display().pageArea()->pageView()->page();
    return page != nullptr ? page->textStyles().value(0).size : -1;
}

} // namespace

class ViewCommandsTest : public QObject {
    Q_OBJECT
private slots:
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
    LooksReader r(looksWriter());
    QVERIFY(r.showActive());
    QCOMPARE(shownTextSize(r.form), 10);
    QSignalSpy shown(&r.form.display(), &NoteDisplay::pageShownAgain);
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(&r.form, Qt::Key_F8);
    }
    QCOMPARE(r.form.display().zoom(), 20);
    QCOMPARE(shown.count(), 8);
    QCOMPARE(shown.last().at(0).toInt(), r.indexOf(CountedPage));
    QCOMPARE(shownTextSize(r.form), 4); // 10 points at 20 % is 2, raised to 4
    QTest::keyClick(&r.form, Qt::Key_F8);
    QCOMPARE(r.form.display().zoom(), 20);

    QTest::keyClick(&r.form, Qt::Key_F7);
    QCOMPARE(r.form.display().zoom(), 100);
    QCOMPARE(shownTextSize(r.form), 10);
    // The status bar's buttons do the same.
    r.form.actions().view().increaseFontButton->trigger();
    QCOMPARE(r.form.display().zoom(), 110);
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(&r.form, Qt::Key_F9);
    }
    QCOMPARE(r.form.display().zoom(), 1000);
    QCOMPARE(shownTextSize(r.form), 100);
    r.form.actions().view().normalFontButton->trigger();
    QCOMPARE(r.form.display().zoom(), 100);
}

void ViewCommandsTest::bookThatForbidsZoomShowsAt100WithTheCommandsOff() {
    LooksReader r(looksWriter());
    QVERIFY(r.showActive());
    QTest::keyClick(&r.form, Qt::Key_F9);
    QTest::keyClick(&r.form, Qt::Key_F9);
    QCOMPARE(r.form.display().zoom(), 120);

    // Opened while the zoom is 120: its start page shows at 100 already.
    const QString path = r.dir.filePath(QStringLiteral("nozoom.svp"));
    QVERIFY(writePublication(looksWriter([](PublicationSettings& s) { s.AllowZoom = 0; }), path));
    QVERIFY(r.form.session().openFile(path));
    QCOMPARE(r.form.display().zoom(), 100);
    QCOMPARE(shownTextSize(r.form), 10);
    const ViewCommandActions& v = r.form.actions().view();
    for (QAction* a : {v.increaseFontSize, v.decreaseFontSize, v.normalFontSize,
                       v.increaseFontButton, v.decreaseFontButton, v.normalFontButton}) {
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        QVERIFY2(a->isVisible(), qPrintable(a->text()));
    }
    QTest::keyClick(&r.form, Qt::Key_F9);
    QCOMPARE(r.form.display().zoom(), 100);
}

void ViewCommandsTest::zoomLeavesALockedNoteOutOfSight() {
    LooksReader r(looksWriter());
    r.form.setPasswordPrompt([](const QString&) { return std::nullopt; });
    QVERIFY(r.showActive());
    r.focus(LockedPage);
    QCOMPARE(r.form.display().pageArea()->visiblePanel(), std::nullopt);
    QTest::keyClick(&r.form, Qt::Key_F9);
    QCOMPARE(r.form.display().zoom(), 110);
    QCOMPARE(r.form.display().pageArea()->visiblePanel(), std::nullopt);
}

void ViewCommandsTest::fullScreenThereAndBackByF12() {
    LooksReader r(looksWriter());
    r.form.move(40, 50);
    r.form.resize(600, 420);
    QVERIFY(r.showActive());
    const QPoint place = r.form.pos();
    const QSize size = r.form.size();
    const ViewCommandActions& v = r.form.actions().view();
    // On the bar, or in its overflow menu when the screen is narrow.
    auto toolbarShows = [&](QAction* a) {
        return r.form.actions().mainToolbar()->actions().contains(a) && a->isVisible();
    };

    QTest::keyClick(&r.form, Qt::Key_F12);
    QTRY_VERIFY(r.form.isFullScreen());
    QTRY_COMPARE(r.form.geometry(), r.form.screen()->geometry());
    QVERIFY(!v.fullScreen->isVisible() && v.backToNormalWindow->isVisible());
    QTRY_VERIFY(!toolbarShows(v.fullScreen) && toolbarShows(v.backToNormalWindow));
    QVERIFY(v.backToNormalWindow->isEnabled());

    QTest::keyClick(&r.form, Qt::Key_F12);
    QTRY_VERIFY(!r.form.isFullScreen());
    QTRY_COMPARE(r.form.pos(), place);
    QCOMPARE(r.form.size(), size);
    QVERIFY(v.fullScreen->isVisible() && !v.backToNormalWindow->isVisible());
    QTRY_VERIFY(toolbarShows(v.fullScreen) && !toolbarShows(v.backToNormalWindow));

    // The menu commands stay usable both ways, again and again.
    v.fullScreen->trigger();
    QTRY_VERIFY(r.form.isFullScreen());
    v.backToNormalWindow->trigger();
    QTRY_VERIFY(!r.form.isFullScreen());
    QTRY_COMPARE(r.form.size(), size);
}

void ViewCommandsTest::closingInFullScreenSavesTheNormalPlace() {
    {
        LooksReader r(looksWriter(), QStringLiteral("FullScreenClose"));
        r.form.move(30, 40);
        r.form.resize(610, 430);
        QVERIFY(r.showActive());
        const QPoint place = r.form.pos();
        r.form.actions().view().fullScreen->trigger();
        QTRY_VERIFY(r.form.isFullScreen());
        r.form.close();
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
    QVERIFY(saveReaderSettings(in, QStringLiteral("PaneRepair")));
    LooksReader r(looksWriter(), QStringLiteral("PaneRepair"));
    QVERIFY(r.showActive());
    QCOMPARE(r.form.width(), 800);
    QAction* toggle = r.form.actions().view().toggleNavigator;
    QVERIFY(r.form.placement().navigatorCollapsed());
    QVERIFY(!toggle->isChecked());

    QTest::keyClick(&r.form, Qt::Key_F2);
    QVERIFY(!r.form.placement().navigatorCollapsed());
    QCOMPARE(r.form.placement().navigatorWidth(), 200);
    QTRY_COMPARE(r.form.navigatorPane().width(), 200);
    QVERIFY(toggle->isChecked());

    r.form.actions().view().toggleNavigatorButton->trigger();
    QVERIFY(r.form.placement().navigatorCollapsed());
    QVERIFY(!toggle->isChecked());
    // A window too narrow for a quarter to be seen gets half.
    QCOMPARE(WindowPlacement::repairedPaneWidth(0, 19), 9);
    QCOMPARE(WindowPlacement::repairedPaneWidth(4, 800), 200);
    QCOMPARE(WindowPlacement::repairedPaneWidth(5, 800), 5);
}

void ViewCommandsTest::mainToolbarComesAndGoesWithItsCheckMark() {
    LooksReader r(looksWriter([](PublicationSettings& s) { s.ShowMainToolbar = 0; }));
    QVERIFY(r.showActive());
    QAction* show = r.form.actions().view().showMainToolbar;
    QToolBar* toolbar = r.form.actions().mainToolbar();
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
    for (QToolBar* bar : {toolbar, r.form.actions().logoToolbar()}) {
        const QPoint at(bar->width() - 2, bar->height() / 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &click);
        QVERIFY(QApplication::activePopupWidget() == nullptr);
    }
}

void ViewCommandsTest::publicationSettingsGovernTheCommands_data() {
    QTest::addColumn<QString>("flag");
    QTest::newRow("printing") << QStringLiteral("AllowPrinting");
    QTest::newRow("navigator toggle") << QStringLiteral("AllowNavigatorToggle");
    QTest::newRow("selection") << QStringLiteral("AllowSelection");
    QTest::newRow("everything allowed") << QString();
}

void ViewCommandsTest::publicationSettingsGovernTheCommands() {
    QFETCH(QString, flag);
    LooksReader r(looksWriter([&](PublicationSettings& s) {
        if (flag == u"AllowPrinting") {
            s.AllowPrinting = 0;
        } else if (flag == u"AllowNavigatorToggle") {
            s.AllowNavigatorToggle = 0;
        } else if (flag == u"AllowSelection") {
            s.AllowSelection = 0;
        }
    }));
    QVERIFY(r.showActive());
    const ViewCommandActions& v = r.form.actions().view();
    const bool printing = flag != u"AllowPrinting";
    const bool toggling = flag != u"AllowNavigatorToggle";
    const bool selecting = flag != u"AllowSelection";
    QCOMPARE(v.printCurrentPage->isEnabled(), printing);
    QCOMPARE(v.printerSetup->isEnabled(), printing);
    QCOMPARE(v.printButton->isVisible(), printing);
    QCOMPARE(v.toggleNavigator->isEnabled(), toggling);
    QCOMPARE(v.toggleNavigatorButton->isVisible(), toggling);
    QCOMPARE(v.copy->isEnabled(), selecting);
    QCOMPARE(v.selectAll->isEnabled(), selecting);
    QCOMPARE(v.popupCopy->isVisible(), selecting);
    QTest::keyClick(&r.form, Qt::Key_F2);
    QCOMPARE(r.form.placement().navigatorCollapsed(), toggling);
    QCOMPARE(v.toggleNavigator->isChecked(), !toggling);
}

void ViewCommandsTest::copyPutsPlainTextAndHtmlOnTheClipboard() {
    LooksReader r(looksWriter());
    QVERIFY(r.showActive());
    QGuiApplication::clipboard()->clear();
    const ViewCommandActions& v = r.form.actions().view();
    v.copy->trigger(); // nothing selected: nothing copied
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());

    v.selectAll->trigger();
    QVERIFY(r.form.display().pageArea()->pageView()->textCursor().hasSelection());
    v.popupCopy->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QCOMPARE(data->text(), QStringLiteral("Two wordslink\ndon't well-known"));
    QVERIFY(data->hasHtml());
    QVERIFY(data->html().contains(QStringLiteral("well-known")));
}

int runViewCommandsTest(int argc, char** argv) {
    ViewCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "view_commands_test.moc"
