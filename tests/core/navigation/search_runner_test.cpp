/*
 * Tests the runner that searches in the background and tells its progress and rows through
 * signals. A recorder connects to the signals and gathers them by search; a helper then waits for
 * the tasks and runs the event loop so that everything told arrives. Without that loop nothing
 * beyond the start would be seen. The tests compare the gathered rows with a direct search and
 * check which signals follow a new search, a cancel or a change of publication.
 */
#include "navigation/search_runner.h"

#include "publication/note_lock.h"
#include "support/rvf_writer.h"
#include "written_publication.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace sv {
namespace {

Publication lampPublication(int pages) {
    PublicationWriter w;
    for (int i = 0; i < pages; ++i) {
        const int index = w.addNote(QStringLiteral("Page %1").arg(i));
        Document doc;
        doc.styles = defaultStyleSheet();
        // "lamp" occurs twice, at 5 and at 19, so every page gives two hits and 300 pages a total
        // of 600. "keeper's" has its apostrophe inside the word and must be found as one word.
        doc.items.push_back(Item(TextItem{QStringLiteral("the lamp keeper's lamp"), 0, true}));
        w.note(index).Content = writeRvf(doc);
    }
    return test::loadWritten(w);
}

// What the runner told, in order; the notes found gathered into one result per search.
struct Told {
    QStringList events;
    std::vector<SearchResults> results;
    std::vector<int> batchSizes;
    std::vector<std::pair<int, int>> progress;

    // The lambdas hold this, so a Told must not be copied or moved once connected. The connections
    // name no receiver object, so the lambdas run directly in the thread that emits.
    explicit Told(SearchRunner& runner) {
        QObject::connect(&runner, &SearchRunner::started, [this] {
            events << "started";
            results.emplace_back();
        });
        QObject::connect(&runner, &SearchRunner::cancelled, [this] { events << "cancelled"; });
        QObject::connect(&runner, &SearchRunner::progressed,
                         [this](int done, int total) { progress.emplace_back(done, total); });
        // Notes arrive by non-const reference and are moved out of the batch. results.back()
        // relies on started having come first, since that is where the entry for this search is
        // added.
        QObject::connect(&runner, &SearchRunner::found,
                         [this](std::vector<SearchResultNote>& notes) {
                             batchSizes.push_back(int(notes.size()));
                             for (SearchResultNote& note : notes) {
                                 results.back().notes.push_back(std::move(note));
                             }
                         });
        QObject::connect(&runner, &SearchRunner::finished, [this](int total, double seconds) {
            events << "finished";
            results.back().total = total;
            EXPECT_GE(seconds, 0.0);
        });
    }
};

// Until every search task has ended and everything they told has arrived.
void settle() {
    // The order matters: once the pool is idle, whatever the tasks posted is already in the queue.
    // The second pass handles events posted while the first was running. Call it on the thread
    // that owns the runner.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(SearchRunner, SearchesOffTheCallerAndStreamsTheRows) {
    // Publication and lock are declared before the runner, which gets their addresses, so they are
    // destroyed after it.
    const Publication pub = lampPublication(300);
    const NoteLock lock;
    SearchRunner runner;
    Told told(runner);
    // Without a publication start() refuses. The event list checked below has a single "started",
    // so the refused call told nothing.
    EXPECT_FALSE(runner.start(QStringLiteral("lamp")));
    runner.setPublication(&pub, &lock);
    EXPECT_FALSE(runner.hasAllPageTexts());

    ASSERT_TRUE(runner.start(QStringLiteral("lamp")));
    // Must hold however fast the tasks are, since the end of a search is only noticed through the
    // event loop, which has not run yet.
    EXPECT_TRUE(runner.isRunning());
    // The rows come through the event loop, never inside start().
    EXPECT_EQ(told.events, QStringList({"started"}));
    settle();
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(told.events, QStringList({"started", "finished"}));
    ASSERT_EQ(told.results.size(), 1u);
    // The first note comes alone, as soon as it is found; all of them in document order.
    ASSERT_GE(told.batchSizes.size(), 2u);
    EXPECT_EQ(told.batchSizes[0], 1);
    const std::optional<SearchResults> whole =
        PublicationSearch(pub).search(u"lamp", readableNotes(pub, lock));
    ASSERT_TRUE(whole);
    EXPECT_EQ(told.results[0].notes, whole->notes);
    EXPECT_EQ(told.results[0].total, 600);
    ASSERT_FALSE(told.progress.empty());
    // Only the total is compared, not how far the last report had come.
    EXPECT_EQ(told.progress.back().second, 300);
    EXPECT_TRUE(runner.hasAllPageTexts());
}

TEST(SearchRunner, ANewSearchACancelOrANewPublicationDropsTheRunningOne) {
    const Publication pub = lampPublication(50);
    const NoteLock lock;
    SearchRunner runner;
    Told told(runner);
    runner.setPublication(&pub, &lock);

    runner.start(QStringLiteral("lamp"));
    // No events are processed between the two starts, so the first search is dropped before any
    // row arrives. It ends without "cancelled" or "finished"; the second "started" takes its
    // place, and its own result stays empty.
    runner.start(QStringLiteral("keeper's"));
    settle();
    EXPECT_EQ(told.events, QStringList({"started", "started", "finished"}));
    ASSERT_EQ(told.results.size(), 2u);
    EXPECT_TRUE(told.results[0].notes.empty());
    EXPECT_EQ(told.results[1].notes.size(), 50u);
    EXPECT_EQ(told.results[1].notes.front().row.QueryText, "keeper's");

    told.events.clear();
    runner.start(QStringLiteral("lamp"));
    runner.cancel();
    // A second cancel has nothing to stop and must tell nothing, so "cancelled" appears once.
    runner.cancel();
    settle();
    EXPECT_EQ(told.events, QStringList({"started", "cancelled"}));

    told.events.clear();
    runner.start(QStringLiteral("lamp"));
    // Taking the publication away cancels the running search by itself; afterwards the runner
    // refuses to start and has no page texts to report.
    runner.setPublication(nullptr, nullptr);
    settle();
    EXPECT_EQ(told.events, QStringList({"started", "cancelled"}));
    EXPECT_FALSE(runner.start(QStringLiteral("lamp")));
    EXPECT_FALSE(runner.hasAllPageTexts());
}

} // namespace
} // namespace sv
