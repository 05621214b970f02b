#include "app/widgets/page_printer.h"

#include "app/widgets/page_place.h"
#include "app/widgets/reader_actions.h"
#include "richtext/render/page_print.h"
#include "richtext/widgets/page_controls.h"
#include "richtext/widgets/page_view.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextCursor>

namespace sv {

namespace {

// Without an installed printer the reader prints into a PDF file in the home folder.
void preferPdfWithoutPrinters(QPrinter& printer) {
    if (!QPrinterInfo::availablePrinters().isEmpty() || !printer.outputFileName().isEmpty()) {
        return;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::home().filePath(kPrintDocumentTitle + QStringLiteral(".pdf")));
}

} // namespace

PagePrinter::PagePrinter(ReaderActions& actions, const PagePlace& place, PageView& view,
                         QWidget& window)
    : QObject(&window), m_window(window), m_place(place), m_view(view),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    actions.onTriggered(Command::PrintCurrentPage, this, &PagePrinter::printFocusedPage);
    actions.onTriggered(Command::PrinterSetup, this, &PagePrinter::printerSetup);
}

void PagePrinter::printFocusedPage() {
    if (m_place.focusedPageShows()) {
        printShownPage();
    }
}

PagePrinter::~PagePrinter() = default;

void PagePrinter::printShownPage() {
    const PageDocument* page = m_view.page();
    if (page == nullptr) {
        return;
    }
    const quint64 generation = m_view.pageGeneration();
    QPrinter& printer = *m_printer;
    preferPdfWithoutPrinters(printer);
    const int pages = printedPageCount(*page, printer);
    const QTextCursor selection = m_view.textCursor();
    const bool hasSelection = m_view.selectionAllowed() && selection.hasSelection();

    QPrintDialog dialog(&printer, &m_window);
    dialog.setMinMax(1, pages);
    printer.setFromTo(1, pages);
    printer.setPrintRange(QPrinter::AllPages);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Another page may have come while the dialog was open (a later reader's hand-off,
    // auto-scroll), also one at the freed page's address.
    if (dialog.exec() != QDialog::Accepted || m_view.pageGeneration() != generation) {
        return;
    }
    printer.setDocName(kPrintDocumentTitle);
    PrintRequest request;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        request.fromPage = printer.fromPage();
        request.toPage = printer.toPage();
        break;
    case QPrinter::Selection:
        if (hasSelection) {
            request.characters = {selection.selectionStart(), selection.selectionEnd()};
        }
        break;
    default:
        break;
    }
    // A printer that makes its own copies gets one of each page and the count.
    if (!printer.supportsMultipleCopies()) {
        request.copies = printer.copyCount();
        request.collate = printer.collateCopies();
    }
    // Controls print as they look on the screen: a text box with its text, a check box
    // with its mark.
    PageControls* controls = m_view.controls();
    request.drawControl = [controls](QPainter& painter, const QRectF& box, int position) {
        return controls->paintControl(painter, box, position);
    };
    printPage(*page, printer, request);
}

void PagePrinter::printerSetup() {
    preferPdfWithoutPrinters(*m_printer);
    QPageSetupDialog dialog(m_printer.get(), &m_window);
    dialog.exec();
}

} // namespace sv
