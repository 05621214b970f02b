/*
 * Paints small boards off screen and checks single pixels, so that the order and exact edges of
 * background, shadow, border, title, body and picture are fixed. Most tests start from OneBox,
 * change a field of its box and read the result through a fresh paint. Others compare whole
 * paintings to prove that the images a box keeps between paints follow its changes. The rest test
 * text wrapping and the conversion of stored colour values, which need no board of their own until
 * the final title check.
 */
#include "display/render/board_colors.h"
#include "display/render/notebook_board.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace sv {
namespace {

constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kWhite = 0xFFFFFFFF;

// A board of 300 x 200 on a grey background with one plain box at (50, 40), 100 x 75:
// yellow title, white body, black border 3, no icon.
struct OneBox {
    NotebookBoard board;
    // Points at the box inside board, so a copied OneBox would still refer to the original's box.
    BoardBox* box;
    OneBox() {
        board.setAutoArrange(false);
        board.resize(QSize(300, 200));
        board.setBackgroundColor(kGrey);
        box = &board.addBox(50, 40);
        box->caption = QStringLiteral("A");
        box->iconIndex = -1;
        box->borderWidth = 3;
        board.updateScrollBars();
    }
    // Paints again for each pixel read, so a field changed just before the call already shows in
    // the result.
    QRgb at(int x, int y) { return board.paintBoard().pixel(x, y); }
};

TEST(NotebookBoardPaint, BorderLiesOutsideTheBoxAndTitleBarFromTheFont) {
    OneBox f;
    const QImage& img = f.board.paintBoard();
    // The three rings cover columns 47 to 49 and 150 to 152, and rows 37 to 39 and 115 to 117. The
    // box itself fills 50 to 149 by 40 to 114.
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(img.pixel(50 - i, 100), 0xFF000000u);
        EXPECT_EQ(img.pixel(150 - 1 + i, 100), 0xFF000000u);
        EXPECT_EQ(img.pixel(100, 40 - i), 0xFF000000u);
        EXPECT_EQ(img.pixel(100, 115 - 1 + i), 0xFF000000u);
    }
    EXPECT_EQ(img.pixel(46, 100), kGrey);
    EXPECT_EQ(img.pixel(50, 100), kWhite); // the body is not reduced by the border
    EXPECT_EQ(img.pixel(149, 114), kWhite);
    EXPECT_EQ(f.box->titleHeight(), 20); // 8 points is lower than the minimum bar
    // Column 148 lies far right of the short caption, so it shows the plain bar colour. The bar
    // fills rows 40 to 59.
    EXPECT_EQ(img.pixel(148, 41), 0xFFFFFF00u);
    EXPECT_EQ(img.pixel(148, 59), 0xFFFFFF00u);
    EXPECT_EQ(img.pixel(148, 60), kWhite);

    f.box->titleFont.pointSize = 24;
    const int tall = QFontMetrics(f.box->titleFont.toQFont()).height();
    // If the font were no taller than the minimum bar, the checks below would not show that the
    // bar follows the font, so the test stops.
    ASSERT_GT(tall, 20);
    EXPECT_EQ(f.at(148, 40 + tall - 1), 0xFFFFFF00u);
    EXPECT_EQ(f.box->titleHeight(), tall);
    EXPECT_EQ(f.at(148, 40 + tall), kWhite);

    f.box->showTitle = false;
    EXPECT_EQ(f.at(148, 40), kWhite);
    EXPECT_EQ(f.box->titleHeight(), 0);
}

TEST(NotebookBoardPaint, TranslucentFillsBlendAndTheFrameIsEtched) {
    OneBox f;
    f.box->bodyColor = 0x80FFFFFF; // half white over grey
    const QRgb body = f.at(100, 100);
    // 0x80 is about half opacity: 128 + 0.5 x 127 is near 192, or 0xC0, and the bounds leave 16
    // either way.
    EXPECT_GT(qRed(body), 0xB0);
    EXPECT_LT(qRed(body), 0xD0);
    // Etched frame and the square where the bars meet.
    const QImage& img = f.board.paintBoard();
    EXPECT_NE(img.pixel(0, 100), kGrey);
    EXPECT_NE(img.pixel(1, 100), kGrey);
    EXPECT_EQ(img.pixel(2, 100), kGrey);
    // In a view of 300 x 200 the bars begin at x = 284 and y = 183, so this point lies in the
    // corner shared by both.
    EXPECT_NE(img.pixel(290, 190), kGrey);
}

TEST(NotebookBoardPaint, BoxesWhoseOutlineCornersAreAllOutsideAreSkipped) {
    OneBox f;
    f.box->left = -10;
    f.box->top = -10;
    f.box->width = 400;
    f.box->height = 300;
    f.box->showBorder = false;
    // The corners lie at -10 and 390 across and at -10 and 290 down, none of them in the 300 x 200
    // view. At 150 x 150 the bottom-right corner moves to (140, 140), which is enough for the box
    // to be painted.
    EXPECT_EQ(f.at(150, 100), kGrey); // covers the view, yet is not painted
    f.box->width = 150;               // bottom-right outline corner now inside
    f.box->height = 150;
    EXPECT_EQ(f.at(100, 100), kWhite);
}

TEST(NotebookBoardPaint, PicturePlacementLeftAndTop) {
    OneBox f;
    QImage pic(20, 10, QImage::Format_ARGB32);
    pic.fill(0xFFFF00FF);
    f.box->picture = pic;
    f.box->hasPicture = true;
    // Left: at the inner top-left corner (box + 3, below the title bar + 3).
    EXPECT_EQ(f.at(53, 63), 0xFFFF00FFu);
    // The last picture pixel: 53 + 20 - 1 across and 63 + 10 - 1 down.
    EXPECT_EQ(f.at(72, 72), 0xFFFF00FFu);
    EXPECT_EQ(f.at(52, 63), kWhite);
    EXPECT_EQ(f.at(73, 63), kWhite);
    // Top: centred across the body.
    f.box->picturePlacement = BoardPicturePlacement::Top;
    // (100 - 20) / 2 = 40, so the picture starts 40 pixels into the box and ends at 59.
    EXPECT_EQ(f.at(50 + 40, 63), 0xFFFF00FFu);
    EXPECT_EQ(f.at(50 + 39, 63), kWhite);
    EXPECT_EQ(f.at(50 + 59, 72), 0xFFFF00FFu);
    // Clipped to the inner rectangle.
    f.box->picture = QImage(300, 300, QImage::Format_ARGB32);
    f.box->picture.fill(0xFFFF00FF);
    EXPECT_EQ(f.at(148, 100), kWhite);
    // The inner rectangle keeps 3 pixels free on each side, so its last column is 50 + 100 - 3 - 1
    // = 146.
    EXPECT_EQ(f.at(146, 100), 0xFFFF00FFu);
}

TEST(NotebookBoardPaint, BackgroundPictureModes) {
    // A 10 x 10 red picture with a blue top-left pixel over a green board, scrolled by (3, 4).
    QImage pic(10, 10, QImage::Format_ARGB32);
    pic.fill(0xFFFF0000);
    pic.setPixel(0, 0, 0xFF0000FF);
    struct Case {
        const char* name;
        int mode;
        QPoint blue, notBlue;
        QRgb centre;
    };
    // Tiles that move with the content start at multiples of 10 less the scroll, so one starts at
    // (20 - 3, 20 - 4) = (17, 16); fixed tiles stay at (20, 20). Centring gives (300 - 10) / 2 =
    // 145 and (200 - 10) / 2 = 95. Stretching makes each picture pixel 30 x 20, so the blue one
    // covers (4, 4). An unknown mode draws no picture, and its -1 skips the blue check.
    const Case cases[] = {
        {"tiled with the content", 0, {17, 16}, {20, 20}, 0xFFFF0000},
        {"tiled fixed to the view", 1, {20, 20}, {17, 16}, 0xFFFF0000},
        {"centred", 2, {145, 95}, {144, 95}, 0xFFFF0000},
        {"stretched", 3, {4, 4}, {150, 100}, 0xFFFF0000},
        {"unknown mode", 5, {-1, -1}, {20, 20}, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotebookBoard board;
        board.setAutoArrange(false);
        board.resize(QSize(300, 200));
        board.setBackgroundColor(0xFF00FF00);
        board.backgroundPicture() = pic;
        board.setHasBackgroundPicture(true);
        board.setBackgroundMode(c.mode);
        board.addBox(2000, 2000).shadow = false; // far away: room to scroll
        board.updateScrollBars();
        board.scrollTo(QPoint(3, 4));
        // Without this offset the first two modes would paint the same, so the test stops if the
        // scroll did not take effect.
        ASSERT_EQ(board.scrollPosition(), QPoint(3, 4));
        const QImage& img = board.paintBoard();
        if (c.blue.x() >= 0) {
            EXPECT_EQ(img.pixel(c.blue), 0xFF0000FFu);
        }
        EXPECT_NE(img.pixel(c.notBlue), 0xFF0000FFu);
        // One pixel off (150, 100), because a fixed tile starts exactly there and would show its
        // blue corner.
        EXPECT_EQ(img.pixel(151, 101), c.centre);
    }
}

TEST(NotebookBoardPaint, ShadowsDrawnCachedAndRebuilt) {
    OneBox f;
    f.board.setBackgroundColor(kWhite);
    f.box->showBorder = false;
    // Below-right of the box, inside the shadow's rectangle.
    const QPoint underShadow(155, 120);
    EXPECT_EQ(f.at(underShadow.x(), underShadow.y()), kWhite);

    f.box->shadow = true;
    f.box->shadowBlur = 0;  // sharp: the rectangle (65, 55) - (165, 130)
    f.box->shadowColor = 0; // stands for near black
    const QRgb dark = f.at(underShadow.x(), underShadow.y());
    // A nearly black shadow turns white into mid grey, so it is laid on at about half strength.
    EXPECT_NEAR(qRed(dark), 0x80, 2);
    // The shadow is the box moved by 15 both ways. Its last pixel is (164, 129), and the next
    // column and row are already background.
    EXPECT_EQ(f.at(164, 129), dark);
    EXPECT_EQ(f.at(165, 120), kWhite);
    EXPECT_EQ(f.at(155, 130), kWhite);

    f.box->shadowColor = 0xFF7F7F7F;
    f.box->shadowBlur = 10;
    f.board.paintBoard();
    // A QImage gets a new cache key when its pixels change, so an equal key later proves that the
    // shadow was not built again.
    const qint64 built = f.box->shadowImage().cacheKey();
    // A blur of 10 makes the shadow image 50 larger than the box both ways: 100 + 50 by 75 + 50.
    EXPECT_EQ(f.box->shadowImage().size(), QSize(150, 125));
    const QRgb soft = f.at(164, 129);
    EXPECT_LT(qRed(soft), 0xFF);
    EXPECT_GT(qRed(soft), qRed(f.at(150, 115))); // softer towards the edge
    EXPECT_LT(qRed(f.at(166, 120)), 0xFF);       // and spilling past it
    f.board.paintBoard();
    EXPECT_TRUE(f.box->shadowBuilt());
    EXPECT_EQ(f.box->shadowImage().cacheKey(), built); // kept between paints

    f.box->width = 120;
    // The kept shadow counts as out of date as soon as the width differs, before any paint; the
    // next paint then builds it at 120 + 50 = 170.
    EXPECT_FALSE(f.box->shadowBuilt());
    f.board.paintBoard();
    EXPECT_EQ(f.box->shadowImage().size(), QSize(170, 125));
    EXPECT_NE(f.box->shadowImage().cacheKey(), built);

    // Black with alpha is made transparent by the colour rule: no shadow shows.
    f.box->shadowColor = 0xFF000000;
    EXPECT_EQ(f.at(underShadow.x(), underShadow.y()), kWhite);
}

// A box keeps its painted face between paints: every change to what the face shows must
// paint exactly what a board that never painted the old state paints.
TEST(NotebookBoardPaint, KeptFaceFollowsEveryChangeOfTheBox) {
    // The change is a function so that the same edit can be applied to a board that has already
    // painted and to one that has not.
    struct Case {
        const char* name;
        std::function<void(BoardBox&)> change;
    };
    QImage picture(20, 15, QImage::Format_ARGB32);
    picture.fill(0xFFFF00FF);
    const Case cases[] = {
        {"caption",
         [](BoardBox& b) {
             b.caption = QStringLiteral("Another title");
         }},
        {"text",
         [](BoardBox& b) {
             b.text = QStringLiteral("Other words in the body");
         }},
        {"title colour",
         [](BoardBox& b) {
             b.titleColor = 0xFF00C0C0;
         }},
        {"body colour",
         [](BoardBox& b) {
             b.bodyColor = 0xFFE0E0FF;
         }},
        {"translucent body",
         [](BoardBox& b) {
             // The grey board shows through this body, so the new face must blend with the
             // background again and not with the old white body.
             b.bodyColor = 0x80FF0000;
         }},
        {"title font",
         [](BoardBox& b) {
             b.titleFont.pointSize = 14;
         }},
        {"text font colour",
         [](BoardBox& b) {
             b.textFont.color = 0x000000FF;
         }},
        {"icon index",
         [](BoardBox& b) {
             b.iconIndex = 1;
         }},
        {"no title",
         [](BoardBox& b) {
             b.showTitle = false;
         }},
        {"no text",
         [](BoardBox& b) {
             b.showText = false;
         }},
        {"picture",
         [&](BoardBox& b) {
             b.picture = picture;
             // The flag is set together with the image, since hasPicture is a separate field of
             // the box.
             b.hasPicture = true;
         }},
        {"size",
         [](BoardBox& b) {
             b.width = 130;
         }},
    };
    // Both boards must start out identical, or the comparison would show differences that the
    // change did not make. The returned pointer refers to a box inside the caller's board.
    auto makeBoard = [](NotebookBoard& board) {
        board.setAutoArrange(false);
        board.resize(QSize(300, 200));
        board.setBackgroundColor(kGrey);
        // Index 0 gets one colour and other indexes get another, so that a changed icon index is
        // visible.
        board.setIconList([](int index) {
            QImage icon(16, 16, QImage::Format_ARGB32);
            icon.fill(index == 0 ? 0xFF3060C0 : 0xFFC04030);
            return icon;
        });
        BoardBox& box = board.addBox(50, 40);
        box.caption = QStringLiteral("A title");
        box.text = QStringLiteral("Some words of the body");
        board.updateScrollBars();
        return &box;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotebookBoard painted;
        BoardBox* box = makeBoard(painted);
        // The copy has its own pixels, so later paints of the same board cannot alter what is
        // compared.
        const QImage before = painted.paintBoard().copy();
        c.change(*box);
        NotebookBoard fresh;
        c.change(*makeBoard(fresh));
        const QImage expected = fresh.paintBoard().copy();
        // Makes sure the change is visible at all; otherwise a face that was never repainted would
        // pass the next check too.
        EXPECT_NE(expected, before);
        EXPECT_EQ(painted.paintBoard(), expected);
    }
}

TEST(NotebookBoardText, BodyTextWrapsAndEndsWithAnEllipsisWhenCut) {
    QFont font = BoardFont{QStringLiteral("Tahoma"), 8}.toQFont();
    const QFontMetrics fm(font);
    const QSize area(80, fm.height() * 3 + fm.height() / 2); // three whole lines and a half
    const QString longText = QStringLiteral("one two three four five six seven eight nine ten "
                                            "eleven twelve thirteen fourteen fifteen sixteen");
    const QStringList cut = wrapBoardText(longText, font, area);
    ASSERT_EQ(cut.size(), 3); // the half line is left out
    EXPECT_TRUE(cut.back().endsWith(QChar(0x2026)));
    for (const QString& line : cut) {
        EXPECT_LE(fm.horizontalAdvance(line), area.width()) << line.toStdString();
    }
    const QStringList whole = wrapBoardText(QStringLiteral("one two"), font, area);
    EXPECT_EQ(whole, QStringList{QStringLiteral("one two")});
    // A carriage return with a line feed counts as one break, so no empty line appears between a
    // and b.
    const QStringList breaks =
        wrapBoardText(QStringLiteral("a\r\nb\nc"), font, QSize(80, fm.height() * 3));
    EXPECT_EQ(breaks, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // One pixel less than a line's height leaves no room for a whole line, and the result is
    // empty, without even an ellipsis.
    EXPECT_TRUE(wrapBoardText(longText, font, QSize(80, fm.height() - 1)).isEmpty());

    const QString title = elideBoardTitle(longText, font, 60);
    EXPECT_TRUE(title.endsWith(QChar(0x2026)));
    EXPECT_LE(fm.horizontalAdvance(title), 60);
    EXPECT_EQ(elideBoardTitle(QStringLiteral("Hi"), font, 60), QStringLiteral("Hi"));
}

TEST(BoardColors, WindowsValuesAndSystemColours) {
    struct Case {
        const char* name;
        qint32 value;
        QColor expected;
    };
    // Plain values hold red in the lowest byte, so 0x00336699 is red 0x99, green 0x66 and blue
    // 0x33. With 0x80 or 0xFF in the top byte, the low byte is an index into the system colours
    // instead.
    const Case cases[] = {
        {"red in the low byte", 0x000000FF, QColor(255, 0, 0)},
        {"blue in the third byte", 0x00FF0000, QColor(0, 0, 255)},
        {"mixed", 0x00336699, QColor(0x99, 0x66, 0x33)},
        {"window text, top bit form", qint32(0x80000008u), systemColor(kSysColorWindowText)},
        {"window text, 0xFF form", qint32(0xFF000008u), systemColor(kSysColorWindowText)},
        {"highlight", qint32(0x8000000Du), systemColor(kSysColorHighlight)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colorFromWindowsValue(c.value), c.expected);
    }
    // An index outside the table gives black and not an invalid colour.
    EXPECT_EQ(systemColor(200), QColor(Qt::black)); // no such index
    EXPECT_EQ(systemColor(kSysColorHighlight).alpha(), 255);

    // The title is drawn in its font colour.
    OneBox f;
    // Full block characters cover their cells, so there are pixels inside them in the pure font
    // colour, not blended at glyph edges.
    f.box->caption = QStringLiteral("\u2588\u2588\u2588\u2588");
    f.box->titleFont.color = 0x000000FF;
    f.box->titleFont.pointSize = 14;
    const QImage& img = f.board.paintBoard();
    int red = 0;
    for (int x = 52; x < 148; ++x) {
        red += img.pixel(x, 50) == 0xFFFF0000u ? 1 : 0;
    }
    // Row 50 crosses the title bar. A handful of exact matches is enough, because the glyph width
    // depends on the installed font.
    EXPECT_GT(red, 5);
}

} // namespace
} // namespace sv
