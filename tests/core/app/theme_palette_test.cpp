#include "app/theme_palette.h"

#include "app/reader_settings.h"
#include "app/text_zoom.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

constexpr quint32 rgb(int r, int g, int b) {
    return 0xFF000000u | quint32(r) << 16 | quint32(g) << 8 | quint32(b);
}

// A windows colour value (red in the low byte).
constexpr quint32 windowsColor(int r, int g, int b) {
    return quint32(r) | quint32(g) << 8 | quint32(b) << 16;
}

// A system whose colour k is grey level k, so that each role shows which index it took.
quint32 fakeSystem(int index) {
    return rgb(index, index, index);
}

TEST(ThemePalette, LightAndDarkColoursGiveOppositeText) {
    struct Case {
        const char* name;
        quint32 theme;
        quint32 window, windowText, highlightText, highlight, menuTextShade;
    };
    const Case cases[] = {
        // Lightness 229: dark text on a white window.
        {"default theme", quint32(kDefaultThemeColor), rgb(255, 255, 255), rgb(14, 30, 45),
         rgb(255, 255, 255), rgb(114, 130, 145), rgb(114, 130, 145)},
        // Lightness 50: light text on a window a little lighter than the theme.
        {"dark custom colour", windowsColor(40, 40, 60), rgb(72, 72, 92), rgb(240, 240, 255),
         rgb(0, 0, 0), rgb(140, 140, 160), rgb(140, 140, 155)},
        // (150 + 50) / 2 = 100 is light; 99 is not.
        {"lightness 100 is light", windowsColor(150, 50, 50), rgb(255, 250, 250), rgb(0, 0, 0),
         rgb(255, 250, 250), rgb(50, 0, 0), rgb(100, 100, 100)},
        {"lightness 99 is dark", windowsColor(149, 49, 50), rgb(181, 81, 82), rgb(255, 249, 250),
         rgb(0, 0, 0), rgb(249, 149, 150), rgb(155, 149, 150)},
        // A system colour other than the button face is resolved, then derived (white).
        {"system window colour", 0x80000000u | 255, rgb(255, 255, 255), rgb(55, 55, 55),
         rgb(255, 255, 255), rgb(155, 155, 155), rgb(155, 155, 155)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ThemePalette p = deriveThemePalette(c.theme, [](int index) {
            return index == 255 ? rgb(255, 255, 255) : fakeSystem(index);
        });
        EXPECT_EQ(p.window, c.window);
        EXPECT_EQ(p.windowText, c.windowText);
        EXPECT_EQ(p.menuText, c.windowText);
        EXPECT_EQ(p.buttonText, c.windowText);
        EXPECT_EQ(p.highlightText, c.highlightText);
        EXPECT_EQ(p.highlight, c.highlight);
        EXPECT_EQ(p.menuTextShade, c.menuTextShade);
        // The face roles are the same for light and dark colours.
        EXPECT_EQ(p.face, p.menu);
        EXPECT_EQ(p.scrollBar, p.face);
        EXPECT_EQ(p.faceShade, shiftColor(p.face, -32));
        EXPECT_EQ(p.buttonHighlight, shiftColor(p.face, 32));
        EXPECT_EQ(p.buttonShadow, shiftColor(p.face, -48));
        EXPECT_EQ(p.desktop, shiftColor(p.face, -48));
        EXPECT_EQ(p.darkShadow, shiftColor(p.face, -64));
        EXPECT_EQ(p.light, shiftColor(p.face, 48));
    }
}

TEST(ThemePalette, WindowsStyleFollowsTheSystem) {
    const ThemePalette p = deriveThemePalette(kSystemThemeColor, fakeSystem);
    EXPECT_EQ(p.face, fakeSystem(15));
    EXPECT_EQ(p.faceShade, shiftColor(fakeSystem(15), -16));
    EXPECT_EQ(p.buttonHighlight, fakeSystem(20));
    EXPECT_EQ(p.buttonShadow, fakeSystem(16));
    EXPECT_EQ(p.darkShadow, fakeSystem(21));
    EXPECT_EQ(p.light, fakeSystem(22));
    EXPECT_EQ(p.menu, fakeSystem(4));
    EXPECT_EQ(p.scrollBar, fakeSystem(0));
    EXPECT_EQ(p.desktop, fakeSystem(1));
    EXPECT_EQ(p.window, fakeSystem(5));
    EXPECT_EQ(p.windowText, fakeSystem(8));
    EXPECT_EQ(p.highlightText, fakeSystem(14));
    EXPECT_EQ(p.highlight, fakeSystem(13));
    EXPECT_EQ(p.menuText, fakeSystem(7));
    EXPECT_EQ(p.buttonText, fakeSystem(18));
    EXPECT_EQ(p.menuTextShade, shiftColor(fakeSystem(7), 100));
}

TEST(ThemePalette, ShiftClampsEachPart) {
    EXPECT_EQ(shiftColor(rgb(250, 10, 128), 10), rgb(255, 20, 138));
    EXPECT_EQ(shiftColor(rgb(250, 10, 128), -20), rgb(230, 0, 108));
    EXPECT_EQ(themeLightness(rgb(214, 230, 245)), 229);
}

TEST(ThemePalette, MenuCellsRowByRowAndTheSystemPastTheEnd) {
    EXPECT_EQ(themeChoiceColor(0), quint32(kDefaultThemeColor));
    EXPECT_EQ(themeChoiceColor(1), windowsColor(248, 248, 248));
    EXPECT_EQ(themeChoiceColor(6), windowsColor(179, 255, 255));
    EXPECT_EQ(themeChoiceColor(20), windowsColor(234, 138, 106));
    EXPECT_EQ(themeChoiceColor(35), windowsColor(238, 255, 206));
    EXPECT_EQ(themeChoiceColor(36), kSystemThemeColor);
    EXPECT_EQ(themeChoiceColor(37), kSystemThemeColor);
    EXPECT_EQ(themeChoiceColor(-1), kSystemThemeColor);
}

TEST(TextZoom, StaysBetween20And1000InStepsOf10) {
    int zoom = kNormalZoom;
    for (int i = 0; i < 8; ++i) {
        zoom = zoomedOut(zoom);
    }
    EXPECT_EQ(zoom, 20);
    EXPECT_EQ(zoomedOut(zoom), 20);
    EXPECT_EQ(zoomedIn(990), 1000);
    EXPECT_EQ(zoomedIn(1000), 1000);
    // Values off the steps (none of the commands makes one) still move and stop.
    EXPECT_EQ(zoomedOut(21), 11);
    EXPECT_EQ(zoomedIn(995), 1005);
    EXPECT_EQ(zoomedIn(1005), 1005);
}

} // namespace
} // namespace sv
