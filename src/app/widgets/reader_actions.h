#pragma once

// Every command of the main window as a QAction with its caption and shortcut, and the
// menu bar, toolbars, status bar and page pop-up built from them. No logic: the window
// connects the actions to the parts that carry them out, and apply() shows or enables
// them as the Publication's settings say.

#include "app/command_states.h"
#include "app/widgets/command_icons.h"
#include "navigation/page_indicator.h"

#include <QObject>
#include <QPixmap>

#include <array>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QToolBar;

namespace sv {

class ThemeColorPalette;

// The commands that change how things are shown, the edit commands on the page's text,
// printing and the about window. The menu's command and its toolbar or status bar button
// are separate actions where the two differ (caption, hint, or the Publication may hide
// the button alone); the full-screen pair is shared by the menu and the toolbar.
struct ViewCommandActions {
    QAction* increaseFontSize = nullptr;   // "&View", F9
    QAction* decreaseFontSize = nullptr;   // F8
    QAction* normalFontSize = nullptr;     // F7
    QAction* increaseFontButton = nullptr; // the status bar's three
    QAction* decreaseFontButton = nullptr;
    QAction* normalFontButton = nullptr;
    QAction* documentInformation = nullptr; // Ctrl+I
    QAction* documentInformationButton = nullptr;
    QAction* fullScreen = nullptr;         // F12, in sight while the window is normal
    QAction* backToNormalWindow = nullptr; // F12, in sight in full screen
    QAction* toggleNavigator = nullptr;    // F2, checked while the pane is open
    QAction* toggleNavigatorButton = nullptr;
    QAction* showMainToolbar = nullptr; // checked while the toolbar is in sight
    QMenu* themeMenu = nullptr;         // "&Change Color Theme..." and the toolbar's
    QAction* themeButton = nullptr;
    QAction* defaultTheme = nullptr;
    QAction* systemTheme = nullptr;
    ThemeColorPalette* themePalette = nullptr;
    QAction* otherThemeColor = nullptr;
    QAction* cancelTheme = nullptr;
    QAction* copy = nullptr;             // "&Edit", Ctrl+C
    QAction* selectAll = nullptr;        // Ctrl+A
    QAction* popupCopy = nullptr;        // the page pop-up's
    QAction* printerSetup = nullptr;     // "&File", Shift+Ctrl+P
    QAction* printCurrentPage = nullptr; // Ctrl+P
    QAction* printButton = nullptr;      // the toolbar's drop-down
    QAction* printCurrentPageButton = nullptr;
    QAction* printerSetupButton = nullptr;
    QAction* about = nullptr; // "&Help", F1
    QAction* aboutButton = nullptr;
};

// The moves through a Publication, in the order of the "&Go To" menu.
enum class MoveCommand {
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
};
constexpr int kMoveCommandCount = 10;

class ReaderActions : public QObject {
    Q_OBJECT
public:
    // Builds the menu bar, the toolbars and the status bar into `window`.
    explicit ReaderActions(QMainWindow& window);

    QAction* open() const { return m_open; }
    QAction* exit() const { return m_exit; }
    QAction* supportEmail() const { return m_supportEmail; }
    QAction* webSite() const { return m_webSite; }
    QAction* webButton() const { return m_webButton; }
    QAction* emailButton() const { return m_emailButton; }
    QAction* popupOpen() const { return m_popupOpen; }
    QAction* saveAsExe() const { return m_saveAsExe; }
    QAction* closeAndExit() const { return m_closeAndExit; }
    // "Search for Text on Current Page" (Ctrl+F) and its toolbar button "Search for Text".
    QAction* searchOnPage() const { return m_searchOnPage; }
    QAction* searchOnPageButton() const { return m_searchOnPageButton; }
    // Escape while a Publication search runs: drops it. In no menu; enabled while searching.
    QAction* cancelSearch() const { return m_cancelSearch; }

    // Keeping one's place: bookmarks (menu commands and toolbar buttons), the last place,
    // the recently opened files.
    QAction* addBookmark() const { return m_addBookmark; }
    QAction* renameBookmark() const { return m_renameBookmark; }
    QAction* deleteBookmark() const { return m_deleteBookmark; }
    QAction* addBookmarkButton() const { return m_addBookmarkButton; }
    QAction* editBookmarkButton() const { return m_editBookmarkButton; }
    QAction* deleteBookmarkButton() const { return m_deleteBookmarkButton; }
    QAction* whereILeftOff() const { return m_whereILeftOff; }
    QMenu* recentFilesMenu() const { return m_recentFilesMenu; }

    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* editMenu() const { return m_editMenu; }
    QMenu* viewMenu() const { return m_viewMenu; }
    QMenu* goToMenu() const { return m_goToMenu; }
    QMenu* toolsMenu() const { return m_toolsMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }
    QToolBar* mainToolbar() const { return m_mainToolbar; }
    QToolBar* logoToolbar() const { return m_logoToolbar; }
    QMenu* pagePopup() const { return m_pagePopup; }
    QLabel* pageIndicator() const { return m_pageIndicator; }
    QLabel* logoPicture() const { return m_logoPicture; }
    const ViewCommandActions& view() const { return m_view; }

    // A move's menu command with its shortcut; the page pop-up shows the same action, and
    // so does the main toolbar for Back and Forward.
    QAction* moveCommand(MoveCommand command) const { return m_moveCommands[size_t(command)]; }
    // A move's status bar button (no shortcut of its own); null for Back and Forward.
    QAction* moveButton(MoveCommand command) const { return m_moveButtons[size_t(command)]; }
    // The status bar's "Auto scroll" drop-down; the page pop-up holds the same commands in
    // its hidden "Auto Scroll Speed".
    QMenu* autoScrollMenu() const { return m_autoScrollMenu; }
    QMenu* popupAutoScrollMenu() const { return m_popupAutoScrollMenu; }
    QAction* stopScrolling() const { return m_stopScrolling; }
    // One per speed, in the drop-down's order; each carries its step (pixels a tick) as data.
    const QList<QAction*>& scrollSpeeds() const { return m_scrollSpeeds; }
    QAction* mouseMoveScrolling() const { return m_mouseMoveScrolling; }
    // Where a hyperlink under the mouse says where it leads.
    QLabel* linkHint() const { return m_linkHint; }

    // A command a Publication may switch off: its menu command is enabled and its toolbar
    // button or pop-up entry shown by the group's state (zoom buttons are enabled instead).
    void addToGroup(CommandGroup group, QAction* menuCommand, QAction* button = nullptr);

    // The web and e-mail buttons' hints come with the states.
    void apply(const CommandStates& states, const QString& webAddress, const QString& emailAddress);
    // The Publication's logo; a null picture brings the reader's own back.
    void setLogo(const QPixmap& logo);
    void showPageIndicator(const PageIndicator& indicator);

signals:
    void logoClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(QMainWindow& window);
    void buildToolbars(QMainWindow& window);
    void buildStatusBar(QMainWindow& window);
    void buildPagePopup(QMainWindow& window);
    void buildKeepingCommands();
    void buildViewCommands(QMainWindow& window);
    void buildThemeMenu(QMainWindow& window);
    void buildFindingCommands(QMainWindow& window);
    void buildMoveCommands(QMainWindow& window);
    void hideEmptyMenus();
    // The action shows `glyph`, drawn in the window's colours now and after every theme change.
    void giveIcon(QAction* action, CommandGlyph glyph);
    void paintIcons(const QPalette& palette);

    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_goToMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_open = nullptr;
    QAction* m_exit = nullptr;
    QAction* m_supportEmail = nullptr;
    QAction* m_webSite = nullptr;
    QAction* m_webButton = nullptr;
    QAction* m_emailButton = nullptr;
    QAction* m_popupOpen = nullptr;
    QAction* m_saveAsExe = nullptr;
    QAction* m_closeAndExit = nullptr;
    QAction* m_searchOnPage = nullptr;
    QAction* m_searchOnPageButton = nullptr;
    QAction* m_cancelSearch = nullptr;
    QToolBar* m_mainToolbar = nullptr;
    QToolBar* m_logoToolbar = nullptr;
    QMenu* m_pagePopup = nullptr;
    QLabel* m_pageIndicator = nullptr;
    QLabel* m_logoPicture = nullptr;
    QPixmap m_defaultLogo;
    QMainWindow* m_window = nullptr;
    std::vector<std::pair<QAction*, CommandGlyph>> m_glyphs;
    ViewCommandActions m_view;

    QAction* m_addBookmark = nullptr;
    QAction* m_renameBookmark = nullptr;
    QAction* m_deleteBookmark = nullptr;
    QAction* m_addBookmarkButton = nullptr;
    QAction* m_editBookmarkButton = nullptr;
    QAction* m_deleteBookmarkButton = nullptr;
    QAction* m_whereILeftOff = nullptr;
    QMenu* m_recentFilesMenu = nullptr;

    struct Governed {
        QList<QAction*> menuCommands;
        QList<QAction*> buttons;
    };
    std::array<Governed, kCommandGroupCount> m_groups;

    std::array<QAction*, kMoveCommandCount> m_moveCommands{};
    std::array<QAction*, kMoveCommandCount> m_moveButtons{};
    QMenu* m_autoScrollMenu = nullptr;
    QMenu* m_popupAutoScrollMenu = nullptr;
    QAction* m_stopScrolling = nullptr;
    QList<QAction*> m_scrollSpeeds;
    QAction* m_mouseMoveScrolling = nullptr;
    QLabel* m_linkHint = nullptr;
};

} // namespace sv
