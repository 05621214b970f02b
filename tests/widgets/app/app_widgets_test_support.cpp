/*
 * Helpers shared by the widget tests: the environment for reader processes, answers to modal
 * dialogs, and waiting for a process's output. A modal blocks the test in a nested event loop, so
 * its watcher has to be started before the action that opens it; the watcher's timer then fires
 * inside that loop. Watchers are children of qApp and share an object name, by which
 * stopAnsweringModals finds those still waiting.
 */
#include "app_widgets_test_support.h"

#include "app/widgets/reader_message_box.h"
#include "support/publication_writer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace sv::test {

QString isolatedHome() {
    return qEnvironmentVariable("HOME");
}

QProcessEnvironment isolatedEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("sv.app*.info=true"));
    return env;
}

QObject* answerNextModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(qApp);
    timer->setObjectName(QStringLiteral("modalWatcher"));
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        // Nothing to answer yet: the timer looks again 20 ms later.
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        // Stopped before the answer runs, since an event loop inside the answer could otherwise
        // fire this timer again.
        timer->stop();
        timer->deleteLater();
        answer(modal);
        // An answer that did not close the modal would block the test for good: close it
        // after a while, so that the test fails instead of hanging.
        QTimer::singleShot(5000, qApp, [watched = QPointer<QWidget>(modal)] {
            if (watched && watched->isVisible()) {
                if (auto* dialog = qobject_cast<QDialog*>(watched.data())) {
                    dialog->done(QDialog::Rejected);
                } else {
                    watched->close();
                }
            }
        });
    });
    timer->start();
    return timer;
}

void answerReaderMessage(QString& text) {
    answerNextModal([&text](QWidget* modal) {
        auto* box = qobject_cast<sv::ReaderMessageBox*>(modal);
        // QVERIFY returns from this lambda alone. With another kind of modal, `text` stays as it
        // was and the five-second timer ends the wait.
        QVERIFY(box);
        text = box->messageLabel()->text();
        box->okButton()->click();
    });
}

void stopAnsweringModals() {
    qDeleteAll(
        qApp->findChildren<QTimer*>(QStringLiteral("modalWatcher"), Qt::FindDirectChildrenOnly));
}

bool writePublication(const sv::PublicationWriter& writer, const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(writer.bytes()) >= 0;
}

bool waitForOutput(QProcess& process, const QString& needle, QString& seen, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        seen += QString::fromLocal8Bit(process.readAllStandardError());
        if (seen.contains(needle)) {
            return true;
        }
        if (process.state() == QProcess::NotRunning) {
            // Output may have arrived between the read above and the exit, so it is collected once
            // more.
            seen += QString::fromLocal8Bit(process.readAllStandardError());
            return seen.contains(needle);
        }
        process.waitForReadyRead(100);
    }
    return false;
}

} // namespace sv::test
