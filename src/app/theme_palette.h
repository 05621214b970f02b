#pragma once

// The reader's colour theme: one colour from which the colours of menus, toolbars and
// windows are derived, and the choices the theme menu offers. Colours going in are Windows
// colour values (system colours have the top bit set); colours coming out are opaque ARGB.
// Window frames and captions are never themed: they stay the desktop's.

#include <QtGlobal>

#include <functional>

namespace sv {

// "Windows Style": the system's button-face colour, so every role follows the system.
constexpr quint32 kSystemThemeColor = 0x8000000Fu;

// The 6 x 6 cells of the theme menu's palette, row by row.
constexpr int kThemeChoiceColumns = 6;
constexpr int kThemeChoiceCount = 36;

// Cell `index` as a Windows colour value; an index outside the palette gives
// kSystemThemeColor.
quint32 themeChoiceColor(int index);

struct ThemePalette {
    quint32 face = 0;            // window and toolbar background
    quint32 faceShade = 0;       // a shade darker than the face
    quint32 buttonHighlight = 0; // lit edge of a raised control
    quint32 buttonShadow = 0;    // shaded edge
    quint32 darkShadow = 0;      // outer shaded edge
    quint32 light = 0;           // outer lit edge
    quint32 menu = 0;
    quint32 scrollBar = 0;
    quint32 desktop = 0;
    quint32 window = 0; // the background of text areas, boards of no colour of their own
    quint32 windowText = 0;
    quint32 highlightText = 0;
    quint32 highlight = 0;
    quint32 menuText = 0;
    quint32 buttonText = 0;
    quint32 menuTextShade = 0; // commands that cannot be used

    bool operator==(const ThemePalette&) const = default;
};

// The current value of system colour COLOR_* `index` as opaque ARGB.
using SystemColorSource = std::function<quint32(int index)>;

// Lightness of an RGB colour on 0..255: (largest + smallest part) / 2, truncated. A theme
// colour of 100 or more is light and gets dark text; below, light text.
int themeLightness(quint32 argb);

// `color` plus `delta` on each of red, green and blue, each clamped to 0..255.
quint32 shiftColor(quint32 argb, int delta);

// The palette of theme colour `themeColor`. kSystemThemeColor takes every role from
// `system`; any other system colour is first resolved through it.
ThemePalette deriveThemePalette(quint32 themeColor, const SystemColorSource& system);

} // namespace sv
