#include "app/widgets/navigator_pane.h"

#include "display/widgets/navigator_view.h"
#include "navigation/widgets/bookmark_list_view.h"

namespace sv {

namespace {

QWidget* emptyPanel(const QString& name, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

} // namespace

NavigatorPane::NavigatorPane(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("NavigatorPane"));
    // All three tabs stay in sight rather than behind scroll arrows.
    setUsesScrollButtons(false);
    m_navigator = new NavigatorView(this);
    m_navigator->setObjectName(QStringLiteral("vst"));
    m_navigator->setAccessibleName(QStringLiteral("Contents"));
    addTab(m_navigator, QStringLiteral("&Contents"));
    m_bookmarks = new BookmarkListView(this);
    m_bookmarks->setObjectName(QStringLiteral("vstBookmarks"));
    m_bookmarks->setAccessibleName(QStringLiteral("Bookmarks"));
    m_bookmarks->setImageList(&m_navigator->imageList());
    addTab(m_bookmarks, QStringLiteral("&Bookmarks"));
    addTab(emptyPanel(QStringLiteral("SearchTab"), this), QStringLiteral("&Search"));
}

void NavigatorPane::setSearchAllowed(bool allowed) {
    setTabEnabled(int(Tab::Search), allowed);
    setTabVisible(int(Tab::Search), allowed);
}

bool NavigatorPane::showTab(Tab tab) {
    if (!isTabEnabled(int(tab))) {
        return false;
    }
    setCurrentIndex(int(tab));
    return true;
}

} // namespace sv
