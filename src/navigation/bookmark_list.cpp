/*
 * Keeps the navigator's bookmark rows in one list, each tagged with whether it is the user's, and
 * answers the view from it. load() fills the list and sets the section; adding, renaming and
 * removing then change a row, tell the view through the model signals and end in save(), which
 * hands the tagged rows to the store. Going to a bookmark looks its NoteId up in the note tree at
 * that moment, since a row holds no tree index.
 */
#include "navigation/bookmark_list.h"

#include "navigation/bookmark_store.h"

#include <algorithm>

namespace sv {

namespace {

// Of the values the record only copies, the third is 1 in every bookmark the user adds.
constexpr size_t kAddedByUserValue = 2;

} // namespace

int bookmarkImageIndex(const BookmarkRecord& bookmark) {
    return bookmark.UserBookmark == 1 ? kBookmarkIconIndex : -1;
}

quint32 bookmarkRowColor(int row) {
    return row % 2 == 1 ? kBookmarkGreyRowColor : kBookmarkRowColor;
}

std::optional<int> findPageWithNoteId(const NoteTree& notes, qint32 noteId) {
    for (int i = 0; i < notes.size(); ++i) {
        const NoteRecord& note = notes.recordAt(i);
        // Another kind of note may carry the same id; it is passed over and the search goes on.
        if (note.isPage() && note.NoteId == noteId) {
            return i;
        }
    }
    return std::nullopt;
}

QString bookmarksFullMessage() {
    return QStringLiteral("No bookmark was added: this Publication already has %1 bookmarks of "
                          "your own, as many as can be kept. Delete one to make room.")
        .arg(kMaxStoredBookmarks);
}

BookmarkList::BookmarkList(BookmarkStore* store, QObject* parent)
    : QAbstractListModel(parent), m_store(store) {}

void BookmarkList::load(const QList<BookmarkRecord>& publicationBookmarks, const QString& section) {
    beginResetModel();
    m_section = section;
    m_rows.clear();
    for (const BookmarkRecord& b : publicationBookmarks) {
        m_rows.append({b, false});
    }
    // The tag follows where a row was read, not its UserBookmark field. Without a store or a
    // section the list holds the Publication's rows alone.
    if (m_store && !section.isEmpty()) {
        for (const BookmarkRecord& b : m_store->loadBookmarks(section)) {
            m_rows.append({b, true});
        }
    }
    endResetModel();
}

void BookmarkList::clear() {
    beginResetModel();
    // With the old section kept, the next save would replace its stored bookmarks with the few
    // rows added since.
    m_section.clear();
    m_rows.clear();
    endResetModel();
}

QList<BookmarkRecord> BookmarkList::userBookmarks() const {
    QList<BookmarkRecord> result;
    for (const Row& row : m_rows) {
        if (row.user) {
            result.append(row.bookmark);
        }
    }
    return result;
}

void BookmarkList::save() {
    if (m_store && !m_section.isEmpty()) {
        // The user's whole list is written each time, so removing the last user row stores an
        // empty list.
        m_store->saveBookmarks(m_section, userBookmarks());
    }
}

bool BookmarkList::isFull() const {
    // Publication rows take up no room: 2000 of them with 1023 of the user's still leave space for
    // one more.
    const auto users =
        std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return row.user; });
    return users >= kMaxStoredBookmarks;
}

std::optional<int> BookmarkList::addBookmark(const NoteRecord* focusedNote, qint32 scrollPosition) {
    if (!focusedNote || !focusedNote->isPage() || isFull()) {
        return std::nullopt;
    }
    BookmarkRecord b;
    b.BookmarkFlag = 1;
    b.UserBookmark = 1;
    b.NoteId = focusedNote->NoteId;
    b.Name = bookmarkName(focusedNote->Title);
    b.CopiedFields1[kAddedByUserValue] = 1;
    b.LastTopRow = scrollPosition;
    // The count before the append is the new row's index. Views must hear of the insertion before
    // m_rows changes, hence the begin and end calls around it.
    const int row = count();
    beginInsertRows({}, row, row);
    m_rows.append({b, true});
    endInsertRows();
    save();
    return row;
}

bool BookmarkList::renameBookmark(int row, const QString& text) {
    if (!isValidRow(row)) {
        return false;
    }
    m_rows[row].bookmark.Name = bookmarkName(text);
    const QModelIndex changed = index(row);
    // data() answers both roles from Name, so both are reported as changed.
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    save();
    return true;
}

bool BookmarkList::removeBookmark(int row) {
    if (!isValidRow(row)) {
        return false;
    }
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // Rows below moved up one: their odd/even colour changed.
    if (row < count()) {
        // With four rows, removing row 1 moves the white row 2 to row 1, where it must be grey.
        // Removing the last row moves nothing, and the range would be empty.
        emit dataChanged(index(row), index(count() - 1), {int(BookmarkRole::RowColor)});
    }
    save();
    return true;
}

bool BookmarkList::canRename(std::optional<int> focusedRow, bool listShown) const {
    return listShown && focusedRow && isValidRow(*focusedRow);
}

std::optional<BookmarkTarget> BookmarkList::findTarget(int row, const NoteTree& notes) const {
    if (!isValidRow(row)) {
        return std::nullopt;
    }
    const BookmarkRecord& b = m_rows[row].bookmark;
    const std::optional<int> page = findPageWithNoteId(notes, b.NoteId);
    if (!page) {
        return std::nullopt;
    }
    return BookmarkTarget{*page, b.LastTopRow};
}

int BookmarkList::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows, so a valid parent reports none.
    return parent.isValid() ? 0 : count();
}

QVariant BookmarkList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.parent().isValid() || !isValidRow(index.row())) {
        return {};
    }
    const BookmarkRecord& b = m_rows[index.row()].bookmark;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return b.Name;
    case int(BookmarkRole::ImageIndex):
        return bookmarkImageIndex(b);
    case int(BookmarkRole::RowColor):
        return bookmarkRowColor(index.row());
    case int(BookmarkRole::UserBookmark):
        return b.UserBookmark == 1;
    default:
        return {};
    }
}

bool BookmarkList::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.parent().isValid()) {
        return false;
    }
    // The row range is checked in renameBookmark(), which also cuts the name, signals the change
    // and saves.
    return renameBookmark(index.row(), value.toString());
}

Qt::ItemFlags BookmarkList::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Publication rows are editable too.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

} // namespace sv
