#pragma once

// The commands that change how things are shown, not what: text zoom, full screen, the
// navigator pane and the main toolbar, and the two commands on the page's text (copy,
// select all). The zoom commands show the page in sight again at the new zoom, at the same
// reading place, as no move between notes: the history and the focus stay as they are; a
// note kept locked is not shown. GUI thread only.

#include <QObject>

class QMainWindow;
class QMimeData;
class QTextCursor;

namespace sv {

class NoteDisplay;
class NoteNavigator;
class ReaderActions;
class ShowGuard;
class WindowPlacement;

// Plain text and HTML of the selection under `cursor`, for the clipboard.
QMimeData* mimeDataForSelection(const QTextCursor& cursor);

class ViewCommands : public QObject {
    Q_OBJECT
public:
    // Carries out the view commands of `actions`. None of the references is owned; all must
    // outlive the commands. `showGuard` is the window's: held while full screen is switched,
    // so that the window's show handler does not apply the Publication's settings again.
    ViewCommands(QMainWindow& window, ReaderActions& actions, WindowPlacement& placement,
                 NoteDisplay& display, NoteNavigator& navigator, ShowGuard& showGuard);

    void increaseFontSize();
    void decreaseFontSize();
    void setNormalFontSize();

    void enterFullScreen();
    void leaveFullScreen();

    void toggleNavigator();
    void toggleMainToolbar();
    // The two check marks as the pane and the toolbar are now.
    void updateCheckMarks();

    void copySelection();
    void selectAllText();

private:
    void setZoom(int zoom);
    void setFullScreen(bool on);

    QMainWindow& m_window;
    ReaderActions& m_actions;
    WindowPlacement& m_placement;
    NoteDisplay& m_display;
    NoteNavigator& m_navigator;
    ShowGuard& m_showGuard;
};

} // namespace sv
