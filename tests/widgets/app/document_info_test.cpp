/*
 * Opens the reader's document information window in three ways, by Ctrl+I, by a command's action
 * and by a click on the logo, and checks the texts it shows. The window is modal, so each test
 * first arms readDocumentInformation, which copies the texts into a Shown and closes the window,
 * and only then opens it. The texts are compared by position, in the order of kLabels.
 */
#include "app/reader_session.h"
#include "app/widgets/document_info_dialog.h"
#include "app/widgets/reader_actions.h"
#include "app_widgets_test_support.h"
#include "view_fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace sv;
using namespace sv::test;

namespace {

struct Shown {
    QString caption;
    QStringList fields;
};

// The order matters, because the tests pick fields by index. Entries 0 to 2 describe the book and
// 3 to 8 the shown note, so index 6 is the number of words.
const QStringList kLabels = {"Title of eBook",
                             "Author",
                             "Copyright",
                             "Name of current note",
                             "Size of current note",
                             "Number of paragraphs/lines",
                             "Number of words",
                             "Number of characters",
                             "Number of hyperlinks"};

// Answers the next document information window with "&Close", keeping what it showed.
void readDocumentInformation(Shown& shown) {
    answerNextModal([&shown](QWidget* modal) {
        auto* dialog = qobject_cast<DocumentInfoDialog*>(modal);
        // A failed check here leaves only the lambda, before the close button is clicked; the
        // calling test still goes on to its own comparisons.
        QVERIFY(dialog != nullptr);
        shown.caption = dialog->windowTitle();
        for (const QString& label : kLabels) {
            QLineEdit* field = dialog->field(label);
            QVERIFY2(field != nullptr, qPrintable(label));
            shown.fields << field->text();
        }
        dialog->closeButton()->click();
    });
}

} // namespace

class DocumentInfoTest : public QObject {
    Q_OBJECT
private slots:
    // Numbers formatted with the default locale then read the same whatever the machine's
    // settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { stopAnsweringModals(); }
    void showsTheBookAndTheCountsOfTheShownPage();
    void noteThatIsNotAPageHasNoCounts();
    void logoActionThreeOpensIt();
};

void DocumentInfoTest::showsTheBookAndTheCountsOfTheShownPage() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    const qsizetype stored =
        r.mainWindow.session().publication()->notes.recordAt(r.indexOf(CountedPage)).Content.size();
    Shown shown;
    readDocumentInformation(shown);
    QTest::keyClick(&r.mainWindow, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(shown.caption, QStringLiteral("Scrivolo eBook"));
    const QString size = noteSizeText(stored);
    QCOMPARE(shown.fields, QStringList({"Viewed", "A. Writer", "Public domain", "Counted", size,
                                        "2", "5", "29", "1"}));
}

void DocumentInfoTest::noteThatIsNotAPageHasNoCounts() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    r.focus(PlainBoard); // the counted page was shown before it
    Shown shown;
    readDocumentInformation(shown);
    r.mainWindow.actions().action(Command::DocumentInformationButton)->trigger();
    // mid(3) skips the three book fields. The zeros show that nothing is left over from the
    // counted page, whose counts were 2, 5, 29 and 1.
    QCOMPARE(shown.fields.mid(3), QStringList({"Board", "0 bytes", "0", "0", "0", "0"}));
}

void DocumentInfoTest::logoActionThreeOpensIt() {
    ViewReader r(viewBookWriter(
        [](PublicationSettings& s) { s.LogoAction = qint32(LogoAction::DocumentInformation); }));
    QVERIFY(r.showActive());
    QCOMPARE(r.mainWindow.actions().logoPicture()->toolTip(), QStringLiteral("About..."));
    Shown shown;
    readDocumentInformation(shown);
    QTest::mouseClick(r.mainWindow.actions().logoPicture(), Qt::LeftButton);
    QCOMPARE(shown.caption, QStringLiteral("Scrivolo eBook"));
    // value() gives an empty string when the list is too short, so an unanswered window fails the
    // comparison instead of stopping the program.
    QCOMPARE(shown.fields.value(6), QStringLiteral("5"));
}

int runDocumentInfoTest(int argc, char** argv) {
    DocumentInfoTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "app/command_states.h"
#include "document_info_test.moc"
