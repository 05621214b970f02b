#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QWidget>

#include <functional>

class QProcess;

namespace sv {
class PublicationWriter;
}

namespace sv::test {

// The private home every test of this executable and every reader it starts use, so that
// no test meets a real user's settings, sockets or running reader.
QString isolatedHome();
QProcessEnvironment isolatedEnvironment();

// Calls `answer` with the next modal widget (dialog or message box) once it is up. Delete
// the returned watcher to stop waiting.
QObject* answerNextModal(std::function<void(QWidget*)> answer);

// Expects the reader's message box next: gives its text through `text` and presses OK.
void answerReaderMessage(QString& text);

// Stops every watcher of answerNextModal that is still waiting.
void stopAnsweringModals();

// Writes the writer's Publication to `path`; false when the file cannot be written.
bool writePublication(const sv::PublicationWriter& writer, const QString& path);

// Waits until `process` has written `needle` to its standard error (collected into `seen`).
bool waitForOutput(QProcess& process, const QString& needle, QString& seen, int timeoutMs);

} // namespace sv::test

int runShellServicesTest(int argc, char** argv);
int runMainWindowTest(int argc, char** argv);
int runInstanceHandOffTest(int argc, char** argv);
int runPasswordDialogTest(int argc, char** argv);
int runNoteDisplayTest(int argc, char** argv);
int runBookmarksAndPlacesTest(int argc, char** argv);
int runViewCommandsTest(int argc, char** argv);
int runReaderThemeTest(int argc, char** argv);
int runDocumentInfoTest(int argc, char** argv);
int runSplashAndAboutTest(int argc, char** argv);
int runPagePrinterTest(int argc, char** argv);
int runExportCommandsTest(int argc, char** argv);
int runFindingTest(int argc, char** argv);
int runMovingTest(int argc, char** argv);
