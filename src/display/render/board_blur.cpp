#include "display/render/board_blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sv {

namespace {

// Two channels of a pixel in one 64-bit word, 32 bits apart: a channel (8 bits) times a
// weight (at most 1 << 16) summed over the kernel stays below 1 << 24 and never reaches
// the neighbouring lane, so one multiply serves two channels.
constexpr int kWeightBits = 16;
constexpr std::uint64_t kLaneMask = 0x000000FF000000FFull;
constexpr std::uint64_t kRoundHalf = (1ull << (kWeightBits - 1)) | (1ull << (kWeightBits + 31));

inline std::uint64_t spreadAG(quint32 p) {
    return std::uint64_t((p >> 8) & 0xFF) | (std::uint64_t(p >> 24) << 32);
}
inline std::uint64_t spreadRB(quint32 p) {
    return std::uint64_t(p & 0xFF) | (std::uint64_t((p >> 16) & 0xFF) << 32);
}
inline quint32 join(std::uint64_t ag, std::uint64_t rb) {
    return quint32(((ag >> 32) << 24) | ((rb >> 32) << 16) | ((ag & 0xFF) << 8) | (rb & 0xFF));
}
inline std::uint64_t roundLanes(std::uint64_t sum) {
    return ((sum + kRoundHalf) >> kWeightBits) & kLaneMask;
}

std::vector<std::uint64_t> fixedWeights(double radius) {
    const std::vector<double> w = boardBlurWeights(radius);
    std::vector<std::uint64_t> out(w.size());
    std::uint64_t sides = 0;
    for (size_t i = 1; i < w.size(); ++i) {
        out[i] = std::uint64_t(std::llround(w[i] * double(1 << kWeightBits)));
        sides += out[i];
    }
    // The centre takes what the rounded sides leave, so the weights sum to exactly one.
    out[0] = (1ull << kWeightBits) - 2 * sides;
    return out;
}

} // namespace

std::vector<double> boardBlurWeights(double radius) {
    if (!(radius > 0)) {
        return {};
    }
    radius = std::min(radius, kMaxBoardBlurRadius);
    const int n = int(std::ceil(radius));
    std::vector<double> w(static_cast<size_t>(n));
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / radius;
        w[size_t(i)] = std::exp(-2.0 * t * t);
        total += i == 0 ? w[0] : 2 * w[size_t(i)];
    }
    for (double& v : w) {
        v /= total;
    }
    return w;
}

void gaussianBlurBoard(QImage& image, double radius) {
    if (!(radius > 0) || image.isNull()) {
        return;
    }
    if (image.format() != QImage::Format_ARGB32) {
        image = image.convertToFormat(QImage::Format_ARGB32);
    }
    const std::vector<std::uint64_t> w = fixedWeights(radius);
    const int n = int(w.size());
    const int width = image.width();
    const int height = image.height();
    const size_t pixels = size_t(width) * size_t(height);
    // The horizontal pass's result, rounded to 8 bits per channel like an image would be.
    std::vector<std::uint64_t> ag(pixels), rb(pixels);

    // Horizontal: each row padded with n - 1 copies of its edge pixels on either side.
    std::vector<std::uint64_t> padAG(size_t(width + 2 * (n - 1))), padRB(padAG.size());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < int(padAG.size()); ++x) {
            const int sx = std::clamp(x - (n - 1), 0, width - 1);
            padAG[size_t(x)] = spreadAG(row[sx]);
            padRB[size_t(x)] = spreadRB(row[sx]);
        }
        std::uint64_t* outAG = ag.data() + size_t(y) * size_t(width);
        std::uint64_t* outRB = rb.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const std::uint64_t* cAG = padAG.data() + x + (n - 1);
            const std::uint64_t* cRB = padRB.data() + x + (n - 1);
            std::uint64_t sAG = cAG[0] * w[0];
            std::uint64_t sRB = cRB[0] * w[0];
            for (int k = 1; k < n; ++k) {
                sAG += (cAG[-k] + cAG[k]) * w[size_t(k)];
                sRB += (cRB[-k] + cRB[k]) * w[size_t(k)];
            }
            outAG[x] = roundLanes(sAG);
            outRB[x] = roundLanes(sRB);
        }
    }

    // Vertical, a whole row at a time so that the inner loop walks memory in order.
    std::vector<std::uint64_t> sumAG(static_cast<size_t>(width)), sumRB(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        const std::uint64_t* midAG = ag.data() + size_t(y) * size_t(width);
        const std::uint64_t* midRB = rb.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            sumAG[size_t(x)] = midAG[x] * w[0];
            sumRB[size_t(x)] = midRB[x] * w[0];
        }
        for (int k = 1; k < n; ++k) {
            const size_t up = size_t(std::max(y - k, 0)) * size_t(width);
            const size_t down = size_t(std::min(y + k, height - 1)) * size_t(width);
            const std::uint64_t wk = w[size_t(k)];
            for (int x = 0; x < width; ++x) {
                sumAG[size_t(x)] += (ag[up + size_t(x)] + ag[down + size_t(x)]) * wk;
                sumRB[size_t(x)] += (rb[up + size_t(x)] + rb[down + size_t(x)]) * wk;
            }
        }
        auto* out = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            out[x] = join(roundLanes(sumAG[size_t(x)]), roundLanes(sumRB[size_t(x)]));
        }
    }
}

} // namespace sv
