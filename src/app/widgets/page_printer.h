#pragma once

// Printing the shown page: the print dialog with the page's pages as its range (and the
// selection, offered only while text is selected), margins of 20 mm, the document title
// "eBook printing", copies and collation. Where no printer is installed the dialog prints
// to a PDF file. The printer chosen in "P&rinter Setup" is kept for the next print.
// Nothing is reported when the dialog is cancelled. GUI thread only.

#include <QObject>

#include <memory>

class QPrinter;
class QWidget;

namespace sv {

class PagePlace;
class PageView;
class ReaderActions;

inline const QString kPrintDocumentTitle = QStringLiteral("eBook printing");

class PagePrinter : public QObject {
    Q_OBJECT
public:
    // Carries out the print commands of `actions` for the page `place` says is in sight.
    PagePrinter(ReaderActions& actions, const PagePlace& place, PageView& view, QWidget& window);
    ~PagePrinter() override;

    // The printer the dialogs start from (tests set a PDF file here).
    QPrinter& printer() { return *m_printer; }

    // Prints the focused page when it is in sight; nothing otherwise.
    void printFocusedPage();
    // Prints the page the view shows; the caller makes sure it is the focused page.
    void printShownPage();
    void printerSetup();

private:
    QWidget& m_window;
    const PagePlace& m_place;
    PageView& m_view;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace sv
