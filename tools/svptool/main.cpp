#include "svptool.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    sv::svptool::Io io{out, err};
    const QStringList args = QCoreApplication::arguments().mid(1);
    return sv::svptool::runTool(args, io);
}
