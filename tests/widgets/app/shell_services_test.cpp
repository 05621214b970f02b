/*
 * Exercises the reader's contacts with the desktop: windows that snap to screen edges, the message
 * box, the hint delay, links and files passed to other programs, and the per-user file type. QTest
 * calls the private slots by name; a slot ending in _data fills a table, and its namesake then
 * runs once per row and fetches the cells with QFETCH. Outside effects are caught in temporary
 * folders and in hooks that record their arguments, so nothing is really opened or registered.
 * Where a call blocks in a modal loop, the answer has to be registered before the call.
 */
#include "app/widgets/external_link.h"
#include "app/widgets/file_association.h"
#include "app/widgets/hint_timing.h"
#include "app/widgets/reader_message_box.h"
#include "app/widgets/snapping_window.h"
#include "app_widgets_test_support.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace sv;

class ShellServicesTest : public QObject {
    Q_OBJECT
private slots:
    void snapsEdgesToTheWorkArea_data();
    void snapsEdgesToTheWorkArea();
    void messageBoxShowsItsKind_data();
    void messageBoxShowsItsKind();
    void helpButtonStartsTheProgramOnlyWhenItExists();
    void hintsAppearAfter50Milliseconds();
    void showReaderMessageReturnsWhenOkIsPressed();
    void messageBoxGoesWithTheWindowThatOwnsIt();
    void errorReportAddsAFullStop_data();
    void errorReportAddsAFullStop();
    void externalLinksGoToTheDesktop_data();
    void externalLinksGoToTheDesktop();
    void localFilesThatFailAreReported_data();
    void localFilesThatFailAreReported();
    void registersTheFileTypePerUser();
    void desktopExecLineQuotesThePath_data();
    void desktopExecLineQuotesThePath();
    void registrationFailureIsQuiet();
};

// The window touches the right edge at x = 1000 - 200 = 800 and the bottom edge at y = 700 - 100 =
// 600, which is where the larger expected values come from.
void ShellServicesTest::snapsEdgesToTheWorkArea_data() {
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QPoint>("expected");
    // A 200 x 100 window on a 1000 x 700 work area at the origin.
    QTest::newRow("left edge 7 px in snaps") << QPoint(7, 300) << QPoint(0, 300);
    QTest::newRow("left edge 7 px out snaps") << QPoint(-7, 300) << QPoint(0, 300);
    // The snap distance of 8 passed below is exclusive: a gap of 7 px closes, a gap of 8 px is
    // left alone. The row at 792 pins the same limit on the right side.
    QTest::newRow("left edge 8 px in stays") << QPoint(8, 300) << QPoint(8, 300);
    QTest::newRow("top edge snaps") << QPoint(300, 5) << QPoint(300, 0);
    // 793 + 200 = 993 is 7 short of 1000; in the next row 1007 is 7 beyond. Both sides of an edge
    // must pull alike.
    QTest::newRow("right edge 7 px short snaps") << QPoint(793, 300) << QPoint(800, 300);
    QTest::newRow("right edge 7 px over snaps") << QPoint(807, 300) << QPoint(800, 300);
    QTest::newRow("right edge 8 px short stays") << QPoint(792, 300) << QPoint(792, 300);
    QTest::newRow("bottom edge snaps") << QPoint(300, 603) << QPoint(300, 600);
    // The axes are decided independently, so one move can correct both: -3 becomes 0 and 604
    // becomes 600.
    QTest::newRow("corner snaps both") << QPoint(-3, 604) << QPoint(0, 600);
    QTest::newRow("middle stays") << QPoint(400, 300) << QPoint(400, 300);
}

void ShellServicesTest::snapsEdgesToTheWorkArea() {
    QFETCH(QPoint, pos);
    QFETCH(QPoint, expected);
    QCOMPARE(snapToWorkArea(pos, QSize(200, 100), QRect(0, 0, 1000, 700), 8), expected);
    // A work area that does not start at the origin (a panel on the left) moves the edges.
    QCOMPARE(snapToWorkArea(pos + QPoint(50, 0), QSize(200, 100), QRect(50, 0, 1000, 700), 8),
             expected + QPoint(50, 0));
}

void ShellServicesTest::messageBoxShowsItsKind_data() {
    // The kind travels as a plain int and is cast to MessageKind in the test, so the rows also pin
    // the numeric order of the enumerators. Reordering them would give a box the wrong title and
    // colour.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QColor>("color");
    QTest::newRow("warning") << 0 << "zOvir Erivov 4.5 - Warning"
                             << "Warning" << QColor(255, 0, 0);
    QTest::newRow("error") << 1 << "zOvir Erivov 4.5 - Error"
                           << "Error" << QColor(255, 128, 0);
    QTest::newRow("information") << 2 << "zOvir Erivov 4.5 - Information"
                                 << "Information" << QColor(47, 175, 29);
    QTest::newRow("confirmation") << 3 << "zOvir Erivov 4.5 - Confirmation"
                                  << "Confirmation" << QColor(73, 141, 216);
}

void ShellServicesTest::messageBoxShowsItsKind() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, heading);
    QFETCH(QColor, color);
    // The accented letters show that the text reaches the label unchanged. The program path names
    // nothing, which must not keep the box from being built.
    ReaderMessageBox box(MessageKind(kind), QStringLiteral("Ünïcode text"), {},
                         QStringLiteral("/nonexistent"));
    QCOMPARE(box.windowTitle(), title);
    QCOMPARE(box.heading()->text(), heading);
    // The colour is read from the palette, so the box has to set it through the WindowText role of
    // the heading label.
    QCOMPARE(box.heading()->palette().color(QPalette::WindowText), color);
    QCOMPARE(box.messageLabel()->text(), QStringLiteral("Ünïcode text"));
    QCOMPARE(box.okButton()->text(), QStringLiteral("&OK"));
    // Position and size are fixed pixel values. A change to the box's layout has to be matched
    // here.
    QCOMPARE(box.okButton()->x(), 305);
    QCOMPARE(box.size(), QSize(393, 216));
    QVERIFY(!box.picture()->pixmap().isNull());
}

void ShellServicesTest::hintsAppearAfter50Milliseconds() {
    applyHintTiming(*qApp);
    applyHintTiming(*qApp); // once is enough
    // This is the check of the 50 ms itself. The help event sent further down skips the wake-up
    // timer and so says nothing about the delay.
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 50);
    QWidget button;
    button.setToolTip(QStringLiteral("A hint"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Stands for a mouse resting on the widget. QHelpEvent needs the same point twice, in widget
    // and in screen coordinates, as the tip is placed by the latter.
    QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), button.mapToGlobal(QPoint(2, 2)));
    QVERIFY(QApplication::sendEvent(&button, &ask));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("A hint"));
    // The tip is shared by the whole application; left open, it would still be visible in the
    // tests that follow.
    QToolTip::hideText();
}

void ShellServicesTest::helpButtonStartsTheProgramOnlyWhenItExists() {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("doHelp"));
    const QString asked = dir.filePath(QStringLiteral("asked"));
    // This box is built while the program file does not exist yet. The Help button is offered all
    // the same, because there is a topic; what is missing shows only on the click.
    ReaderMessageBox without(MessageKind::Error, QStringLiteral("x"), QStringLiteral("topic"),
                             program);
    QVERIFY(!without.helpButton()->isHidden());
    QCOMPARE(without.helpButton()->text(), QStringLiteral("&Help"));
    without.helpButton()->click(); // nothing to start: nothing happens

    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script writes its first argument to the file "asked". The file therefore proves both
    // that the program ran and which topic it was given.
    file.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n").arg(asked).toUtf8());
    file.close();
    // Without the execute bit the system would refuse to start the script. The file is closed
    // first, so that its text is on disk and no writer holds it when it is run.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ReaderMessageBox with(MessageKind::Error, QStringLiteral("x"), QStringLiteral("topic"),
                          program);
    with.helpButton()->click();
    // Gives an empty array as long as the file is not there, which lets the comparison below
    // simply be repeated until the other process has written its answer.
    auto written = [&asked] {
        QFile answer(asked);
        return answer.open(QIODevice::ReadOnly) ? answer.readAll() : QByteArray();
    };
    // echo adds the line break to the topic. The shell creates the file before echo fills it, so
    // an empty read in between is normal and is tried again.
    QTRY_COMPARE(written(), QByteArray("topic\n"));
}

void ShellServicesTest::showReaderMessageReturnsWhenOkIsPressed() {
    QString seenTitle;
    QString seenText;
    // Has to come before showReaderMessage, which does not return until the box is closed. The
    // callback runs inside that call and fills the two strings compared afterwards.
    sv::test::answerNextModal([&](QWidget* modal) {
        seenTitle = modal->windowTitle();
        // The label is looked up by its object name, so "MessageLabel" is a name the box has to
        // keep.
        seenText = modal->findChild<QLabel*>(QStringLiteral("MessageLabel"))->text();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    // True stands for a box ended with OK; the next test gets false when the box disappears
    // without an answer.
    QVERIFY(showReaderMessage(MessageKind::Information, QStringLiteral("Done")));
    QCOMPARE(seenTitle, QStringLiteral("zOvir Erivov 4.5 - Information"));
    QCOMPARE(seenText, QStringLiteral("Done"));
}

// The box belongs to the active window, which may go while the box is open: an
// annotation's note window goes with its page when a later reader's hand-off turns it.
void ShellServicesTest::messageBoxGoesWithTheWindowThatOwnsIt() {
    // Created on the heap because deleteLater destroys it during the test; a local variable would
    // be destroyed a second time at the end of the scope.
    auto* owner = new QWidget;
    owner->show();
    owner->activateWindow();
    // The box takes the active window as its parent, so the owner must really be active before the
    // message is shown.
    QVERIFY(QTest::qWaitForWindowActive(owner));
    // QPointer turns null when the widget is destroyed, so it can still be asked after the raw
    // pointer has become invalid.
    const QPointer<QWidget> watched = owner;
    sv::test::answerNextModal([owner](QWidget* modal) {
        QCOMPARE(modal->parentWidget(), owner);
        owner->deleteLater(); // within the box's loop, once the watcher has let go of it
    });
    // The deletion takes the box, a child of the owner, with it. The call must notice this and
    // return false without touching the destroyed box.
    QVERIFY(!showReaderMessage(MessageKind::Warning, QStringLiteral("Gone")));
    QVERIFY(watched.isNull());
}

void ShellServicesTest::errorReportAddsAFullStop_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letter at the end") << "Stream read error"
                                       << "Stream read error.";
    QTest::newRow("full stop kept") << "Done."
                                    << "Done.";
    // The rows fit a comparison of the last character with the full stop by character code: ")" is
    // 41 and "." is 46, so nothing is added, while "?" is 63 and gets a stop. Text that already
    // ends in a stop compares equal and stays as it is.
    QTest::newRow("closing bracket sorts before the stop") << "(x)"
                                                           << "(x)";
    QTest::newRow("question mark sorts after") << "Why?"
                                               << "Why?.";
    QTest::newRow("empty") << ""
                           << "";
}

void ShellServicesTest::errorReportAddsAFullStop() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(errorReportText(text), expected);
}

void ShellServicesTest::externalLinksGoToTheDesktop_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened");
    QTest::newRow("www without scheme gets http") << "www.example.com/a"
                                                  << "http://www.example.com/a";
    // QUrl puts the scheme in lower case when it parses, which is why the expected text differs
    // from the input.
    QTest::newRow("https kept") << "HTTPS://example.com/"
                                << "https://example.com/";
    QTest::newRow("bare e-mail gets mailto") << "ann@example.com"
                                             << "mailto:ann@example.com";
    QTest::newRow("mailto kept") << "MAILTO:ann@example.com"
                                 << "mailto:ann@example.com";
    // An empty expected value means that no URL at all may reach the opening hook.
    QTest::newRow("blank does nothing") << "   "
                                        << "";
}

void ShellServicesTest::externalLinksGoToTheDesktop() {
    QFETCH(QString, text);
    QFETCH(QString, opened);
    QStringList urls;
    int reports = 0;
    ExternalLinkHooks hooks{[&](const QUrl& u) {
                                urls << u.toString();
                                return false; // web failures are never reported
                            },
                            [&](MessageKind, const QString&) {
                                ++reports;
                            }};
    openExternalLink(text, hooks);
    // Comparing whole lists also catches a link that is opened twice.
    QCOMPARE(urls, opened.isEmpty() ? QStringList() : QStringList{opened});
    QCOMPARE(reports, 0);
}

void ShellServicesTest::localFilesThatFailAreReported_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("create");
    // What the opening hook answers, as if the desktop had accepted or refused the file.
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("error"); // empty: nothing reported
    QTest::newRow("existing file opens") << "book.txt" << true << true << "";
    // The hook would answer true here, so the report has to come from the missing file and not
    // from a failed opening. The next row differs only in that the folder is missing too, which
    // has its own message.
    QTest::newRow("missing file") << "gone.txt" << false << true
                                  << "The specified file was not found.";
    QTest::newRow("missing folder")
        << "nowhere/gone.txt" << false << true << "The specified path was not found.";
    QTest::newRow("no application") << "book.xyz" << true << false
                                    << "There is no application associated with the given "
                                       "filename extension.";
}

void ShellServicesTest::localFilesThatFailAreReported() {
    QFETCH(QString, relative);
    QFETCH(bool, create);
    QFETCH(bool, opens);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(relative);
    // The file stays empty, since its existence is what counts. It is closed at the end of the
    // block, before the link is opened.
    if (create) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QList<QUrl> urls;
    QStringList reports;
    ExternalLinkHooks hooks{[&](const QUrl& u) {
                                urls << u;
                                return opens;
                            },
                            [&](MessageKind kind, const QString& text) {
                                QCOMPARE(kind, MessageKind::Error);
                                reports << text;
                            }};
    // The "file:///" prefix is dropped and the rest is the local path.
    openExternalLink(QStringLiteral("FILE://") + path, hooks);
    // For files that do not exist the test leaves open whether the hook is asked; the report alone
    // is checked.
    if (create) {
        QCOMPARE(urls, QList<QUrl>{QUrl::fromLocalFile(path)});
    }
    // A report is the path, a CR LF pair and the reason, and there is exactly one of them.
    QCOMPARE(reports, error.isEmpty() ? QStringList() : QStringList{path + "\r\n" + error});
}

void ShellServicesTest::registersTheFileTypePerUser() {
    QTemporaryDir data;
    const FileAssociation a{".svp", "svp", "Scrivolo Publication", 0, "/opt/books/Garden"};
    // The data folder is passed in, so the test writes below its temporary folder and leaves the
    // account's own associations alone.
    QVERIFY(registerFileAssociation(a, data.path(), false));

    QFile package(data.filePath(QStringLiteral("mime/packages/svp.xml")));
    QVERIFY(package.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(package.readAll());
    QVERIFY(xml.contains(QStringLiteral("<mime-type type=\"application/x-svp\">")));
    QVERIFY(xml.contains(QStringLiteral("<glob pattern=\"*.svp\"/>")));
    QVERIFY(xml.contains(QStringLiteral("<comment>Scrivolo Publication</comment>")));

    // The expected name is the program's file name in lower case, Garden to garden, followed by
    // the type.
    QFile entry(data.filePath(QStringLiteral("applications/garden-svp.desktop")));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString desktop = QString::fromUtf8(entry.readAll());
    // The line breaks at both ends make this a match of the whole line, so extra arguments or a
    // longer key would fail.
    QVERIFY(desktop.contains(QStringLiteral("\nExec=\"/opt/books/Garden\" %f\n")));
    QVERIFY(desktop.contains(QStringLiteral("\nMimeType=application/x-svp;\n")));
}

void ShellServicesTest::desktopExecLineQuotesThePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("line");
    QTest::newRow("blank") << "/opt/my books/Garden"
                           << "\"/opt/my books/Garden\" %f";
    // Two layers of escaping meet here. Inside the quotes a dollar sign, backtick, double quote or
    // backslash gets a backslash, and the desktop file's string rules then double each backslash.
    // A dollar sign thus ends up behind two backslashes, and a single backslash becomes four; the
    // C++ literals double them once more.
    QTest::newRow("dollar and backtick") << "/opt/$HOME`id`"
                                         << "\"/opt/\\\\$HOME\\\\`id\\\\`\" %f";
    QTest::newRow("double quote") << "/opt/a\"b"
                                  << "\"/opt/a\\\\\"b\" %f";
    QTest::newRow("backslash") << "/opt/a\\b"
                               << "\"/opt/a\\\\\\\\b\" %f";
    // A percent sign begins a field code such as %f in an Exec line, so one that belongs to the
    // path is written twice.
    QTest::newRow("percent") << "/opt/100%f"
                             << "\"/opt/100%%f\" %f";
    // The break is written as a backslash and an n, so the value stays on one line and the rest of
    // the path cannot become a key of its own.
    QTest::newRow("line break") << "/opt/a\nExec=evil"
                                << "\"/opt/a\\nExec=evil\" %f";
}

void ShellServicesTest::desktopExecLineQuotesThePath() {
    QFETCH(QString, path);
    QFETCH(QString, line);
    QCOMPARE(desktopExecLine(path), line);
}

void ShellServicesTest::registrationFailureIsQuiet() {
    QTemporaryDir dir;
    // A file where the data folder should be: nothing can be created under it.
    const QString blocker = dir.filePath(QStringLiteral("data"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const FileAssociation a{".svp", "svp", "Scrivolo Publication", 0, "/opt/books/Garden"};
    // The return value is the sign of failure. No answer to a modal box is registered, so a
    // message box here would hold up the run.
    QVERIFY(!registerFileAssociation(a, blocker, true));
}

// qExec returns 0 when no test failed. The class has Q_OBJECT in a .cpp file, so its moc output
// must be included after the class, as is done below.
int runShellServicesTest(int argc, char** argv) {
    ShellServicesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "shell_services_test.moc"
