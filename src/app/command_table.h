#pragma once

// Every command of the main window as one row of data, and where each stands: the menus,
// the toolbars, the status bar and the page pop-up are ordered lists of commands. The
// window's builder turns them into actions and widgets; the command classes connect the
// actions they carry out. Adding a command is one row, its place in a list, and its handler.

#include "app/command_states.h"

#include <QtGlobal>

#include <optional>
#include <span>

namespace sv {

enum class Command {
    // "&File" and the page pop-up
    Open,
    PrinterSetup,
    PrintCurrentPage,
    Export,
    Exit,
    PopupOpen,
    SaveAsExe,
    PopupExport,
    CloseAndExit,
    // "&Edit"
    Copy,
    SelectAll,
    AddBookmark,
    RenameBookmark,
    DeleteBookmark,
    PopupCopy,
    // "&View"
    IncreaseFontSize,
    DecreaseFontSize,
    NormalFontSize,
    DocumentInformation,
    FullScreen,
    BackToNormalWindow,
    ToggleNavigator,
    ShowMainToolbar,
    DefaultTheme,
    SystemTheme,
    OtherThemeColor,
    CancelTheme,
    // "&Go To"
    Back,
    Forward,
    NextNote,
    PreviousNote,
    FirstNote,
    LastNote,
    TopOfPage,
    BottomOfPage,
    PageUp,
    PageDown,
    WhereILeftOff,
    // "&Tools" and the window
    SearchOnPage,
    CancelSearch,
    // "&Help"
    SupportEmail,
    WebSite,
    About,
    // The buttons that differ from their menu command
    DocumentInformationButton,
    PrintButton,
    PrintCurrentPageButton,
    PrinterSetupButton,
    AddBookmarkButton,
    EditBookmarkButton,
    DeleteBookmarkButton,
    SearchOnPageButton,
    ToggleNavigatorButton,
    ThemeButton,
    AboutButton,
    WebButton,
    EmailButton,
    IncreaseFontButton,
    DecreaseFontButton,
    NormalFontButton,
    NextNoteButton,
    PreviousNoteButton,
    FirstNoteButton,
    LastNoteButton,
    TopOfPageButton,
    BottomOfPageButton,
    PageUpButton,
    PageDownButton,
    // Auto scroll
    StopScrolling,
    MouseMoveScrolling,
};
constexpr int kCommandCount = int(Command::MouseMoveScrolling) + 1;

// The small pictures of the toolbar and status bar buttons, drawn in the theme's colours.
enum class CommandGlyph {
    None,
    Open,
    DocumentInformation,
    Print,
    FullScreen,
    NormalWindow,
    AddBookmark,
    EditBookmark,
    DeleteBookmark,
    Search,
    Navigator,
    Theme,
    About,
    Back,
    Forward,
    FirstNote,
    PreviousNote,
    NextNote,
    LastNote,
    TopOfPage,
    BottomOfPage,
    PageUp,
    PageDown,
};

// Where commands stand: menus, drop-downs, bars, and the window itself (shortcuts only).
enum class CommandPlace {
    FileMenu,
    EditMenu,
    ViewMenu,
    GoToMenu,
    ToolsMenu,
    HelpMenu,
    RecentFilesMenu,
    ThemeMenu,
    PrintMenu,      // the print button's drop-down
    AutoScrollMenu, // the status bar's drop-down
    PopupAutoScrollMenu,
    PagePopup,
    MainToolbar,
    LogoToolbar,
    StatusBar,
    Window,
};
constexpr int kCommandPlaceCount = int(CommandPlace::Window) + 1;

// What stands among the commands and is no command.
enum class PlaceWidget {
    PageIndicator,
    AutoScrollButton,
    LinkHint,
    LogoPicture,
    ThemePalette,
    ScrollSpeeds, // one command per speed of the auto-scroller
};

// How a Publication's switch reaches a command of its group.
enum class GroupEffect {
    Enables, // the command is greyed out
    Shows,   // the button or pop-up entry goes out of sight
};

struct CommandRow {
    Command command = Command::Open;
    const char* caption = "";
    const char* shortcut = ""; // portable key text, "Ctrl+O"
    const char* iconText = ""; // shorter words on a bar; empty: the caption
    const char* toolTip = "";  // empty: the caption
    const char* statusTip = "";
    CommandGlyph glyph = CommandGlyph::None;
    std::optional<CommandGroup> group;
    GroupEffect effect = GroupEffect::Enables;
    // A button or pop-up entry that does what another command does.
    std::optional<Command> actsAs;
    bool checkable = false;
    bool startsChecked = false;
    bool startsDisabled = false;
    bool startsHidden = false;
    const char* objectName = "";
    // The drop-down a button opens.
    std::optional<CommandPlace> dropDown;
    // placeBit(place) for each place it stands in.
    quint32 places = 0;
};

struct PlaceEntry {
    enum class Kind { Command, Separator, Submenu, Widget };
    Kind kind = Kind::Separator;
    Command command = Command::Open;
    CommandPlace submenu = CommandPlace::FileMenu;
    PlaceWidget widget = PlaceWidget::PageIndicator;
};

struct PlaceRow {
    CommandPlace place;
    const char* title = "";
    const char* objectName = "";
    // A submenu whose own entry is out of sight.
    bool hidden = false;
};

constexpr quint32 placeBit(CommandPlace place) {
    return quint32(1) << int(place);
}

std::span<const CommandRow> commandRows();
const CommandRow& commandRow(Command command);
// What stands in `place`, in order.
std::span<const PlaceEntry> placeEntries(CommandPlace place);
const PlaceRow& placeRow(CommandPlace place);
// The menu bar's menus, in order.
std::span<const CommandPlace> menuBarMenus();
// The command whose handler runs: the row's own, or the one it acts as.
Command handlerOf(Command command);

} // namespace sv
