/*
 * Connects the reader's actions to methods that change how the page and the window are shown, and
 * puts selected text on the clipboard. The zoom commands meet in setZoom and the full-screen
 * commands in setFullScreen; both return early when nothing would change. The check marks have no
 * state of their own here: updateCheckMarks reads it from the placement and the toolbar. Copying
 * and selecting both depend on the page view allowing selection.
 */
#include "app/widgets/view_commands.h"

#include "app/text_zoom.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/show_guard.h"
#include "app/widgets/window_placement.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "navigation/note_navigator.h"
#include "richtext/widgets/page_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QToolBar>

namespace sv {

namespace {

// Holds the window's drawing and the switching flag for the length of a full-screen switch,
// also when a step returns early.
class ScreenSwitch {
public:
    ScreenSwitch(QWidget& window, ShowGuard& guard) : m_window(window), m_hold(guard) {
        m_window.setUpdatesEnabled(false);
    }
    // The body runs before the members are destroyed, so drawing is switched on again while the
    // guard is still held; m_hold lets go last.
    ~ScreenSwitch() { m_window.setUpdatesEnabled(true); }
    ScreenSwitch(const ScreenSwitch&) = delete;
    ScreenSwitch& operator=(const ScreenSwitch&) = delete;

private:
    QWidget& m_window;
    ShowGuard::Hold m_hold;
};

} // namespace

// The caller owns the returned object until it hands it on; copySelection passes it to the
// clipboard, which takes ownership.
QMimeData* mimeDataForSelection(const QTextCursor& cursor) {
    const QTextDocumentFragment fragment = cursor.selection();
    auto* data = new QMimeData;
    data->setText(fragment.toPlainText());
    data->setHtml(fragment.toHtml());
    return data;
}

ViewCommands::ViewCommands(QMainWindow& window, ReaderActions& actions, WindowPlacement& placement,
                           NoteDisplay& display, NoteNavigator& navigator, ShowGuard& showGuard)
    : QObject(&window), m_window(window), m_actions(actions), m_placement(placement),
      m_display(display), m_navigator(navigator), m_showGuard(showGuard) {
    actions.onTriggered(Command::IncreaseFontSize, this, &ViewCommands::increaseFontSize);
    actions.onTriggered(Command::DecreaseFontSize, this, &ViewCommands::decreaseFontSize);
    actions.onTriggered(Command::NormalFontSize, this, &ViewCommands::setNormalFontSize);
    actions.onTriggered(Command::FullScreen, this, &ViewCommands::enterFullScreen);
    actions.onTriggered(Command::BackToNormalWindow, this, &ViewCommands::leaveFullScreen);
    actions.onTriggered(Command::ToggleNavigator, this, &ViewCommands::toggleNavigator);
    actions.onTriggered(Command::ShowMainToolbar, this, &ViewCommands::toggleMainToolbar);
    actions.onTriggered(Command::Copy, this, &ViewCommands::copySelection);
    actions.onTriggered(Command::SelectAll, this, &ViewCommands::selectAllText);
    // Dragging the splitter can collapse or open the pane without any command, so the check marks
    // must follow this signal too.
    connect(&placement, &WindowPlacement::navigatorCollapsedChanged, this,
            &ViewCommands::updateCheckMarks);
}

void ViewCommands::increaseFontSize() {
    setZoom(zoomedIn(m_display.zoom()));
}

void ViewCommands::decreaseFontSize() {
    setZoom(zoomedOut(m_display.zoom()));
}

void ViewCommands::setNormalFontSize() {
    setZoom(kNormalZoom);
}

void ViewCommands::setZoom(int zoom) {
    // An unchanged zoom stops here, so the page is not shown again for nothing.
    if (zoom == m_display.zoom()) {
        return;
    }
    m_display.setZoom(zoom);
    // Only pages have text to zoom; a note still locked stays out of sight.
    if (!m_navigator.refusedLock()) {
        m_display.showPageAgain();
    }
}

void ViewCommands::enterFullScreen() {
    setFullScreen(true);
}

void ViewCommands::leaveFullScreen() {
    setFullScreen(false);
}

void ViewCommands::setFullScreen(bool on) {
    if (m_placement.isFullScreen() == on) {
        return;
    }
    // Lives until the method returns, so both the change of visible commands and the placement's
    // resizing happen with drawing off and the guard held. It comes after the early return, so a
    // call that changes nothing never touches the window.
    const ScreenSwitch held(m_window, m_showGuard);
    // The same key, F12, works both ways: only the command in sight answers it.
    m_actions.action(Command::FullScreen)->setVisible(!on);
    m_actions.action(Command::BackToNormalWindow)->setVisible(on);
    if (on) {
        m_placement.enterFullScreen();
    } else {
        m_placement.leaveFullScreen();
    }
}

void ViewCommands::toggleNavigator() {
    m_placement.toggleNavigator();
    updateCheckMarks();
}

void ViewCommands::toggleMainToolbar() {
    QToolBar* toolbar = m_actions.mainToolbar();
    // isHidden tells whether the toolbar itself was hidden, whereas isVisible would also be false
    // while its window is not shown. A hidden toolbar gives true and is shown; a shown one gives
    // false and is hidden.
    toolbar->setVisible(toolbar->isHidden());
    updateCheckMarks();
}

void ViewCommands::updateCheckMarks() {
    // The mark means the pane is open, hence the negation of the collapsed state.
    m_actions.action(Command::ToggleNavigator)->setChecked(!m_placement.navigatorCollapsed());
    m_actions.action(Command::ShowMainToolbar)->setChecked(!m_actions.mainToolbar()->isHidden());
}

void ViewCommands::copySelection() {
    const PageView* view = m_display.pageArea()->pageView();
    const QTextCursor cursor = view->textCursor();
    // With nothing selected, the clipboard keeps what it held instead of being emptied.
    if (!view->selectionAllowed() || !cursor.hasSelection()) {
        return;
    }
    QApplication::clipboard()->setMimeData(mimeDataForSelection(cursor));
}

void ViewCommands::selectAllText() {
    PageView* view = m_display.pageArea()->pageView();
    if (!view->selectionAllowed()) {
        return;
    }
    view->selectAll();
    view->viewport()->update();
}

} // namespace sv
