#pragma once

// Where the main window stands and how wide its navigator pane is: read from the reader
// settings at start, written back at close. The pane may be collapsed; its width is kept
// for the next opening.

#include "app/reader_settings.h"

#include <QObject>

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

    // Gives the window its designed size; `splitter` holds the pane and the page area.
    WindowPlacement(QMainWindow& window, QSplitter& splitter);

    // Applies each setting that is there.
    void apply(const ReaderSettings& settings);
    // The placement and the pane as they are now.
    void store(ReaderSettings& settings) const;

    bool navigatorCollapsed() const { return m_collapsed; }
    int navigatorWidth() const { return m_paneWidth; }
    void setNavigatorCollapsed(bool collapsed);
    // Gives the pane its width again once the window has its real size.
    void relayout();

private:
    void paneMoved();

    QMainWindow& m_window;
    QSplitter& m_splitter;
    int m_paneWidth = kDesignedPaneWidth;
    bool m_collapsed = false;
};

} // namespace sv
