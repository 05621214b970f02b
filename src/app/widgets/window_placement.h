#pragma once

// Where the main window stands and how wide its navigator pane is: read from the reader
// settings at start, written back at close. The pane may be collapsed; its width is kept
// for the next opening. Full screen covers the screen that holds the window and gives the
// window its bounds back when left; closing in full screen saves those bounds.

#include "app/reader_settings.h"

#include <QObject>
#include <QPoint>
#include <QSize>

class QMainWindow;
class QSplitter;

namespace sv {

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    static constexpr int kDesignedWidth = 538;
    static constexpr int kDesignedHeight = 372;
    static constexpr int kMinimumWidth = 480;
    static constexpr int kMinimumHeight = 312;
    static constexpr int kDesignedPaneWidth = 240;
    // An open pane is never narrower (its tabs may then scroll).
    static constexpr int kMinimumPaneWidth = 100;

    // Gives the window its designed size; `splitter` holds the pane and the page area.
    WindowPlacement(QMainWindow& window, QSplitter& splitter);

    // Applies each setting that is there.
    void apply(const ReaderSettings& settings);
    // The placement and the pane as they are now.
    void store(ReaderSettings& settings) const;

    bool navigatorCollapsed() const { return m_collapsed; }
    int navigatorWidth() const { return m_paneWidth; }
    void setNavigatorCollapsed(bool collapsed);
    // Collapses an open pane, opens a collapsed one.
    void toggleNavigator();
    // Gives the pane its width again once the window has its real size.
    void relayout();

    // The width an opened pane gets when its own is 4 pixels or less: a quarter of the
    // window, or half when even that is too narrow to see.
    static int repairedPaneWidth(int paneWidth, int windowWidth);

    bool isFullScreen() const { return m_fullScreen; }
    void enterFullScreen();
    void leaveFullScreen();

signals:
    // The pane was opened or collapsed, by a command or by dragging the splitter.
    void navigatorCollapsedChanged(bool collapsed);

private:
    void paneMoved();
    void setCollapsedState(bool collapsed);

    struct Bounds {
        QPoint pos;
        QSize size;
        bool maximized = false;
    };

    QMainWindow& m_window;
    QSplitter& m_splitter;
    int m_paneWidth = kDesignedPaneWidth;
    bool m_collapsed = false;
    bool m_fullScreen = false;
    Bounds m_normalBounds;
};

} // namespace sv
