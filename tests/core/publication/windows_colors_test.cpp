#include "publication/windows_colors.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

// The default Windows 7 scheme by COLOR_* index, named as the registry names them
// (HKCU\Control Panel\Colors). Earlier copies of this table disagreed at 19 and 25: one
// had black for 19 (the value of later Windows versions, whose highlight is no longer
// 0x3399FF) and no colour at all for 25.
TEST(WindowsColors, SystemColoursFollowOneSchemeAtEveryIndex) {
    struct Case {
        const char* name;
        quint32 rgb;
    };
    const Case scheme[] = {
        {"Scrollbar", 0xC8C8C8},
        {"Background", 0x000000},
        {"ActiveTitle", 0x99B4D1},
        {"InactiveTitle", 0xBFCDDB},
        {"Menu", 0xF0F0F0},
        {"Window", 0xFFFFFF},
        {"WindowFrame", 0x646464},
        {"MenuText", 0x000000},
        {"WindowText", 0x000000},
        {"TitleText", 0x000000},
        {"ActiveBorder", 0xB4B4B4},
        {"InactiveBorder", 0xF4F7FC},
        {"AppWorkspace", 0xABABAB},
        {"Hilight", 0x3399FF},
        {"HilightText", 0xFFFFFF},
        {"ButtonFace", 0xF0F0F0},
        {"ButtonShadow", 0xA0A0A0},
        {"GrayText", 0x6D6D6D},
        {"ButtonText", 0x000000},
        {"InactiveTitleText (19)", 0x434E54},
        {"ButtonHilight", 0xFFFFFF},
        {"ButtonDkShadow", 0x696969},
        {"ButtonLight", 0xE3E3E3},
        {"InfoText", 0x000000},
        {"InfoWindow", 0xFFFFE1},
        {"ButtonAlternateFace (25)", 0xB5B5B5},
        {"HotTrackingColor", 0x0066CC},
        {"GradientActiveTitle", 0xB9D1EA},
        {"GradientInactiveTitle", 0xD7E4F2},
        {"MenuHilight", 0x3399FF},
        {"MenuBar", 0xF0F0F0},
    };
    static_assert(std::size(scheme) == kSystemColorCount);
    for (int index = 0; index < kSystemColorCount; ++index) {
        SCOPED_TRACE(scheme[index].name);
        const quint32 argb = 0xFF000000u | scheme[index].rgb;
        EXPECT_EQ(systemColorArgb(index), argb);
        // Both stored forms of a system colour: Windows' own and the page writer's.
        EXPECT_EQ(argbFromWindowsColor(0x80000000u | quint32(index)), argb);
        EXPECT_EQ(argbFromWindowsColor(0xFF000000u | quint32(index)), argb);
    }
    // GetSysColor answers black for indexes it does not have.
    EXPECT_EQ(systemColorArgb(kSystemColorCount), 0xFF000000u);
    EXPECT_EQ(systemColorArgb(-1), 0xFF000000u);
    EXPECT_EQ(argbFromWindowsColor(0xFF0000FFu), 0xFF000000u);
}

TEST(WindowsColors, PlainValuesKeepRedInTheLowByte) {
    struct Case {
        const char* name;
        quint32 stored;
        quint32 argb;
    };
    const Case cases[] = {
        {"red", 0x000000FF, 0xFFFF0000},
        {"blue", 0x00FF0000, 0xFF0000FF},
        {"mixed", 0x00563412, 0xFF123456},
        {"palette-relative flag ignored", 0x02563412, 0xFF123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(isSystemColor(c.stored));
        EXPECT_EQ(argbFromWindowsColor(c.stored), c.argb);
    }
    // A settings file keeps system colours as negative numbers.
    EXPECT_TRUE(isSystemColor(quint32(qint32(-16777201))));
    EXPECT_EQ(systemColorIndex(quint32(qint32(-16777201))), kSysColorButtonFace);
}

} // namespace
} // namespace sv
