/*
 * Builds images in several pixel formats and colour counts, writes them with writePng and lets Qt
 * read the bytes back to compare every pixel. The written header is looked at as well, to see
 * whether a palette was chosen.
 */
#include "export/render/png_writer.h"

#include <QImage>

#include <gtest/gtest.h>

namespace sv {
namespace {

// A fixed seed gives the same picture on every run. Pixels are set in ARGB32 and converted last,
// because setPixel takes a palette index instead of a colour in some formats.
QImage patterned(int width, int height, QImage::Format format, bool translucent) {
    QImage image(width, height, QImage::Format_ARGB32);
    quint32 seed = 7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int alpha = translucent ? int(seed >> 24) : 255;
            image.setPixel(x, y, qRgba(int(seed >> 8) & 0xFF, x * 255 / width, y & 0xFF, alpha));
        }
    }
    return image.convertToFormat(format);
}

// `count` colours, each a different grey-blue, alpha as given, in stripes.
QImage coloured(int width, int height, int count, int alpha) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int k = (y * width + x) % count;
            // The low byte of k goes to red and the rest to green, so colours stay distinct beyond
            // 256: k = 256 gives red 0, green 1. Every third k takes the given alpha; with count 5
            // these are 0 and 3.
            image.setPixel(x, y, qRgba(k & 0xFF, k >> 8, 200, k % 3 == 0 ? alpha : 255));
        }
    }
    return image;
}

// Qt's own reader must give back every pixel as it was, alpha included.
TEST(PngWriter, QtReadsBackEveryPixel) {
    const struct {
        const char* name;
        QImage image;
        bool palette; // up to 256 colours
    } cases[] = {
        {"one pixel", patterned(1, 1, QImage::Format_RGB32, false), true},
        {"odd width, opaque", patterned(7, 5, QImage::Format_RGB32, false), true},
        {"translucent", patterned(33, 9, QImage::Format_ARGB32, true), false},
        {"premultiplied", patterned(16, 17, QImage::Format_ARGB32_Premultiplied, true), false},
        {"grey", patterned(20, 3, QImage::Format_Grayscale8, false), true},
        {"a board's size", patterned(800, 300, QImage::Format_RGB32, false), false},
        {"three colours", coloured(50, 30, 3, 255).convertToFormat(QImage::Format_RGB32), true},
        {"few colours, some see-through", coloured(9, 9, 5, 0), true},
        {"256 colours, half see-through", coloured(16, 16, 256, 128), true},
        {"257 colours", coloured(257, 2, 257, 255), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray png = writePng(c.image);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        // The colour type is at byte 25: 8 of signature, 8 of chunk length and name, 8 of width
        // and height, 1 of bit depth. Type 3 means palette.
        EXPECT_EQ(png.at(25) == 3, c.palette) << "the colour type";
        const QImage read = QImage::fromData(png, "PNG");
        ASSERT_FALSE(read.isNull());
        ASSERT_EQ(read.size(), c.image.size());
        // Images of different formats never compare equal, so both sides are converted first.
        EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32),
                  c.image.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(read.dotsPerMeterX(), c.image.dotsPerMeterX());
    }
    EXPECT_TRUE(writePng(QImage()).isEmpty());
}

} // namespace
} // namespace sv
