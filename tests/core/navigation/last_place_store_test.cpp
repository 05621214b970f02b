/*
 * Tests remembering where reading stopped in each file and deciding whether to offer that place
 * again. Remembering a place moves its file to the front of a capped list, and the file at the far
 * end drops off. The ini-backed store and the memory list are put through the same calls and their
 * answers compared. The last test turns remembered places into offers against a small note tree,
 * where a place is matched by note id but the offer carries the tree index.
 */
#include "navigation/last_place_store.h"

#include "navigation/last_place_list_memory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sv {
namespace {

class LastPlaceStoreTest : public ::testing::Test {
protected:
    // Joins the name as given, so a path with ".." reaches the store unresolved. The files
    // themselves are never created; the store is given only their paths.
    QString book(const QString& name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.filePath(QStringLiteral("Zorv eBooks")); }

    QTemporaryDir m_dir;
};

TEST_F(LastPlaceStoreTest, RemembersEachFileMostRecentFirstUpToTheCap) {
    LastPlaceStore store(m_dir.path());
    EXPECT_EQ(store.findPlace(book("a.svp")), std::nullopt);
    EXPECT_FALSE(QDir(folder()).exists()) << "reading created the folder";

    store.rememberPlace(book("a.svp"), {12, 480});
    store.rememberPlace(book("b.svp"), {3, 0});
    // Must replace the first entry for a.svp, not add a third. The folder "sub" is never created,
    // so the match cannot depend on finding it on disk.
    store.rememberPlace(book("sub/../a.svp"), {14, 96}); // the same file, moved first
    EXPECT_EQ(store.findPlace(book("a.svp")), (LastPlace{14, 96}));
    EXPECT_EQ(store.findPlace(book("b.svp")), (LastPlace{3, 0}));
    EXPECT_EQ(store.findPlace(book("c.svp")), std::nullopt);
    EXPECT_EQ(store.findPlace(QString()), std::nullopt);

    QFile file(store.filePath(false));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Fixes the file format byte for byte. a.svp is File.1 because it was remembered last, and its
    // path is written without the "sub/.." detour.
    EXPECT_EQ(file.readAll(), QString("[Last Places]\r\nCount=2\r\n"
                                      "File.1=" +
                                      book("a.svp") +
                                      "\r\nNoteId.1=14\r\nLastTopRow.1=96\r\n"
                                      "File.2=" +
                                      book("b.svp") + "\r\nNoteId.2=3\r\nLastTopRow.2=0\r\n")
                                  .toUtf8());
    file.close();

    // Together with a.svp these fill the list exactly to the cap. b.svp was the older of the first
    // two, so it is the one pushed out.
    for (int i = 0; i < kMaxRememberedPlaces - 1; ++i) {
        store.rememberPlace(book(QString("%1.svp").arg(i)), {i, i});
    }
    EXPECT_EQ(store.findPlace(book("a.svp")), (LastPlace{14, 96})) << "still within the cap";
    EXPECT_EQ(store.findPlace(book("b.svp")), std::nullopt) << "the oldest dropped";
    EXPECT_EQ(store.findPlace(book("0.svp")), (LastPlace{0, 0}));
}

TEST_F(LastPlaceStoreTest, AnyFileNameComesBackExactly) {
    // Characters that an ini file or its reader could change: line breaks, blanks at the ends,
    // quotes, brackets, separators and percent signs. "%41.svp" must not come back as "A.svp".
    const QString names[] = {
        "line\nbreak.svp",    "carriage\r.svp",
        " leading blank.svp", "trailing blank.svp ",
        "\"quoted\".svp",     "'single'.svp",
        "100%.svp",           "%41.svp",
        "bracket].svp",       "equals=sign.svp",
        "semicolon;.svp",     QString::fromUtf8("книга ünï.svp"),
        "tab\t.svp",
    };
    LastPlaceStore store(m_dir.path());
    // All names are stored before any is read back, so a name that damaged a neighbouring entry
    // would be caught as well.
    for (int i = 0; i < int(std::size(names)); ++i) {
        store.rememberPlace(book(names[i]), {i, 10 * i});
    }
    for (int i = 0; i < int(std::size(names)); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(store.findPlace(book(names[i])), (LastPlace{i, 10 * i}));
    }
}

TEST_F(LastPlaceStoreTest, TheMemoryListKeepsWhatTheFileKeeps) {
    LastPlaceStore file(m_dir.path());
    MemoryLastPlaceList memory;
    const QList<LastPlaceList*> lists = {&file, &memory};
    for (LastPlaceList* list : lists) {
        list->rememberPlace(QString(), {1, 1});
        // The loop includes the cap itself, so it remembers one file too many and 0.svp falls off.
        for (int i = 0; i <= kMaxRememberedPlaces; ++i) {
            list->rememberPlace(book(QString("%1.svp").arg(i)), {i, 10 * i});
        }
        // 1.svp is the oldest entry at this point. It moves to the front with new values, nothing
        // else is dropped, and negative numbers are kept as they are.
        list->rememberPlace(book("sub/../1.svp"), {-1, -10}); // the same file, moved first
    }
    const QString asked[] = {book("0.svp"), book("1.svp"), book("2.svp"),
                             book(QString("%1.svp").arg(kMaxRememberedPlaces)), QString()};
    for (const QString& path : asked) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(memory.findPlace(path), file.findPlace(path));
    }
    // Comparing the two lists alone would also pass if both had forgotten everything, so the
    // expected values are checked here too.
    EXPECT_EQ(memory.findPlace(book("0.svp")), std::nullopt) << "the oldest dropped";
    EXPECT_EQ(memory.findPlace(book("1.svp")), (LastPlace{-1, -10}));
    EXPECT_EQ(memory.findPlace(book("2.svp")), (LastPlace{2, 20}));
}

// Setting Password is what makes a note count as locked in the offer test below.
NoteRecord note(qint32 id, NoteKind kind, const QString& title, bool locked = false) {
    NoteRecord r;
    r.NoteId = id;
    r.setKind(kind);
    r.Title = title;
    if (locked) {
        r.Password = "scrambled";
    }
    return r;
}

TEST(PlaceOffer, OffersAPlaceOnlyWhereItStillLeadsAndIsNotTheStart) {
    Publication pub;
    // append() returns the index of the note in the tree. The expected offers use these indexes,
    // not the note ids.
    const int start = pub.notes.append(note(1, NoteKind::Page, "Start"), NoteTree::kNoParent);
    const int board = pub.notes.append(note(2, NoteKind::Notebook, "Board"), NoteTree::kNoParent);
    const int page = pub.notes.append(note(3, NoteKind::Page, "Chapter 3"), board);
    pub.notes.append(note(4, NoteKind::Page, "Secret", true), board);
    // Has the same id as "Chapter 3" but comes later in the tree. The offer must lead to the first
    // one.
    pub.notes.append(note(3, NoteKind::Page, "Later copy of 3"), NoteTree::kNoParent);
    pub.notes.finish();
    pub.startNote = start;

    struct Case {
        const char* name;
        std::optional<LastPlace> place;
        std::optional<PlaceOffer> offer;
    };
    // For the start note the position decides: 200 is offered, 0 is not. -5 is first raised to 0
    // and then counts as the top, so it is not offered either. A notebook is offered with position
    // 0 whatever was remembered.
    const Case cases[] = {
        {"nothing remembered", std::nullopt, std::nullopt},
        {"a page, scrolled", LastPlace{3, 480}, PlaceOffer{page, 480, "Chapter 3"}},
        {"a notebook keeps no scroll position", LastPlace{2, 480}, PlaceOffer{board, 0, "Board"}},
        {"the start note further down", LastPlace{1, 200}, PlaceOffer{start, 200, "Start"}},
        {"the start note at the top is where it opens anyway", LastPlace{1, 0}, std::nullopt},
        {"a negative position is the top", LastPlace{1, -5}, std::nullopt},
        {"a locked note", LastPlace{4, 0}, std::nullopt},
        {"a note that is gone", LastPlace{99, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findPlaceToOffer(pub, c.place), c.offer);
    }
    EXPECT_EQ(continueReadingText(*findPlaceToOffer(pub, LastPlace{3, 0})),
              "Continue where you left off: Chapter 3");
}

} // namespace
} // namespace sv
