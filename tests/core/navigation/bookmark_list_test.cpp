/*
 * Exercises BookmarkList over an in-memory store: which notes can be bookmarked, how rows are
 * shown, and what reaches the store. load() puts the Publication's own bookmarks first and appends
 * the ones saved under the section name. Edits then go through the list, and the tests check the
 * result both in the list and by reading the store back. Because only the user's rows are stored,
 * a list row and its stored position differ by the number of Publication rows before it.
 */
#include "navigation/bookmark_list.h"

#include "navigation/bookmark_store_memory.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

NoteRecord note(qint32 id, NoteKind kind, const QString& title) {
    NoteRecord r;
    r.NoteId = id;
    r.setKind(kind);
    r.Title = title;
    return r;
}

// userFlag goes into UserBookmark only. It lets a test build a Publication bookmark that carries
// the user flag and still must not be treated as the user's row.
BookmarkRecord publicationBookmark(qint32 noteId, const QString& name, qint32 userFlag) {
    BookmarkRecord b;
    b.BookmarkFlag = 1;
    b.UserBookmark = userFlag;
    b.NoteId = noteId;
    b.Name = name;
    b.LastTopRow = 64;
    return b;
}

// Reads through data() with its default role, as a view would, so it checks the displayed text and
// the row order together.
QStringList names(const BookmarkList& list) {
    QStringList result;
    for (int row = 0; row < list.count(); ++row) {
        result.append(list.data(list.index(row)).toString());
    }
    return result;
}

TEST(BookmarkList, AddsOnlyPagesWithTheirTitleAndScrollPosition) {
    MemoryBookmarkStore store;
    BookmarkList list(&store);
    list.load({}, "MyBook.svp");

    const NoteRecord notebook = note(1, NoteKind::Notebook, "Board");
    const NoteRecord picture = note(2, NoteKind::Picture, "Picture");
    const NoteRecord drawing = note(3, NoteKind::Drawing, "Drawing");
    // A refused add returns no row and leaves both the list and the store's save count untouched;
    // a null note is refused in the same way as a note that is not a page.
    EXPECT_EQ(list.addBookmark(nullptr, 0), std::nullopt);
    EXPECT_EQ(list.addBookmark(&notebook, 0), std::nullopt);
    EXPECT_EQ(list.addBookmark(&picture, 0), std::nullopt);
    EXPECT_EQ(list.addBookmark(&drawing, 0), std::nullopt);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(store.saveCount(), 0);

    // 100 characters, with the digits at the end: the cut to 80 leaves only letters, so a digit in
    // the result would show that the wrong end was kept.
    const QString hundred = QString(90, u'a') + QStringLiteral("0123456789");
    const NoteRecord page = note(4, NoteKind::Page, hundred);
    int inserted = 0;
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    // The return value is the row of the new bookmark, which is 0 here because the list was empty.
    ASSERT_EQ(list.addBookmark(&page, 480), 0);
    EXPECT_EQ(inserted, 1);
    const BookmarkRecord& b = list.bookmarkAt(0);
    EXPECT_EQ(b.Name, hundred.left(80));
    EXPECT_EQ(b.NoteId, 4);
    EXPECT_EQ(b.LastTopRow, 480);
    EXPECT_EQ(b.BookmarkFlag, 1);
    EXPECT_EQ(b.UserBookmark, 1);
    EXPECT_EQ(b.CopiedFields1, (std::array<qint32, 5>{0, 0, 1, 0, 0}));
    EXPECT_EQ(b.CopiedFields2, (std::array<qint32, 6>{}));
    EXPECT_EQ(store.saveCount(), 1);
    // The stored copy is compared with storedBookmark(), not with b: the store keeps the note id,
    // name and scroll position, but not the flags and copied fields checked above.
    EXPECT_EQ(store.loadBookmarks("MyBook.svp"),
              QList<BookmarkRecord>({storedBookmark(4, hundred.left(80), 480)}));

    // Names keep every character of the title; a character outside the Basic Multilingual
    // Plane at the cut goes whole or not at all.
    const NoteRecord foreign = note(5, NoteKind::Page, QString::fromUtf8("Глава первая ✓ 𝄞"));
    ASSERT_EQ(list.addBookmark(&foreign, 0), 1);
    EXPECT_EQ(list.bookmarkAt(1).Name, foreign.Title);
    // The clef takes two UTF-16 units, so this title is 81 units long. A plain cut at 80 would
    // keep half of the pair; the name must stop at 79 instead.
    const NoteRecord clef = note(6, NoteKind::Page, QString(79, u'a') + QString::fromUtf8("𝄞"));
    ASSERT_EQ(list.addBookmark(&clef, 0), 2);
    EXPECT_EQ(list.bookmarkAt(2).Name, QString(79, u'a'));
    ASSERT_TRUE(list.renameBookmark(2, QString::fromUtf8("Глава вторая")));
    EXPECT_EQ(store.loadBookmarks("MyBook.svp").value(2).Name, QString::fromUtf8("Глава вторая"));
}

TEST(BookmarkList, RefusesToAddPastWhatTheFileKeeps) {
    MemoryBookmarkStore store;
    QList<BookmarkRecord> mine;
    // Fills the section exactly to the limit, with ids and names 0 to 1023.
    for (int i = 0; i < kMaxStoredBookmarks; ++i) {
        mine.append(storedBookmark(i, QString::number(i), 0));
    }
    store.saveBookmarks("MyBook.svp", mine);
    BookmarkList list(&store);
    // The Publication's own bookmarks are never saved: they do not count.
    list.load({publicationBookmark(10, "Stored", 1)}, "MyBook.svp");
    ASSERT_EQ(list.count(), kMaxStoredBookmarks + 1);
    EXPECT_TRUE(list.isFull());

    const NoteRecord page = note(4, NoteKind::Page, "One too many");
    // Taken after the setup, so that the comparison below sees only saves caused by the refused
    // add.
    const int saves = store.saveCount();
    EXPECT_EQ(list.addBookmark(&page, 0), std::nullopt);
    EXPECT_EQ(list.count(), kMaxStoredBookmarks + 1);
    EXPECT_EQ(store.saveCount(), saves);
    EXPECT_TRUE(bookmarksFullMessage().contains("1024"));

    // Row 0 is the Publication's, so row 1 is the first of the user's rows. Removing it frees one
    // place under the limit.
    ASSERT_TRUE(list.removeBookmark(1));
    EXPECT_FALSE(list.isFull());
    // After the removal 1024 rows are left, 0 to 1023, so the new bookmark lands in row 1024.
    ASSERT_EQ(list.addBookmark(&page, 0), kMaxStoredBookmarks);
    EXPECT_TRUE(list.isFull());
    EXPECT_EQ(store.loadBookmarks("MyBook.svp").last().Name, "One too many")
        << "the bookmark added was saved";
}

TEST(BookmarkList, ShowsThePublicationsBookmarksFirstWithIconsAndGreyOddRows) {
    MemoryBookmarkStore store;
    store.saveBookmarks("MyBook.svp", {storedBookmark(30, "Mine", 5)});
    BookmarkList list(&store);
    // The section is spelled in another case than the one saved above, and the user's bookmark
    // must still be found.
    list.load({publicationBookmark(10, "Stored", 0), publicationBookmark(20, "Stored user", 1)},
              "mybook.svp");
    ASSERT_EQ(names(list), QStringList({"Stored", "Stored user", "Mine"}));
    // Row 1 has UserBookmark 1 but came from the Publication. Where a row came from decides
    // whether it is a user row, not its flag.
    EXPECT_FALSE(list.isUserRow(1));
    EXPECT_TRUE(list.isUserRow(2));
    EXPECT_EQ(list.userBookmarks(), QList<BookmarkRecord>({storedBookmark(30, "Mine", 5)}));

    struct Row {
        int image;
        quint32 color;
    };
    // Expected icon and background by row. The first Publication bookmark has no user flag and
    // gets -1; the flagged one and the user's own both get 35. Backgrounds alternate, with the odd
    // row grey.
    const Row rows[] = {{-1, 0xFFFFFFFF}, {35, 0xFFEEEEEE}, {35, 0xFFFFFFFF}};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex i = list.index(row);
        EXPECT_EQ(list.data(i, int(BookmarkRole::ImageIndex)).toInt(), rows[row].image);
        EXPECT_EQ(list.data(i, int(BookmarkRole::RowColor)).toUInt(), rows[row].color);
        EXPECT_TRUE(list.flags(i).testFlag(Qt::ItemIsEditable));
    }

    // Removing the first row moves the others up a row: their backgrounds change.
    QList<std::pair<int, int>> changed;
    QObject::connect(&list, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         changed.append({from.row(), to.row()});
                     });
    ASSERT_TRUE(list.removeBookmark(0));
    EXPECT_EQ(names(list), QStringList({"Stored user", "Mine"}));
    // One signal must cover both remaining rows; without it a view could keep painting the old
    // backgrounds.
    EXPECT_EQ(changed, (QList<std::pair<int, int>>{{0, 1}}));
    // "Mine" was in row 2 with a white background and is now in row 1, so it has turned grey.
    EXPECT_EQ(list.data(list.index(1), int(BookmarkRole::RowColor)).toUInt(), 0xFFEEEEEE);
    // The user's bookmark was written again, unchanged.
    EXPECT_EQ(store.loadBookmarks("MyBook.svp"),
              QList<BookmarkRecord>({storedBookmark(30, "Mine", 5)}));
    // Two rows are left, so 2 is just past the end.
    EXPECT_FALSE(list.removeBookmark(2));
    EXPECT_FALSE(list.removeBookmark(-1));
}

TEST(BookmarkList, RenamesAnAcceptedEditAndSavesIt) {
    MemoryBookmarkStore store;
    BookmarkList list(&store);
    list.load({publicationBookmark(10, "Stored", 0)}, "MyBook.svp");
    const NoteRecord page = note(4, NoteKind::Page, "Page");
    ASSERT_EQ(list.addBookmark(&page, 0), 1);

    // Renaming needs both a valid row and the second argument true. Row 2 is past the end of this
    // two-row list, while row 0 shows that a Publication bookmark can be renamed too.
    EXPECT_FALSE(list.canRename(1, false)) << "the Bookmarks tab is not shown";
    EXPECT_FALSE(list.canRename(std::nullopt, true));
    EXPECT_FALSE(list.canRename(2, true));
    EXPECT_TRUE(list.canRename(0, true));

    const int saves = store.saveCount();
    // An edit from a view takes the same 80 character cut as an added title and causes exactly one
    // save.
    ASSERT_TRUE(list.setData(list.index(1), QString(120, u'x'), Qt::EditRole));
    EXPECT_EQ(list.bookmarkAt(1).Name, QString(80, u'x'));
    EXPECT_EQ(store.saveCount(), saves + 1);
    // List row 1 is stored entry 0, because the Publication's row before it is not written.
    EXPECT_EQ(store.loadBookmarks("MyBook.svp").value(0).Name, QString(80, u'x'));
    // Only the edit role changes a name. This call and the rename of a missing row must both fail
    // without saving.
    EXPECT_FALSE(list.setData(list.index(1), "ignored", Qt::DisplayRole));
    EXPECT_FALSE(list.renameBookmark(5, "nowhere"));
    EXPECT_EQ(store.saveCount(), saves + 1);
}

TEST(BookmarkList, SavesNothingWithoutASection) {
    MemoryBookmarkStore store;
    BookmarkList list(&store);
    const NoteRecord page = note(4, NoteKind::Page, "Page");
    list.load({}, "");
    // Adding still works in memory when there is no section to save under; only the save is left
    // out.
    ASSERT_EQ(list.addBookmark(&page, 0), 0);
    list.load({}, "MyBook.svp");
    // clear() forgets the section as well as the rows. If the name stayed, the next add would
    // write a one-entry list over that section.
    list.clear();
    ASSERT_EQ(list.addBookmark(&page, 0), 0);
    EXPECT_EQ(store.saveCount(), 0);
    EXPECT_TRUE(list.section().isEmpty());
}

TEST(BookmarkList, LeadsToTheFirstPageWithTheNoteId) {
    NoteTree tree;
    // The notebook shares id 7 with the pages and comes before them, so a search by id alone would
    // stop at the wrong note.
    const int book =
        tree.append(note(7, NoteKind::Notebook, "Same id, not a page"), NoteTree::kNoParent);
    tree.append(note(3, NoteKind::Page, "Other"), book);
    const int first = tree.append(note(7, NoteKind::Page, "First page 7"), book);
    tree.append(note(7, NoteKind::Page, "Second page 7"), NoteTree::kNoParent);
    tree.finish();

    MemoryBookmarkStore store;
    store.saveBookmarks("MyBook.svp",
                        {storedBookmark(7, "Seven", 480), storedBookmark(99, "Gone", 0)});
    BookmarkList list(&store);
    list.load({}, "MyBook.svp");
    // The target pairs the tree index of the first page 7 with the bookmark's own scroll position.
    EXPECT_EQ(list.findTarget(0, tree), (BookmarkTarget{first, 480}));
    // Row 1 points to id 99, which is not in the tree; row 2 is past the end of the list. Both
    // give no target.
    EXPECT_EQ(list.findTarget(1, tree), std::nullopt);
    EXPECT_EQ(list.findTarget(2, tree), std::nullopt);
}

} // namespace
} // namespace sv
