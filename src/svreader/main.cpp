#include "app/command_line.h"
#include "app/widgets/reader_startup.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Help and version need no display: answered before the application object exists.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    if (sv::asksForHelp(arguments)) {
        std::fputs(sv::readerHelpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (sv::asksForVersion(arguments)) {
        std::printf("svreader %s\n", SV_VERSION);
        return 0;
    }
    QApplication app(argc, argv);
    // The installed desktop entry gives the reader's windows their name and icon (Wayland
    // finds it by this name); an e-book, a copy under another name, has none.
    if (QApplication::applicationName() == QLatin1String("svreader")) {
        QApplication::setDesktopFileName(QStringLiteral("svreader"));
    }
    return sv::runReader(app);
}
