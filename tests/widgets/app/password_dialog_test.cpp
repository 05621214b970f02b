/*
 * Drives the password form as a user would, mostly through the blocking calls that open it. An
 * answer registered beforehand runs while the form is open, inspects it, types and presses a key
 * or button, and the test then checks what the call returned. Facts seen inside the answer reach
 * the test through local variables captured by reference. One test uses a form directly, without
 * running it as a dialog.
 */
#include "app/widgets/password_dialog.h"

#include "app_widgets_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <optional>

using namespace sv;

namespace {

// Returns null for a foreign dialog or a null pointer, so callers check the result before using
// it. A failing QVERIFY inside an answer leaves only that lambda; the failure is recorded, but the
// test function goes on.
PasswordDialog* asForm(QWidget* modal) {
    auto* form = qobject_cast<PasswordDialog*>(modal);
    if (form == nullptr && modal != nullptr) {
        modal->close(); // not ours: close it so that the test fails instead of hanging
    }
    return form;
}

} // namespace

class PasswordDialogTest : public QObject {
    Q_OBJECT
private slots:
    void showsItsTextsAndHidesThePrompt();
    void keysDecide_data();
    void keysDecide();
    void takingTheTextEmptiesTheBox();
};

void PasswordDialogTest::showsItsTextsAndHidesThePrompt() {
    // A prompt that opened nothing would also return no value; this flag tells that case from a
    // real cancel.
    bool seen = false;
    sv::test::answerNextModal([&](QWidget* modal) {
        PasswordDialog* form = asForm(modal);
        QVERIFY(form != nullptr);
        seen = true;
        QCOMPARE(form->windowTitle(), QStringLiteral("Zorv zOvir Erivov - Password"));
        QCOMPARE(
            form->messageLabel()->text(),
            QStringLiteral("Please enter the required password to access this Note/Notebook."));
        QCOMPARE(form->passwordLabel()->text(), QStringLiteral("Enter the password"));
        QCOMPARE(form->promptLabel()->text(), QStringLiteral("Enter the password:"));
        QVERIFY(!form->promptLabel()->isVisible());
        QVERIFY(form->messageLabel()->isVisible());
        QVERIFY(!form->picture()->pixmap().isNull());
        QCOMPARE(form->okButton()->text(), QStringLiteral("&OK"));
        QCOMPARE(form->cancelButton()->text(), QStringLiteral("&Cancel"));
        QCOMPARE(form->passwordEdit()->maxLength(), 100);
        QVERIFY(form->passwordEdit()->text().isEmpty());
        QCOMPARE(form->passwordEdit()->echoMode(), QLineEdit::Password);
        // Equal minimum and maximum sizes mean that the user cannot resize the form.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(form->frameGeometry().center(), form->screen()->availableGeometry().center());
        QCOMPARE(form->focusWidget(), form->passwordEdit());
        form->cancelButton()->click();
    });
    const PasswordPrompt prompt = passwordPromptFromDialog();
    QVERIFY(!prompt(QStringLiteral("Zorv zOvir Erivov - Password")).has_value());
    QVERIFY(seen);
}

// Qt Test calls this first and then runs keysDecide once per row. Values must follow the order and
// types of the columns, which is why the key enums are cast to int. `shown` is what the box
// displays after typing, `value` the bytes left in the caller's variable.
void PasswordDialogTest::keysDecide_data() {
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("focusOnCancel");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("value");
    const QString hundredAndTwenty(120, QLatin1Char('x'));
    QTest::newRow("Enter in the box accepts the text")
        << true << "Secret" << false << int(Qt::Key_Return) << "******" << true
        << QByteArray("Secret");
    QTest::newRow("keypad Enter accepts")
        << true << "a b" << false << int(Qt::Key_Enter) << "***" << true << QByteArray("a b");
    QTest::newRow("Enter with the focus on Cancel still accepts")
        << true << "pw" << true << int(Qt::Key_Return) << "**" << true << QByteArray("pw");
    QTest::newRow("unmasked box shows the text")
        << false << "Open" << false << int(Qt::Key_Return) << "Open" << true << QByteArray("Open");
    // Of 120 typed characters the box takes 100, hence 100 asterisks and 100 bytes.
    QTest::newRow("the box stops at 100 characters")
        << true << hundredAndTwenty << false << int(Qt::Key_Return) << QString(100, '*') << true
        << QByteArray(100, 'x');
    // Five characters become five bytes: é is expected as E9 and € as 80, as in Windows-1252.
    // UTF-8 would need two and three bytes for them.
    QTest::newRow("the value is in the system code page")
        << false << QStringLiteral("caf\u00e9\u20ac") << false << int(Qt::Key_Return)
        << QStringLiteral("caf\u00e9\u20ac") << true << QByteArray("caf\xe9\x80");
    // Nine asterisks: three for the "old" already in the box and six for "Secret". The caller
    // still gets "old" back.
    QTest::newRow("Escape cancels and keeps the value")
        << true << "Secret" << false << int(Qt::Key_Escape) << "*********" << false
        << QByteArray("old");
}

void PasswordDialogTest::keysDecide() {
    QFETCH(bool, masked);
    QFETCH(QString, typed);
    QFETCH(bool, focusOnCancel);
    QFETCH(int, key);
    QFETCH(QString, shown);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, value);
    // The Escape row starts from "old", which the box shows, to see that a cancel leaves the
    // value alone; the others start empty, as every caller does.
    QByteArray result = accepted ? QByteArray() : QByteArray("old");
    QString caption;
    sv::test::answerNextModal([&](QWidget* modal) {
        PasswordDialog* form = asForm(modal);
        QVERIFY(form != nullptr);
        caption = form->windowTitle();
        QLineEdit* edit = form->passwordEdit();
        // Moving the cursor to the end also drops any selection, so typing adds to the starting
        // text instead of replacing it.
        edit->setCursorPosition(edit->text().size());
        for (const QChar c : typed) {
            // keyClicks knows ASCII only.
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        // displayText() gives the mask characters where text() would give the typed ones.
        QCOMPARE(edit->displayText(), shown);
        QWidget* target = edit;
        // Enter goes to the Cancel button itself here, and the row still expects the form to be
        // accepted.
        if (focusOnCancel) {
            form->cancelButton()->setFocus();
            target = form->cancelButton();
        }
        QTest::keyClick(target, Qt::Key(key));
    });
    // Blocks until the answer above has closed the form. `result` carries the starting text in and
    // the entered bytes out.
    QCOMPARE(
        askPassword(result, QStringLiteral("Title"), QStringLiteral("Enter the password:"), masked),
        accepted);
    QCOMPARE(caption, QStringLiteral("Title"));
    QCOMPARE(result, value);
}

void PasswordDialogTest::takingTheTextEmptiesTheBox() {
    PasswordDialog form;
    // Qt restricts undo in masked boxes by itself, so the undo checks below mean something only
    // with normal echo.
    form.passwordEdit()->setEchoMode(QLineEdit::Normal);
    QTest::keyClicks(form.passwordEdit(), QStringLiteral("abc"));
    QCOMPARE(form.takeText(), QStringLiteral("abc"));
    QVERIFY(form.passwordEdit()->text().isEmpty());
    // Nothing to bring the text back with.
    QVERIFY(!form.passwordEdit()->isUndoAvailable());
    // Tries the shortcut as well, since a user would reach for the undo history that way.
    QTest::keyClick(form.passwordEdit(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(form.passwordEdit()->text().isEmpty());
}

int runPasswordDialogTest(int argc, char** argv) {
    PasswordDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "password_dialog_test.moc"
