#include "app/widgets/main_window.h"

#include "app/reader_settings.h"
#include "app/widgets/instance_guard.h"
#include "app_widgets_test_support.h"
#include "display/widgets/navigator_view.h"
#include "display/widgets/page_area.h"
#include "support/publication_writer.h"

#include <QAction>
#include <QBuffer>
#include <QFileDialog>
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

namespace {

PublicationWriter gardenWriter(std::optional<PublicationSettings> settings = std::nullopt) {
    PublicationWriter w(40);
    if (!settings) {
        settings = defaultPublicationSettings();
        settings->BookTitle = QStringLiteral("Garden");
    }
    w.setSettings(settings);
    const int book = w.addNote(QStringLiteral("Beds"));
    w.note(book).NoteKind = NoteKind_Notebook;
    w.addNote(QStringLiteral("Roses"), book);
    w.addNote(QStringLiteral("Tulips"), book);
    w.addNote(QStringLiteral("Herbs"));
    w.setStartNoteId(3); // "Tulips", the second page
    return w;
}

LoadResult loadBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return sv::loadPublication(buffer);
}

QStringList actionTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* a : actions) {
        if (!a->isSeparator()) {
            texts << a->text();
        }
    }
    return texts;
}

} // namespace

class MainReaderFormTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { sv::test::stopAnsweringModals(); }
    void createsTheWindowAsDesigned();
    void canExeSwitchShowsSaveAsExe();
    void settingsRoundTrip();
    void maximizedWindowKeepsItsRestoredSize();
    void firstStartUsesTheDesignedPlacement();
    void applyPublicationSettings_data();
    void applyPublicationSettings();
    void showNavigatorOneKeepsTheCollapsedPane();
    void undecodableLogoStopsTheRemainingSteps();
    void openDialogLoadsTheChosenFile();
    void cancelledOpenDialogChangesNothing();
    void truncatedPublicationIsReportedAndKeepsItsNotes();
    void loadsTheAppendedPublicationWhenNoFileIsNamed();
    void namedFileThatFailsDoesNotFallBackToTheAppendedOne();
    void ownSwitchesActOnceShown_data();
    void ownSwitchesActOnceShown();
    void handOffActsOnTheStoredSwitchesOnly();
    void saveAsExeNeedsAPublicationFile();
    void savedBookStartsAndOpensItsPublication();
};

void MainReaderFormTest::createsTheWindowAsDesigned() {
    MainWindow form({QStringLiteral("/opt/books/MyBook"), {}});
    QCOMPARE(form.applicationTitle(), QStringLiteral("mybook"));
    QCOMPARE(form.windowTitle(), QStringLiteral("MyBook")); // until shown
    QCOMPARE(form.currentFileName(), QStringLiteral("untitled.svp"));
    QCOMPARE(form.zoomPercentage(), 100);
    QCOMPARE(form.themeColorValue(), 16115414);
    QVERIFY(form.minimumWidth() == 480 && form.minimumHeight() == 312);

    QCOMPARE(actionTexts(form.menuBar()->actions()), QStringList({"&File", "&Help"}));
    const QList<QAction*> file = form.menuBar()->actions().at(0)->menu()->actions();
    QCOMPARE(actionTexts(file), QStringList({"&Open an Existing File...", "E&xit"}));
    QCOMPARE(file.at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(actionTexts(form.menuBar()->actions().at(1)->menu()->actions()),
             QStringList({"Customer &Support E-mail", "Web Site"}));
    QCOMPARE(form.mainToolbar()->windowTitle(), QStringLiteral("Main Toolbar"));
    QCOMPARE(actionTexts(form.pagePopupMenu()->actions()),
             QStringList({"Open a file...", "Save as an EXE...", "Close and Exit the Reader"}));
    QVERIFY(!form.saveAsExeAction()->isVisible());

    QCOMPARE(form.navigatorTabs()->count(), 3);
    QCOMPARE(form.navigatorTabs()->tabText(0), QStringLiteral("&Contents"));
    QCOMPARE(form.navigatorTabs()->tabText(1), QStringLiteral("&Bookmarks"));
    QCOMPARE(form.navigatorTabs()->tabText(2), QStringLiteral("&Search"));
    QCOMPARE(form.navigatorTabs()->widget(0), static_cast<QWidget*>(form.navigator()));
    QCOMPARE(form.pageArea()->panel(PageArea::Panel::RVE)->objectName(),
             QStringLiteral("PanelRVE"));
    QCOMPARE(form.pageIndicator()->text(), QStringLiteral("1 of 1"));

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Zorv zOvir Erivov"));
    QVERIFY(!form.navigatorCollapsed());
    QCOMPARE(form.palette().color(QPalette::Window), QColor(214, 230, 245));
}

void MainReaderFormTest::canExeSwitchShowsSaveAsExe() {
    MainWindow exact({QStringLiteral("/x/svreader"), {QStringLiteral("-canexe")}});
    QVERIFY(exact.saveAsExeAction()->isVisible());
    MainWindow capitals({QStringLiteral("/x/svreader"), {QStringLiteral("-CANEXE")}});
    QVERIFY(!capitals.saveAsExeAction()->isVisible());
}

void MainReaderFormTest::settingsRoundTrip() {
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
    QVERIFY(saveReaderSettings(in, QStringLiteral("RoundTrip")));
    {
        MainWindow form({QStringLiteral("/x/RoundTrip"), {}});
        QCOMPARE(form.currentFileName(), QStringLiteral("/books/Garden.svp"));
        QCOMPARE(form.openDialogFolder(), QStringLiteral("/books"));
        QCOMPARE(form.openFilterIndex(), 2);
        QCOMPARE(form.themeColorValue(), 0x00FF00);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.pos(), QPoint(40, 30));
        QCOMPARE(form.size(), QSize(700, 500));
        QVERIFY(form.navigatorCollapsed());
        QCOMPARE(form.navigatorWidth(), 150);
        QCOMPARE(form.palette().color(QPalette::Window), QColor(0, 255, 0));
        form.close();
    }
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
    SnappingWindow::setThemeColor(MainWindow::kDefaultThemeColor);
}

void MainReaderFormTest::maximizedWindowKeepsItsRestoredSize() {
    ReaderSettings in;
    in.maximized = false;
    in.left = 60;
    in.top = 50;
    in.width = 640;
    in.height = 420;
    QVERIFY(saveReaderSettings(in, QStringLiteral("Maximized")));
    {
        MainWindow form({QStringLiteral("/x/Maximized"), {}});
        form.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(form.isMaximized());
        form.close();
    }
    const ReaderSettings out = loadReaderSettings(QStringLiteral("Maximized"));
    QCOMPARE(out.maximized, std::optional<bool>(true));
    QCOMPARE(out.width, std::optional<qint32>(640));
    QCOMPARE(out.height, std::optional<qint32>(420));

    MainWindow again({QStringLiteral("/x/Maximized"), {}});
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTRY_VERIFY(again.isMaximized());
    again.showNormal();
    QTRY_COMPARE(again.size(), QSize(640, 420));
}

void MainReaderFormTest::firstStartUsesTheDesignedPlacement() {
    MainWindow form({QStringLiteral("/x/FirstStart"), {}});
    QCOMPARE(form.size(), QSize(538, 372));
    QVERIFY(!form.navigatorCollapsed());
    QCOMPARE(form.navigatorWidth(), MainWindow::kDesignedPaneWidth);
    QCOMPARE(form.themeColorValue(), 16115414);
    QCOMPARE(form.currentFileName(), QStringLiteral("untitled.svp"));
}

void MainReaderFormTest::applyPublicationSettings_data() {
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

    PublicationSettings none; // what an old file without a settings block gives
    QTest::newRow("all zero") << none << false << true << false << false << false
                              << "Zorv zOvir Erivov";

    PublicationSettings noSearch = all;
    noSearch.AllowSearch = 0;
    QTest::newRow("no search") << noSearch << true << false << false << false << false << "Garden";

    PublicationSettings addresses = all;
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

void MainReaderFormTest::applyPublicationSettings() {
    QFETCH(PublicationSettings, settings);
    QFETCH(bool, toolbar);
    QFETCH(bool, collapsed);
    QFETCH(bool, searchTab);
    QFETCH(bool, web);
    QFETCH(bool, email);
    QFETCH(QString, caption);

    MainWindow form({QStringLiteral("/x/svreader"), {}});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.loadPublication(loadBytes(gardenWriter(settings).bytes())));
    form.applyPublicationSettings();

    QCOMPARE(form.mainToolbar()->isVisible(), toolbar);
    QCOMPARE(form.navigatorCollapsed(), collapsed);
    QCOMPARE(form.navigatorTabs()->isTabVisible(2), searchTab);
    QCOMPARE(form.navigatorTabs()->isTabEnabled(2), searchTab);
    QCOMPARE(form.webButton()->isVisible(), web);
    QCOMPARE(form.emailButton()->isVisible(), email);
    QCOMPARE(form.windowTitle(), caption);

    const CommandStates& c = form.commandStates();
    QCOMPARE(c.zoomEnabled, settings.AllowZoom == 1);
    QCOMPARE(c.printingVisible, settings.AllowPrinting == 1);
    QCOMPARE(c.bookmarksVisible, settings.AllowBookmarks == 1);
    QCOMPARE(c.selectionAllowed, settings.AllowSelection == 1);
    QCOMPARE(c.navigatorToggleVisible, settings.AllowNavigatorToggle == 1);
    QCOMPARE(form.zoomPercentage(), 100);
}

void MainReaderFormTest::showNavigatorOneKeepsTheCollapsedPane() {
    MainWindow form({QStringLiteral("/x/svreader"), {}});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.setNavigatorCollapsed(true);
    QVERIFY(form.loadPublication(loadBytes(gardenWriter().bytes())));
    form.applyPublicationSettings();
    QVERIFY(form.navigatorCollapsed());
    form.setNavigatorCollapsed(false);
    QCOMPARE(form.navigatorWidth(), MainWindow::kDesignedPaneWidth);
}

void MainReaderFormTest::undecodableLogoStopsTheRemainingSteps() {
    MainWindow form({QStringLiteral("/x/svreader"), {}});
    PublicationWriter w = gardenWriter();
    w.setLogoPicture(QByteArray("BMnot a bitmap at all"));
    QVERIFY(form.loadPublication(loadBytes(w.bytes())));
    QString reported;
    sv::test::answerNextModal([&](QWidget* modal) {
        reported = modal->windowTitle();
        static_cast<QMessageBox*>(modal)->accept();
    });
    form.applyPublicationSettings();
    QCOMPARE(reported, QStringLiteral("svreader"));
    // The caption is the last step and was skipped.
    QCOMPARE(form.windowTitle(), QStringLiteral("svreader"));
}

void MainReaderFormTest::openDialogLoadsTheChosenFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Garden.svo"));
    QVERIFY(sv::test::writePublication(gardenWriter(), path));

    MainWindow form({QStringLiteral("/x/svreader"), {}});
    QString title;
    QStringList filters;
    form.setFileDialogRunner([&](QFileDialog& dialog) -> std::optional<QString> {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        if (dialog.defaultSuffix() != QStringLiteral("svp")) {
            return std::nullopt;
        }
        dialog.selectNameFilter(filters.value(1));
        return path;
    });
    form.openPublicationCommand();
    QCOMPARE(title, QStringLiteral("Zorv zOvir Erivov - Open a file"));
    QCOMPARE(filters,
             QStringList({"Scrivolo Publication files (*.svp)", "Scrivolo files (*.svo)"}));
    QCOMPARE(form.currentFileName(), path);
    QCOMPARE(form.openFilterIndex(), 2);
    QCOMPARE(form.openDialogFolder(), dir.path());
    QCOMPARE(form.windowTitle(), QStringLiteral("Garden"));
    QCOMPARE(form.pageIndicator()->text(), QStringLiteral("2 of 3"));
    QVERIFY(form.publication().has_value());
    QCOMPARE(form.publication()->notes.size(), 4);
}

void MainReaderFormTest::cancelledOpenDialogChangesNothing() {
    MainWindow form({QStringLiteral("/x/svreader"), {}});
    bool asked = false;
    form.setFileDialogRunner([&](QFileDialog&) -> std::optional<QString> {
        asked = true;
        return std::nullopt;
    });
    form.openPublicationCommand();
    QVERIFY(asked);
    QCOMPARE(form.currentFileName(), QStringLiteral("untitled.svp"));
    QCOMPARE(form.pageIndicator()->text(), QStringLiteral("1 of 1"));
    QVERIFY(!form.publication().has_value());
    QCOMPARE(form.openFilterIndex(), 1);
}

void MainReaderFormTest::truncatedPublicationIsReportedAndKeepsItsNotes() {
    PublicationWriter writer = gardenWriter();
    writer.note(3).Content = QByteArray(400, 'c');
    const QByteArray whole = writer.bytes();
    MainWindow form({QStringLiteral("/x/MyBook"), {}});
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
    // Cut inside the last note's content: three notes are whole.
    QVERIFY(!form.loadPublication(loadBytes(whole.left(whole.size() - 200))));
    QCOMPARE(title, QStringLiteral("mybook"));
    QCOMPARE(text, QStringLiteral("Stream read error."));
    // The window keeps the notes the loader read before the error.
    const LoadResult partial = loadBytes(whole.left(whole.size() - 200));
    QVERIFY(partial.publication && partial.publication->notes.size() >= 3);
    QVERIFY(form.publication().has_value());
    QCOMPARE(form.publication()->notes.size(), partial.publication->notes.size());
    // The window still takes the next load.
    QVERIFY(form.loadPublication(loadBytes(whole)));
    QCOMPARE(form.publication()->notes.size(), 4);
}

void MainReaderFormTest::loadsTheAppendedPublicationWhenNoFileIsNamed() {
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("Garden"));
    QFile f(book);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(PublicationWriter::appendToExecutable(QByteArray(1000, 'x'), gardenWriter().bytes(),
                                                  0x3D6B222Du));
    f.close();
    MainWindow form({book, {}});
    QVERIFY(form.publication().has_value());
    QCOMPARE(form.publication()->notes.size(), 4);
    // An appended Publication does not become the current file.
    QCOMPARE(form.currentFileName(), QStringLiteral("untitled.svp"));
    QCOMPARE(form.pageIndicator()->text(), QStringLiteral("2 of 3"));
}

void MainReaderFormTest::namedFileThatFailsDoesNotFallBackToTheAppendedOne() {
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
    MainWindow form({book, {junk}});
    QVERIFY(!form.publication().has_value());
    QCOMPARE(form.currentFileName(), QStringLiteral("untitled.svp"));
}

void MainReaderFormTest::ownSwitchesActOnceShown_data() {
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("search");
    QTest::newRow("goto") << QStringList{"book.svp", "-goto", "12"} << "scrivolo://go.12"
                          << "";
    QTest::newRow("first switch with a value wins")
        << QStringList{"book.svp", "-goto", "12", "-search", "cat"} << "scrivolo://go.12"
        << "";
    QTest::newRow("id") << QStringList{"-id", "7"} << "scrivolo://id.7"
                        << "";
    QTest::newRow("search") << QStringList{"-search", "red roses"} << ""
                            << "red roses";
    QTest::newRow("switch without a value") << QStringList{"book.svp", "-goto"} << ""
                                            << "";
    QTest::newRow("switches are case-sensitive") << QStringList{"-GOTO", "12"} << ""
                                                 << "";
}

void MainReaderFormTest::ownSwitchesActOnceShown() {
    QFETCH(QStringList, params);
    QFETCH(QString, link);
    QFETCH(QString, search);
    MainWindow form({QStringLiteral("/x/svreader"), params});
    QVERIFY(form.lastLinkRequest().isEmpty()); // not before the window is shown
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (link.isEmpty() && search.isEmpty()) {
        QCoreApplication::processEvents(); // runs the queued call made by the show
        QCOMPARE(form.lastLinkRequest(), link);
        QCOMPARE(form.lastSearchRequest(), search);
        return;
    }
    QTRY_COMPARE(form.lastLinkRequest(), link);
    QTRY_COMPARE(form.lastSearchRequest(), search);
    if (!search.isEmpty()) {
        QCOMPARE(form.navigatorTabs()->currentIndex(), 2);
    }
}

void MainReaderFormTest::handOffActsOnTheStoredSwitchesOnly() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Garden.svp"));
    QVERIFY(sv::test::writePublication(gardenWriter(), path));
    MainWindow form({QStringLiteral("/x/svreader"), {}});

    // Word 0 of the hand-off value is never a switch.
    writeLastParams(QStringLiteral("-goto 12 "));
    form.handOff();
    QVERIFY(form.lastLinkRequest().isEmpty());

    // A file named in a hand-off is not opened; a quoted value arrives whole.
    writeLastParams(path + QStringLiteral(" -search \"red roses\" "));
    form.handOff();
    QCOMPARE(form.lastSearchRequest(), QStringLiteral("red roses"));
    QCOMPARE(form.navigatorTabs()->currentIndex(), 2);
    QVERIFY(!form.publication().has_value());
    QCOMPARE(form.currentFileName(), QStringLiteral("untitled.svp"));
}

void MainReaderFormTest::saveAsExeNeedsAPublicationFile() {
    MainWindow form({QStringLiteral(SVREADER_BINARY), {QStringLiteral("-canexe")}});
    bool asked = false;
    form.setFileDialogRunner([&](QFileDialog&) -> std::optional<QString> {
        asked = true;
        return std::nullopt;
    });
    form.saveAsExeCommand();
    QVERIFY(!asked);
}

void MainReaderFormTest::savedBookStartsAndOpensItsPublication() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Garden.svp"));
    QVERIFY(sv::test::writePublication(gardenWriter(), path));
    MainWindow form({QStringLiteral(SVREADER_BINARY), {path, QStringLiteral("-canexe")}});
    QCOMPARE(form.currentFileName(), path);

    QString proposed;
    const QString output = dir.filePath(QStringLiteral("out/Garden"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
    form.setFileDialogRunner([&](QFileDialog& dialog) -> std::optional<QString> {
        proposed = QFileInfo(dialog.selectedFiles().value(0)).fileName();
        return output;
    });
    form.saveAsExeCommand();
    QCOMPARE(proposed, QStringLiteral("Garden"));

    QFile exe(QStringLiteral(SVREADER_BINARY));
    QFile pub(path);
    QFile book(output);
    QVERIFY(book.open(QIODevice::ReadOnly));
    const QByteArray bytes = book.readAll();
    QCOMPARE(bytes.size(), exe.size() + pub.size() + 8);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + bytes.size() - 8), qint32(exe.size()));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + bytes.size() - 4), 0x3D6B222Eu);
    QVERIFY(QFileInfo(output).isExecutable());

    QProcess process;
    process.setProcessEnvironment(sv::test::isolatedEnvironment());
    process.start(output, {});
    QVERIFY(process.waitForStarted());
    QString seen;
    const bool loaded =
        sv::test::waitForOutput(process, QStringLiteral("loaded 4 notes of Garden"), seen, 20000);
    process.kill();
    process.waitForFinished();
    QVERIFY2(loaded, qPrintable(seen));
}

int runMainReaderFormTest(int argc, char** argv) {
    MainReaderFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
