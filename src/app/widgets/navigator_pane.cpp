#include "app/widgets/navigator_pane.h"

#include "display/widgets/navigator_view.h"
#include "navigation/widgets/bookmark_list_view.h"
#include "navigation/widgets/search_tab.h"

namespace sv {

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
    m_searchTab = new SearchTab(m_navigator->imageList(), this);
    addTab(m_searchTab, QStringLiteral("&Search"));
    // A tab brought to the front takes the keyboard: the tree, the list, the search box.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (QWidget* page = widget(index)) {
            page->setFocus();
        }
    });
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
