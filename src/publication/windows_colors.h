#pragma once

// Windows colour values, the form font and window colours are stored in: red in the low
// byte, then green, then blue (0x00BBGGRR), or a system colour: the top bit set and the
// COLOR_* index in the low byte (Windows writes 0x800000nn, the page format's writer
// 0xFF0000nn). The writer's desktop is gone by the time a Publication is read, so system
// colours resolve through one fixed light scheme here; the display may prefer its own
// palette where it has a matching role.

#include <QtGlobal>

namespace sv {

// COLOR_* indexes the reader names itself.
constexpr int kSysColorWindow = 5;
constexpr int kSysColorWindowText = 8;
constexpr int kSysColorHighlight = 13;
constexpr int kSysColorButtonFace = 15;
constexpr int kSysColorButtonShadow = 16;
constexpr int kSysColorButtonHighlight = 20;
// Indexes 0 to 30; Windows has no system colour past COLOR_MENUBAR.
constexpr int kSystemColorCount = 31;

constexpr bool isSystemColor(quint32 windowsColor) {
    return (windowsColor & 0x80000000u) != 0;
}

// The COLOR_* index a system colour value names.
constexpr int systemColorIndex(quint32 windowsColor) {
    return int(windowsColor & 0xFFu);
}

// System colour `index` of the fixed scheme as opaque ARGB; black for an index Windows
// does not have, as GetSysColor answers for one.
quint32 systemColorArgb(int index);

// A Windows colour value as opaque ARGB. Top-byte flags other than the system bit
// (palette-relative forms) are ignored: the low three bytes are the colour.
quint32 argbFromWindowsColor(quint32 windowsColor);

} // namespace sv
