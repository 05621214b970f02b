/*
 * Checks the tables that describe the reader's commands and the places where they stand, such as
 * menus, toolbar and status bar. The first tests hold the tables against each other: rows in enum
 * order, place bits against place entries, shortcuts, buttons that stand for other commands, and
 * the effect of command groups. The later ones compare places with literal lists, using captions()
 * to flatten a place into strings. A change to a row or a place therefore usually needs a matching
 * change here.
 */
#include "app/command_table.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace sv {
namespace {

QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// A place as captions: "-" a separator, "[Title]" a submenu, "<n>" a widget.
QStringList captions(CommandPlace place) {
    QStringList out;
    for (const PlaceEntry& e : placeEntries(place)) {
        switch (e.kind) {
        case PlaceEntry::Kind::Command:
            out << text(commandRow(e.command).caption);
            break;
        case PlaceEntry::Kind::Separator:
            out << QStringLiteral("-");
            break;
        case PlaceEntry::Kind::Submenu:
            // Only the submenu's title is listed; its own entries belong to another place and are
            // not followed.
            out << QStringLiteral("[%1]").arg(text(placeRow(e.submenu).title));
            break;
        case PlaceEntry::Kind::Widget:
            out << QStringLiteral("<%1>").arg(int(e.widget));
            break;
        }
    }
    return out;
}

TEST(CommandTable, EveryCommandHasItsOwnRowInEnumOrder) {
    // ASSERT, because the loop below indexes the rows up to kCommandCount and would read past a
    // shorter table.
    ASSERT_EQ(commandRows().size(), size_t(kCommandCount));
    for (int i = 0; i < kCommandCount; ++i) {
        EXPECT_EQ(commandRows()[size_t(i)].command, Command(i)) << "row " << i;
        // The first character being the terminator means an empty caption.
        EXPECT_NE(*commandRows()[size_t(i)].caption, '\0') << "row " << i;
    }
    for (int i = 0; i < kCommandPlaceCount; ++i) {
        EXPECT_EQ(placeRow(CommandPlace(i)).place, CommandPlace(i)) << "place " << i;
    }
}

TEST(CommandTable, EveryCommandStandsExactlyWhereItsRowSays) {
    std::map<Command, quint32> found;
    for (int p = 0; p < kCommandPlaceCount; ++p) {
        // Starts afresh for each place: a command may stand in several places, but only once in
        // each.
        QSet<Command> seen;
        for (const PlaceEntry& e : placeEntries(CommandPlace(p))) {
            if (e.kind == PlaceEntry::Kind::Command) {
                EXPECT_FALSE(seen.contains(e.command)) << "twice in place " << p;
                seen.insert(e.command);
                // Collects one bit per place; a command found in the main toolbar and the page
                // popup ends up with both bits set. A new map entry starts at 0.
                found[e.command] |= placeBit(CommandPlace(p));
            }
        }
    }
    for (const CommandRow& row : commandRows()) {
        EXPECT_NE(row.places, 0u) << row.caption << " stands nowhere";
        // Equality catches both directions: a bit without an entry in that place, and an entry
        // whose bit is missing. For a command met in no place, the lookup yields 0 and the
        // comparison fails instead of being skipped.
        EXPECT_EQ(found[row.command], row.places) << row.caption;
    }
}

TEST(CommandTable, ShortcutsAreUniqueButForTheFullScreenPair) {
    std::map<QString, QList<Command>> byKey;
    for (const CommandRow& row : commandRows()) {
        // Rows without a shortcut are left out, or they would all collide on the empty key.
        if (*row.shortcut != '\0') {
            byKey[text(row.shortcut)] << row.command;
        }
    }
    for (const auto& [key, commands] : byKey) {
        if (key == QStringLiteral("F12")) {
            // One of the two is in sight at a time, and only that one answers.
            EXPECT_EQ(commands, QList<Command>({Command::FullScreen, Command::BackToNormalWindow}));
            // The window command starts out of sight, so the pair begins with only FullScreen
            // answering the key.
            EXPECT_TRUE(commandRow(Command::BackToNormalWindow).startsHidden);
            continue;
        }
        EXPECT_EQ(commands.size(), 1) << qPrintable(key);
    }
}

TEST(CommandTable, ButtonsActAsCommandsThatHaveTheirOwnHandler) {
    for (const CommandRow& row : commandRows()) {
        if (!row.actsAs) {
            continue;
        }
        const CommandRow& target = commandRow(*row.actsAs);
        // The target must not refer to a further command, so following actsAs once is enough and
        // no cycle can form.
        EXPECT_FALSE(target.actsAs) << row.caption << " acts as a command that acts as another";
        // Two actions on one key would block each other.
        EXPECT_EQ(*row.shortcut, '\0') << row.caption;
        // A button hidden or greyed out with its group follows its command's group.
        if (row.group) {
            // Applies only to buttons with a group of their own; one without a group passes even
            // if its target has one.
            EXPECT_EQ(row.group, target.group) << row.caption;
        }
    }
}

TEST(CommandTable, GroupsGreyOutMenuCommandsAndHideButtonsButTheFontSizeOnes) {
    for (const CommandRow& row : commandRows()) {
        if (!row.group) {
            continue;
        }
        // places is a set of bits, so a row in any of these four menus counts as a menu command
        // even if it also stands elsewhere. Go To, Help and the popup are not in the mask: a
        // grouped command found only there is expected to be hidden, not greyed out.
        const bool aMenuCommand =
            (row.places & (placeBit(CommandPlace::FileMenu) | placeBit(CommandPlace::EditMenu) |
                           placeBit(CommandPlace::ViewMenu) | placeBit(CommandPlace::ToolsMenu))) !=
            0;
        const bool zoomButton = row.group == CommandGroup::Zoom;
        // The condition reads as (aMenuCommand || zoomButton) ? Enables : Shows, since || binds
        // tighter than the conditional.
        const GroupEffect expected =
            aMenuCommand || zoomButton ? GroupEffect::Enables : GroupEffect::Shows;
        EXPECT_EQ(row.effect, expected) << row.caption;
    }
}

// The letter after "&", lower-cased; none for a caption without one ("&&" is a plain "&").
QChar accessKey(const QString& caption) {
    // Stops one short of the end, so caption[i + 1] is valid and a lone "&" in last position is
    // ignored.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&') {
                return caption[i + 1].toLower();
            }
            // Steps over the second "&" of a pair, which would otherwise be taken for the start of
            // an access key: "A && &B" gives b.
            ++i;
        }
    }
    return {};
}

TEST(CommandTable, AccessKeysAreUniqueInEveryMenu) {
    // Two entries on one key only take turns being selected: neither runs at the first press.
    std::map<QString, QStringList> menus;
    for (CommandPlace menu : menuBarMenus()) {
        menus["menu bar"] << text(placeRow(menu).title);
    }
    for (int p = 0; p < kCommandPlaceCount; ++p) {
        for (const PlaceEntry& e : placeEntries(CommandPlace(p))) {
            // Separators and widgets add an empty caption, which has no access key and so cannot
            // clash.
            const char* caption = e.kind == PlaceEntry::Kind::Command
                                      ? commandRow(e.command).caption
                                  : e.kind == PlaceEntry::Kind::Submenu ? placeRow(e.submenu).title
                                                                        : "";
            menus[QString::number(p)] << text(caption);
        }
    }
    for (const auto& [menu, entries] : menus) {
        std::map<QChar, QString> taken;
        for (const QString& caption : entries) {
            // Letters are compared in lower case, so "&Export..." and "E&xit" hold e and x and can
            // share the File menu, while "&Print" and "&page" would clash.
            const QChar key = accessKey(caption);
            if (key.isNull()) {
                continue;
            }
            // The message is built only on failure, so taken[key] in it adds no entry while the
            // key is still free.
            EXPECT_FALSE(taken.contains(key)) << qPrintable(menu) << ": " << qPrintable(caption)
                                              << " and " << qPrintable(taken[key]);
            taken[key] = caption;
        }
    }
}

TEST(CommandTable, MenusStandInTheDesignedOrder) {
    QStringList bar;
    for (CommandPlace menu : menuBarMenus()) {
        bar << text(placeRow(menu).title);
    }
    // Whole lists are compared, so a missing, added, moved or reworded entry fails, down to the
    // position of the "&".
    EXPECT_EQ(bar, QStringList({"&File", "&Edit", "&View", "&Go To", "&Tools", "&Help"}));
    EXPECT_EQ(captions(CommandPlace::FileMenu),
              QStringList({"&Open an Existing File...", "[Recent Files]", "-", "&Export...",
                           "P&rinter Setup", "&Print Current Page", "-", "E&xit"}));
    EXPECT_EQ(
        captions(CommandPlace::EditMenu),
        QStringList({"&Copy Selected Text to Clipboard", "&Select All Text", "-", "Add a Bookmark",
                     "Rename Selected Bookmark", "Delete Selected Bookmark"}));
    EXPECT_EQ(captions(CommandPlace::ViewMenu),
              QStringList({"Increase Font Size", "Decrease Font Size", "Set Font Size to Normal",
                           "-", "Document Information", "-", "Full Screen", "Back to Normal Window",
                           "Show or Hide the Navigator", "Show &Main Toolbar", "-",
                           "[&Change Color Theme...]"}));
    // The Go To menu and the page popup share this run of entries. It ends with a separator, so
    // each place can append its own entries directly.
    const QStringList moves{
        "Back",       "Forward",   "-", "Next Note",         "Previous Note",
        "First Note", "Last Note", "-", "Go to Top of Page", "Go to Bottom of Page",
        "Page Up",    "Page Down", "-"};
    EXPECT_EQ(captions(CommandPlace::GoToMenu), moves + QStringList{"Where I Left Off"});
    EXPECT_EQ(captions(CommandPlace::HelpMenu),
              QStringList({"Customer &Support E-mail", "Web Site", "&About E-Book Reader"}));
    EXPECT_EQ(captions(CommandPlace::PagePopup),
              QStringList({"Copy selected text to clipboard", "-"}) + moves +
                  QStringList({"[Auto Scroll Speed]", "-", "Open a file...", "Save as an EXE...",
                               "-", "Export...", "Close and Exit the Reader"}));
    // captions() does not look at this flag and lists a submenu whether hidden or not, so it is
    // checked on its own.
    EXPECT_TRUE(placeRow(CommandPlace::PopupAutoScrollMenu).hidden);
}

TEST(CommandTable, BarsStandInTheDesignedOrder) {
    // Full Screen and Back to Normal Window both appear, since captions() lists entries regardless
    // of whether they start hidden.
    EXPECT_EQ(
        captions(CommandPlace::MainToolbar),
        QStringList({"&Open an Existing File...", "Document Information", "Print", "Full Screen",
                     "Back to Normal Window", "Add a Bookmark", "Edit Selected Bookmark",
                     "Delete Selected Bookmark", "Search for Text", "Show or Hide the Navigator",
                     "Change Theme Color", "About", "Back", "Forward"}));
    // Widgets have no caption, so captions() writes their enum number; building the expected text
    // from the enum keeps it right if the values are renumbered.
    const QString indicator = QStringLiteral("<%1>").arg(int(PlaceWidget::PageIndicator));
    const QString autoScroll = QStringLiteral("<%1>").arg(int(PlaceWidget::AutoScrollButton));
    const QString linkHint = QStringLiteral("<%1>").arg(int(PlaceWidget::LinkHint));
    EXPECT_EQ(captions(CommandPlace::StatusBar),
              QStringList({indicator, "Increase Font Size", "Decrease Font Size",
                           "Set Font Size to Normal", autoScroll, "First Note", "Last Note",
                           "Previous Note", "Next Note", "Top Of Page", "Bottom Of Page", "Page Up",
                           "Page Down", linkHint}));
    // captions() shows a button's caption but not the menu it drops down, so these links are
    // checked directly.
    EXPECT_EQ(commandRow(Command::PrintButton).dropDown, CommandPlace::PrintMenu);
    EXPECT_EQ(commandRow(Command::ThemeButton).dropDown, CommandPlace::ThemeMenu);
}

} // namespace
} // namespace sv
