#include "app/widgets/window_placement.h"

#include <QMainWindow>
#include <QSplitter>

#include <algorithm>

namespace sv {

WindowPlacement::WindowPlacement(QMainWindow& window, QSplitter& splitter)
    : QObject(&window), m_window(window), m_splitter(splitter) {
    m_window.setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_window.resize(kDesignedWidth, kDesignedHeight);
    m_splitter.setChildrenCollapsible(true);
    m_splitter.setStretchFactor(1, 1);
    m_splitter.setSizes({kDesignedPaneWidth, kDesignedWidth - kDesignedPaneWidth});
    connect(&m_splitter, &QSplitter::splitterMoved, this, &WindowPlacement::paneMoved);
}

void WindowPlacement::apply(const ReaderSettings& s) {
    if (s.vstShrunken) {
        setNavigatorCollapsed(*s.vstShrunken);
    }
    if (s.lastVstPositionW2 && *s.lastVstPositionW2 > 0) {
        m_paneWidth = *s.lastVstPositionW2;
        relayout();
    }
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
}

void WindowPlacement::store(ReaderSettings& s) const {
    s.maximized = m_window.isMaximized();
    if (!m_window.isMaximized()) {
        s.left = m_window.pos().x();
        s.top = m_window.pos().y();
        s.width = m_window.width();
        s.height = m_window.height();
    }
    s.vstShrunken = m_collapsed;
    s.lastVstPositionW2 = m_paneWidth;
}

void WindowPlacement::setNavigatorCollapsed(bool collapsed) {
    m_collapsed = collapsed;
    relayout();
}

void WindowPlacement::relayout() {
    const QList<int> sizes = m_splitter.sizes();
    const int total = std::max(sizes.value(0) + sizes.value(1), m_window.width());
    const int pane = m_collapsed ? 0 : m_paneWidth;
    m_splitter.setSizes({pane, std::max(0, total - pane)});
}

void WindowPlacement::paneMoved() {
    // The user dragged the splitter: a pane pushed to nothing counts as collapsed, and an
    // open pane's width is the one to come back to.
    const int shown = m_splitter.sizes().value(0);
    m_collapsed = shown == 0;
    if (shown > 0) {
        m_paneWidth = shown;
    }
}

} // namespace sv
