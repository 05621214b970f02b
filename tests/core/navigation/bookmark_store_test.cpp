/*
 * Checks how bookmarks survive a round trip through an ini file, and that the in-memory store
 * gives the same answers. The file tests write raw bytes or save through FileBookmarkStore, then
 * compare either the records or the exact file text, so they fix the format as well as the
 * behaviour. Some tests put a BookmarkList on top of the store and reopen it, because only a
 * second load shows what was really written.
 */
#include "navigation/bookmark_list.h"
#include "navigation/bookmark_store_file.h"
#include "navigation/bookmark_store_memory.h"
#include "storage/ini_settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace sv {
namespace {

// NoteId, Name and LastTopRow of each bookmark: what a store keeps.
struct Kept {
    qint32 noteId;
    QString name;
    qint32 lastTopRow;
    // Lets EXPECT_EQ compare whole lists of Kept.
    bool operator==(const Kept&) const = default;
};

// Drops the other record fields, so an expected list can be written as short triples and a failure
// shows only what matters.
QList<Kept> kept(const QList<BookmarkRecord>& bookmarks) {
    QList<Kept> result;
    for (const BookmarkRecord& b : bookmarks) {
        result.append({b.NoteId, b.Name, b.LastTopRow});
    }
    return result;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Kept; otherwise failures would print raw bytes.
void PrintTo(const Kept& k, std::ostream* os) {
    *os << "{" << k.noteId << ", \"" << k.name.toStdString() << "\", " << k.lastTopRow << "}";
}

BookmarkRecord userBookmark(qint32 noteId, const QString& name, qint32 lastTopRow) {
    return storedBookmark(noteId, name, lastTopRow);
}

// LastTopRow is left at its default here; a test that needs a scroll position sets it afterwards.
BookmarkRecord publicationBookmark(qint32 noteId, const QString& name, qint32 userFlag = 0) {
    BookmarkRecord b;
    b.BookmarkFlag = 1;
    b.UserBookmark = userFlag;
    b.NoteId = noteId;
    b.Name = name;
    return b;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty temporary
// folder and no ini file.
class BookmarkFileTest : public ::testing::Test {
protected:
    QString appData() const { return m_dir.path(); }
    // Only builds the path. Nothing is created here, which the test about creating the folder
    // depends on.
    QString folder() const { return m_dir.filePath(QStringLiteral("Zorv eBooks")); }
    QString iniPath() const { return folder() + QStringLiteral("/CustomBookmarks.ini"); }

    // Replaces the whole file and creates its folder first. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void writeIni(const QByteArray& text) {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Bytes are read without text mode, so line endings can be compared exactly. A missing file
    // gives the same empty result as an empty one.
    QByteArray readIni() const {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Counts only lines that begin with a bracket, so a bracket inside a name or value does not
    // count as a section.
    int sectionLines() const {
        int n = 0;
        for (const QByteArray& line : readIni().split('\n')) {
            n += line.startsWith('[') ? 1 : 0;
        }
        return n;
    }

    // Deletes the folder and its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(BookmarkFileTest, LoadsSectionsAsOlderReadersWroteThem) {
    // The declared count and the entries agree at 5000, so only the reader's own cap can shorten
    // the result.
    QByteArray fiveThousand = "[Big.svp]\r\nBookmarks.Count=5000\r\n";
    for (int n = 1; n <= 5000; ++n) {
        fiveThousand += "Bookmarks.Name." + QByteArray::number(n) + "=B" + QByteArray::number(n) +
                        "\r\nBookmarks.NoteId." + QByteArray::number(n) + "=" +
                        QByteArray::number(n) + "\r\n";
    }
    const QString longName(300, u'n');
    struct Case {
        const char* name;
        QByteArray ini;
        QString section;
        QList<Kept> expected;
    };
    // Each case is a complete ini file, the section to ask for and the entries expected from it.
    // Entries without a NoteId or LastTopRow key expect 0, and "12abc" also gives 0 rather than
    // 12.
    const Case cases[] = {
        {"a missing name key skips that entry only",
         "[MyBook.svp]\r\nBookmarks.Count=3\r\n"
         "Bookmarks.Name.1=One\r\nBookmarks.NoteId.1=11\r\nBookmarks.LastTopRow.1=10\r\n"
         "Bookmarks.NoteId.2=22\r\nBookmarks.LastTopRow.2=20\r\n"
         "Bookmarks.Name.3=Three\r\nBookmarks.NoteId.3=33\r\nBookmarks.LastTopRow.3=30\r\n",
         "MyBook.svp",
         {{11, "One", 10}, {33, "Three", 30}}},
        {"entries above the count are ignored (a file written before a delete)",
         "[MyBook.svp]\r\nBookmarks.Count=2\r\n"
         "Bookmarks.Name.1=One\r\nBookmarks.Name.2=Two\r\nBookmarks.Name.3=Three\r\n",
         "MyBook.svp",
         {{0, "One", 0}, {0, "Two", 0}}},
        {"numbers that are not numbers and missing numbers read as 0",
         "[MyBook.svp]\r\nBookmarks.Count=2\r\n"
         "Bookmarks.Name.1=One\r\nBookmarks.NoteId.1=12abc\r\nBookmarks.LastTopRow.1=\r\n"
         "Bookmarks.Name.2=Two\r\nBookmarks.NoteId.2=-7\r\n",
         "MyBook.svp",
         {{0, "One", 0}, {-7, "Two", 0}}},
        {"section and keys compare without regard to case",
         "[MYBOOK.SVP]\r\nbookmarks.count=1\r\nBOOKMARKS.NAME.1=One\r\nbookmarks.noteid.1=5\r\n",
         "mybook.svp",
         {{5, "One", 0}}},
        {"a name is cut to 80 characters",
         "[MyBook.svp]\r\nBookmarks.Count=1\r\nBookmarks.Name.1=" + longName.toLatin1() + "\r\n",
         "MyBook.svp",
         {{0, longName.left(80), 0}}},
        {"a count that is negative or not a number loads nothing",
         "[A.svp]\r\nBookmarks.Count=-3\r\nBookmarks.Name.1=One\r\n"
         "[B.svp]\r\nBookmarks.Count=many\r\nBookmarks.Name.1=One\r\n",
         "A.svp",
         {}},
        {"another Publication's section is not read",
         "[Other.svp]\r\nBookmarks.Count=1\r\nBookmarks.Name.1=One\r\n",
         "MyBook.svp",
         {}},
        {"no section name loads nothing", "[.svp]\r\nBookmarks.Count=1\r\n", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Truncates what the previous case wrote, and a new store is opened each time, so no case
        // can see another's entries.
        writeIni(c.ini);
        FileBookmarkStore store(appData());
        const QList<BookmarkRecord> loaded = store.loadBookmarks(c.section);
        EXPECT_EQ(kept(loaded), c.expected);
        for (const BookmarkRecord& b : loaded) {
            // Compares the full record, not just the three kept values, so a field filled with
            // anything else on load would show.
            EXPECT_EQ(b, storedBookmark(b.NoteId, b.Name, b.LastTopRow)) << "other fields 0";
        }
    }

    writeIni(fiveThousand);
    const QList<BookmarkRecord> capped = FileBookmarkStore(appData()).loadBookmarks("Big.svp");
    ASSERT_EQ(capped.size(), kMaxStoredBookmarks);
    // Entries are numbered from 1, so a cap of 1024 ends at B1024: the first entries are kept, not
    // the last.
    EXPECT_EQ(capped.last().Name, "B1024");
}

TEST_F(BookmarkFileTest, DeletingTheSecondOfThreeLeavesTwoEntriesAndNothingAbove) {
    // The file starts with a foreign section and a foreign key inside our own section. Both must
    // survive every save.
    writeIni("[Other.svp]\r\n"
             "Bookmarks.Count=1\r\n"
             "Bookmarks.Name.1=Elsewhere\r\n"
             "\r\n"
             "[MyBook.svp]\r\n"
             "Reader.Note=kept\r\n");
    FileBookmarkStore store(appData());
    store.saveBookmarks("MyBook.svp", {userBookmark(11, "One", 0), userBookmark(22, "Two", 480),
                                       userBookmark(33, "Three", 96)});
    // The second save spells the section in lower case. It must update the existing section, whose
    // header keeps its first spelling, and not add another.
    store.saveBookmarks("mybook.svp", {userBookmark(11, "One", 0), userBookmark(33, "Three", 96)});

    // Entries are renumbered without a gap: "Three" moves from 3 to 2 with its own id and scroll
    // position, and no key ending in .3 is left behind.
    EXPECT_EQ(readIni(), QByteArray("[Other.svp]\r\n"
                                    "Bookmarks.Count=1\r\n"
                                    "Bookmarks.Name.1=Elsewhere\r\n"
                                    "\r\n"
                                    "[MyBook.svp]\r\n"
                                    "Reader.Note=kept\r\n"
                                    "Bookmarks.Count=2\r\n"
                                    "Bookmarks.Name.1=One\r\n"
                                    "Bookmarks.NoteId.1=11\r\n"
                                    "Bookmarks.LastTopRow.1=0\r\n"
                                    "Bookmarks.Name.2=Three\r\n"
                                    "Bookmarks.NoteId.2=33\r\n"
                                    "Bookmarks.LastTopRow.2=96\r\n"));
    EXPECT_EQ(kept(store.loadBookmarks("MyBook.svp")),
              (QList<Kept>{{11, "One", 0}, {33, "Three", 96}}));
}

TEST_F(BookmarkFileTest, LoadingNeverCreatesTheFolderAndSavingDoes) {
    FileBookmarkStore store(appData());
    EXPECT_TRUE(store.loadBookmarks("MyBook.svp").isEmpty());
    EXPECT_FALSE(QDir(folder()).exists());
    // Without a section name there is nothing to write, so not even the folder may appear.
    store.saveBookmarks("", {userBookmark(1, "Nameless", 0)});
    EXPECT_FALSE(QDir(folder()).exists());
    store.saveBookmarks("MyBook.svp", {userBookmark(1, "One", 0)});
    EXPECT_EQ(kept(store.loadBookmarks("MyBook.svp")), (QList<Kept>{{1, "One", 0}}));
    EXPECT_EQ(store.filePath(false), iniPath());
}

TEST_F(BookmarkFileTest, NamesKeepEveryCharacterAndOlderAnsiNamesLoadAsBefore) {
    // Written in the ANSI code page by an older reader.
    writeIni("[MyBook.svp]\r\nBookmarks.Count=1\r\nBookmarks.Name.1=Caf\xE9\r\n");
    FileBookmarkStore store(appData());
    const QString cafe = QString::fromUtf8("Café");
    const QString chapter = QString::fromUtf8("Глава первая");
    {
        BookmarkList list(&store);
        list.load({}, "MyBook.svp");
        ASSERT_EQ(list.count(), 1);
        EXPECT_EQ(list.bookmarkAt(0).Name, cafe);
        NoteRecord page;
        page.setKind(NoteKind::Page);
        page.NoteId = 9;
        page.Title = chapter;
        // Adding saves the whole list, so the old name is written again together with the Cyrillic
        // one, which the Western ANSI code page could not hold.
        ASSERT_EQ(list.addBookmark(&page, 0), 1);
    }
    EXPECT_TRUE(readIni().contains(chapter.toUtf8())) << "the file is UTF-8 from now on";
    // The old entry had no NoteId key and so keeps id 0. Its name must read the same after the
    // change of encoding.
    EXPECT_EQ(kept(store.loadBookmarks("MyBook.svp")),
              (QList<Kept>{{0, cafe, 0}, {9, chapter, 0}}));
}

TEST_F(BookmarkFileTest, AFileNameCannotBreakTheFileOrReachAnotherSection) {
    struct Case {
        QString section;
        const char* spelled;
    };
    // Unsafe characters become a slash and four hex digits: "]" is U+005D and turns into /005D.
    // Blanks are escaped only at the ends, and "[", "%", ";" and "=" stay as they are. The slash
    // is escaped too, since otherwise a name containing /005D could be spelled the same as one
    // containing "]".
    const Case cases[] = {
        {"Book.svp", "Book.svp"},
        {"Book].svp", "Book/005D.svp"},
        {"Evil]\r\n[Book.svp", "Evil/005D/000D/000A[Book.svp"},
        {"Line\nBreak.svp", "Line/000ABreak.svp"},
        {" Book.svp ", "/0020Book.svp/0020"},
        {"Book.svp/", "Book.svp/002F"}, // a caller that passed a folder
        {"[Bracketed] 50% ; =.svp", "[Bracketed/005D 50% ; =.svp"},
    };
    // The second round must find the sections written by the first. If an escaped name were not
    // recognised again, there would be more than seven headers.
    for (int round = 0; round < 2; ++round) {
        FileBookmarkStore store(appData());
        for (int i = 0; i < int(std::size(cases)); ++i) {
            // The awkward text is also used as the bookmark's name, so values are tested along
            // with section names. The scroll position records the round.
            store.saveBookmarks(cases[i].section, {userBookmark(i, cases[i].section, round)});
        }
    }
    EXPECT_EQ(sectionLines(), int(std::size(cases))) << readIni().toStdString();
    FileBookmarkStore store(appData());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.spelled);
        EXPECT_EQ(bookmarkSectionName(c.section), QString::fromUtf8(c.spelled));
        // The name comes back with its line breaks as blanks: an ini value holds one line.
        QString name = c.section;
        // Each line break character becomes one blank, so a CR LF pair gives two. Blanks at the
        // ends are lost as well, hence the trimmed() below; the 1 shows that the second round's
        // save was the one kept.
        name.replace(u'\r', u' ').replace(u'\n', u' ');
        EXPECT_EQ(kept(store.loadBookmarks(c.section)), (QList<Kept>{{i, name.trimmed(), 1}}));
    }
    // Another reader sees only the plain name's bookmark in the plain section.
    IniSettingsStore ini(iniPath());
    // Opens the section by its plain name, without going through bookmarkSectionName(). Exactly
    // four values there mean that "Evil]..." added nothing to it.
    ASSERT_TRUE(ini.openKey("Book.svp", false));
    EXPECT_EQ(ini.valueNames(), QStringList({"Bookmarks.Count", "Bookmarks.Name.1",
                                             "Bookmarks.NoteId.1", "Bookmarks.LastTopRow.1"}));
    EXPECT_EQ(ini.readString("Bookmarks.Name.1"), "Book.svp");
}

// The user's rows are all that is written: a deleted one stays deleted, and a Publication's
// own bookmark never turns into a user bookmark, whatever its flag.
TEST_F(BookmarkFileTest, TheListWritesOnlyTheUsersRowsAndTheirCount) {
    // Written the old way: the count covered the Publication's two bookmarks as well.
    writeIni("[MyBook.svp]\r\nBookmarks.Count=3\r\n"
             "Bookmarks.Name.1=Mine\r\nBookmarks.NoteId.1=7\r\nBookmarks.LastTopRow.1=480\r\n");
    // One bookmark without the user flag and one with it; neither may be written to the file.
    const QList<BookmarkRecord> stored = {publicationBookmark(1, "Preface"),
                                          publicationBookmark(2, "Index", 1)};
    FileBookmarkStore store(appData());
    {
        BookmarkList list(&store);
        list.load(stored, "MyBook.svp");
        // The file claims three entries but holds a name only for the first. That one follows the
        // Publication's two, so "Mine" is in row 2.
        ASSERT_EQ(list.count(), 3); // the old file loads as before
        EXPECT_EQ(list.bookmarkAt(2).Name, "Mine");
        ASSERT_TRUE(list.removeBookmark(2));
    }
    EXPECT_FALSE(readIni().contains("Mine")) << readIni().toStdString();
    {
        // A new list is loaded from the same file, so what it shows comes from disk and not from
        // the list that did the delete.
        BookmarkList list(&store);
        list.load(stored, "MyBook.svp");
        EXPECT_EQ(list.count(), 2) << "the deleted bookmark came back";

        NoteRecord page;
        page.setKind(NoteKind::Page);
        page.NoteId = 9;
        page.Title = "Chapter";
        ASSERT_EQ(list.addBookmark(&page, 96), 2);
        // Saved, because row 2 is the user's own bookmark.
        ASSERT_TRUE(list.renameBookmark(2, "Renamed"));
        ASSERT_TRUE(list.renameBookmark(1, "Index renamed")); // the Publication's: not kept
    }
    // The first pass reads what the renames above saved, the second what the first pass saved. A
    // Publication row leaking into the file would show up as a fourth row.
    for (int reopen = 0; reopen < 2; ++reopen) {
        BookmarkList list(&store);
        list.load(stored, "mybook.svp");
        ASSERT_EQ(list.count(), 3) << "a Publication bookmark with UserBookmark 1 doubled";
        // The rename of the Publication's row lasted only as long as that list; loading brings
        // back the name passed in.
        EXPECT_EQ(list.bookmarkAt(1).Name, "Index");
        EXPECT_EQ(kept({list.bookmarkAt(2)}), (QList<Kept>{{9, "Renamed", 96}}));
        list.renameBookmark(2, "Renamed"); // saves again
    }
}

// The in-memory store stands in for the file in tests: it must keep what the file keeps.
template <typename Store> class BookmarkStoreTest : public ::testing::Test {
protected:
    // The branch is chosen at compile time from the store type. The file store works inside m_dir,
    // which belongs to the fixture and so outlives the store a test holds.
    std::unique_ptr<BookmarkStore> makeStore() {
        if constexpr (std::is_same_v<Store, FileBookmarkStore>) {
            return std::make_unique<FileBookmarkStore>(m_dir.path());
        } else {
            return std::make_unique<MemoryBookmarkStore>();
        }
    }
    QTemporaryDir m_dir;
};
using StoreKinds = ::testing::Types<FileBookmarkStore, MemoryBookmarkStore>;
// Runs every TYPED_TEST of this suite once for each store type, so both have to pass the same
// expectations.
TYPED_TEST_SUITE(BookmarkStoreTest, StoreKinds);

TYPED_TEST(BookmarkStoreTest, KeepsNameNoteAndScrollPerSectionUpToTheCap) {
    // this-> is needed because the fixture is a template base here, and its members are not found
    // by a plain name.
    const std::unique_ptr<BookmarkStore> store = this->makeStore();
    // Has flags and copied fields set on purpose: the load below must return a record without
    // them.
    BookmarkRecord full = publicationBookmark(5, "Full", 1);
    full.LastTopRow = 480;
    full.CopiedFields1 = {1, 2, 3, 4, 5};
    QList<BookmarkRecord> many;
    // Six more than the cap of 1024. Each scroll position is ten times the index, so a shifted
    // entry would be noticed.
    for (int i = 0; i < 1030; ++i) {
        many.append(userBookmark(i, QString::number(i), i * 10));
    }
    store->saveBookmarks("A.svp", {full});
    store->saveBookmarks("B.svp", many);
    store->saveBookmarks("", {full});

    // The section is found in another case, and only the id, name and scroll position come back.
    EXPECT_EQ(store->loadBookmarks("a.SVP"),
              QList<BookmarkRecord>({storedBookmark(5, "Full", 480)}));
    const QList<BookmarkRecord> b = store->loadBookmarks("B.svp");
    ASSERT_EQ(b.size(), kMaxStoredBookmarks);
    // Indexes start at 0, so the last one kept is 1023 with scroll position 10230; the six after
    // it are dropped.
    EXPECT_EQ(b.last(), storedBookmark(1023, "1023", 10230));
    EXPECT_TRUE(store->loadBookmarks("").isEmpty());
    EXPECT_TRUE(store->loadBookmarks("C.svp").isEmpty());

    // Saving an empty list must clear the section, not leave the earlier entries in place.
    store->saveBookmarks("B.svp", {});
    EXPECT_TRUE(store->loadBookmarks("B.svp").isEmpty());
}

} // namespace
} // namespace sv
