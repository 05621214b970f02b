// Paints a notebook board with every feature of a box (titles, long texts, pictures on
// the left and on top, shadows, no title bar, a border, a selection) into a PNG, to look at
// the board's drawing without a Publication: board-demo OUT.png

#include "display/render/notebook_board.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

using namespace sv;

// Builds six boxes that differ by index, lets the board arrange them, clicks once and saves the
// painted result. Returns 2 for a wrong call, 1 when the picture cannot be written and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: board-demo OUT.png\n");
        return 2;
    }
    // Has to happen before the QGuiApplication below, which picks its platform plugin when
    // constructed. A platform the caller has already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    NotebookBoard board;
    board.resize(QSize(640, 460));
    board.setBackgroundColor(0xFFDCE6F0);
    // Two plain squares stand in for icons: blue for index 0, red for the others. The boxes
    // alternate between 0 and 1.
    board.setIconList([](int index) {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(index == 0 ? 0xFF3060C0 : 0xFFC04030);
        return icon;
    });
    // One text for each box, by index; the loop below runs to 6, so both must change together. The
    // empty third entry gives a box without body text.
    const QString texts[] = {
        QStringLiteral("A short description."),
        QStringLiteral("A longer description that wraps over several lines and is cut at the "
                       "bottom of the box with an ellipsis because it does not fit."),
        QString(),
        QStringLiteral("Picture on the left of the text."),
        QStringLiteral("Picture on top."),
        QStringLiteral("No title bar here, only the body text of the box."),
    };
    for (int i = 0; i < 6; ++i) {
        BoardBox& box = board.addBox(0, 0);
        box.width = 150;
        box.height = 125;
        box.text = texts[i];
        box.caption = i == 1 ? QStringLiteral("A title far too long for its title bar")
                             : QStringLiteral("Box %1").arg(i + 1);
        box.shadow = i != 2;
        box.iconIndex = i % 2;
        box.titleFont.bold = i == 0;
        // The cast is needed because 0x80000008 lies above the largest signed 32-bit value.
        box.titleFont.color = i == 3 ? 0x000000C0 : qint32(0x80000008u);
        if (i == 3 || i == 4) {
            QImage pic(40, 30, QImage::Format_ARGB32);
            pic.fill(0xFF40A040);
            box.picture = pic;
            box.hasPicture = true;
            box.picturePlacement =
                i == 4 ? BoardPicturePlacement::Top : BoardPicturePlacement::Left;
        }
        if (i == 5) {
            box.showTitle = false;
            box.bodyColor = 0xC0FFE0E0;
            box.borderColor = 0xFFC00000;
            box.borderWidth = 1;
        }
    }
    // The gaps must be set before arrangeBoxes(), since all boxes were added at 0,0 and get their
    // places there.
    BoardMargins wide;
    wide.horizontalGap = wide.verticalGap = 40;
    board.setMargins(wide);
    board.arrangeBoxes();
    board.updateScrollBars();
    board.setHasFocus(true);
    // Press and release at the same point make a click without a drag. Painting comes afterwards,
    // so the image shows the state the click leaves.
    board.mouseDown(QPoint(30, 30), 1000);
    board.mouseUp(QPoint(30, 30));
    // QImage takes the file format from the suffix of the name and returns false when it cannot
    // write.
    if (!board.paintBoard().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "board-demo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
