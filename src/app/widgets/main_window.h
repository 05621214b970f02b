#pragma once

// The reader's main window. It holds no feature of its own: it builds the parts and
// connects them. The session owns the shown Publication and says when it is replaced or a
// load failed; the note navigator holds the focused note and asks the lock; the note
// display shows the focused note and says when it did; the actions, the placement and the
// file commands are the window's menus and bars, its place on the screen and its dialogs.
// All on the GUI thread.

#include "app/command_line.h"
#include "app/widgets/reader_window.h"
#include "app/widgets/show_guard.h"
#include "publication/password.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSplitter;

namespace sv {

class BookmarkCommands;
class FileCommands;
class FileDropHandler;
class LastPlaceKeeper;
class RecentFilesMenu;
class FindingCommands;
class LinkFollower;
class MoveCommands;
class NavigatorPane;
class NavigatorView;
class NoteDisplay;
class NoteNavigator;
class PagePlace;
class PagePrinter;
class PageAutoScroll;
class PublicationPresenter;
class ReaderActions;
class ReaderTheme;
class ViewCommands;
class ReaderSession;
class WindowPlacement;
struct LoadError;

// What the running process is: its executable and its parameters 1 to N.
struct ReaderStartup {
    QString exeFilePath;
    QStringList params;
};

class MainWindow : public ReaderWindow<QMainWindow> {
    Q_OBJECT
public:
    explicit MainWindow(const ReaderStartup& startup, QWidget* parent = nullptr);
    ~MainWindow() override;

    ReaderSession& session() const { return *m_session; }
    NoteNavigator& noteNavigator() const { return *m_noteNavigator; }
    NoteDisplay& display() const { return *m_display; }
    ReaderActions& actions() const { return *m_actions; }
    NavigatorPane& navigatorPane() const { return *m_pane; }
    NavigatorView& navigator() const;

    // The lower-cased executable base name: the title of error reports.
    QString applicationTitle() const { return m_applicationTitle; }

    // Acts on the switches of `LastParams` (a later instance asked for it).
    void handOff();
    // Asks for file and note passwords; the reader's own dialog unless a test answers.
    void setPasswordPrompt(PasswordPrompt prompt);

signals:
    // The window was closed (the reader ends), also when it was hidden at that moment.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildParts();
    void wireParts();
    void loadReaderSettings();
    void saveReaderSettings();
    void openFirstPublication();
    void reportLoadError(const LoadError& error);
    void reportError(const QString& text);
    void actOn(const std::optional<SwitchRequest>& request);
    QStringList ownArguments() const;
    void showAbout();

    ReaderStartup m_startup;
    QString m_applicationTitle;
    // Held while the window is hidden and shown again around the Publication's splash or
    // switched to or from full screen: the show handler then does nothing.
    ShowGuard m_showGuard;

    ReaderSession* m_session = nullptr;
    NoteNavigator* m_noteNavigator = nullptr;
    ReaderActions* m_actions = nullptr;
    QSplitter* m_splitter = nullptr;
    NavigatorPane* m_pane = nullptr;
    NoteDisplay* m_display = nullptr;
    std::unique_ptr<PagePlace> m_pagePlace;
    WindowPlacement* m_placement = nullptr;
    FileCommands* m_files = nullptr;

    BookmarkCommands* m_bookmarks = nullptr;
    LastPlaceKeeper* m_places = nullptr;
    RecentFilesMenu* m_recentFiles = nullptr;
    FileDropHandler* m_drops = nullptr;
    ViewCommands* m_view = nullptr;
    ReaderTheme* m_theme = nullptr;
    PagePrinter* m_printer = nullptr;
    FindingCommands* m_finding = nullptr;
    MoveCommands* m_moves = nullptr;
    LinkFollower* m_links = nullptr;
    PageAutoScroll* m_autoScroll = nullptr;
    PublicationPresenter* m_presenter = nullptr;
};

} // namespace sv
