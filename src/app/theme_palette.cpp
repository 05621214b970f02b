/*
 * Builds the window's colours from one theme colour. A menu index becomes a Windows colour value,
 * and deriveThemePalette turns such a value into a full palette, either by reading the system's
 * colours or by shifting the channels of the one colour. The shifting works on ARGB with red above
 * blue, while theme values have red in the low byte, so the two must not be mixed.
 */
#include "app/theme_palette.h"

#include "publication/windows_colors.h"

#include <algorithm>
#include <array>

namespace sv {

namespace {

constexpr quint32 kOpaque = 0xFF000000u;

// The theme menu's cells as 0xRRGGBB; the first is the reader's default theme.
constexpr std::array<quint32, kThemeChoiceCount> kThemeChoices = {
    0xD6E6F5, 0xF8F8F8, 0xD0C5C1, 0xC0D1C0, 0xFFFF80, 0x80FF80, //
    0xB3FFFF, 0xFFC1FF, 0xFFCECE, 0x95A3FF, 0xFFA579, 0xC8D0E0, //
    0xFFF9D7, 0xFFEBD7, 0xEAFBD2, 0xAFE098, 0xDEE2CD, 0xF1EABE, //
    0xEDF0BF, 0xFBEBC6, 0xEA8A6A, 0xFFEAEA, 0xD8EDF1, 0xB7DEE6, //
    0xD9E3E6, 0xC8EFF7, 0xDFFBFF, 0xB3EAFF, 0x7DCEFF, 0xB7D3F7, //
    0xE1D9F4, 0xE7C2EF, 0xF1DDF4, 0xE1D8FE, 0xCEFFD9, 0xEEFFCE, //
};

// COLOR_* indexes the palette takes from the system.
constexpr int kScrollBar = 0;
constexpr int kDesktop = 1;
constexpr int kMenu = 4;
constexpr int kMenuText = 7;
constexpr int kHighlightText = 14;
constexpr int kButtonText = 18;
constexpr int kDarkShadow = 21;
constexpr int kLight = 22;

int channel(quint32 argb, int shift) {
    return int((argb >> shift) & 0xFFu);
}

} // namespace

quint32 themeChoiceColor(int index) {
    // An index outside the menu selects the system's colours rather than failing.
    if (index < 0 || index >= kThemeChoiceCount) {
        return kSystemThemeColor;
    }
    // Index 0 holds 0xD6E6F5 and returns 0xF5E6D6, which is 16115414, the value of
    // kDefaultThemeColor.
    const quint32 rgb = kThemeChoices[size_t(index)];
    // As a Windows colour value: red in the low byte.
    return (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16;
}

// Midway between the strongest and the weakest channel, 0 to 255; 0xFFFF80 gives (255 + 128) / 2 =
// 191.
int themeLightness(quint32 argb) {
    const int r = channel(argb, 16);
    const int g = channel(argb, 8);
    const int b = channel(argb, 0);
    return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}

// Each channel is clamped by itself, so none carries into its neighbour: 0xD6E6F5 shifted by 32
// gives 0xFFF6FFFF. A clamped shift cannot be undone by the opposite delta.
quint32 shiftColor(quint32 argb, int delta) {
    auto shifted = [&](int shift) {
        return quint32(std::clamp(channel(argb, shift) + delta, 0, 255)) << shift;
    };
    return kOpaque | shifted(16) | shifted(8) | shifted(0);
}

ThemePalette deriveThemePalette(quint32 themeColor, const SystemColorSource& system) {
    ThemePalette p;
    if (themeColor == kSystemThemeColor) {
        p.face = system(kSysColorButtonFace);
        p.faceShade = shiftColor(p.face, -16);
        p.buttonHighlight = system(kSysColorButtonHighlight);
        p.buttonShadow = system(kSysColorButtonShadow);
        p.darkShadow = system(kDarkShadow);
        p.light = system(kLight);
        p.menu = system(kMenu);
        p.scrollBar = system(kScrollBar);
        p.desktop = system(kDesktop);
        p.window = system(kSysColorWindow);
        p.windowText = system(kSysColorWindowText);
        p.highlightText = system(kHighlightText);
        p.highlight = system(kSysColorHighlight);
        p.menuText = system(kMenuText);
        p.buttonText = system(kButtonText);
        p.menuTextShade = shiftColor(p.menuText, 100);
        return p;
    }
    const quint32 c = isSystemColor(themeColor) ? kOpaque | system(systemColorIndex(themeColor))
                                                : argbFromWindowsColor(themeColor);
    const bool light = themeLightness(c) >= 100;
    // Text moves away from the theme colour: 0xD6E6F5 has lightness 229, so its text is 200
    // darker, 0xFF0E1E2D.
    const int toText = light ? -200 : 200;
    p.face = c;
    p.faceShade = shiftColor(c, -32);
    p.buttonHighlight = shiftColor(c, 32);
    p.buttonShadow = shiftColor(c, -48);
    p.darkShadow = shiftColor(c, -64);
    p.light = shiftColor(c, 48);
    p.menu = c;
    p.scrollBar = c;
    p.desktop = shiftColor(c, -48);
    p.window = shiftColor(c, light ? 200 : 32);
    p.windowText = shiftColor(c, toText);
    p.highlightText = shiftColor(c, -toText);
    p.highlight = shiftColor(c, light ? -100 : 100);
    p.menuText = shiftColor(c, toText);
    p.buttonText = p.windowText;
    // Shifted back towards the face, so 0xFF0E1E2D becomes 0xFF728291.
    p.menuTextShade = shiftColor(p.menuText, light ? 100 : -100);
    return p;
}

} // namespace sv
