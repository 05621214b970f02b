#include "app/widgets/reader_startup.h"

#include "app/command_line.h"
#include "app/widgets/instance_guard.h"
#include "app/widgets/main_window.h"

#include <QApplication>
#include <QFileInfo>

namespace sv {

int runReader(QApplication& app) {
    const QStringList arguments = QCoreApplication::arguments();
    ReaderStartup startup{QCoreApplication::applicationFilePath(), arguments.mid(1)};

    InstanceGuard guard(startup.exeFilePath);
    if (!guard.isFirstInstance(startup.params)) {
        guard.releaseInstanceLock();
        return 0;
    }
    // The reader splash would be decided here (showsReaderSplash); the reader has no splash
    // window yet, so nothing is shown.

    MainWindow* form = nullptr;
    QObject::connect(&guard, &InstanceGuard::handOffArrived, &app, [&form] {
        if (form != nullptr) {
            form->handOff();
        }
    });
    MainWindow window(startup);
    form = &window;
    window.show();
    app.exec();
    form = nullptr;
    guard.releaseInstanceLock();
    return 0;
}

} // namespace sv
