#pragma once

// When the reader's hints (tool tips) come and go: they appear 50 ms after the mouse
// stops over a control and stay 5 seconds. Applies to the whole application.

class QApplication;

namespace sv {

constexpr int kHintDelayMs = 50;
constexpr int kHintShownMs = 5000;

// Installs the timing; a second call changes nothing.
void applyHintTiming(QApplication& app);

} // namespace sv
