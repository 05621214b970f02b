/*
 * Runs the widget test classes one after another in one process, under a single QApplication and a
 * single temporary home. The environment has to be complete before QApplication is built, because
 * Qt picks its platform there. What one class stores in the home is still there for the classes
 * after it.
 */
#include "app_widgets_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// Every folder the reader touches (settings, hand-off value, sockets, desktop files) is
// moved into a temporary home before the application starts, for this process and for
// every reader it starts.
int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) {
        return 1;
    }
    const QString runtime = home.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    // A platform chosen by the caller wins, so the tests can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    int failed = 0;
    failed += runShellServicesTest(argc, argv);
    failed += runMainWindowTest(argc, argv);
    failed += runInstanceHandOffTest(argc, argv);
    failed += runPasswordDialogTest(argc, argv);
    failed += runNoteDisplayTest(argc, argv);
    failed += runBookmarksAndPlacesTest(argc, argv);
    failed += runViewCommandsTest(argc, argv);
    failed += runReaderThemeTest(argc, argv);
    failed += runDocumentInfoTest(argc, argv);
    failed += runSplashAndAboutTest(argc, argv);
    failed += runPagePrinterTest(argc, argv);
    failed += runExportCommandsTest(argc, argv);
    failed += runFindingTest(argc, argv);
    failed += runMovingTest(argc, argv);
    // An exit status keeps 8 bits on Unix: a sum of 256 would read as success.
    return failed == 0 ? 0 : 1;
}
