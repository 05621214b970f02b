/*
 * Exercises the text search over a whole publication, from stored note content to result rows. The
 * tests build a publication with a writer, load it, work out which notes may be read, and pass
 * that mask to a search that returns its rows in document order. A search object keeps extracted
 * page texts between calls, up to a budget, so some tests search twice or from several threads and
 * compare the results. Positions in rows count from 1, while offsets in the matching code count
 * from 0.
 */
#include "navigation/publication_search.h"

#include "publication/note_lock.h"
#include "publication/page_content.h"
#include "publication/publication_loader.h"
#include "support/publication_writer.h"
#include "support/rvf_writer.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace sv {
namespace {

// A stored page with one paragraph per text.
QByteArray rvfPage(const QStringList& paragraphs) {
    Document doc;
    doc.styles = defaultStyleSheet();
    for (const QString& text : paragraphs) {
        // One item per text. The extracted page text has CR LF between two of them, so hits in a
        // later paragraph lie two characters further on than the joined texts alone would suggest.
        doc.items.push_back(Item(TextItem{text, 0, true}));
    }
    return writeRvf(doc);
}

// Leaves the kind and content format as addNote() sets them, which the search reads as a plain
// stored page. The returned index lets a test change more fields of the same note before loading.
int addPage(PublicationWriter& w, const QString& title, const QStringList& paragraphs) {
    const int index = w.addNote(title);
    w.note(index).Content = rvfPage(paragraphs);
    return index;
}

// A failed load is reported with the loader's own detail and then gives an empty Publication, so
// the calling test goes on to fail on its expectations and does not read an empty optional.
Publication load(const PublicationWriter& w) {
    LoadResult result = loadPublication(w.bytes());
    EXPECT_TRUE(result.ok()) << (result.error ? result.error->detail.toStdString() : "");
    return result.publication ? std::move(*result.publication) : Publication{};
}

// Runs one search with a fresh object, so no page texts carry over from an earlier call. The
// readable mask is computed from the lock on each call, which lets a test unlock or forget between
// two searches. With the default lock, notes under a password are left out.
SearchResults searchAll(const Publication& pub, const QString& query,
                        const NoteLock& lock = NoteLock()) {
    PublicationSearch search(pub);
    std::optional<SearchResults> results = search.search(query, readableNotes(pub, lock));
    EXPECT_TRUE(results.has_value());
    return results ? std::move(*results) : SearchResults{};
}

// Hits are stored compactly and hitRow() builds the full row for an index, so reading positions
// through it also checks the step from 0-based offsets to 1-based rows.
std::vector<int> hitPositions(const SearchResultNote& note) {
    std::vector<int> positions;
    for (int h = 0; h < int(note.hits.size()); ++h) {
        positions.push_back(note.hitRow(h).HitPosition);
    }
    return positions;
}

// Keeps the result order, so comparing the list checks both which notes matched and where each one
// stands.
std::vector<QString> titles(const SearchResults& results) {
    std::vector<QString> out;
    for (const SearchResultNote& note : results.notes) {
        out.push_back(note.row.Title);
    }
    return out;
}

TEST(PublicationSearch, HitRowsFollowTheWordRules) {
    QStringList manyCats;
    for (int i = 0; i < 30; ++i) {
        manyCats << QStringLiteral("cat ").repeated(10);
    }
    std::vector<int> first101;
    // Each paragraph is 10 times "cat ", 40 characters, plus CR LF, so paragraphs start 42 apart
    // and words 4 apart. Hit 11 (i = 10) is at 1 + 0 + 42 = 43, and the last one (i = 100) at 1 +
    // 0 + 420 = 421, the start of the eleventh paragraph.
    for (int i = 0; i < kMaxHitsPerNote; ++i) {
        first101.push_back(1 + 4 * (i % 10) + 42 * (i / 10));
    }
    struct Case {
        const char* name;
        QStringList page;
        QString query;
        std::vector<int> positions; // 1-based; empty: the page does not match
    };
    // The first hit needs all words, each with a word end after it; later hits take any word,
    // tried in query order from just after the previous hit. For "cat dog" in "dog cat dog cat"
    // the first hit is cat at 5. The next try finds cat at 13 and so passes over the nearer dog at
    // 9, and nothing is left after 13.
    const Case cases[] = {
        // The first hit is the first query word; dog at 1 and 9 gets no row.
        {"first query word first", {"dog cat dog cat"}, "cat dog", {5, 13}},
        {"two spaces as one", {"dog cat dog cat"}, "cat  dog", {5, 13}},
        {"a later occurrence with a word end counts", {"cats and cat."}, "cat", {10}},
        {"end of a longer word", {"bobcat is here"}, "cat", {4}},
        {"text ends in the word", {"the cat"}, "cat", {5}},
        // After the first hit every occurrence counts, inside longer words too.
        {"inner occurrences after the first hit", {"cat concatenate cat."}, "cat", {1, 8, 17}},
        {"only inside longer words", {"concatenate"}, "cat", {}},
        {"one word missing", {"dog cat"}, "cat bird", {}},
        // Paragraphs are CR LF apart; both count as word ends.
        {"paragraph end is a word end", {"a cat", "dog"}, "cat dog", {3, 8}},
        {"300 occurrences give 101 rows", manyCats, "cat", first101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublicationWriter w;
        addPage(w, "Page", c.page);
        const SearchResults results = searchAll(load(w), c.query);
        if (c.positions.empty()) {
            EXPECT_TRUE(results.isEmpty());
            // A page without a match gives no note row at all, so there is nothing further to
            // compare.
            continue;
        }
        // An assertion that ends the test is needed here, because the next lines index notes[0].
        ASSERT_EQ(results.notes.size(), 1u);
        EXPECT_EQ(hitPositions(results.notes[0]), c.positions);
        EXPECT_EQ(results.notes[0].row.HitCount, int(c.positions.size()));
        EXPECT_EQ(results.total, int(c.positions.size()));
    }
}

TEST(PublicationSearch, RowsCarryTheRecordFields) {
    PublicationWriter w;
    const int page = addPage(w, "Pets", {"The cat and the dog.", "A dog, then a cat"});
    w.note(page).IconIndex = 17;
    w.note(page).NoteId = 42;
    // The blanks around the query are on purpose: QueryText below must hold the trimmed form.
    const SearchResults results = searchAll(load(w), "  dog cat ");
    ASSERT_EQ(results.notes.size(), 1u);
    const SearchResultNote& note = results.notes[0];
    SearchResultRow expected;
    expected.NoteId = 42;
    expected.RowLevel = 0;
    expected.HitCount = 3;
    expected.NoteKind = qint32(NoteKind::Page);
    expected.IconIndex = 17;
    expected.Title = "Pets";
    expected.HitNumber = 1;
    expected.QueryText = "dog cat";
    expected.MatchPlace = MatchedField::PageText;
    // The note's own row stands for the whole note and has no place in the text, hence -1.
    // Positions appear only in the hit rows at level 1.
    expected.HitPosition = -1;
    expected.spare = -1;
    EXPECT_EQ(note.row, expected);
    EXPECT_EQ(note.noteIndex, page);
    // Page text: "The cat and the dog.\r\nA dog, then a cat". The first hit is dog (the
    // first word); then the first word in list order found after each hit.
    ASSERT_EQ(note.hits.size(), 3u);
    // The cat at 5 gets no row, because dog is first in the query and its first place is 17. After
    // that dog is found again at 25, and cat at 37 only once no dog is left. In the snippets CR LF
    // shows as one space.
    const struct {
        int position;
        const char* snippet;
    } hits[] = {
        {17, "...dog. A dog, then a cat..."},
        {25, "...dog, then a cat..."},
        {37, "...cat..."},
    };
    for (size_t h = 0; h < 3; ++h) {
        SCOPED_TRACE(h);
        const SearchResultRow hit = note.hitRow(int(h));
        EXPECT_EQ(hit.RowLevel, 1);
        // The count belongs to the note row; hit rows repeat the note's id, icon and query but
        // leave the count at 0.
        EXPECT_EQ(hit.HitCount, 0);
        EXPECT_EQ(hit.NoteId, 42);
        EXPECT_EQ(hit.IconIndex, 17);
        EXPECT_EQ(hit.HitNumber, int(h) + 1);
        EXPECT_EQ(hit.HitPosition, hits[h].position);
        EXPECT_EQ(hit.Snippet, hits[h].snippet);
        EXPECT_EQ(hit.hitLength, 3);
        EXPECT_EQ(hit.MatchPlace, MatchedField::PageText);
        EXPECT_EQ(hit.QueryText, "dog cat");
    }
    // A hit at the very start has "..." after it only.
    PublicationWriter start;
    addPage(start, "Start", {"cat first"});
    // at() throws when no note matched, which the test framework reports as a failure, where
    // operator[] would read past the end.
    EXPECT_EQ(searchAll(load(start), "cat").notes.at(0).hitRow(0).Snippet, "cat first...");
}

TEST(PublicationSearch, KindsAndPlaces) {
    PublicationWriter w;
    auto add = [&](const QString& title, NoteKind kind) {
        const int i = w.addNote(title);
        w.note(i).setKind(kind);
        return i;
    };
    add("cat notebook", NoteKind::Notebook);
    // Notes of kind None and of a kind number the search does not know are skipped even though
    // their titles match; both are absent from the expected titles.
    add("cat with no view", NoteKind::None);
    add("cat kind 9", NoteKind(9));
    const int picture = add("Picture", NoteKind::Picture);
    w.note(picture).ExtraText1 = "a cat";
    // A picture's content is never page text.
    w.note(picture).Content = rvfPage({"cat"});
    // This note matches in its title and its description. The row names one place only, and the
    // description is tried before the title. The drawing below shows in the same way that
    // ExtraText2 comes before the description.
    const int doodle = add("cat doodle", NoteKind::Doodle);
    w.note(doodle).Description = "cat";
    const int drawing = add("Drawing", NoteKind::Drawing);
    w.note(drawing).ExtraText2 = "cat";
    w.note(drawing).Description = "cat";
    // Page text comes before the title, so this page is reported as PageText with one hit row. The
    // next page matches by title alone and therefore has no hits.
    addPage(w, "cat page", {"a cat"});
    addPage(w, "cat page without it", {"dog"});
    add("Empty page", NoteKind::Page);
    const SearchResults results = searchAll(load(w), "CAT");
    const std::vector<QString> expectedTitles = {"cat notebook", "Picture",  "cat doodle",
                                                 "Drawing",      "cat page", "cat page without it"};
    EXPECT_EQ(titles(results), expectedTitles);
    const MatchedField places[] = {MatchedField::Title,       MatchedField::ExtraText1,
                                   MatchedField::Description, MatchedField::ExtraText2,
                                   MatchedField::PageText,    MatchedField::Title};
    const int hitCounts[] = {0, 0, 0, 0, 1, 0};
    // The bound of 6 keeps the index inside places and hitCounts if the search ever returns more
    // notes than expected; the titles check above already reports that case.
    for (size_t i = 0; i < results.notes.size() && i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results.notes[i].row.MatchPlace, places[i]);
        EXPECT_EQ(results.notes[i].row.HitCount, hitCounts[i]);
        EXPECT_EQ(results.notes[i].hits.size(), size_t(hitCounts[i]));
    }
    // Matches outside page text make rows but no total.
    EXPECT_EQ(results.total, 1);
    // A title must hold every word, each with a word end after it.
    EXPECT_TRUE(searchAll(load(w), "cat bird").isEmpty());
    EXPECT_TRUE(searchAll(load(w), "   ").isEmpty());
}

TEST(PublicationSearch, ReadsEveryPageStorage) {
    PublicationWriter w;
    // The cat in "stored cat" starts at 8, so the plain, packed and mislabelled notes must all
    // report 8. The RTF note reads as "rich cat" without its control words, which puts cat at 6.
    const QByteArray stored = rvfPage({"stored cat"});
    addPage(w, "Stored", {"stored cat"});
    const int packed = w.addNote("Packed");
    w.note(packed).Content = stored;
    w.note(packed).ContentFormat = kContentFormatCompressed;
    w.setCompressed(packed, true);
    const int rtf = w.addNote("RTF");
    w.note(rtf).Content = "{\\rtf1\\ansi rich {\\b cat}\\par}";
    w.note(rtf).ContentFormat = kContentFormatRtf;
    // Marked packed but stored plain: read as stored.
    const int mislabelled = w.addNote("Mislabelled");
    w.note(mislabelled).Content = stored;
    w.note(mislabelled).ContentFormat = kContentFormatCompressed;
    // Damage is searched as whatever text could be read, never a failure.
    const int broken = w.addNote("Broken cat");
    w.note(broken).Content = "{\\rtf1 cat";
    w.note(broken).ContentFormat = kContentFormatRtf;
    const int garbage = w.addNote("Garbage");
    // The literal is split because c and a are hex digits: in one piece, \x02cat would be read as
    // a single longer escape. The length 6 counts the two control bytes, the three letters and
    // 0xff.
    w.note(garbage).Content = QByteArray("\x01\x02"
                                         "cat\xff",
                                         6);

    const SearchResults results = searchAll(load(w), "cat");
    // At least five, not exactly five, since it is left open whether the garbage note matches. The
    // broken note has cat in its title too, so it appears however much of its RTF could be read.
    ASSERT_GE(results.notes.size(), 5u);
    const std::vector<QString> pages = {"Stored", "Packed", "RTF", "Mislabelled", "Broken cat"};
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].toStdString());
        EXPECT_EQ(results.notes[i].row.Title, pages[i]);
    }
    EXPECT_EQ(hitPositions(results.notes[0]), std::vector<int>{8});
    EXPECT_EQ(hitPositions(results.notes[1]), std::vector<int>{8});
    EXPECT_EQ(hitPositions(results.notes[2]), std::vector<int>{6});
    EXPECT_EQ(hitPositions(results.notes[3]), std::vector<int>{8});
}

TEST(PublicationSearch, LockedNotesOnlyAfterTheirPasswordOpenedOne) {
    PublicationWriter w;
    addPage(w, "Open cat", {"text"});
    const int first = addPage(w, "Locked cat", {"text"});
    w.setNotePassword(first, "one");
    // This note has a different password and stays locked throughout, so neither its title nor its
    // text may lead to a row after "one" has opened the other note.
    const int other = addPage(w, "Other cat", {"cat"});
    w.setNotePassword(other, "two");
    const Publication pub = load(w);

    NoteLock lock;
    EXPECT_EQ(titles(searchAll(pub, "cat", lock)), std::vector<QString>{"Open cat"});
    const bool opened =
        lock.unlockNote(&pub.notes.recordAt(first), false,
                        [](const QString&) { return std::optional<QByteArray>("one"); }, {});
    ASSERT_TRUE(opened);
    EXPECT_EQ(titles(searchAll(pub, "cat", lock)),
              (std::vector<QString>{"Open cat", "Locked cat"}));
    // Forgetting must take effect at the next search, because the mask is built again from the
    // lock each time.
    lock.forget();
    EXPECT_EQ(titles(searchAll(pub, "cat", lock)), std::vector<QString>{"Open cat"});
}

TEST(PublicationSearch, LaterHitsAreTheFirstListedWordAfterEachHit) {
    // Against matchWords itself, over texts with many orders of the words.
    const QStringList vocabulary = {"cat", "dog", "cattle", "bird", "x", "dogcat"};
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    QRandomGenerator random(11);
    for (int round = 0; round < 40; ++round) {
        QString text;
        for (int i = 0; i < 60; ++i) {
            text += vocabulary.at(random.bounded(int(vocabulary.size()))) + u' ';
        }
        const QString query = round % 2 ? "bird cat dog" : "dog cat";
        PublicationWriter w;
        addPage(w, "Page", {text});
        const SearchResults results = searchAll(load(w), query);

        const SearchWords words(query);
        const QString upper = upperCased(text);
        std::vector<int> expected;
        // Only the first match asks for all words with word ends. Each later one starts one
        // character after the previous hit's start, so hits inside longer words are found and the
        // loop always moves forward. The size limit copies the search's own cap on rows per note.
        for (auto m = matchWords(upper, words, 0, MatchMode::AllWords);
             m && expected.size() < size_t(kMaxHitsPerNote);
             m = matchWords(upper, words, m->index + 1, MatchMode::AnyWord)) {
            // matchWords() gives a 0-based index and result rows count from 1.
            expected.push_back(int(m->index + 1));
        }
        SCOPED_TRACE(text.toStdString());
        if (expected.empty()) {
            EXPECT_TRUE(results.isEmpty());
        } else {
            ASSERT_EQ(results.notes.size(), 1u);
            EXPECT_EQ(hitPositions(results.notes[0]), expected);
        }
    }
}

TEST(PublicationSearch, KeepsPageTextsWithinItsBudget) {
    PublicationWriter w;
    for (int i = 0; i < 5; ++i) {
        addPage(w, QStringLiteral("Page %1").arg(i), {QStringLiteral("a cat ").repeated(100)});
    }
    const Publication pub = load(w);
    const std::vector<bool> readable = readableNotes(pub, NoteLock());

    PublicationSearch roomy(pub);
    // Nothing is extracted when the object is made; the first search fills the store, so the
    // answer turns from false to true across it.
    EXPECT_FALSE(roomy.hasAllPageTexts(readable));
    const std::optional<SearchResults> first = roomy.search(u"cat", readable);
    EXPECT_TRUE(roomy.hasAllPageTexts(readable));
    // Text and upper-cased copy, 600 characters each of five pages, two bytes a character.
    EXPECT_GE(roomy.pageTexts().memoryBytes(), 5 * 2 * 600 * 2);
    // 5 * 2 * 600 * 2 is 12000 bytes of characters. The upper bound allows up to 1000 bytes of
    // overhead per page, 17000 in all, without fixing its exact size.
    EXPECT_LT(roomy.pageTexts().memoryBytes(), 5 * 2 * 600 * 2 + 5 * 1000);
    const std::optional<SearchResults> second = roomy.search(u"cat", readable);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->notes, second->notes);

    // Room for two pages: the rest is extracted at every search, with the same results.
    PublicationSearch tight(pub, roomy.pageTexts().memoryBytes() * 2 / 5);
    const std::optional<SearchResults> limited = tight.search(u"cat", readable);
    ASSERT_TRUE(limited);
    // A page text that did not fit must change only the cost of a search, never its rows.
    EXPECT_EQ(limited->notes, first->notes);
    EXPECT_TRUE(tight.pageTexts().isFull());
    EXPECT_FALSE(tight.hasAllPageTexts(readable));
    EXPECT_LE(tight.pageTexts().memoryBytes(), tight.pageTexts().budgetBytes());
    tight.pageTexts().clear();
    EXPECT_EQ(tight.pageTexts().memoryBytes(), 0);
}

TEST(PublicationSearch, ReportsProgressAndStopsWhenAsked) {
    PublicationWriter w;
    for (int i = 0; i < 300; ++i) {
        addPage(w, QStringLiteral("Page %1").arg(i), {"a cat"});
    }
    const Publication pub = load(w);
    const std::vector<bool> readable = readableNotes(pub, NoteLock());
    PublicationSearch search(pub);

    std::vector<std::pair<int, int>> calls;
    const auto done =
        search.search(u"cat", readable, [&](int n, int total) { calls.emplace_back(n, total); });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->notes.size(), 300u);
    ASSERT_FALSE(calls.empty());
    // For 300 pages at most 102 calls are allowed, so progress may not be reported per note. It
    // must still rise strictly and end at exactly 300 of 300.
    EXPECT_LE(calls.size(), 102u);
    EXPECT_EQ(calls.back(), std::make_pair(300, 300));
    for (size_t i = 1; i < calls.size(); ++i) {
        EXPECT_GT(calls[i].first, calls[i - 1].first);
    }

    std::stop_source stop;
    const auto stopped = search.search(
        u"cat", readable,
        [&](int n, int) {
            // Progress skips numbers, so a test for exactly 150 might never be true; at or above
            // 150 is reached in any case.
            if (n >= 150) {
                stop.request_stop();
            }
        },
        stop.get_token());
    // A stopped search returns no result rather than the rows found so far, so a caller cannot
    // mistake part of the notes for all of them.
    EXPECT_FALSE(stopped.has_value());
}

TEST(PublicationSearch, OutlivesItsPublicationAndSharesKeptTextsAcrossThreads) {
    PublicationWriter w;
    for (int i = 0; i < 200; ++i) {
        // Where i % 7 is 0 the text is empty and the page does not match, so the threads meet
        // pages with and without hits.
        addPage(w, QStringLiteral("Page %1").arg(i), {QStringLiteral("dog cat ").repeated(i % 7)});
    }
    auto pub = std::make_unique<Publication>(load(w));
    const std::vector<bool> readable = readableNotes(*pub, NoteLock());
    const std::optional<SearchResults> expected =
        PublicationSearch(*pub).search(u"cat dog", readable);
    ASSERT_TRUE(expected);
    ASSERT_FALSE(expected->isEmpty());

    PublicationSearch search(*pub);
    // A load replaces the Publication while a search may still run.
    pub.reset();
    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates under them.
    std::vector<std::optional<SearchResults>> found(3);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < found.size(); ++t) {
        // t is captured by value because the loop changes it while earlier threads may still be
        // starting.
        threads.emplace_back([&, t] { found[t] = search.search(u"cat dog", readable); });
    }
    // All threads must be joined before the results are read, and before the vectors and the
    // search they refer to go away.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::optional<SearchResults>& results : found) {
        ASSERT_TRUE(results);
        EXPECT_EQ(results->notes, expected->notes);
    }
    EXPECT_TRUE(search.hasAllPageTexts(readable));
}

TEST(PublicationSearch, PagesOfAFileChangedOnDiskAreSearchedByTheirTextsAlone) {
    PublicationWriter w;
    addPage(w, QStringLiteral("Cat title"), {QStringLiteral("a dog")});
    addPage(w, QStringLiteral("Other"), {QStringLiteral("cat and dog")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.svp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && w.write(file));
    // Closing writes out buffered bytes; the loader opens the file by its path and must find it
    // complete.
    file.close();
    LoadResult loaded = openPublicationFile(path);
    ASSERT_TRUE(loaded.ok());
    const Publication& pub = *loaded.publication;
    const std::vector<bool> readable = readableNotes(pub, NoteLock());
    PublicationSearch search(pub);

    // Cut after loading but before the first search, so the page contents can no longer be read
    // while the titles are already in memory.
    ASSERT_TRUE(QFile::resize(path, 40));
    const std::optional<SearchResults> results = search.search(u"cat", readable);
    ASSERT_TRUE(results);
    // "Other" has cat only in its page text and drops out, while "Cat title" still matches by its
    // title, which gives a row but adds nothing to the total.
    EXPECT_EQ(titles(*results), std::vector<QString>{QStringLiteral("Cat title")});
    EXPECT_EQ(results->total, 0);
    // Nothing was kept for the unread pages: a later search tries them again.
    EXPECT_FALSE(search.hasAllPageTexts(readable));
}

} // namespace
} // namespace sv
