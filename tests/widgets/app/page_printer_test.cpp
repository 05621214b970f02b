/*
 * Prints from a real reader window into PDF files and judges the outcome by the pages found in the
 * written file. The print dialog runs its own event loop inside the command that opens it, so each
 * test registers its answer first and triggers the command second. The answer reads or changes the
 * dialog and the printer, and the test checks the file once the trigger returns. The printer
 * belongs to the window's PagePrinter, so output format and file name set on it beforehand are the
 * ones the command uses.
 */
#include "app/widgets/page_printer.h"

#include "app/reader_session.h"
#include "app/widgets/reader_actions.h"
#include "app_widgets_test_support.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "richtext/widgets/page_view.h"
#include "support/window_parts.h"
#include "view_fixtures.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>

using namespace sv;
using namespace sv::test;

namespace {

// Counts page objects in the raw bytes. Latin-1 maps each byte to one character, so binary streams
// in the file cannot upset the conversion. A file that cannot be opened gives -1, which no
// expected count equals.
int pdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // The lookahead leaves out "/Type /Pages", the node of the page tree, which would otherwise
    // add to the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

// Accepts the next print dialog after `adjust` has set it up; says whether the dialog
// offered printing the selection.
void acceptPrintDialog(
    bool& offeredSelection, std::function<void(QPrinter&)> adjust = [](QPrinter&) {}) {
    // `adjust` is captured by value because the answer runs after this function has returned;
    // `offeredSelection` is a reference, so the caller's variable must live until the dialog is
    // answered.
    answerNextModal([&offeredSelection, adjust](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        QVERIFY(dialog != nullptr);
        offeredSelection = dialog->testOption(QAbstractPrintDialog::PrintSelection);
        QCOMPARE(dialog->printer()->fromPage(), 1);
        // `adjust` comes after accept(), so its range and copy count are the last settings written
        // to the printer before the waiting print command resumes.
        dialog->accept();
        adjust(*dialog->printer());
    });
}

} // namespace

class PagePrinterTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { stopAnsweringModals(); }
    void twentyPagePageGoesIntoATwentyPagePdf();
    void selectionIsOfferedOnlyWhenTextIsSelected();
    void noteThatIsNotAPageDoesNotPrint();
    void pageReplacedWhileTheDialogIsOpenIsNotPrinted();
};

void PagePrinterTest::twentyPagePageGoesIntoATwentyPagePdf() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    r.focus(LongPage);
    const QString pdf = r.dir.filePath(QStringLiteral("long.pdf"));
    QPrinter& printer = partOf<PagePrinter>(r.mainWindow).printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Starts as true so that the later check for false also proves that the dialog was answered.
    bool offered = true;
    acceptPrintDialog(offered);
    QTest::keyClick(&r.mainWindow, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(pdfPageCount(pdf), 20);
    QVERIFY(!offered);
    QCOMPARE(printer.docName(), QStringLiteral("eBook printing"));
    QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(20, 20, 20, 20));

    // Pages 3 to 5, two collated copies.
    acceptPrintDialog(offered, [](QPrinter& p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(3, 5);
        p.setCopyCount(2);
    });
    r.mainWindow.actions().action(Command::PrintCurrentPageButton)->trigger();
    // Three pages (3, 4 and 5) times two copies make 6. The second print replaces the first file,
    // so the earlier 20 pages do not count.
    QCOMPARE(pdfPageCount(pdf), 6);
}

void PagePrinterTest::selectionIsOfferedOnlyWhenTextIsSelected() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    r.focus(LongPage);
    PageView* view = r.mainWindow.display().pageArea()->pageView();
    QTextCursor cursor(view->document());
    cursor.setPosition(0);
    // KeepAnchor leaves the anchor at 0 while the position moves three blocks on, which makes the
    // stretch between them the selection.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 3); // pages 1 and 2
    view->setTextCursor(cursor);
    const QString pdf = r.dir.filePath(QStringLiteral("selection.pdf"));
    QPrinter& printer = partOf<PagePrinter>(r.mainWindow).printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    bool offered = false;
    acceptPrintDialog(offered, [](QPrinter& p) { p.setPrintRange(QPrinter::Selection); });
    r.mainWindow.actions().action(Command::PrintCurrentPage)->trigger();
    QVERIFY(offered);
    // The selection, not nothing and not the whole page.
    QCOMPARE(pdfPageCount(pdf), 2);
}

void PagePrinterTest::noteThatIsNotAPageDoesNotPrint() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    r.focus(PlainBoard);
    bool asked = false;
    // The answer closes an unexpected dialog, so a failure shows up in `asked` instead of blocking
    // the run.
    QObject* watcher = answerNextModal([&asked](QWidget* modal) {
        asked = true;
        modal->close();
    });
    r.mainWindow.actions().action(Command::PrintCurrentPage)->trigger();
    // A print dialog would have run, and been answered, inside the trigger.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(!asked);
    // No dialog used up this answer, so it is removed by hand.
    delete watcher;
}

void PagePrinterTest::pageReplacedWhileTheDialogIsOpenIsNotPrinted() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    r.focus(LongPage);
    const QString pdf = r.dir.filePath(QStringLiteral("replaced.pdf"));
    QPrinter& printer = partOf<PagePrinter>(r.mainWindow).printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Shown again (as a zoom step or a later reader's link does), the page is a new one,
    // which the allocator readily puts where the old one was.
    answerNextModal([&r](QWidget* modal) {
        // The page is replaced while the print command still waits for its dialog. Accepting
        // afterwards must write no file, even if the new page has the old one's address.
        r.mainWindow.actions().action(Command::IncreaseFontSize)->trigger();
        static_cast<QDialog*>(modal)->accept();
    });
    r.mainWindow.actions().action(Command::PrintCurrentPage)->trigger();
    QVERIFY(!QFile::exists(pdf));
}

// The result is 0 only if the tests passed.
int runPagePrinterTest(int argc, char** argv) {
    PagePrinterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "page_printer_test.moc"
