#pragma once

// The text zoom of pages in percent: starts at 100 at every start (it is not saved) and
// moves in steps of 10 between 20 and 1000.

namespace sv {

constexpr int kNormalZoom = 100;
constexpr int kMinimumZoom = 20;
constexpr int kMaximumZoom = 1000;
constexpr int kZoomStep = 10;

// One step up, unless `zoom` is at the top already.
constexpr int zoomedIn(int zoom) {
    return zoom >= kMaximumZoom ? zoom : zoom + kZoomStep;
}

// One step down, unless `zoom` is at the bottom already.
constexpr int zoomedOut(int zoom) {
    return zoom <= kMinimumZoom ? zoom : zoom - kZoomStep;
}

} // namespace sv
