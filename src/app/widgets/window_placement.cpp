#include "app/widgets/window_placement.h"

#include <QMainWindow>
#include <QScreen>
#include <QSplitter>

#include <algorithm>

namespace sv {

WindowPlacement::WindowPlacement(QMainWindow& window, QSplitter& splitter)
    : QObject(&window), m_window(window), m_splitter(splitter) {
    m_window.setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_window.resize(kDesignedWidth, kDesignedHeight);
    m_splitter.setChildrenCollapsible(true);
    if (QWidget* pane = m_splitter.widget(0)) {
        pane->setMinimumWidth(kMinimumPaneWidth);
    }
    m_splitter.setStretchFactor(1, 1);
    m_splitter.setSizes({kDesignedPaneWidth, kDesignedWidth - kDesignedPaneWidth});
    connect(&m_splitter, &QSplitter::splitterMoved, this, &WindowPlacement::paneMoved);
}

void WindowPlacement::apply(const ReaderSettings& s) {
    // The placement is applied even when the window starts maximized, so that restoring it
    // gives the size it had before it was maximized (only "Maximized" is written then).
    QPoint at = m_window.pos();
    QSize size = m_window.size();
    if (s.left) {
        at.setX(*s.left);
    }
    if (s.top) {
        at.setY(*s.top);
    }
    if (s.width) {
        size.setWidth(std::max(*s.width, kMinimumWidth));
    }
    if (s.height) {
        size.setHeight(std::max(*s.height, kMinimumHeight));
    }
    m_window.move(at);
    m_window.resize(size);
    if (s.maximized && *s.maximized) {
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    }
    // After the size: an open pane of no width is repaired against the window's width.
    if (s.lastVstPositionW2) {
        m_paneWidth = std::max(0, *s.lastVstPositionW2);
    }
    if (s.vstShrunken) {
        setCollapsedState(*s.vstShrunken);
    }
    relayout();
}

void WindowPlacement::store(ReaderSettings& s) const {
    // In full screen the window's place is the one it will go back to.
    const Bounds now{m_window.pos(), m_window.size(), m_window.isMaximized()};
    const Bounds& b = m_fullScreen ? m_normalBounds : now;
    s.maximized = b.maximized;
    if (!b.maximized) {
        s.left = b.pos.x();
        s.top = b.pos.y();
        s.width = b.size.width();
        s.height = b.size.height();
    }
    s.vstShrunken = m_collapsed;
    s.lastVstPositionW2 = m_paneWidth;
}

void WindowPlacement::setNavigatorCollapsed(bool collapsed) {
    setCollapsedState(collapsed);
    relayout();
}

void WindowPlacement::toggleNavigator() {
    setNavigatorCollapsed(!m_collapsed);
}

int WindowPlacement::repairedPaneWidth(int paneWidth, int windowWidth) {
    if (paneWidth > 4) {
        return paneWidth;
    }
    const int quarter = windowWidth / 4;
    return quarter < 5 ? windowWidth / 2 : quarter;
}

void WindowPlacement::relayout() {
    const QList<int> sizes = m_splitter.sizes();
    const int total = std::max(sizes.value(0) + sizes.value(1), m_window.width());
    if (!m_collapsed) {
        // An open pane of (nearly) no width would look collapsed.
        m_paneWidth = repairedPaneWidth(m_paneWidth, m_window.width());
    }
    const int pane = m_collapsed ? 0 : m_paneWidth;
    m_splitter.setSizes({pane, std::max(0, total - pane)});
}

void WindowPlacement::setCollapsedState(bool collapsed) {
    if (collapsed == m_collapsed) {
        return;
    }
    m_collapsed = collapsed;
    emit navigatorCollapsedChanged(collapsed);
}

void WindowPlacement::paneMoved() {
    // The user dragged the splitter: a pane pushed to nothing counts as collapsed, and an
    // open pane's width is the one to come back to.
    const int shown = m_splitter.sizes().value(0);
    setCollapsedState(shown == 0);
    if (shown > 0) {
        m_paneWidth = shown;
    }
}

void WindowPlacement::enterFullScreen() {
    if (m_fullScreen) {
        return;
    }
    m_normalBounds = {m_window.pos(), m_window.size(), m_window.isMaximized()};
    m_fullScreen = true;
    // The screen the window stands on. Its bounds are set as well: a desktop without a
    // window manager does not act on the full-screen state.
    const QScreen* screen = m_window.screen();
    m_window.showFullScreen();
    if (screen != nullptr) {
        m_window.setGeometry(screen->geometry());
    }
}

void WindowPlacement::leaveFullScreen() {
    if (!m_fullScreen) {
        return;
    }
    m_fullScreen = false;
    m_window.showNormal();
    m_window.move(m_normalBounds.pos);
    m_window.resize(m_normalBounds.size);
    if (m_normalBounds.maximized) {
        m_window.showMaximized();
    }
}

} // namespace sv
