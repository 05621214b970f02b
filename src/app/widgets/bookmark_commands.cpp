/*
 * Connects the bookmark commands and the list view to a BookmarkList that saves through a file
 * store. A load signal from the session refills the list; the constructor itself loads nothing.
 * The commands look up the Publication afresh at each call and do nothing without one where they
 * need it. Positions on a page pass through PagePlace in both directions: read when a bookmark is
 * added, restored when one is chosen.
 */
#include "app/widgets/bookmark_commands.h"

#include "app/reader_session.h"
#include "app/widgets/navigator_pane.h"
#include "app/widgets/page_place.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/reader_message_box.h"
#include "navigation/bookmark_list.h"
#include "navigation/bookmark_store_file.h"
#include "navigation/note_navigator.h"
#include "navigation/widgets/bookmark_list_view.h"

#include <QFileInfo>

namespace sv {

BookmarkCommands::BookmarkCommands(ReaderActions& actions, ReaderSession& session,
                                   const NoteNavigator& focus, NavigatorPane& pane,
                                   PagePlace& place, QObject* parent)
    : QObject(parent), m_session(session), m_focus(focus), m_pane(pane), m_place(place),
      m_store(std::make_unique<FileBookmarkStore>()) {
    m_list = new BookmarkList(m_store.get(), this);
    m_pane.bookmarks()->setBookmarks(m_list);
    connect(&session, &ReaderSession::publicationReplaced, this, &BookmarkCommands::loadBookmarks);
    actions.onTriggered(Command::AddBookmark, this, &BookmarkCommands::addBookmark);
    actions.onTriggered(Command::RenameBookmark, this, &BookmarkCommands::renameSelectedBookmark);
    actions.onTriggered(Command::DeleteBookmark, this, &BookmarkCommands::deleteSelectedBookmark);
    connect(m_pane.bookmarks(), &BookmarkListView::bookmarkChosen, this,
            &BookmarkCommands::goToBookmark);
}

// Members are destroyed before QObject deletes its children, so leaving the list to its parent
// would let m_store go first. Deleting it here also takes it off the parent's child list, so it is
// not deleted twice.
BookmarkCommands::~BookmarkCommands() {
    // The list goes before the store it saves to.
    delete m_list;
}

void BookmarkCommands::loadBookmarks() {
    const ReaderSession& session = m_session;
    const Publication* publication = session.publication();
    if (publication == nullptr) {
        m_list->clear();
        return;
    }
    // Two Publications of one file name share their bookmarks, wherever they lie.
    m_list->load(publication->bookmarks, QFileInfo(session.publicationPath()).fileName());
}

// The range check comes before recordAt, as the focus may have no note or an index outside this
// Publication. The full-list message is limited to pages, so that other notes, which cannot be
// bookmarked, do not raise it.
void BookmarkCommands::addBookmark() {
    const Publication* publication = m_session.publication();
    const int note = m_focus.currentNote();
    if (publication == nullptr || note < 0 || note >= publication->notes.size()) {
        return;
    }
    const NoteRecord& record = publication->notes.recordAt(note);
    if (record.isPage() && m_list->isFull()) {
        showReaderMessage(MessageKind::Information, bookmarksFullMessage());
        return;
    }
    const std::optional<int> row = m_list->addBookmark(&record, m_place.shownPagePosition());
    // An empty result means that no row can be shown, and the view stays as it is.
    if (row) {
        m_pane.bookmarks()->showRow(*row);
    }
}

void BookmarkCommands::renameSelectedBookmark() {
    BookmarkListView* view = m_pane.bookmarks();
    // isVisible() is also false when a parent is hidden, so a closed pane counts as not showing
    // even if its current tab is this one.
    const bool shown = m_pane.currentWidget() == view && view->isVisible();
    const std::optional<int> row = view->focusedRow();
    // canRename must refuse an empty row, because the row is dereferenced right after it.
    if (m_list->canRename(row, shown)) {
        view->editRow(*row);
    }
}

void BookmarkCommands::deleteSelectedBookmark() {
    if (const std::optional<int> row = m_pane.bookmarks()->selectedRow()) {
        m_list->removeBookmark(*row);
    }
}

void BookmarkCommands::goToBookmark(int row) {
    const Publication* publication = m_session.publication();
    if (publication == nullptr) {
        return;
    }
    if (const std::optional<BookmarkTarget> target = m_list->findTarget(row, publication->notes)) {
        m_place.showNoteAt(target->note, target->scrollPosition);
    }
}

} // namespace sv
