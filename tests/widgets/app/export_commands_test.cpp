/*
 * Exports small books from a running reader and checks which files appear and what the user is
 * told. Most tests go through the Export action with a chooser set in place of the dialog, and
 * exportTo adds a reporter and waits for the end signal. Locked notes, a book that forbids
 * printing and a book replaced during the choice are the cases where something has to stay
 * unwritten. The dialog itself is tested alone, without a reader.
 */
#include "app/widgets/export_commands.h"

#include "app/reader_session.h"
#include "app/widgets/export_dialog.h"
#include "app/widgets/reader_actions.h"
#include "app_widgets_test_support.h"
#include "view_fixtures.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace sv;
using namespace sv::test;

class ExportCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { stopAnsweringModals(); }
    void exportsWhatTheUserMayReadOffTheGuiThread();
    void aBookThatForbidsPrintingOffersNoExport();
    void dialogTargetFollowsTheFormatUntilEdited();
    void aBookReplacedWhileTheDialogIsOpenIsNotExported();

private:
    struct Run {
        // Stays Failed when the export does not start or does not end in time, so a test cannot
        // take either for success.
        ExportStatus status = ExportStatus::Failed;
        QString report;
    };
    // Triggers the Export action with a chooser that answers at once with the given format and
    // target, then waits for the end. The reporter's last text is kept in the result, also when
    // nothing was started.
    Run exportTo(ViewReader& r, ExportFormat format, const QString& target);
};

ExportCommandsTest::Run ExportCommandsTest::exportTo(ViewReader& r, ExportFormat format,
                                                     const QString& target) {
    auto* commands = r.mainWindow.findChild<ExportCommands*>();
    Run run;
    commands->setChooser([format, target](const QString&) { return ExportChoice{format, target}; });
    commands->setReporter([&run](MessageKind, const QString& text) { run.report = text; });
    // The spy has to exist before the trigger, or an export that ends at once would go unnoticed.
    QSignalSpy finished(commands, &ExportCommands::exportFinished);
    r.mainWindow.actions().action(Command::Export)->trigger();
    if (!commands->running() && finished.isEmpty()) {
        return run; // it did not start; the report says why
    }
    // wait() only counts signals that arrive while it runs, so one that has already come must be
    // looked for first. The limit is 30 seconds.
    if (finished.isEmpty() && !finished.wait(30000)) {
        return run;
    }
    run.status = finished.front().front().value<ExportStatus>();
    return run;
}

void ExportCommandsTest::exportsWhatTheUserMayReadOffTheGuiThread() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    auto* commands = r.mainWindow.findChild<ExportCommands*>();
    QVERIFY(commands != nullptr);
    const ReaderActions& actions = r.mainWindow.actions();
    QVERIFY(
        actions.menu(CommandPlace::FileMenu)->actions().contains(actions.action(Command::Export)));
    QVERIFY(r.mainWindow.actions()
                .menu(CommandPlace::PagePopup)
                ->actions()
                .contains(r.mainWindow.actions().action(Command::PopupExport)));
    QVERIFY(r.mainWindow.actions().action(Command::Export)->isEnabled());

    const QString closed = r.dir.filePath(QStringLiteral("closed"));
    Run run = exportTo(r, ExportFormat::Html, closed);
    QCOMPARE(run.status, ExportStatus::Done);
    QVERIFY(QFileInfo::exists(closed + QStringLiteral("/index.html")));
    // The page files are numbered from one while note indexes start at zero: a note at index 3
    // would be n4.html.
    const QString locked = QStringLiteral("/n%1.html").arg(r.indexOf(LockedPage) + 1);
    QVERIFY(!QFileInfo::exists(closed + locked));
    QVERIFY2(run.report.contains(QStringLiteral("Locked notes left out")), qPrintable(run.report));

    // Once the user has opened the locked note, it goes out too.
    const NoteRecord& record =
        r.mainWindow.session().publication()->notes.recordAt(r.indexOf(LockedPage));
    // The callback supplies the note's key in place of a question to the user. The unlocking is
    // held by the session, so the same command now exports more.
    QVERIFY(r.mainWindow.session().noteLock().unlockNote(
        &record, false, [](const QString&) { return std::optional<QByteArray>("key"); }, {}));
    const QString opened = r.dir.filePath(QStringLiteral("opened.epub"));
    run = exportTo(r, ExportFormat::Epub, opened);
    QCOMPARE(run.status, ExportStatus::Done);
    QVERIFY(QFileInfo(opened).size() > 0);
    QVERIFY2(!run.report.contains(QStringLiteral("left out")), qPrintable(run.report));
}

void ExportCommandsTest::aBookThatForbidsPrintingOffersNoExport() {
    ViewReader r(viewBookWriter([](PublicationSettings& s) { s.AllowPrinting = 0; }));
    QVERIFY(r.showActive());
    QVERIFY(!r.mainWindow.actions().action(Command::Export)->isEnabled());
    QVERIFY(!r.mainWindow.actions().action(Command::PopupExport)->isVisible());
    // Even when asked another way, nothing is written and the user hears why.
    r.mainWindow.actions().action(Command::Export)->setEnabled(true);
    const QString target = r.dir.filePath(QStringLiteral("forbidden.epub"));
    const Run run = exportTo(r, ExportFormat::Epub, target);
    QCOMPARE(run.report, kExportNotAllowedMessage);
    QVERIFY(!QFileInfo::exists(target));
}

void ExportCommandsTest::dialogTargetFollowsTheFormatUntilEdited() {
    // The target starts as the book's path with its suffix changed, "Gull Rock.svp" to "Gull
    // Rock.epub"; for HTML the ending is "-html" instead.
    ExportDialog dialog(QStringLiteral("/books/Gull Rock.svp"));
    QCOMPARE(dialog.target(), QStringLiteral("/books/Gull Rock.epub"));
    dialog.formatBox()->setCurrentIndex(1);
    QCOMPARE(dialog.format(), ExportFormat::Html);
    QCOMPARE(dialog.target(), QStringLiteral("/books/Gull Rock-html"));
    // Typed as key strokes, the "2" counts as the user's own edit. From then on a change of format
    // leaves the target alone.
    QTest::keyClicks(dialog.targetEdit(), QStringLiteral("2"));
    dialog.formatBox()->setCurrentIndex(2);
    QCOMPARE(dialog.format(), ExportFormat::Markdown);
    QCOMPARE(dialog.target(), QStringLiteral("/books/Gull Rock-html2"));
}

void ExportCommandsTest::aBookReplacedWhileTheDialogIsOpenIsNotExported() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    auto* commands = r.mainWindow.findChild<ExportCommands*>();
    const QString target = r.dir.filePath(QStringLiteral("replaced.epub"));
    commands->setChooser([&r, target](const QString& path) {
        r.mainWindow.session().openFile(path); // the book is opened again meanwhile
        // The choice itself is valid, so the replaced book is the only reason left for not
        // exporting.
        return ExportChoice{ExportFormat::Epub, target};
    });
    r.mainWindow.actions().action(Command::Export)->trigger();
    QVERIFY(!commands->running());
    // Nothing was started: once every worker is idle and every posted event handled, still
    // no file.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!QFileInfo::exists(target));
}

int runExportCommandsTest(int argc, char** argv) {
    ExportCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "export_commands_test.moc"
