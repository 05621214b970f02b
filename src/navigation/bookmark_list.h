#pragma once

// The bookmark list of the navigator pane as an item model: the loaded Publication's own
// bookmarks first, then the user's, each in the order added, never sorted. The user's
// rows are those read from the bookmark store at the load and those added since; only
// they are written back, at once after every change. A Publication row is never written,
// whatever its UserBookmark flag (it would come back twice at the next load), so deleting
// or renaming one lasts until the next load.
//
// One column: the Name for display and editing. The view's presentation rules are data
// here: BookmarkRole::ImageIndex (the bookmark icon of UserBookmark rows) and
// BookmarkRole::RowColor (grey odd rows). The store is not owned and must outlive the
// list. GUI thread only.

#include "publication/publication.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>

namespace sv {

class BookmarkStore;

// Index of the bookmark icon among the navigator's stock tree images.
constexpr int kBookmarkIconIndex = 35;
// Row backgrounds as ARGB: white, and RGB (238, 238, 238) for the second, fourth, ... row.
constexpr quint32 kBookmarkRowColor = 0xFFFFFFFF;
constexpr quint32 kBookmarkGreyRowColor = 0xFFEEEEEE;

enum class BookmarkRole : int {
    ImageIndex = Qt::UserRole + 1, // int: image of the row, -1 for none
    RowColor,                      // quint32 ARGB background of the row
    UserBookmark,                  // bool: UserBookmark is 1
};

// kBookmarkIconIndex for a bookmark with UserBookmark 1; -1 (no icon) for any other.
int bookmarkImageIndex(const BookmarkRecord& bookmark);
quint32 bookmarkRowColor(int row);
// The first page note in document order with the id.
std::optional<int> findPageWithNoteId(const NoteTree& notes, qint32 noteId);

// What the user is told when Add finds the list full.
QString bookmarksFullMessage();

// Where going to a bookmark leads: the page to focus, then the scroll position to set
// (pixels; the view clamps it to the page).
struct BookmarkTarget {
    int note = 0; // index in the NoteTree
    qint32 scrollPosition = 0;

    bool operator==(const BookmarkTarget&) const = default;
};

class BookmarkList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit BookmarkList(BookmarkStore* store, QObject* parent = nullptr);

    // A Publication load: the Publication's bookmarks, then the user's bookmarks of
    // `section` from the store (the Publication's file name without its folder; for an
    // e-book the e-book's own file name; empty: none, and nothing is saved).
    void load(const QList<BookmarkRecord>& publicationBookmarks, const QString& section);
    // Empty, and no section: what follows is not saved until the next load.
    void clear();

    const QString& section() const { return m_section; }
    int count() const { return int(m_rows.size()); }
    const BookmarkRecord& bookmarkAt(int row) const { return m_rows[row].bookmark; }
    // The row is written to the store (one the user added or one read from the store).
    bool isUserRow(int row) const { return m_rows[row].user; }
    // The rows written to the store, in list order.
    QList<BookmarkRecord> userBookmarks() const;

    // The user's rows are as many as the bookmark file keeps (kMaxStoredBookmarks): another
    // one would show but never be saved, so none is added until one is deleted.
    bool isFull() const;
    // Adds a bookmark of the focused note at the page's scroll position and saves. Only a
    // page can be bookmarked: for no note or any other kind, and while the list is full,
    // nothing happens. Returns the new row, which the view selects, focuses and centres.
    std::optional<int> addBookmark(const NoteRecord* focusedNote, qint32 scrollPosition);
    // Gives the row the name (see bookmarkName) and saves. False for a row outside the list.
    bool renameBookmark(int row, const QString& text);
    // Removes the row, a Publication's one as well, and saves. There is no confirmation.
    bool removeBookmark(int row);
    // Renaming starts only on an existing focused row while the list is on screen (the
    // Bookmarks tab shown).
    bool canRename(std::optional<int> focusedRow, bool listShown) const;
    // The page of the row's NoteId and its LastTopRow; none when no page has that id (the
    // bookmark then does nothing) or the row is outside the list.
    std::optional<BookmarkTarget> findTarget(int row, const NoteTree& notes) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Qt::EditRole renames (an accepted in-place edit); a cancelled edit never gets here.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        BookmarkRecord bookmark;
        bool user = false;
    };

    bool isValidRow(int row) const { return row >= 0 && row < count(); }
    void save();

    BookmarkStore* m_store = nullptr;
    QString m_section;
    QList<Row> m_rows;
};

} // namespace sv
