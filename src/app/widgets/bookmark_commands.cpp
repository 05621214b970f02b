#include "app/widgets/bookmark_commands.h"

#include "app/reader_session.h"
#include "app/widgets/main_window.h"
#include "app/widgets/navigator_pane.h"
#include "app/widgets/page_place.h"
#include "app/widgets/reader_message_box.h"
#include "navigation/bookmark_list.h"
#include "navigation/bookmark_store_file.h"
#include "navigation/note_navigator.h"
#include "navigation/widgets/bookmark_list_view.h"

#include <QFileInfo>

namespace sv {

BookmarkCommands::BookmarkCommands(MainWindow& window)
    : QObject(&window), m_window(window), m_store(std::make_unique<FileBookmarkStore>()) {
    m_list = new BookmarkList(m_store.get(), this);
    m_window.navigatorPane().bookmarks()->setBookmarks(m_list);
}

BookmarkCommands::~BookmarkCommands() {
    // The list goes before the store it saves to.
    delete m_list;
}

void BookmarkCommands::loadBookmarks() {
    const ReaderSession& session = m_window.session();
    const Publication* publication = session.publication();
    if (publication == nullptr) {
        m_list->clear();
        return;
    }
    // Two Publications of one file name share their bookmarks, wherever they lie.
    m_list->load(publication->bookmarks, QFileInfo(session.publicationPath()).fileName());
}

void BookmarkCommands::addBookmark() {
    const Publication* publication = m_window.session().publication();
    const int note = m_window.noteNavigator().currentNote();
    if (publication == nullptr || note < 0 || note >= publication->notes.size()) {
        return;
    }
    const NoteRecord& record = publication->notes.recordAt(note);
    if (record.isPage() && m_list->isFull()) {
        showReaderMessage(MessageKind::Information, bookmarksFullMessage());
        return;
    }
    const std::optional<int> row = m_list->addBookmark(&record, shownPagePosition(m_window));
    if (row) {
        m_window.navigatorPane().bookmarks()->showRow(*row);
    }
}

void BookmarkCommands::renameSelectedBookmark() {
    BookmarkListView* view = m_window.navigatorPane().bookmarks();
    const bool shown = m_window.navigatorPane().currentWidget() == view && view->isVisible();
    const std::optional<int> row = view->focusedRow();
    if (m_list->canRename(row, shown)) {
        view->editRow(*row);
    }
}

void BookmarkCommands::deleteSelectedBookmark() {
    if (const std::optional<int> row = m_window.navigatorPane().bookmarks()->selectedRow()) {
        m_list->removeBookmark(*row);
    }
}

void BookmarkCommands::goToBookmark(int row) {
    const Publication* publication = m_window.session().publication();
    if (publication == nullptr) {
        return;
    }
    if (const std::optional<BookmarkTarget> target = m_list->findTarget(row, publication->notes)) {
        showNoteAt(m_window, target->note, target->scrollPosition);
    }
}

} // namespace sv
