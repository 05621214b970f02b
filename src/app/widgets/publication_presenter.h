#pragma once

// The shown Publication on the window: the caption, the command states, the logo and its
// click, the Publication's splash, the navigator's background, branches and start note, the
// page indicator and "Document Information". The decisions are the core's
// (app/publication_presentation.h); this part only carries them out on the widgets.
// GUI thread: the splash and the dialogs run nested event loops.

#include <QObject>
#include <QString>

#include <functional>

class QImage;
class QMainWindow;

namespace sv {

class NavigatorPane;
class NavigatorView;
class NoteDisplay;
class NoteNavigator;
class PagePlace;
class ReaderActions;
class ReaderSession;
class ShowGuard;
class ViewCommands;
class WindowPlacement;

class PublicationPresenter : public QObject {
    Q_OBJECT
public:
    // Errors go to `reportError`; `showGuard` is held while the splash hides the window.
    PublicationPresenter(QMainWindow& window, ReaderSession& session, ReaderActions& actions,
                         WindowPlacement& placement, ViewCommands& view, NavigatorPane& pane,
                         NoteDisplay& display, NoteNavigator& focus, const PagePlace& place,
                         ShowGuard& showGuard, std::function<void(const QString&)> reportError);

    // Loads are applied at once from now on; the load made while the window is built is
    // applied when the window shows.
    void windowBuilt() { m_applyLoads = true; }
    // The window shows (not spontaneously, the guard not held).
    void windowShows();

    // The shown Publication's settings on the window's commands, logo and caption, then
    // its splash.
    void applySettings();

    void publicationAboutToBeReplaced();
    void publicationReplaced();

    // Stands the navigator's focused note in the middle of the tree.
    void centerNavigatorOnFocus();
    // The status bar's indicator for `note`, the initial one for -1.
    void showPageIndicator(int note);
    void logoClicked();
    void showDocumentInformation();

private:
    NavigatorView& navigator() const;
    bool applyNavigatorBackground();
    void applySplash();
    // `hide`: the window goes out of sight while the splash is up.
    void runSplash(const QImage& picture, bool hide);

    QMainWindow& m_window;
    ReaderSession& m_session;
    ReaderActions& m_actions;
    WindowPlacement& m_placement;
    ViewCommands& m_view;
    NavigatorPane& m_pane;
    NoteDisplay& m_display;
    NoteNavigator& m_focus;
    const PagePlace& m_place;
    ShowGuard& m_showGuard;
    std::function<void(const QString&)> m_reportError;
    bool m_applyLoads = false;
    // On while the window's show applies the settings.
    bool m_inShow = false;
};

} // namespace sv
