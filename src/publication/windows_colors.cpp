#include "publication/windows_colors.h"

#include <iterator>

namespace sv {

namespace {

// The default Windows 7 (Aero) scheme, as 0xRRGGBB by COLOR_* index. Index 25 is the
// undocumented COLOR_3DALTFACE ("ButtonAlternateFace"), which Windows still answers for.
constexpr quint32 kSystemColors[] = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 desktop
    0x99B4D1, // 2 active caption
    0xBFCDDB, // 3 inactive caption
    0xF0F0F0, // 4 menu
    0xFFFFFF, // 5 window
    0x646464, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0x000000, // 9 caption text
    0xB4B4B4, // 10 active border
    0xF4F7FC, // 11 inactive border
    0xABABAB, // 12 application workspace
    0x3399FF, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xF0F0F0, // 15 button face
    0xA0A0A0, // 16 button shadow
    0x6D6D6D, // 17 grey text
    0x000000, // 18 button text
    0x434E54, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x696969, // 21 3-D dark shadow
    0xE3E3E3, // 22 3-D light
    0x000000, // 23 tooltip text
    0xFFFFE1, // 24 tooltip background
    0xB5B5B5, // 25 alternate button face
    0x0066CC, // 26 hot-tracked item
    0xB9D1EA, // 27 active caption gradient
    0xD7E4F2, // 28 inactive caption gradient
    0x3399FF, // 29 menu highlight
    0xF0F0F0, // 30 menu bar
};
static_assert(std::size(kSystemColors) == kSystemColorCount);

constexpr quint32 kOpaque = 0xFF000000u;

} // namespace

quint32 systemColorArgb(int index) {
    if (index < 0 || index >= kSystemColorCount) {
        return kOpaque;
    }
    return kOpaque | kSystemColors[index];
}

quint32 argbFromWindowsColor(quint32 windowsColor) {
    if (isSystemColor(windowsColor)) {
        return systemColorArgb(systemColorIndex(windowsColor));
    }
    const quint32 red = windowsColor & 0xFFu;
    const quint32 green = (windowsColor >> 8) & 0xFFu;
    const quint32 blue = (windowsColor >> 16) & 0xFFu;
    return kOpaque | red << 16 | green << 8 | blue;
}

} // namespace sv
