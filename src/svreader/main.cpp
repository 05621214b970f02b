#include "app/widgets/reader_startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return sv::runReader(app);
}
