/*
 * Holds the reader's commands and the places they appear in as constant tables, and hands them out
 * by index. A command's row, written with the chained Row builder, gives its texts, shortcut,
 * starting state, permission group and a bit mask of places; a separate list per place gives the
 * sequence of commands, separators, submenus and widgets there. The lookups use the enum value as
 * the array position, so the tables must keep the order of Command and CommandPlace. A button that
 * stands for another command names it in its row, and handlerOf turns the button into that
 * command.
 */
#include "app/command_table.h"

#include <algorithm>
#include <array>

namespace sv {

namespace {

using C = Command;
using G = CommandGlyph;
using P = CommandPlace;
using E = PlaceEntry::Kind;

// These free functions build a row's place mask. The member in() of Row is a different thing and
// sets the permission group, so in(P::FileMenu) and .in(kPrinting) can stand in one row.
constexpr quint32 in(P place) {
    return placeBit(place);
}
constexpr quint32 in(P a, P b) {
    return placeBit(a) | placeBit(b);
}

// A row builder that reads as a row: the caption and where it stands first, the rest named.
struct Row : CommandRow {
    // The fields belong to the base CommandRow, so they are assigned in the body: a constructor
    // can't initialise a base's members in its initialiser list.
    constexpr Row(C c, const char* text, quint32 where) {
        command = c;
        caption = text;
        places = where;
    }
    // The setters return the row itself, so calls can be chained. The finished Row is copied into
    // a CommandRow element of kRows, which keeps just the base part; a data member added to Row
    // itself would be lost there.
    constexpr Row& keys(const char* k) {
        shortcut = k;
        return *this;
    }
    constexpr Row& shortText(const char* t) {
        iconText = t;
        return *this;
    }
    constexpr Row& tip(const char* t) {
        toolTip = t;
        return *this;
    }
    constexpr Row& status(const char* t) {
        statusTip = t;
        return *this;
    }
    constexpr Row& picture(G g) {
        glyph = g;
        return *this;
    }
    // Sets group and effect together, so of two calls to in or shownBy on one row the last one
    // wins. The default effect is for commands that stay in sight, greyed out, when the group is
    // forbidden.
    constexpr Row& in(CommandGroup g, GroupEffect e = GroupEffect::Enables) {
        group = g;
        effect = e;
        return *this;
    }
    // A button of the group: a Publication that forbids the group hides it.
    constexpr Row& shownBy(CommandGroup g) { return in(g, GroupEffect::Shows); }
    // Names the command this row stands for, which handlerOf reads. A row without it is its own
    // handler.
    constexpr Row& does(C c) {
        actsAs = c;
        return *this;
    }
    constexpr Row& checked() {
        checkable = true;
        startsChecked = true;
        return *this;
    }
    constexpr Row& check() {
        checkable = true;
        return *this;
    }
    constexpr Row& disabled() {
        startsDisabled = true;
        return *this;
    }
    constexpr Row& hidden() {
        startsHidden = true;
        return *this;
    }
    constexpr Row& named(const char* name) {
        objectName = name;
        return *this;
    }
    constexpr Row& opens(P menu) {
        dropDown = menu;
        return *this;
    }
};

constexpr CommandGroup kSelection = CommandGroup::Selection;
constexpr CommandGroup kPrinting = CommandGroup::Printing;
constexpr CommandGroup kNavigator = CommandGroup::NavigatorToggle;
constexpr CommandGroup kSearch = CommandGroup::Search;
constexpr CommandGroup kBookmarks = CommandGroup::Bookmarks;
constexpr CommandGroup kZoom = CommandGroup::Zoom;

// The array size is no full guard of the order: one row too many doesn't compile, but a missing
// one leaves a default row at the end and shifts the rows after the gap, so commandRow returns a
// neighbour's data. The places given here are repeated by the lists further down, so moving a
// command to another place means changing both.
const std::array<CommandRow, kCommandCount> kRows = {
    // "&File" and the page pop-up
    Row(C::Open, "&Open an Existing File...", in(P::FileMenu, P::MainToolbar))
        .keys("Ctrl+O")
        .shortText("Open")
        .picture(G::Open),
    Row(C::PrinterSetup, "P&rinter Setup", in(P::FileMenu)).keys("Shift+Ctrl+P").in(kPrinting),
    Row(C::PrintCurrentPage, "&Print Current Page", in(P::FileMenu)).keys("Ctrl+P").in(kPrinting),
    Row(C::Export, "&Export...", in(P::FileMenu))
        .status("Save the book as EPUB, HTML or Markdown")
        .in(kPrinting)
        .named("ExportCommand"),
    Row(C::Exit, "E&xit", in(P::FileMenu)),
    Row(C::PopupOpen, "Open a file...", in(P::PagePopup)).does(C::Open),
    // Shown only when the reader was started with "-canexe".
    Row(C::SaveAsExe, "Save as an EXE...", in(P::PagePopup)).hidden(),
    Row(C::PopupExport, "Export...", in(P::PagePopup)).shownBy(kPrinting).does(C::Export),
    Row(C::CloseAndExit, "Close and Exit the Reader", in(P::PagePopup)).does(C::Exit),
    // "&Edit"
    Row(C::Copy, "&Copy Selected Text to Clipboard", in(P::EditMenu)).keys("Ctrl+C").in(kSelection),
    Row(C::SelectAll, "&Select All Text", in(P::EditMenu)).keys("Ctrl+A").in(kSelection),
    Row(C::AddBookmark, "Add a Bookmark", in(P::EditMenu)).in(kBookmarks),
    Row(C::RenameBookmark, "Rename Selected Bookmark", in(P::EditMenu)).in(kBookmarks),
    Row(C::DeleteBookmark, "Delete Selected Bookmark", in(P::EditMenu)).in(kBookmarks),
    Row(C::PopupCopy, "Copy selected text to clipboard", in(P::PagePopup))
        .shownBy(kSelection)
        .does(C::Copy),
    // "&View"
    Row(C::IncreaseFontSize, "Increase Font Size", in(P::ViewMenu)).keys("F9").in(kZoom),
    Row(C::DecreaseFontSize, "Decrease Font Size", in(P::ViewMenu)).keys("F8").in(kZoom),
    Row(C::NormalFontSize, "Set Font Size to Normal", in(P::ViewMenu)).keys("F7").in(kZoom),
    Row(C::DocumentInformation, "Document Information", in(P::ViewMenu)).keys("Ctrl+I"),
    // One of the two is in sight at a time, and only that one answers F12.
    Row(C::FullScreen, "Full Screen", in(P::ViewMenu, P::MainToolbar))
        .keys("F12")
        .picture(G::FullScreen),
    Row(C::BackToNormalWindow, "Back to Normal Window", in(P::ViewMenu, P::MainToolbar))
        .keys("F12")
        .picture(G::NormalWindow)
        .hidden(),
    Row(C::ToggleNavigator, "Show or Hide the Navigator", in(P::ViewMenu))
        .keys("F2")
        .in(kNavigator)
        .checked(),
    Row(C::ShowMainToolbar, "Show &Main Toolbar", in(P::ViewMenu)).checked(),
    Row(C::DefaultTheme, "Zorv Default", in(P::ThemeMenu)),
    Row(C::SystemTheme, "Windows Style", in(P::ThemeMenu)),
    Row(C::OtherThemeColor, "Other Color...", in(P::ThemeMenu)),
    // Closes the menu, as any command does, and changes nothing.
    Row(C::CancelTheme, "Cancel", in(P::ThemeMenu)),
    // "&Go To"; the moves are window shortcuts, kept from a text field only by its own keys.
    Row(C::Back, "Back", in(P::GoToMenu, P::PagePopup) | placeBit(P::MainToolbar))
        .keys("Alt+Left")
        .tip("Back to Previous Item in History")
        .status("Back to Previous Item in History")
        .picture(G::Back)
        .disabled(),
    Row(C::Forward, "Forward", in(P::GoToMenu, P::PagePopup) | placeBit(P::MainToolbar))
        .keys("Alt+Right")
        .tip("Forward to Next Item in History")
        .status("Forward to Next Item in History")
        .picture(G::Forward)
        .disabled(),
    Row(C::NextNote, "Next Note", in(P::GoToMenu, P::PagePopup)).keys("Ctrl+PgDown"),
    Row(C::PreviousNote, "Previous Note", in(P::GoToMenu, P::PagePopup)).keys("Ctrl+PgUp"),
    Row(C::FirstNote, "First Note", in(P::GoToMenu, P::PagePopup)).keys("Ctrl+Home"),
    Row(C::LastNote, "Last Note", in(P::GoToMenu, P::PagePopup)).keys("Ctrl+End"),
    Row(C::TopOfPage, "Go to Top of Page", in(P::GoToMenu, P::PagePopup)).keys("Home"),
    Row(C::BottomOfPage, "Go to Bottom of Page", in(P::GoToMenu, P::PagePopup)).keys("End"),
    Row(C::PageUp, "Page Up", in(P::GoToMenu, P::PagePopup)).keys("PgUp"),
    Row(C::PageDown, "Page Down", in(P::GoToMenu, P::PagePopup)).keys("PgDown"),
    Row(C::WhereILeftOff, "Where I Left Off", in(P::GoToMenu)).disabled(),
    // "&Tools" and the window
    Row(C::SearchOnPage, "Search for Text on Current Page", in(P::ToolsMenu))
        .keys("Ctrl+F")
        .in(kSearch),
    // Drops a running Publication search; enabled while one runs.
    Row(C::CancelSearch, "Cancel Search", in(P::Window)).keys("Esc").disabled(),
    // "&Help"
    Row(C::SupportEmail, "Customer &Support E-mail", in(P::HelpMenu)),
    Row(C::WebSite, "Web Site", in(P::HelpMenu)),
    Row(C::About, "&About E-Book Reader", in(P::HelpMenu)).keys("F1"),
    // The buttons that differ from their menu command; the buttons carry no shortcut, as
    // two actions on one key would block each other.
    Row(C::DocumentInformationButton, "Document Information", in(P::MainToolbar))
        .picture(G::DocumentInformation)
        .does(C::DocumentInformation),
    Row(C::PrintButton, "Print", in(P::MainToolbar))
        .tip("Print Current Page")
        .picture(G::Print)
        .shownBy(kPrinting)
        .opens(P::PrintMenu),
    Row(C::PrintCurrentPageButton, "Print Current Page", in(P::PrintMenu))
        .does(C::PrintCurrentPage),
    Row(C::PrinterSetupButton, "Printer setup", in(P::PrintMenu)).does(C::PrinterSetup),
    // The captions stay the buttons' hints; the bar shows shorter words.
    Row(C::AddBookmarkButton, "Add a Bookmark", in(P::MainToolbar))
        .shortText("Add Bookmark")
        .picture(G::AddBookmark)
        .shownBy(kBookmarks)
        .does(C::AddBookmark),
    Row(C::EditBookmarkButton, "Edit Selected Bookmark", in(P::MainToolbar))
        .shortText("Edit Bookmark")
        .picture(G::EditBookmark)
        .shownBy(kBookmarks)
        .does(C::RenameBookmark),
    Row(C::DeleteBookmarkButton, "Delete Selected Bookmark", in(P::MainToolbar))
        .shortText("Delete Bookmark")
        .picture(G::DeleteBookmark)
        .shownBy(kBookmarks)
        .does(C::DeleteBookmark),
    Row(C::SearchOnPageButton, "Search for Text", in(P::MainToolbar))
        .picture(G::Search)
        .shownBy(kSearch)
        .does(C::SearchOnPage),
    Row(C::ToggleNavigatorButton, "Show or Hide the Navigator", in(P::MainToolbar))
        .picture(G::Navigator)
        .shownBy(kNavigator)
        .does(C::ToggleNavigator),
    Row(C::ThemeButton, "Change Theme Color", in(P::MainToolbar))
        .picture(G::Theme)
        .opens(P::ThemeMenu),
    Row(C::AboutButton, "About", in(P::MainToolbar)).picture(G::About).does(C::About),
    // In sight when the Publication names its web and e-mail addresses.
    Row(C::WebButton, "Web", in(P::LogoToolbar)).hidden().does(C::WebSite),
    Row(C::EmailButton, "E-mail", in(P::LogoToolbar)).hidden().does(C::SupportEmail),
    // The font size buttons stay in sight, greyed out, when zoom is off.
    Row(C::IncreaseFontButton, "Increase Font Size", in(P::StatusBar))
        .shortText("A+")
        .in(kZoom)
        .does(C::IncreaseFontSize),
    Row(C::DecreaseFontButton, "Decrease Font Size", in(P::StatusBar))
        .shortText("A-")
        .in(kZoom)
        .does(C::DecreaseFontSize),
    Row(C::NormalFontButton, "Set Font Size to Normal", in(P::StatusBar))
        .shortText("A")
        .in(kZoom)
        .does(C::NormalFontSize),
    // The note buttons wait for the first shown note.
    Row(C::NextNoteButton, "Next Note", in(P::StatusBar))
        .picture(G::NextNote)
        .disabled()
        .does(C::NextNote),
    Row(C::PreviousNoteButton, "Previous Note", in(P::StatusBar))
        .picture(G::PreviousNote)
        .disabled()
        .does(C::PreviousNote),
    Row(C::FirstNoteButton, "First Note", in(P::StatusBar))
        .picture(G::FirstNote)
        .disabled()
        .does(C::FirstNote),
    Row(C::LastNoteButton, "Last Note", in(P::StatusBar))
        .picture(G::LastNote)
        .disabled()
        .does(C::LastNote),
    Row(C::TopOfPageButton, "Top Of Page", in(P::StatusBar))
        .picture(G::TopOfPage)
        .does(C::TopOfPage),
    Row(C::BottomOfPageButton, "Bottom Of Page", in(P::StatusBar))
        .picture(G::BottomOfPage)
        .does(C::BottomOfPage),
    Row(C::PageUpButton, "Page Up", in(P::StatusBar)).picture(G::PageUp).does(C::PageUp),
    Row(C::PageDownButton, "Page Down", in(P::StatusBar)).picture(G::PageDown).does(C::PageDown),
    // Auto scroll
    Row(C::StopScrolling, "Stop Scrolling", in(P::AutoScrollMenu, P::PopupAutoScrollMenu)),
    Row(C::MouseMoveScrolling, "Use Mouse Move Scrolling",
        in(P::AutoScrollMenu, P::PopupAutoScrollMenu))
        .check(),
};

constexpr PlaceEntry cmd(C c) {
    return {E::Command, c};
}
constexpr PlaceEntry kSeparator{E::Separator};
// C::Open only fills the command's position, since the values are given in the order of the
// fields; with the kind Submenu the place is what counts.
constexpr PlaceEntry submenu(P p) {
    return {E::Submenu, C::Open, p};
}
constexpr PlaceEntry widget(PlaceWidget w) {
    return {E::Widget, C::Open, P::FileMenu, w};
}

constexpr PlaceEntry kFileMenu[] = {
    cmd(C::Open),         submenu(P::RecentFilesMenu), kSeparator, cmd(C::Export),
    cmd(C::PrinterSetup), cmd(C::PrintCurrentPage),    kSeparator, cmd(C::Exit),
};
constexpr PlaceEntry kEditMenu[] = {
    cmd(C::Copy),        cmd(C::SelectAll),      kSeparator,
    cmd(C::AddBookmark), cmd(C::RenameBookmark), cmd(C::DeleteBookmark),
};
// Both full screen commands are listed. The second begins hidden through its row, so the list need
// not change when the two swap.
constexpr PlaceEntry kViewMenu[] = {
    cmd(C::IncreaseFontSize),
    cmd(C::DecreaseFontSize),
    cmd(C::NormalFontSize),
    kSeparator,
    cmd(C::DocumentInformation),
    kSeparator,
    cmd(C::FullScreen),
    cmd(C::BackToNormalWindow),
    cmd(C::ToggleNavigator),
    cmd(C::ShowMainToolbar),
    kSeparator,
    submenu(P::ThemeMenu),
};
// The moves, in "&Go To" and in the page pop-up.
constexpr PlaceEntry kMoves[] = {
    cmd(C::Back),      cmd(C::Forward),  kSeparator, cmd(C::NextNote),  cmd(C::PreviousNote),
    cmd(C::FirstNote), cmd(C::LastNote), kSeparator, cmd(C::TopOfPage), cmd(C::BottomOfPage),
    cmd(C::PageUp),    cmd(C::PageDown), kSeparator,
};

// Makes one array out of several at compile time. The lengths N are deduced from the arrays passed
// by reference, and their sum is the length of the result, so a part can grow without a count to
// update.
template <size_t... N>
constexpr std::array<PlaceEntry, (N + ...)> join(const PlaceEntry (&... parts)[N]) {
    std::array<PlaceEntry, (N + ...)> all{};
    // Position of the next free element. The comma fold runs from left to right and moves it on
    // after each copy: for kGoToMenu the 13 moves land at 0 to 12 and the last entry at 13.
    size_t at = 0;
    ((std::copy(std::begin(parts), std::end(parts), all.begin() + at), at += N), ...);
    return all;
}

constexpr PlaceEntry kWhereILeftOff[] = {cmd(C::WhereILeftOff)};
// kMoves ends with a separator, which here sets the last entry apart from the moves.
constexpr auto kGoToMenu = join(kMoves, kWhereILeftOff);
constexpr PlaceEntry kToolsMenu[] = {cmd(C::SearchOnPage)};
constexpr PlaceEntry kHelpMenu[] = {cmd(C::SupportEmail), cmd(C::WebSite), cmd(C::About)};
// Shared by the submenu in "&View" and the drop-down of ThemeButton, so a change shows in both.
constexpr PlaceEntry kThemeMenu[] = {
    cmd(C::DefaultTheme), cmd(C::SystemTheme),     kSeparator, widget(PlaceWidget::ThemePalette),
    kSeparator,           cmd(C::OtherThemeColor), kSeparator, cmd(C::CancelTheme),
};
constexpr PlaceEntry kPrintMenu[] = {cmd(C::PrintCurrentPageButton), cmd(C::PrinterSetupButton)};
// kEntries lists this twice, for AutoScrollMenu and PopupAutoScrollMenu, which is why the rows of
// its two commands carry both place bits.
constexpr PlaceEntry kAutoScrollMenu[] = {
    cmd(C::StopScrolling),
    widget(PlaceWidget::ScrollSpeeds),
    cmd(C::MouseMoveScrolling),
};
constexpr PlaceEntry kPopupCopy[] = {cmd(C::PopupCopy), kSeparator};
constexpr PlaceEntry kPopupFile[] = {
    submenu(P::PopupAutoScrollMenu),
    kSeparator,
    cmd(C::PopupOpen),
    cmd(C::SaveAsExe),
    kSeparator,
    cmd(C::PopupExport),
    cmd(C::CloseAndExit),
};
// The parts of 2, 13 and 7 entries give 22. The first two end with a separator, so the parts stand
// as sections; kPopupFile needs none at its start, and another order of the parts would move the
// separators too.
constexpr auto kPagePopup = join(kPopupCopy, kMoves, kPopupFile);
// Open, the two full screen commands, Back and Forward stand here themselves, with the shortcuts
// and state of their rows. The rest have button rows of their own, which name the command they act
// as or, for print and theme, open a menu.
constexpr PlaceEntry kMainToolbar[] = {
    cmd(C::Open),
    cmd(C::DocumentInformationButton),
    cmd(C::PrintButton),
    cmd(C::FullScreen),
    cmd(C::BackToNormalWindow),
    cmd(C::AddBookmarkButton),
    cmd(C::EditBookmarkButton),
    cmd(C::DeleteBookmarkButton),
    cmd(C::SearchOnPageButton),
    cmd(C::ToggleNavigatorButton),
    cmd(C::ThemeButton),
    cmd(C::AboutButton),
    cmd(C::Back),
    cmd(C::Forward),
};
constexpr PlaceEntry kLogoToolbar[] = {
    cmd(C::WebButton),
    cmd(C::EmailButton),
    widget(PlaceWidget::LogoPicture),
};
// The sequence is independent of kRows: there the next-note button comes before the first-note
// one, and here it follows it.
constexpr PlaceEntry kStatusBar[] = {
    widget(PlaceWidget::PageIndicator),
    cmd(C::IncreaseFontButton),
    cmd(C::DecreaseFontButton),
    cmd(C::NormalFontButton),
    widget(PlaceWidget::AutoScrollButton),
    cmd(C::FirstNoteButton),
    cmd(C::LastNoteButton),
    cmd(C::PreviousNoteButton),
    cmd(C::NextNoteButton),
    cmd(C::TopOfPageButton),
    cmd(C::BottomOfPageButton),
    cmd(C::PageUpButton),
    cmd(C::PageDownButton),
    widget(PlaceWidget::LinkHint),
};
// CancelSearch stands in no other list; this place gives it, and its Esc key, a home outside the
// menus and toolbars.
constexpr PlaceEntry kWindow[] = {cmd(C::CancelSearch)};

// Position is all that ties a list to its place here, as no entry names it, so a list added or
// moved must follow CommandPlace exactly. The spans don't copy: they point at the constant arrays
// above, which live as long as the program.
const std::array<std::span<const PlaceEntry>, kCommandPlaceCount> kEntries = {
    kFileMenu,    kEditMenu,    kViewMenu,       kGoToMenu,       kToolsMenu,
    kHelpMenu,    {}, // the recent files, filled as the menu opens
    kThemeMenu,   kPrintMenu,   kAutoScrollMenu, kAutoScrollMenu, kPagePopup,
    kMainToolbar, kLogoToolbar, kStatusBar,      kWindow,
};

// Each row names its place, but placeRow goes by position and doesn't look at that name, so the
// order must match kEntries as well. Values left out, such as the caption of PrintMenu, take the
// defaults of PlaceRow.
const std::array<PlaceRow, kCommandPlaceCount> kPlaces = {{
    {P::FileMenu, "&File"},
    {P::EditMenu, "&Edit"},
    {P::ViewMenu, "&View"},
    {P::GoToMenu, "&Go To"},
    {P::ToolsMenu, "&Tools"},
    {P::HelpMenu, "&Help"},
    // Filled with the files opened last each time "&File" opens.
    {P::RecentFilesMenu, "Recent Files", "RecentFilesMenu"},
    {P::ThemeMenu, "&Change Color Theme...", "ThemeMenu"},
    {P::PrintMenu},
    {P::AutoScrollMenu, "Auto scroll", "AutoScrollMenu"},
    // The page pop-up holds the auto-scroll commands too, out of sight.
    {P::PopupAutoScrollMenu, "Auto Scroll Speed", "", true},
    {P::PagePopup, "", "PagePopup"},
    {P::MainToolbar, "Main Toolbar", "MainToolbar"},
    {P::LogoToolbar, "Logo Toolbar", "LogoToolbar"},
    {P::StatusBar},
    {P::Window},
}};

constexpr CommandPlace kMenuBar[] = {P::FileMenu, P::EditMenu,  P::ViewMenu,
                                     P::GoToMenu, P::ToolsMenu, P::HelpMenu};

} // namespace

std::span<const CommandRow> commandRows() {
    return kRows;
}

// The command must be one of the kCommandCount real ones, since the index is used unchecked.
const CommandRow& commandRow(Command command) {
    return kRows[size_t(command)];
}

// Empty for RecentFilesMenu, so a caller must be ready for a place without entries.
std::span<const PlaceEntry> placeEntries(CommandPlace place) {
    return kEntries[size_t(place)];
}

const PlaceRow& placeRow(CommandPlace place) {
    return kPlaces[size_t(place)];
}

std::span<const CommandPlace> menuBarMenus() {
    return kMenuBar;
}

// Follows one step only: CloseAndExit gives Exit, and Exit, with no actsAs, gives itself. A row's
// target must therefore be a command that acts for itself, as the targets in kRows are.
Command handlerOf(Command command) {
    return commandRow(command).actsAs.value_or(command);
}

} // namespace sv
