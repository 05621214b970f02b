#include "svptool.h"

#include <QFile>
#include <QGuiApplication>

#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    // Exporting paints boards (text needs fonts, so a GUI application) but never needs a
    // screen; every other command is plain Core.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && std::strcmp(argv[1], "export") == 0) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    sv::svptool::Io io{out, err};
    const QStringList args = QCoreApplication::arguments().mid(1);
    return sv::svptool::runTool(args, io);
}
