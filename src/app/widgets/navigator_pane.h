#pragma once

// The left pane: the tabs "&Contents" (the notes tree), "&Bookmarks" and "&Search".

#include <QTabWidget>

namespace sv {

class BookmarkListView;
class NavigatorView;
class SearchTab;

class NavigatorPane : public QTabWidget {
    Q_OBJECT
public:
    enum class Tab { Contents, Bookmarks, Search };

    explicit NavigatorPane(QWidget* parent = nullptr);

    NavigatorView* navigator() const { return m_navigator; }
    BookmarkListView* bookmarks() const { return m_bookmarks; }
    SearchTab* searchTab() const { return m_searchTab; }

    // A Publication that forbids searching has no Search tab.
    void setSearchAllowed(bool allowed);
    // Brings the tab to the front when it is there; false when it is not.
    bool showTab(Tab tab);

private:
    NavigatorView* m_navigator = nullptr;
    BookmarkListView* m_bookmarks = nullptr;
    SearchTab* m_searchTab = nullptr;
};

} // namespace sv
