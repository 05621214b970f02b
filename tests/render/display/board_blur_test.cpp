/*
 * Tests the board's Gaussian blur in two stages. The weights from boardBlurWeights are checked
 * against the formula first, then the same weights drive a slow floating-point blur whose result
 * gaussianBlurBoard must match within one step per channel. The last test covers what must hold
 * for simple images: flat colour and a zero radius change nothing, and a single dot spreads
 * evenly.
 */
#include "display/render/board_blur.h"

#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sv {
namespace {

// The rule in floating point, as a reference for the integer blur.
QImage referenceBlur(const QImage& src, double r) {
    // Half a kernel: w[0] is the centre and w[k] serves the pixels k steps away on both sides, so
    // n weights cover 2n - 1 pixels.
    const std::vector<double> w = boardBlurWeights(r);
    const int n = int(w.size());
    const int width = src.width(), height = src.height();
    auto pass = [&](const QImage& in, bool horizontal) {
        QImage out(in.size(), QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                double c[4] = {0, 0, 0, 0};
                for (int k = -(n - 1); k <= n - 1; ++k) {
                    // Beyond the border the edge pixel is repeated, so the weights still sum to
                    // one there and edges do not darken.
                    const int sx = horizontal ? std::clamp(x + k, 0, width - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + k, 0, height - 1);
                    const QRgb p = in.pixel(sx, sy);
                    const double wk = w[size_t(std::abs(k))];
                    c[0] += wk * qAlpha(p);
                    c[1] += wk * qRed(p);
                    c[2] += wk * qGreen(p);
                    c[3] += wk * qBlue(p);
                }
                // Each pass rounds to 8 bits, so the second pass works on rounded values, and
                // swapping the passes could shift a result by a step.
                out.setPixel(x, y,
                             qRgba(int(std::lround(c[1])), int(std::lround(c[2])),
                                   int(std::lround(c[3])), int(std::lround(c[0]))));
            }
        }
        return out;
    };
    return pass(pass(src, true), false);
}

TEST(BoardBlur, WeightsFollowTheGaussianRuleAndSumToOne) {
    EXPECT_TRUE(boardBlurWeights(0).empty());
    EXPECT_TRUE(boardBlurWeights(-3).empty());
    for (const double r : {0.5, 1.0, 2.5, 10.0}) {
        SCOPED_TRACE(r);
        const std::vector<double> w = boardBlurWeights(r);
        // The radius is rounded up to get the number of weights: 0.5 gives one and 2.5 gives
        // three. The ratio below is a Gaussian with a deviation of r / 2, so for r = 10 the weight
        // at distance 5 is exp(-0.5), about 0.61 of the centre.
        ASSERT_EQ(w.size(), size_t(std::ceil(r)));
        double sum = w[0];
        for (size_t i = 1; i < w.size(); ++i) {
            sum += 2 * w[i];
            EXPECT_NEAR(w[i] / w[0], std::exp(-2.0 * (double(i) / r) * (double(i) / r)), 1e-12);
        }
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
}

TEST(BoardBlur, MatchesTheFloatingPointRuleWithinOneStep) {
    QImage image(37, 23, QImage::Format_ARGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, rng.generate());
        }
    }
    // Radius 30 reaches 29 pixels each way, more than the image's 23 rows, so both borders are
    // repeated within one sum.
    for (const double r : {1.0, 2.0, 4.5, 10.0, 30.0}) {
        SCOPED_TRACE(r);
        QImage blurred = image;
        gaussianBlurBoard(blurred, r);
        const QImage expected = referenceBlur(image, r);
        int worst = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = blurred.pixel(x, y), b = expected.pixel(x, y);
                worst =
                    std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                              std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        }
        EXPECT_LE(worst, 1);
    }
}

TEST(BoardBlur, FlatAreasAndZeroRadiusStayAsTheyWere) {
    QImage flat(40, 30, QImage::Format_ARGB32);
    flat.fill(0x807F3F1F);
    QImage blurred = flat;
    gaussianBlurBoard(blurred, 10);
    EXPECT_EQ(blurred, flat);

    QImage sharp(9, 9, QImage::Format_ARGB32);
    sharp.fill(0);
    sharp.setPixel(4, 4, 0xFFFFFFFF);
    QImage same = sharp;
    gaussianBlurBoard(same, 0);
    EXPECT_EQ(same, sharp);
    gaussianBlurBoard(same, 3);
    // With radius 3 the centre weight is about 0.292, so the dot keeps roughly 255 x 0.292 x
    // 0.292, or 22, of its alpha, and a direct neighbour gets 17 or 18 depending on which pass
    // rounds first.
    EXPECT_LT(qAlpha(same.pixel(4, 4)), 255);
    EXPECT_GT(qAlpha(same.pixel(5, 4)), 0);
    // The same spread both ways (each pass rounds, so within one step).
    EXPECT_NEAR(qAlpha(same.pixel(5, 4)), qAlpha(same.pixel(4, 5)), 1);
    EXPECT_EQ(same.pixel(3, 4), same.pixel(5, 4));
}

} // namespace
} // namespace sv
