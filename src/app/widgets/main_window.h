#pragma once

// The reader's main window: menus, toolbars, status bar, the navigator pane with its three
// tabs and the page area with one panel per note kind. It owns the shown Publication and
// replaces it as a whole on every load. All on the GUI thread.

#include "app/command_line.h"
#include "app/reader_settings.h"
#include "app/widgets/snapping_window.h"
#include "display/render/picture_decoder.h"
#include "navigation/page_indicator.h"
#include "publication/note_lock.h"
#include "publication/password.h"
#include "publication/publication.h"
#include "publication/publication_loader.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace sv {

class NavigatorView;
class NoteHistory;
class PageArea;
struct NoteShowContext;

// What the running process is: its executable and its parameters 1 to N.
struct ReaderStartup {
    QString exeFilePath;
    QStringList params;
};

// The window's idea of the Publication's settings before anything is loaded: every
// permission and visibility flag on.
PublicationSettings defaultPublicationSettings();

// What `applyPublicationSettings` decides from the settings, kept so that commands built
// later (printing, bookmarks, zoom, copy) read their state from one place.
struct CommandStates {
    bool mainToolbarVisible = true;
    bool collapseNavigator = false;
    bool selectionAllowed = true;
    bool printingVisible = true;
    bool navigatorToggleVisible = true;
    bool searchVisible = true;
    bool bookmarksVisible = true;
    bool zoomEnabled = true;
    bool webButtonVisible = false;
    bool emailButtonVisible = false;
    // -1: the logo keeps the cursor and hint it had.
    int logoCursor = -1;
    QString logoHint;
    QString caption;
};
CommandStates commandStatesFor(const PublicationSettings& settings);

// The caption when a Publication names no title.
inline const QString kDefaultCaption = QStringLiteral("Zorv zOvir Erivov");

class MainWindow : public SnappingWindow {
    Q_OBJECT
    // The last link or search this window was asked to act on. Following links between
    // notes and running the search come with their own views; until then the request is
    // shown in the status bar and kept here, where tests read it.
    Q_PROPERTY(QString lastLinkRequest READ lastLinkRequest)
    Q_PROPERTY(QString lastSearchRequest READ lastSearchRequest)

public:
    static constexpr int kDesignedWidth = 538;
    static constexpr int kDesignedHeight = 372;
    static constexpr int kMinimumWidth = 480;
    static constexpr int kMinimumHeight = 312;
    static constexpr int kDesignedPaneWidth = 240;
    static constexpr qint64 kDefaultThemeColor = sv::kDefaultThemeColor;

    explicit MainWindow(const ReaderStartup& startup, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The loader in the window: reads the Publication from `result`, fills the window and
    // reports what the user must hear of. True when the whole Publication was read.
    bool loadPublication(LoadResult result);
    // File and appended sources; on success of a file load the path becomes the current
    // file name.
    bool openPublicationFile(const QString& path);
    void applyPublicationSettings();
    void openPublicationCommand();
    void saveAsExeCommand();
    void updatePageIndicator();
    // Shows note `note` in the page area: the navigator's focus moved there, or the zoom
    // changed. Does nothing while loading, after a refused lock, or for no note (-1).
    void showNote(int note);
    // The board's mouse-up and double click: focuses the focused box's note.
    void selectBoardFocusedNote();

    // Acts on the switches of `LastParams` (a later instance asked for it).
    void handOff();
    // Acts on the own parameters, once the window has been shown.
    void actOnStartSwitches();

    // Reads and state for commands and tests.
    QString currentFileName() const { return m_currentFileName; }
    const std::optional<Publication>& publication() const { return m_publication; }
    const PublicationSettings& publicationSettings() const { return m_settings; }
    const CommandStates& commandStates() const { return m_commands; }
    int zoomPercentage() const { return m_zoom; }
    qint64 themeColorValue() const { return m_themeColor; }
    bool navigatorCollapsed() const;
    int navigatorWidth() const;
    int openFilterIndex() const { return m_openFilterIndex; }
    QString openDialogFolder() const { return m_openDialogFolder; }
    QString applicationTitle() const { return m_applicationTitle; }
    QString lastLinkRequest() const { return m_lastLinkRequest; }
    QString lastSearchRequest() const { return m_lastSearchRequest; }
    std::optional<int> focusedNote() const;
    bool refusedLock() const { return m_refusedLock; }
    bool pageLoading() const;
    // Seconds of the monotonic clock when a note was last shown.
    quint32 shownAt() const { return m_shownAt; }
    // The page indicator's text and the states of the First, Previous, Next and Last moves.
    const PageIndicator& pageMoves() const { return m_pageMoves; }

    QMenuBar* menuBar() const { return m_menuBar; }
    QToolBar* mainToolbar() const { return m_mainToolbar; }
    QToolBar* logoToolbar() const { return m_logoToolbar; }
    QStatusBar* statusBar() const { return m_statusBar; }
    QLabel* pageIndicator() const { return m_pageIndicator; }
    QLabel* logoPicture() const { return m_logoPicture; }
    QTabWidget* navigatorTabs() const { return m_navigatorTabs; }
    NavigatorView* navigator() const { return m_navigator; }
    PageArea* pageArea() const { return m_pageArea; }
    QMenu* pagePopupMenu() const { return m_pagePopup; }
    QAction* saveAsExeAction() const { return m_actSaveAsExe; }
    QAction* webButton() const { return m_actWebButton; }
    QAction* emailButton() const { return m_actEmailButton; }

    // Runs a prepared open or save dialog: the chosen file, or nothing when cancelled.
    // Tests put their own answer here; the window runs the dialog modally.
    using FileDialogRunner = std::function<std::optional<QString>(QFileDialog&)>;
    void setFileDialogRunner(FileDialogRunner runner) { m_runFileDialog = std::move(runner); }
    // Asks for file and note passwords; the window's own dialog unless a test answers.
    void setPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }
    // Where shown notes are recorded; not owned. The history of visited notes sets it.
    void setNoteHistory(NoteHistory* history) { m_history = history; }

    // Collapses or opens the navigator pane, keeping its width for the next opening.
    void setNavigatorCollapsed(bool collapsed);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void loadReaderSettings();
    void saveReaderSettings();

    // The resets every load starts with, also one that then fails; the options to load with.
    LoadOptions prepareLoad();
    PasswordPrompt passwordPrompt();
    std::optional<QString> runFileDialog(QFileDialog& dialog);
    void buildMenus();
    void buildToolbars();
    void buildPanes();
    void layoutPanes();
    void paneMoved();
    QStringList ownArguments() const;
    void actOn(const std::optional<SwitchRequest>& request);
    void followLink(const QString& link);
    void runSearch(const QString& text);
    void openAddress(const QString& address) const;
    void logoClicked();
    void showLoadError(const LoadError& error);
    // Fills the tree, applies the expanded states and the navigator's picture, and shows
    // the start note. A picture that does not decode ends it there.
    std::optional<PictureError> applyLoadedTree(bool whole);
    std::optional<PictureError> applyNavigatorBackground();
    void lockCheck(int oldNote, int newNote);
    NoteShowContext showContext() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    ReaderStartup m_startup;
    QString m_applicationTitle;
    QString m_currentFileName = QStringLiteral("untitled.svp");
    int m_zoom = 100;
    qint64 m_themeColor = kDefaultThemeColor;
    PublicationSettings m_settings;
    CommandStates m_commands;
    std::optional<Publication> m_publication;
    bool m_refusedLock = false;
    quint32 m_shownAt = 0;
    PageIndicator m_pageMoves = initialPageIndicator();
    NoteHistory* m_history = nullptr;
    bool m_showGuard = false;
    bool m_inShow = false;
    bool m_loading = false;
    int m_openFilterIndex = 1;
    QString m_openDialogFolder;
    int m_paneWidth = kDesignedPaneWidth;
    bool m_navigatorCollapsed = false;
    QString m_lastLinkRequest;
    QString m_lastSearchRequest;
    QPixmap m_defaultLogo;
    ScrambleSettings m_scramble;
    NoteLock m_noteLock;
    PasswordPrompt m_passwordPrompt;
    FileDialogRunner m_runFileDialog;

    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_mainToolbar = nullptr;
    QToolBar* m_logoToolbar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_pageIndicator = nullptr;
    QLabel* m_logoPicture = nullptr;
    QSplitter* m_splitter = nullptr;
    QTabWidget* m_navigatorTabs = nullptr;
    NavigatorView* m_navigator = nullptr;
    PageArea* m_pageArea = nullptr;
    QMenu* m_pagePopup = nullptr;
    QAction* m_actOpen = nullptr;
    QAction* m_actExit = nullptr;
    QAction* m_actSupportEmail = nullptr;
    QAction* m_actWebSite = nullptr;
    QAction* m_actWebButton = nullptr;
    QAction* m_actEmailButton = nullptr;
    QAction* m_actPopupOpen = nullptr;
    QAction* m_actSaveAsExe = nullptr;
    QAction* m_actCloseAndExit = nullptr;
};

} // namespace sv
