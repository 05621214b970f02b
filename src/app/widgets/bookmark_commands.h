#pragma once

// The bookmarks of the navigator pane's Bookmarks tab and their commands: add, rename,
// delete, and going to a bookmark. At every Publication load the list takes the
// Publication's own bookmarks and then the user's, kept per Publication file name in the
// bookmark store (an e-book's by the e-book's own file name); a Publication that came
// from no file gets no user bookmarks, and nothing of it is saved. The store writes at
// once after every change. GUI thread only.

#include <QObject>

#include <memory>

namespace sv {

class BookmarkList;
class BookmarkStore;
class NavigatorPane;
class NoteNavigator;
class PagePlace;
class ReaderActions;
class ReaderSession;

class BookmarkCommands : public QObject {
    Q_OBJECT
public:
    // The list shows in the pane's Bookmarks tab; the store is the user's bookmark file. It
    // carries out the bookmark commands and fills the list at every load. None of the
    // references is owned; all must outlive the commands.
    BookmarkCommands(ReaderActions& actions, ReaderSession& session, const NoteNavigator& focus,
                     NavigatorPane& pane, PagePlace& place, QObject* parent);
    ~BookmarkCommands() override;

    BookmarkList& bookmarks() const { return *m_list; }

    // The list of the Publication just loaded: its own bookmarks, then the user's.
    void loadBookmarks();
    // A bookmark of the focused page at its scroll position, selected and centred in the
    // list; nothing for any other kind of note. A full list says so instead.
    void addBookmark();
    // Edits the focused row's name in place, only while the Bookmarks tab shows.
    void renameSelectedBookmark();
    // Removes the selected row, without asking.
    void deleteSelectedBookmark();
    // Shows the row's page at its scroll position; nothing when the page is gone.
    void goToBookmark(int row);

private:
    const ReaderSession& m_session;
    const NoteNavigator& m_focus;
    NavigatorPane& m_pane;
    PagePlace& m_place;
    std::unique_ptr<BookmarkStore> m_store;
    BookmarkList* m_list = nullptr;
};

} // namespace sv
