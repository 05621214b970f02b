#pragma once

// The Gaussian blur of the board's box shadows. Integer and separable: the weights are
// fixed-point numbers that sum to exactly 1, so a flat area keeps its value, and each
// result is rounded to the nearest integer like the floating-point rule it stands for.

#include <QImage>

#include <vector>

namespace sv {

// Radii above this are taken as this: the kernel would be wider than any shadow image,
// and a damaged radius must not cost a kernel of billions of weights.
constexpr double kMaxBoardBlurRadius = 256;

// Weights w(0) .. w(n - 1) of radius r, n = ceiling(r), w(i) = exp(-2 (i / r)^2),
// normalised so that w(0) + 2 (w(1) + ... + w(n - 1)) = 1. Empty for r <= 0.
std::vector<double> boardBlurWeights(double radius);

// Blurs every channel (alpha, red, green, blue, as stored) of a Format_ARGB32 image,
// horizontally and then vertically, positions clamped to the image edges. Leaves the
// image unchanged when radius <= 0. Other formats are converted to Format_ARGB32 first.
void gaussianBlurBoard(QImage& image, double radius);

} // namespace sv
