/*
 * Checks how commandStatesFor turns the numbers and texts stored in a publication's settings into
 * what the reader's window allows and shows. Each test starts from defaultPublicationSettings,
 * changes a few fields and compares the resulting states, so a difference comes from those fields
 * alone. Values outside the expected range are tried on purpose, since the fields are plain
 * integers that can hold them.
 */
#include "app/command_states.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

// Both addresses are filled with different texts, so that a hint taken from the wrong one shows
// up.
PublicationSettings withAddresses(qint32 logoAction) {
    PublicationSettings s = defaultPublicationSettings();
    s.LogoAction = logoAction;
    s.WebAddress = "https://example.org";
    s.EmailAddress = "someone@example.org";
    return s;
}

TEST(CommandStates, TheCreationDefaultsAllowEverything) {
    const CommandStates c = commandStatesFor(defaultPublicationSettings());
    // The cast relies on the groups being numbered from 0 without gaps up to kCommandGroupCount.
    for (int g = 0; g < kCommandGroupCount; ++g) {
        EXPECT_TRUE(c.allows(CommandGroup(g))) << g;
    }
    EXPECT_TRUE(c.mainToolbarVisible);
    EXPECT_FALSE(c.collapseNavigator);
    EXPECT_FALSE(c.webButtonVisible);
    EXPECT_FALSE(c.emailButtonVisible);
    EXPECT_EQ(c.logoAction, LogoAction::Nothing);
    EXPECT_EQ(c.logoHint, QString());
    EXPECT_EQ(c.caption, kDefaultCaption);
}

TEST(CommandStates, TheLogoActionGivesTheLogosHint) {
    struct Case {
        qint32 stored;
        LogoAction action;
        std::optional<QString> hint; // unset: the hint stays as it was
    };
    const Case cases[] = {
        {0, LogoAction::Nothing, QString()},
        {1, LogoAction::OpenWebAddress, "https://example.org"},
        {2, LogoAction::OpenEmailAddress, "someone@example.org"},
        {3, LogoAction::DocumentInformation, "About..."},
        {4, LogoAction::Unchanged, std::nullopt},
        {-1, LogoAction::Unchanged, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const CommandStates states = commandStatesFor(withAddresses(c.stored));
        EXPECT_EQ(states.logoAction, c.action);
        // Both sides are optional here: an unset hint differs from an empty one. Action 0 clears
        // the hint, while 4 and -1 leave it unset.
        EXPECT_EQ(states.logoHint, c.hint);
    }
}

TEST(CommandStates, EachSwitchAllowsItsGroupOnlyWhenItIsOne) {
    struct Case {
        qint32 PublicationSettings::*field;
        CommandGroup group;
    };
    const Case cases[] = {
        {&PublicationSettings::AllowSelection, CommandGroup::Selection},
        {&PublicationSettings::AllowPrinting, CommandGroup::Printing},
        {&PublicationSettings::AllowNavigatorToggle, CommandGroup::NavigatorToggle},
        {&PublicationSettings::AllowSearch, CommandGroup::Search},
        {&PublicationSettings::AllowBookmarks, CommandGroup::Bookmarks},
        {&PublicationSettings::AllowZoom, CommandGroup::Zoom},
    };
    for (const Case& c : cases) {
        // Only 1 allows a group, so 2 and -1 must block it just as 0 does.
        for (qint32 value : {0, 2, -1}) {
            SCOPED_TRACE(testing::Message() << int(c.group) << " = " << value);
            PublicationSettings s = defaultPublicationSettings();
            s.*c.field = value;
            const CommandStates states = commandStatesFor(s);
            for (int g = 0; g < kCommandGroupCount; ++g) {
                // Looks at every group, not just the switched one: with AllowSearch at 0, Search
                // must be refused and the other groups still allowed, which catches a switch wired
                // to a wrong or second group.
                EXPECT_EQ(states.allows(CommandGroup(g)), CommandGroup(g) != c.group) << g;
            }
        }
    }
}

TEST(CommandStates, ToolbarShowsOnOneAndTheNavigatorCollapsesOnlyOnZero) {
    struct Case {
        qint32 value;
        bool toolbarVisible;
        bool navigatorCollapsed;
    };
    // The value 2 tells the two rules apart: the toolbar needs exactly 1 and is hidden, while the
    // navigator collapses at exactly 0 and stays open.
    const Case cases[] = {{0, false, true}, {1, true, false}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        PublicationSettings s = defaultPublicationSettings();
        s.ShowMainToolbar = c.value;
        s.ShowNavigator = c.value;
        const CommandStates states = commandStatesFor(s);
        EXPECT_EQ(states.mainToolbarVisible, c.toolbarVisible);
        EXPECT_EQ(states.collapseNavigator, c.navigatorCollapsed);
    }
}

TEST(CommandStates, AddressButtonsAndCaptionFollowTheirTexts) {
    PublicationSettings s = withAddresses(0);
    s.BookTitle = "A Book";
    CommandStates states = commandStatesFor(s);
    EXPECT_TRUE(states.webButtonVisible);
    EXPECT_TRUE(states.emailButtonVisible);
    EXPECT_EQ(states.caption, "A Book");

    // An address of blanks only counts as none, like an empty one, and hides its button.
    s.WebAddress = " \t";
    s.EmailAddress.clear();
    s.BookTitle.clear();
    states = commandStatesFor(s);
    EXPECT_FALSE(states.webButtonVisible);
    EXPECT_FALSE(states.emailButtonVisible);
    EXPECT_EQ(states.caption, kDefaultCaption);
}

} // namespace
} // namespace sv
