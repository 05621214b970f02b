/*
 * Paints small pages into images and checks single pixels of the result. The first test calls the
 * background painter alone, with a two-colour picture whose position can be read from one pixel.
 * The second builds a page from a document and checks colour, picture and text painted together.
 */
#include "richtext/render/page_screen.h"

#include "page_fixtures.h"
#include "richtext/render/page_decorations.h"

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::pageWith;
using test::textItem;

// Opaque values, because QImage::pixel returns alpha 0xff for Format_RGB32 and the comparison
// covers all 32 bits.
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kWhite = 0xffffffff;

// 2 x 2: red at the top left, blue elsewhere, so that a tile's offset shows.
QPixmap marker() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(kBlue);
    image.setPixel(0, 0, kRed);
    return QPixmap::fromImage(image);
}

TEST(PageBackground, PlacesThePictureByItsMode) {
    struct Case {
        const char* name;
        BackgroundMode mode;
        QPoint scroll;
        std::vector<std::pair<QPoint, QRgb>> pixels;
    };
    // In the 6 x 6 view the 2 x 2 picture starts at 6 - 2 = 4 for right or bottom and at (6 - 2) /
    // 2 = 2 when centred. Plain tiles ignore the scroll of 1, so red stays on even columns;
    // scrolled tiles shift by one column and red lands on x = 1.
    const Case cases[] = {
        {"none", BackgroundMode::None, {}, {{{0, 0}, kWhite}}},
        {"top left", BackgroundMode::TopLeft, {}, {{{0, 0}, kRed}, {{2, 2}, kWhite}}},
        {"top right", BackgroundMode::TopRight, {}, {{{4, 0}, kRed}, {{0, 0}, kWhite}}},
        {"bottom left", BackgroundMode::BottomLeft, {}, {{{0, 4}, kRed}, {{0, 0}, kWhite}}},
        {"bottom right", BackgroundMode::BottomRight, {}, {{{4, 4}, kRed}, {{0, 0}, kWhite}}},
        {"centred", BackgroundMode::Centered, {}, {{{2, 2}, kRed}, {{0, 0}, kWhite}}},
        {"stretched", BackgroundMode::Stretched, {}, {{{0, 0}, kRed}, {{5, 5}, kBlue}}},
        {"tiled", BackgroundMode::Tiled, {1, 0}, {{{0, 0}, kRed}, {{4, 2}, kRed}, {{1, 0}, kBlue}}},
        {"tiles that scroll",
         BackgroundMode::TiledAndScrolled,
         {1, 0},
         {{{0, 0}, kBlue}, {{1, 0}, kRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage view(6, 6, QImage::Format_RGB32);
        view.fill(kWhite);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&view);
            paintPageBackground(painter, c.mode, marker(), view.rect(), c.scroll);
        }
        for (const auto& [point, colour] : c.pixels) {
            EXPECT_EQ(view.pixel(point), colour) << point.x() << "," << point.y();
        }
    }
}

TEST(PageScreen, DrawsBackgroundPictureAndTextAtTheScreenSize) {
    Document doc = pageWith({textItem(QStringLiteral("The first line of the page"))});
    doc.background.color = 0xff00ff00;
    doc.background.mode = BackgroundMode::BottomRight;
    // At 10 x 10 in the bottom right corner of a 300 x 200 screen it covers x 290 to 299 and y 190
    // to 199, which includes (295, 195).
    doc.background.picture = test::pngBytes(10, 10);
    const std::unique_ptr<PageDocument> page = PageDocument::build(doc);
    const QImage screen = paintPageScreen(*page, QSize(300, 200));
    ASSERT_EQ(screen.size(), QSize(300, 200));
    // The page's colour, its picture in the corner (not covered by the text frame), and
    // dark text in the first line.
    EXPECT_EQ(screen.pixel(150, 150), 0xff00ff00);
    EXPECT_EQ(screen.pixel(295, 195), kRed);
    bool text = false;
    // The green background has a qGray of 127 (255 * 16 / 32), above the limit of 80, so it cannot
    // pass for text.
    for (int x = 0; x < 300 && !text; ++x) {
        for (int y = 0; y < 30 && !text; ++y) {
            text = qGray(screen.pixel(x, y)) < 80;
        }
    }
    EXPECT_TRUE(text);
}

} // namespace
} // namespace sv
