/*
 * Drives the reader's main window through its public parts and checks what a user would see:
 * menus, panes, captions, placement, open book and saved programs. Tests build a window from a
 * program path and a parameter list, then load a publication through the constructor, the Open
 * command or the session. Small books come from a writer helper and go through a temporary file or
 * straight from memory. Dialogs and message boxes must get their scripted answer before the step
 * that raises them. Stored settings are looked up by program name, so the name in the path decides
 * which settings a window starts with.
 */
#include "app/widgets/main_window.h"

#include "app/reader_session.h"
#include "app/reader_settings.h"
#include "app/widgets/file_commands.h"
#include "app/widgets/instance_guard.h"
#include "app/widgets/navigator_pane.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/window_placement.h"
#include "app_widgets_test_support.h"
#include "display/widgets/navigator_view.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "richtext/widgets/page_view.h"
#include "storage/user_data_folder.h"
#include "support/publication_writer.h"
#include "support/window_parts.h"

#include <QAction>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QtEndian>

using namespace sv;
using sv::test::partOf;

namespace {

// Builds the book most tests share. Ids count from one in the order of adding, while note() and
// the loaded list count from zero, so start id 3 is index 2. "Beds" is a notebook and not a page,
// which leaves Roses, Tulips and Herbs as pages: four notes, but an indicator of "2 of 3" at the
// start.
PublicationWriter gardenWriter(std::optional<PublicationSettings> settings = std::nullopt) {
    PublicationWriter w(40);
    // Only an absent argument is replaced by the defaults. Settings passed in are used as they
    // are, so an all-zero set stays all zero and its empty title is not turned into "Garden".
    if (!settings) {
        settings = defaultPublicationSettings();
        settings->BookTitle = QStringLiteral("Garden");
    }
    w.setSettings(settings);
    const int book = w.addNote(QStringLiteral("Beds"));
    w.note(book).setKind(NoteKind::Notebook);
    w.addNote(QStringLiteral("Roses"), book);
    w.addNote(QStringLiteral("Tulips"), book);
    w.addNote(QStringLiteral("Herbs"));
    w.setStartNoteId(3); // "Tulips", the second page
    return w;
}

// Parses from memory, so a test can hand the result to session().take() without a file on disk or
// the open dialog.
LoadResult loadBytes(const QByteArray& bytes) {
    return sv::loadPublication(bytes);
}

// Lists what a user could read in a menu or toolbar, in order. Hidden actions are left out, so the
// expected lists change when an action's visibility changes, not just when one is added or
// renamed.
QStringList actionTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* a : actions) {
        if (!a->isSeparator() && a->isVisible()) {
            texts << a->text();
        }
    }
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test, in the order declared, and a slot ending in _data
// supplies the rows for the slot of the same name. Tests that close their window use a program
// name of their own, because the settings are kept by that name. Those sharing "svreader" let the
// window go without close() and count on defaults: the cancelled dialog expects filter index 1
// although the test before it chose 2.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, also after a failed one, so
    // an answer that was set up but not used cannot reach a box in the next test.
    void cleanup() { sv::test::stopAnsweringModals(); }
    void createsTheWindowAsDesigned();
    void canExeSwitchShowsSaveAsExe();
    void settingsRoundTrip();
    void maximizedWindowKeepsItsRestoredSize();
    void firstStartUsesTheDesignedPlacement();
    void unreadableThemeColorKeepsTheDefault();
    void startNoteStandsInTheMiddleOfTheNavigator();
    void openNotebooksShowTheirOpenIconAtStart_data();
    void openNotebooksShowTheirOpenIconAtStart();
    void applyPublicationSettings_data();
    void applyPublicationSettings();
    void showNavigatorOneKeepsTheCollapsedPane();
    void undecodableLogoIsReportedAndTheCaptionStillSet();
    void openDialogLoadsTheChosenFile();
    void cancelledOpenDialogChangesNothing();
    void failedOpenLeavesTheShownBookAsItWas();
    void failedFirstLoadLeavesTheWindowEmpty();
    void loadsTheAppendedPublicationWhenNoFileIsNamed();
    void namedFileThatFailsDoesNotFallBackToTheAppendedOne();
    void searchSwitchActsOnceShown_data();
    void searchSwitchActsOnceShown();
    void handOffActsOnTheStoredSwitchesOnly();
    void saveAsExeNeedsAPublicationFile();
    void savedBookStartsAndOpensItsPublication();
};

void MainWindowTest::createsTheWindowAsDesigned() {
    MainWindow mainWindow({QStringLiteral("/opt/books/MyBook"), {}});
    // Both names come from the last part of the program path, but the application title is
    // lower-cased while the window title keeps its capitals. Message boxes use the lower-cased
    // form.
    QCOMPARE(mainWindow.applicationTitle(), QStringLiteral("mybook"));
    QCOMPARE(mainWindow.windowTitle(), QStringLiteral("MyBook")); // until shown
    QCOMPARE(mainWindow.session().currentFileName(), QStringLiteral("untitled.svp"));
    QCOMPARE(mainWindow.display().zoom(), 100);
    // The value holds red in its lowest byte: 16115414 is 0xF5E6D6, so red is 0xD6 = 214, green
    // 0xE6 = 230 and blue 0xF5 = 245. That is the QColor(214, 230, 245) expected of the palette at
    // the end of this test.
    QCOMPARE(themeColor(), 16115414);
    QVERIFY(mainWindow.minimumWidth() == 480 && mainWindow.minimumHeight() == 312);

    QCOMPARE(actionTexts(mainWindow.menuBar()->actions()),
             QStringList({"&File", "&Edit", "&View", "&Go To", "&Tools", "&Help"}));
    QCOMPARE(actionTexts(mainWindow.actions().menu(CommandPlace::GoToMenu)->actions()),
             QStringList({"Back", "Forward", "Next Note", "Previous Note", "First Note",
                          "Last Note", "Go to Top of Page", "Go to Bottom of Page", "Page Up",
                          "Page Down", "Where I Left Off"}));
    const QList<QAction*> file = mainWindow.actions().menu(CommandPlace::FileMenu)->actions();
    QCOMPARE(actionTexts(file).first(), QStringLiteral("&Open an Existing File..."));
    QCOMPARE(actionTexts(file).last(), QStringLiteral("E&xit"));
    QVERIFY(actionTexts(file).contains(QStringLiteral("&Print Current Page")));
    QCOMPARE(file.at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(actionTexts(mainWindow.actions().menu(CommandPlace::EditMenu)->actions()),
             QStringList({"&Copy Selected Text to Clipboard", "&Select All Text", "Add a Bookmark",
                          "Rename Selected Bookmark", "Delete Selected Bookmark"}));
    QCOMPARE(actionTexts(mainWindow.actions().menu(CommandPlace::HelpMenu)->actions()),
             QStringList({"Customer &Support E-mail", "Web Site", "&About E-Book Reader"}));
    QCOMPARE(mainWindow.actions().mainToolbar()->windowTitle(), QStringLiteral("Main Toolbar"));
    QCOMPARE(
        actionTexts(mainWindow.actions().mainToolbar()->actions()),
        QStringList({"&Open an Existing File...", "Document Information", "Print", "Full Screen",
                     "Add a Bookmark", "Edit Selected Bookmark", "Delete Selected Bookmark",
                     "Search for Text", "Show or Hide the Navigator", "Change Theme Color", "About",
                     "Back", "Forward"}));
    QCOMPARE(actionTexts(mainWindow.actions().menu(CommandPlace::PagePopup)->actions()),
             QStringList({"Copy selected text to clipboard", "Back", "Forward", "Next Note",
                          "Previous Note", "First Note", "Last Note", "Go to Top of Page",
                          "Go to Bottom of Page", "Page Up", "Page Down", "Open a file...",
                          "Export...", "Close and Exit the Reader"}));
    QVERIFY(!mainWindow.actions().action(Command::SaveAsExe)->isVisible());

    QCOMPARE(mainWindow.navigatorPane().count(), 3);
    QCOMPARE(mainWindow.navigatorPane().tabText(0), QStringLiteral("&Contents"));
    QCOMPARE(mainWindow.navigatorPane().tabText(1), QStringLiteral("&Bookmarks"));
    QCOMPARE(mainWindow.navigatorPane().tabText(2), QStringLiteral("&Search"));
    QCOMPARE(mainWindow.navigatorPane().widget(0), static_cast<QWidget*>(&mainWindow.navigator()));
    QCOMPARE(mainWindow.navigatorPane().widget(1)->objectName(), QStringLiteral("vstBookmarks"));
    QCOMPARE(mainWindow.display().pageArea()->panel(PageArea::Panel::Page)->objectName(),
             QStringLiteral("PanelRVE"));
    // With no publication open the indicator still counts one page, so "1 of 1" also serves other
    // tests as the sign that nothing was loaded.
    QCOMPARE(mainWindow.actions().pageIndicator()->text(), QStringLiteral("1 of 1"));

    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    // Showing the window replaces the program name in the caption with the reader's own title,
    // which stays until a book with a title is taken.
    QCOMPARE(mainWindow.windowTitle(), QStringLiteral("Zorv zOvir Erivov"));
    QVERIFY(!partOf<WindowPlacement>(mainWindow).navigatorCollapsed());
    QCOMPARE(mainWindow.palette().color(QPalette::Window), QColor(214, 230, 245));
}

// The switch is compared with its case: "-canexe" reveals the command and "-CANEXE" leaves it
// hidden.
void MainWindowTest::canExeSwitchShowsSaveAsExe() {
    MainWindow exact({QStringLiteral("/x/svreader"), {QStringLiteral("-canexe")}});
    QVERIFY(exact.actions().action(Command::SaveAsExe)->isVisible());
    MainWindow capitals({QStringLiteral("/x/svreader"), {QStringLiteral("-CANEXE")}});
    QVERIFY(!capitals.actions().action(Command::SaveAsExe)->isVisible());
}

// Checks the settings in both directions: a stored set must shape the window, and the same set
// must still be readable after the window has closed.
void MainWindowTest::settingsRoundTrip() {
    ReaderSettings in;
    in.maximized = false;
    in.left = 40;
    in.top = 30;
    in.width = 700;
    in.height = 500;
    in.vstShrunken = true;
    in.lastVstPositionW2 = 150;
    in.openDialogFilterIndex = 2;
    in.openFilename = QStringLiteral("/books/Garden.svp");
    in.themeColor = 0x00FF00;
    // Must be saved before the window is built, under the name that ends the program path, or the
    // constructor would find no settings and fall back to the designed placement.
    QVERIFY(saveReaderSettings(in, QStringLiteral("RoundTrip")));
    {
        MainWindow mainWindow({QStringLiteral("/x/RoundTrip"), {}});
        QCOMPARE(mainWindow.session().currentFileName(), QStringLiteral("/books/Garden.svp"));
        // The dialog folder is not stored by itself; it is the folder part of the stored file
        // name, so "/books/Garden.svp" gives "/books".
        QCOMPARE(partOf<FileCommands>(mainWindow).dialogFolder(), QStringLiteral("/books"));
        QCOMPARE(partOf<FileCommands>(mainWindow).filterIndex(), 2);
        QCOMPARE(themeColor(), 0x00FF00);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        QCOMPARE(mainWindow.pos(), QPoint(40, 30));
        QCOMPARE(mainWindow.size(), QSize(700, 500));
        QVERIFY(partOf<WindowPlacement>(mainWindow).navigatorCollapsed());
        QCOMPARE(partOf<WindowPlacement>(mainWindow).navigatorWidth(), 150);
        // Pure green reads the same in either byte order, so this shows that the stored colour
        // reaches the palette; the order of red and blue is fixed by the default colour checked in
        // the other tests.
        QCOMPARE(mainWindow.palette().color(QPalette::Window), QColor(0, 255, 0));
        mainWindow.close();
    }
    // Read only after the block has ended, when the window has been both closed and destroyed, so
    // the comparison sees the final state of the file.
    const ReaderSettings out = loadReaderSettings(QStringLiteral("RoundTrip"));
    QCOMPARE(out.maximized, in.maximized);
    QCOMPARE(out.left, in.left);
    QCOMPARE(out.top, in.top);
    QCOMPARE(out.width, in.width);
    QCOMPARE(out.height, in.height);
    QCOMPARE(out.vstShrunken, in.vstShrunken);
    QCOMPARE(out.lastVstPositionW2, in.lastVstPositionW2);
    QCOMPARE(out.openDialogFilterIndex, in.openDialogFilterIndex);
    QCOMPARE(out.openFilename, in.openFilename);
    QCOMPARE(out.themeColor, in.themeColor);
    // The reader's default theme goes back to the next window created.
    setThemeColor(kDefaultThemeColor);
}

// A maximized window must store its restored size, not the size of the screen. Otherwise leaving
// the maximized state after a restart would give a window that still fills the screen.
void MainWindowTest::maximizedWindowKeepsItsRestoredSize() {
    ReaderSettings in;
    in.maximized = false;
    in.left = 60;
    in.top = 50;
    in.width = 640;
    in.height = 420;
    QVERIFY(saveReaderSettings(in, QStringLiteral("Maximized")));
    {
        MainWindow mainWindow({QStringLiteral("/x/Maximized"), {}});
        mainWindow.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        // The window system may maximize after the window is already exposed, so the state is
        // polled instead of being read once.
        QTRY_VERIFY(mainWindow.isMaximized());
        mainWindow.close();
    }
    const ReaderSettings out = loadReaderSettings(QStringLiteral("Maximized"));
    QCOMPARE(out.maximized, std::optional<bool>(true));
    QCOMPARE(out.width, std::optional<qint32>(640));
    QCOMPARE(out.height, std::optional<qint32>(420));

    // The second window takes the stored flag and size together: a plain show() has to come up
    // maximized, and showNormal() then has to return to 640 by 420.
    MainWindow again({QStringLiteral("/x/Maximized"), {}});
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTRY_VERIFY(again.isMaximized());
    again.showNormal();
    QTRY_COMPARE(again.size(), QSize(640, 420));
}

// No test saves settings under this name, so every value here is the built-in one. The size is
// checked without show(), so it must be set by the time the constructor returns.
void MainWindowTest::firstStartUsesTheDesignedPlacement() {
    MainWindow mainWindow({QStringLiteral("/x/FirstStart"), {}});
    QCOMPARE(mainWindow.size(), QSize(538, 372));
    QVERIFY(!partOf<WindowPlacement>(mainWindow).navigatorCollapsed());
    QCOMPARE(partOf<WindowPlacement>(mainWindow).navigatorWidth(),
             WindowPlacement::kDesignedPaneWidth);
    QCOMPARE(themeColor(), 16115414);
    QCOMPARE(mainWindow.session().currentFileName(), QStringLiteral("untitled.svp"));
}

void MainWindowTest::unreadableThemeColorKeepsTheDefault() {
    ReaderSettings in;
    // The 5 matters only as text to search for: it makes the saver write a "ThemeColor=5" line
    // that can then be replaced by one that is not a number.
    in.themeColor = 5;
    QVERIFY(saveReaderSettings(in, QStringLiteral("BadTheme")));
    const QString file =
        readerSettingsFile(userDataFolder(kUserDataFolderName, false), QStringLiteral("BadTheme"));
    QFile ini(file);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll().replace("ThemeColor=5", "ThemeColor=abc");
    ini.close();
    // Truncation matters when a file is rewritten in place; without it, the end of a longer old
    // text could stay behind the new one.
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(text);
    ini.close();
    {
        MainWindow mainWindow({QStringLiteral("/x/BadTheme"), {}});
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        QCOMPARE(mainWindow.palette().color(QPalette::Window), QColor(214, 230, 245));
        mainWindow.close();
    }
    // After the window has closed, loading must give the default colour as a present value,
    // neither an empty optional nor a zero left by the failed conversion.
    QCOMPARE(loadReaderSettings(QStringLiteral("BadTheme")).themeColor,
             std::optional<qint32>(kDefaultThemeColor));
}

// Uses a list far longer than the pane, so the start note can be centred only by scrolling and has
// rows enough on both sides for the middle to be reachable.
void MainWindowTest::startNoteStandsInTheMiddleOfTheNavigator() {
    PublicationWriter w(40);
    for (int i = 1; i <= 200; ++i) {
        w.addNote(QStringLiteral("Note %1").arg(i));
    }
    w.setStartNoteId(101);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Long.svp"));
    QVERIFY(sv::test::writePublication(w, path));
    MainWindow mainWindow({QStringLiteral("/x/svreader"), {path}});
    // Sized before show(), so the view's height is settled when the start note is scrolled into
    // place.
    mainWindow.resize(700, 600);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    NavigatorView& view = mainWindow.navigator();
    // Start id 101 is index 100, the note titled "Note 101".
    const QModelIndex start = view.noteModel().indexOfNote(100);
    QCOMPARE(view.currentIndex(), start);
    const int middle = view.viewport()->height() / 2;
    // A tolerance of one row height is allowed because rows need not line up with the exact
    // middle. With rows 20 pixels high and a middle of 250, a row centre from 230 to 270 passes.
    // The check is repeated for a while since scrolling may follow the show.
    QTRY_VERIFY(std::abs(view.visualRect(start).center().y() - middle) <=
                view.visualRect(start).height());
}

void MainWindowTest::openNotebooksShowTheirOpenIconAtStart_data() {
    QTest::addColumn<qint32>("storedExpanded");
    QTest::addColumn<qint32>("startNoteId");
    QTest::newRow("stored expanded") << 1 << 4; // "Herbs", outside the notebook
    // Id 3 is "Tulips", a child of the notebook. The notebook is stored closed and must be opened
    // by the view to make the start note visible.
    QTest::newRow("opened to show the start note") << 0 << 3;
}

// A notebook can be open at start for two reasons, a stored flag or a start note inside it. Both
// must lead to the open icon, and collapsing must bring the closed one back.
void MainWindowTest::openNotebooksShowTheirOpenIconAtStart() {
    QFETCH(qint32, storedExpanded);
    QFETCH(qint32, startNoteId);
    PublicationWriter w = gardenWriter();
    w.note(0).Expanded = storedExpanded != 0;
    w.setStartNoteId(startNoteId);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Garden.svp"));
    QVERIFY(sv::test::writePublication(w, path));
    MainWindow mainWindow({QStringLiteral("/x/svreader"), {path}});
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    NavigatorView& view = mainWindow.navigator();
    const QModelIndex beds = view.noteModel().indexOfNote(0);
    QVERIFY(view.isExpanded(beds));
    const qint32 closedIcon = mainWindow.session().publication()->notes.recordAt(0).IconIndex;
    // Asks the model again at each call, so the second check sees the icon after the collapse.
    // Copies of one QIcon share a cache key, which compares icons without comparing pixels.
    const auto shownIcon = [&] {
        return beds.data(Qt::DecorationRole).value<QIcon>().cacheKey();
    };
    QCOMPARE(shownIcon(), view.imageList().icon(closedIcon + kOpenNotebookIconOffset).cacheKey());
    view.collapse(beds);
    QCOMPARE(shownIcon(), view.imageList().icon(closedIcon).cacheKey());
}

void MainWindowTest::applyPublicationSettings_data() {
    QTest::addColumn<PublicationSettings>("settings");
    QTest::addColumn<bool>("toolbar");
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<bool>("searchTab");
    QTest::addColumn<bool>("web");
    QTest::addColumn<bool>("email");
    QTest::addColumn<QString>("caption");

    PublicationSettings all = defaultPublicationSettings();
    all.BookTitle = QStringLiteral("Garden");
    QTest::newRow("everything allowed")
        << all << true << false << true << false << false << "Garden";

    // The value-initialized members also leave the title empty, which is why this row expects the
    // reader's own caption instead of a book title.
    PublicationSettings none; // what an old file without a settings block gives
    QTest::newRow("all zero") << none << false << true << false << false << false
                              << "Zorv zOvir Erivov";

    PublicationSettings noSearch = all;
    noSearch.AllowSearch = 0;
    QTest::newRow("no search") << noSearch << true << false << false << false << false << "Garden";

    PublicationSettings addresses = all;
    // Addresses are trimmed before they are judged: the web address counts in spite of its spaces,
    // while an e-mail address made only of spaces counts as none and keeps its button hidden.
    addresses.WebAddress = QStringLiteral("  www.example.com ");
    addresses.EmailAddress = QStringLiteral("   ");
    QTest::newRow("web address only")
        << addresses << true << false << true << true << false << "Garden";

    PublicationSettings hidden = all;
    hidden.ShowMainToolbar = 0;
    hidden.ShowNavigator = 0;
    hidden.EmailAddress = QStringLiteral("ann@example.com");
    QTest::newRow("toolbar and navigator hidden")
        << hidden << false << true << true << false << true << "Garden";
}

// Takes a book into a window that is already open, then checks each part its settings control.
// Each row starts from a fresh window, so no row inherits what another one hid.
void MainWindowTest::applyPublicationSettings() {
    QFETCH(PublicationSettings, settings);
    QFETCH(bool, toolbar);
    QFETCH(bool, collapsed);
    QFETCH(bool, searchTab);
    QFETCH(bool, web);
    QFETCH(bool, email);
    QFETCH(QString, caption);

    MainWindow mainWindow({QStringLiteral("/x/svreader"), {}});
    // A widget reports itself visible only when its window is shown as well, so without this the
    // toolbar check would fail even for books that allow the toolbar.
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QVERIFY(mainWindow.session().take(loadBytes(gardenWriter(settings).bytes())));

    QCOMPARE(mainWindow.actions().mainToolbar()->isVisible(), toolbar);
    QCOMPARE(partOf<WindowPlacement>(mainWindow).navigatorCollapsed(), collapsed);
    // The tab must be both hidden and disabled when search is not allowed; either state alone
    // would not satisfy the row.
    QCOMPARE(mainWindow.navigatorPane().isTabVisible(2), searchTab);
    QCOMPARE(mainWindow.navigatorPane().isTabEnabled(2), searchTab);
    QCOMPARE(mainWindow.actions().action(Command::WebButton)->isVisible(), web);
    QCOMPARE(mainWindow.actions().action(Command::EmailButton)->isVisible(), email);
    QCOMPARE(mainWindow.windowTitle(), caption);
    QCOMPARE(mainWindow.display().zoom(), 100);
}

// A book that allows the navigator must not force it open. The book's setting can collapse the
// pane, as the hidden-navigator row shows, but a pane the user has collapsed stays so.
void MainWindowTest::showNavigatorOneKeepsTheCollapsedPane() {
    MainWindow mainWindow({QStringLiteral("/x/svreader"), {}});
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    partOf<WindowPlacement>(mainWindow).setNavigatorCollapsed(true);
    QVERIFY(mainWindow.session().take(loadBytes(gardenWriter().bytes())));
    QVERIFY(partOf<WindowPlacement>(mainWindow).navigatorCollapsed());
    partOf<WindowPlacement>(mainWindow).setNavigatorCollapsed(false);
    // Expanding again must give back the designed width, so neither the collapse nor the load may
    // overwrite the remembered one.
    QCOMPARE(partOf<WindowPlacement>(mainWindow).navigatorWidth(),
             WindowPlacement::kDesignedPaneWidth);
}

void MainWindowTest::undecodableLogoIsReportedAndTheCaptionStillSet() {
    MainWindow mainWindow({QStringLiteral("/x/svreader"), {}});
    PublicationWriter w = gardenWriter();
    // Starts with the two letters that open a bitmap file but holds no picture behind them, so
    // decoding has to fail.
    w.setLogoPicture(QByteArray("BMnot a bitmap at all"));
    QString reported;
    // Has to come before take(), since the box is raised while the book is being taken in and
    // would otherwise wait for a user.
    sv::test::answerNextModal([&](QWidget* modal) {
        reported = modal->windowTitle();
        static_cast<QMessageBox*>(modal)->accept();
    });
    // A bad logo does not make the book fail: take() still returns true after the report.
    QVERIFY(mainWindow.session().take(loadBytes(w.bytes())));
    QCOMPARE(reported, QStringLiteral("svreader"));
    // A bad logo must not leave the caption of the reader or of the previous book.
    QCOMPARE(mainWindow.windowTitle(), QStringLiteral("Garden"));
}

// Follows the Open command from the dialog's setup to the loaded book. The runner stands in for
// the user and returns the chosen path, or nothing for a cancel.
void MainWindowTest::openDialogLoadsTheChosenFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Garden.svo"));
    QVERIFY(sv::test::writePublication(gardenWriter(), path));

    MainWindow mainWindow({QStringLiteral("/x/svreader"), {}});
    QString title;
    QStringList filters;
    partOf<FileCommands>(mainWindow)
        .setFileDialogRunner([&](QFileDialog& dialog) -> std::optional<QString> {
            title = dialog.windowTitle();
            filters = dialog.nameFilters();
            // A wrong default suffix is treated as a cancel, so the mistake shows up in the checks
            // below as a book that was not opened.
            if (dialog.defaultSuffix() != QStringLiteral("svp")) {
                return std::nullopt;
            }
            // value(1) is the second filter counted from zero, while filterIndex() counts from one
            // and so must report 2 afterwards.
            dialog.selectNameFilter(filters.value(1));
            return path;
        });
    mainWindow.actions().action(Command::Open)->trigger();
    QCOMPARE(title, QStringLiteral("Zorv zOvir Erivov - Open a file"));
    QCOMPARE(filters,
             QStringList({"Scrivolo Publication files (*.svp)", "Scrivolo files (*.svo)"}));
    QCOMPARE(mainWindow.session().currentFileName(), path);
    QCOMPARE(partOf<FileCommands>(mainWindow).filterIndex(), 2);
    // The folder of the chosen file becomes the dialog's next starting folder.
    QCOMPARE(partOf<FileCommands>(mainWindow).dialogFolder(), dir.path());
    QCOMPARE(mainWindow.windowTitle(), QStringLiteral("Garden"));
    QCOMPARE(mainWindow.actions().pageIndicator()->text(), QStringLiteral("2 of 3"));
    QVERIFY(mainWindow.session().publication() != nullptr);
    QCOMPARE(mainWindow.session().publication()->notes.size(), 4);
}

void MainWindowTest::cancelledOpenDialogChangesNothing() {
    MainWindow mainWindow({QStringLiteral("/x/svreader"), {}});
    bool asked = false;
    partOf<FileCommands>(mainWindow)
        .setFileDialogRunner([&](QFileDialog&) -> std::optional<QString> {
            asked = true;
            return std::nullopt;
        });
    mainWindow.actions().action(Command::Open)->trigger();
    // Proves that the command reached the dialog. Without it, the unchanged state below would also
    // pass if Open did nothing at all.
    QVERIFY(asked);
    QCOMPARE(mainWindow.session().currentFileName(), QStringLiteral("untitled.svp"));
    QCOMPARE(mainWindow.actions().pageIndicator()->text(), QStringLiteral("1 of 1"));
    QVERIFY(mainWindow.session().publication() == nullptr);
    QCOMPARE(partOf<FileCommands>(mainWindow).filterIndex(), 1);
}

// Opening is all or nothing: a file that breaks off in its last note must not replace any part of
// the shown book, although its first three notes could be read.
void MainWindowTest::failedOpenLeavesTheShownBookAsItWas() {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("Garden.svp"));
    QVERIFY(sv::test::writePublication(gardenWriter(), good));
    PublicationWriter other = gardenWriter();
    // The changed title tells the two books apart in the tree. If the broken file had leaked in,
    // the second top-level row would not read "Herbs".
    other.note(3).Title = QStringLiteral("Weeds");
    other.note(3).Content = QByteArray(400, 'c');
    const QByteArray whole = other.bytes();
    const QString cut = dir.filePath(QStringLiteral("Cut.svp"));
    QFile f(cut);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Cut inside the last note's content: three notes are whole.
    f.write(whole.left(whole.size() - 200));
    // Closed before the window opens it, so the buffered bytes are on disk and the file really
    // ends at the cut.
    f.close();

    MainWindow mainWindow({QStringLiteral("/x/MyBook"), {good}});
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QCOMPARE(mainWindow.windowTitle(), QStringLiteral("Garden"));
    // The selected note and page text are recorded before the failing open, to be compared with
    // the state after it.
    const int shown = mainWindow.navigator().currentNote();
    const QString page = mainWindow.display().pageArea()->pageView()->toPlainText();

    QString title;
    QString text;
    sv::test::answerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        QCOMPARE(box->icon(), QMessageBox::Critical);
        box->accept();
    });
    partOf<FileCommands>(mainWindow).setFileDialogRunner([&](QFileDialog&) {
        return std::optional(cut);
    });
    mainWindow.actions().action(Command::Open)->trigger();
    QCOMPARE(title, QStringLiteral("mybook"));
    QCOMPARE(text, QStringLiteral("Stream read error."));

    // Title, tree, page and indicator all still belong to the book shown before.
    QCOMPARE(mainWindow.windowTitle(), QStringLiteral("Garden"));
    QCOMPARE(mainWindow.session().currentFileName(), good);
    // Only top-level rows are counted: "Beds" with its two children hidden beneath it, and
    // "Herbs", which is therefore row 1.
    QCOMPARE(mainWindow.navigator().model()->rowCount(), 2);
    const QModelIndex herbs = mainWindow.navigator().model()->index(1, 0);
    QCOMPARE(herbs.data().toString(), QStringLiteral("Herbs"));
    QCOMPARE(mainWindow.navigator().currentNote(), shown);
    QCOMPARE(mainWindow.display().pageArea()->pageView()->toPlainText(), page);
    QCOMPARE(mainWindow.actions().pageIndicator()->text(), QStringLiteral("2 of 3"));
}

void MainWindowTest::failedFirstLoadLeavesTheWindowEmpty() {
    const QByteArray whole = gardenWriter().bytes();
    QTemporaryDir dir;
    const QString cut = dir.filePath(QStringLiteral("Cut.svp"));
    QFile f(cut);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(whole.left(whole.size() - 10));
    f.close();
    // The constructor itself loads the named file and reports the failure, so the answer has to be
    // ready before the window is built.
    sv::test::answerNextModal([](QWidget* modal) { static_cast<QMessageBox*>(modal)->accept(); });
    MainWindow mainWindow({QStringLiteral("/x/svreader"), {cut}});
    QVERIFY(mainWindow.session().publication() == nullptr);
    QCOMPARE(mainWindow.navigator().model()->rowCount(), 0);
    // The name of a file that failed to load is not kept, so the session still carries the
    // untitled name.
    QCOMPARE(mainWindow.session().currentFileName(), QStringLiteral("untitled.svp"));
}

// The program path given to the window is the file searched for an appended publication. Here a
// thousand filler bytes take the place of the program in front of it.
void MainWindowTest::loadsTheAppendedPublicationWhenNoFileIsNamed() {
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("Garden"));
    QFile f(book);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The marker differs in its last digit from the one that a saved book ends with, as checked in
    // the last test; a file with either marker must load.
    f.write(PublicationWriter::appendToExecutable(QByteArray(1000, 'x'), gardenWriter().bytes(),
                                                  0x3D6B222Du));
    f.close();
    MainWindow mainWindow({book, {}});
    QVERIFY(mainWindow.session().publication() != nullptr);
    QCOMPARE(mainWindow.session().publication()->notes.size(), 4);
    // An appended Publication does not become the current file.
    QCOMPARE(mainWindow.session().currentFileName(), QStringLiteral("untitled.svp"));
    QCOMPARE(mainWindow.actions().pageIndicator()->text(), QStringLiteral("2 of 3"));
}

// Naming a file settles the source. The program file does carry a book, so a reader that fell back
// to it would have a publication here and fail the check.
void MainWindowTest::namedFileThatFailsDoesNotFallBackToTheAppendedOne() {
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("Garden"));
    QFile f(book);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(PublicationWriter::appendToExecutable(QByteArray(100, 'x'), gardenWriter().bytes(),
                                                  0x3D6B222Eu));
    f.close();
    const QString junk = dir.filePath(QStringLiteral("junk.svp"));
    QFile j(junk);
    QVERIFY(j.open(QIODevice::WriteOnly));
    j.write(QByteArray(100, 'j'));
    j.close();
    MainWindow mainWindow({book, {junk}});
    QVERIFY(mainWindow.session().publication() == nullptr);
    QCOMPARE(mainWindow.session().currentFileName(), QStringLiteral("untitled.svp"));
}

void MainWindowTest::searchSwitchActsOnceShown_data() {
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<bool>("searchTab");
    QTest::newRow("search") << QStringList{"-search", "red roses"} << true;
    // Only the first switch that has a value is acted on: "-goto 12" comes first, so "-search cat"
    // is ignored and the Contents tab stays in front.
    QTest::newRow("an earlier switch with a value wins")
        << QStringList{"book.svp", "-goto", "12", "-search", "cat"} << false;
    QTest::newRow("switch without a value") << QStringList{"book.svp", "-search"} << false;
    QTest::newRow("switches are case-sensitive") << QStringList{"-SEARCH", "cat"} << false;
}

void MainWindowTest::searchSwitchActsOnceShown() {
    QFETCH(QStringList, params);
    QFETCH(bool, searchTab);
    MainWindow mainWindow({QStringLiteral("/x/svreader"), params});
    QCOMPARE(mainWindow.navigatorPane().currentIndex(), 0); // not before the window is shown
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QCoreApplication::processEvents(); // runs the queued call made by the show
    // Index 2 is the Search tab and index 0 the Contents tab, as fixed by the first test.
    QCOMPARE(mainWindow.navigatorPane().currentIndex(), searchTab ? 2 : 0);
}

// Plays a second start handing its parameters to a running reader: the text is stored first and
// handOff() then reads it. The window is not shown and no events are run here, so the tab must
// have changed when the call returns.
void MainWindowTest::handOffActsOnTheStoredSwitchesOnly() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Garden.svp"));
    QVERIFY(sv::test::writePublication(gardenWriter(), path));
    MainWindow mainWindow({QStringLiteral("/x/svreader"), {}});

    // Word 0 of the hand-off value is never a switch.
    writeLastParams(QStringLiteral("-search cat "));
    mainWindow.handOff();
    QCOMPARE(mainWindow.navigatorPane().currentIndex(), 0);

    // A file named in a hand-off is not opened; a quoted value arrives whole.
    writeLastParams(path + QStringLiteral(" -search \"red roses\" "));
    mainWindow.handOff();
    QCOMPARE(mainWindow.navigatorPane().currentIndex(), 2);
    QVERIFY(mainWindow.session().publication() == nullptr);
    QCOMPARE(mainWindow.session().currentFileName(), QStringLiteral("untitled.svp"));
}

// The command is offered because of the switch, but no publication file is open that could be
// appended, so it must stop before asking for a file name.
void MainWindowTest::saveAsExeNeedsAPublicationFile() {
    MainWindow mainWindow({QStringLiteral(SVREADER_BINARY), {QStringLiteral("-canexe")}});
    bool asked = false;
    partOf<FileCommands>(mainWindow)
        .setFileDialogRunner([&](QFileDialog&) -> std::optional<QString> {
            asked = true;
            return std::nullopt;
        });
    mainWindow.actions().action(Command::SaveAsExe)->trigger();
    QVERIFY(!asked);
}

// Covers the whole path of a saved book: the command writes program and publication into one file,
// the layout is checked byte by byte at its end, and the result is run as a program that must find
// its own book.
void MainWindowTest::savedBookStartsAndOpensItsPublication() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Garden.svp"));
    QVERIFY(sv::test::writePublication(gardenWriter(), path));
    MainWindow mainWindow({QStringLiteral(SVREADER_BINARY), {path, QStringLiteral("-canexe")}});
    QCOMPARE(mainWindow.session().currentFileName(), path);

    QString proposed;
    const QString output = dir.filePath(QStringLiteral("out/Garden"));
    // The subfolder must exist before saving, since the runner returns a path inside it and a file
    // cannot be created in a folder that is not there.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
    partOf<FileCommands>(mainWindow)
        .setFileDialogRunner([&](QFileDialog& dialog) -> std::optional<QString> {
            proposed = QFileInfo(dialog.selectedFiles().value(0)).fileName();
            return output;
        });
    mainWindow.actions().action(Command::SaveAsExe)->trigger();
    // The proposed name is the publication's name without its suffix, so "Garden.svp" becomes
    // "Garden".
    QCOMPARE(proposed, QStringLiteral("Garden"));

    QFile exe(QStringLiteral(SVREADER_BINARY));
    QFile pub(path);
    QFile book(output);
    QVERIFY(book.open(QIODevice::ReadOnly));
    const QByteArray bytes = book.readAll();
    // Eight bytes follow the two files: the program's size, then the marker, four bytes each with
    // the lowest byte first. A program of 1,000,000 bytes and a book of 2,000 give 1,002,008
    // bytes, with the size stored at 1,002,000 and the marker at 1,002,004.
    QCOMPARE(bytes.size(), exe.size() + pub.size() + 8);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + bytes.size() - 8), qint32(exe.size()));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + bytes.size() - 4), 0x3D6B222Eu);
    QVERIFY(QFileInfo(output).isExecutable());

    QProcess process;
    process.setProcessEnvironment(sv::test::isolatedEnvironment());
    // Started without parameters, so the book reported below can come only from the program file
    // itself.
    process.start(output, {});
    QVERIFY(process.waitForStarted());
    QString seen;
    // The result is kept instead of being checked at once, because a failed check returns from the
    // function and would skip the kill below. The reader has a window and does not end by itself
    // after loading.
    const bool loaded =
        sv::test::waitForOutput(process, QStringLiteral("loaded 4 notes of Garden"), seen, 20000);
    process.kill();
    process.waitForFinished();
    QVERIFY2(loaded, qPrintable(seen));
}

// Runs this class as one group of tests and returns the number of failures, so a main function
// elsewhere can call it and add up the results of several groups.
int runMainWindowTest(int argc, char** argv) {
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
