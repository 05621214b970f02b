#include "app/widgets/reader_startup.h"

#include "app/command_line.h"
#include "app/widgets/hint_timing.h"
#include "app/widgets/instance_guard.h"
#include "app/widgets/main_window.h"
#include "app/widgets/reader_splash.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>

namespace sv {

int runReader(QApplication& app) {
    const QStringList arguments = QCoreApplication::arguments();
    ReaderStartup startup{QCoreApplication::applicationFilePath(), arguments.mid(1)};

    InstanceGuard guard(startup.exeFilePath);
    if (!guard.isFirstInstance(startup.params)) {
        guard.releaseInstanceLock();
        return 0;
    }
    applyHintTiming(app);
    // Only the standalone reader has a splash; it stays up while the window is built.
    std::unique_ptr<ReaderSplash> splash;
    if (showsReaderSplash(QFileInfo(startup.exeFilePath).fileName(), arguments)) {
        splash = std::make_unique<ReaderSplash>();
        splash->showNow();
    }

    MainWindow* builtWindow = nullptr;
    QObject::connect(&guard, &InstanceGuard::handOffArrived, &app, [&builtWindow] {
        if (builtWindow != nullptr) {
            builtWindow->handOff();
        }
    });
    MainWindow window(startup);
    builtWindow = &window;
    if (splash) {
        splash->closeWhenShownLongEnough();
        splash.reset();
    }
    // Also a window closed while hidden (the Publication's splash closed) ends the reader.
    QObject::connect(&window, &MainWindow::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    app.exec();
    builtWindow = nullptr;
    guard.releaseInstanceLock();
    return 0;
}

} // namespace sv
