// A common word in a large book, side by side in one run (never pass/fail):
//
// - memory: the heap in use (all arenas) holding the result of a search for "the" (about
//   1.2 million hit rows) against holding that of a search that finds nothing, both over
//   the kept page texts; then the same rows in a shown result list;
// - streaming: a search for "the" through the search runner into a shown result list,
//   against the same search whose rows are dropped as they come: time to the first row
//   listed, time to the end;
// - stalls: the longest the GUI thread did not answer (gaps between ticks of a 1 ms timer)
//   during the streamed search, and what sorting, expanding and selecting rows cost then;
// - a runaway page-search expression, `(\w+\s?)+$` on a page of 300 paragraphs of 1,500
//   characters, run as the
//   page search window runs it (on the thread pool, given up after its time budget)
//   against run on the GUI thread as it was.
//
//   search_scale_bench [--book FILE] [--scale F]
//
// A FILE that does not exist yet is generated there and kept. --scale shrinks the book.

#include "bench_clock.h"
#include "display/render/tree_image_list.h"
#include "large_publication.h"
#include "navigation/publication_search.h"
#include "navigation/search_runner.h"
#include "navigation/widgets/search_results_view.h"
#include "publication/note_lock.h"
#include "publication/publication_loader.h"
#include "richtext/render/page_document.h"
#include "richtext/render/page_search.h"
#include "support/rvf_writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

using namespace sv;

// English-like words, one in five holding "the" (the word or inside another).
const char* const kWords[] = {"the",   "the",   "of",   "and",    "to",   "a",     "in",
                              "is",    "was",   "he",   "for",    "it",   "with",  "as",
                              "his",   "on",    "be",   "at",     "by",   "had",   "they",
                              "there", "other", "then", "reader", "book", "lamp",  "keeper",
                              "light", "night", "sea",  "page",   "word", "stone", "harbour"};

QByteArray bookPage(bench::Random& random, qsizetype characters) {
    Document doc;
    doc.styles = defaultStyleSheet();
    qsizetype written = 0;
    while (written < characters) {
        QString paragraph;
        const int length = 200 + random.below(400);
        while (paragraph.size() < length) {
            paragraph += QLatin1String(kWords[random.below(int(std::size(kWords)))]) + u' ';
        }
        written += paragraph.size();
        doc.items.push_back(Item(TextItem{paragraph, 0, true}, ItemFlow::StartsParagraph, 0));
    }
    return writeRvf(doc);
}

qint64 heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// Runs the event loop for `ms` (or until `done`), and tells the longest gap between the
// ticks of a 1 ms timer: how long the GUI thread did not answer.
class StallWatch {
public:
    StallWatch() {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    double stopMs() {
        tick();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Sleeps in the event loop until `done`; a StallWatch's ticks wake it at least every ms.
void waitFor(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The longest gap of an idle second: what the machine itself adds to every stall.
double idleStallMs() {
    StallWatch stalls;
    stalls.start();
    QElapsedTimer clock;
    clock.start();
    waitFor([&] { return clock.elapsed() >= 1000; });
    return stalls.stopMs();
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct StreamRun {
    double firstRowS = 0;
    double wholeS = 0;
    double stallMs = 0;
    double longestBatchCpuMs = 0; // the GUI thread's CPU time listing one batch of rows
    double guiCpuMs = 0;          // the GUI thread's CPU time in all
    double processCpuMs = 0;      // all threads'
    int total = 0;
};

// One search for `query` through the runner; the rows go into `view`, or nowhere.
StreamRun streamSearch(SearchRunner& runner, SearchResultsView* view, const QString& query) {
    StreamRun run;
    QElapsedTimer clock;
    bool ended = false;
    if (view != nullptr) {
        view->clear();
    }
    const auto found =
        QObject::connect(&runner, &SearchRunner::found, [&](std::vector<SearchResultNote>& notes) {
            if (run.firstRowS == 0) {
                run.firstRowS = double(clock.nsecsElapsed()) / 1e9;
            }
            if (view != nullptr) {
                const double cpu = bench::cpuMs();
                view->addNotes(notes);
                QCoreApplication::processEvents(); // the list's layout of them
                run.longestBatchCpuMs = std::max(run.longestBatchCpuMs, bench::cpuMs() - cpu);
            }
        });
    const auto finished =
        QObject::connect(&runner, &SearchRunner::finished, [&](int total, double) {
            run.total = total;
            ended = true;
        });
    StallWatch stalls;
    stalls.start();
    const double guiCpu = bench::cpuMs();
    const double processCpu = processCpuMs();
    clock.start();
    runner.start(query);
    waitFor([&] { return ended; });
    // The list lays out what came last.
    QCoreApplication::processEvents();
    run.wholeS = double(clock.nsecsElapsed()) / 1e9;
    run.stallMs = stalls.stopMs();
    run.guiCpuMs = bench::cpuMs() - guiCpu;
    run.processCpuMs = processCpuMs() - processCpu;
    QObject::disconnect(found);
    QObject::disconnect(finished);
    return run;
}

// Milliseconds from `action` until the events it caused are handled.
double msUntilIdle(const std::function<void()>& action) {
    QElapsedTimer clock;
    clock.start();
    action();
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

void runawayExpression() {
    Document doc;
    doc.styles = defaultStyleSheet();
    bench::Random random;
    for (int p = 0; p < 300; ++p) {
        QString paragraph;
        while (paragraph.size() < 1500) {
            paragraph += QLatin1String(kWords[random.below(int(std::size(kWords)))]) + u' ';
        }
        paragraph += QStringLiteral("end.");
        doc.items.push_back(Item(TextItem{paragraph, 0, true}, ItemFlow::StartsParagraph, 0));
    }
    const auto page = PageDocument::build(doc);
    const QString expression = QStringLiteral("(\\w+\\s?)+$");
    SearchOptions options;
    options.regularExpression = true;
    options.wholeWords = true;
    constexpr int kBudgetMs = 3000; // the page search window's

    // As the window does it: a copy of the page, the find on the thread pool, given up
    // after the budget.
    StallWatch stalls;
    stalls.start();
    const double guiCpu = bench::cpuMs();
    QElapsedTimer clock;
    clock.start();
    std::stop_source stop;
    QFuture<FindResult> future = QtConcurrent::run(
        [searchable = searchablePage(*page), expression, options, token = stop.get_token()] {
            return findText(searchable, expression, 0, options, SearchLimits{token});
        });
    const double startMs = double(clock.nsecsElapsed()) / 1e6;
    waitFor([&] { return future.isFinished() || clock.elapsed() >= kBudgetMs; });
    const bool gaveUp = !future.isFinished();
    stop.request_stop();
    const double stallMs = stalls.stopMs();
    const double guiCpuMs = bench::cpuMs() - guiCpu;
    QElapsedTimer ending;
    ending.start();
    future.waitForFinished();
    std::printf("page search, worker: GUI thread %.2f ms to start, %.1f ms CPU in all, longest "
                "stall %.1f ms, %s after %.2f s; the worker ended %.2f s later\n",
                startMs, guiCpuMs, stallMs,
                gaveUp ? "given up at the budget"
                       : (future.result().outcome == FindOutcome::TooComplex
                              ? "told too complex (match limit)"
                              : "ended"),
                double(clock.elapsed() - ending.elapsed()) / 1e3, double(ending.elapsed()) / 1e3);

    // As it was: on the GUI thread, run by run, a run whose try met the engine's limit
    // counted as holding nothing; here given up after the same budget.
    clock.restart();
    const QRegularExpression re(expression, QRegularExpression::CaseInsensitiveOption);
    const SearchablePage searchable = searchablePage(*page);
    int runs = 0;
    for (const auto& [start, end] : searchable.runs) {
        if (clock.elapsed() >= kBudgetMs ||
            re.match(searchable.text.mid(start, end - start)).hasMatch()) {
            break;
        }
        ++runs;
    }
    std::printf("page search, GUI thread as it was: stall %.2f s over %d of %zu paragraphs%s\n",
                double(clock.elapsed()) / 1e3, runs, searchable.runs.size(),
                runs < int(searchable.runs.size()) ? " (given up at the budget)"
                                                   : ", then \"No results\"");
}

QString takeArgument(int& argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            const QString value = QString::fromLocal8Bit(argv[i + 1]);
            std::memmove(argv + i, argv + i + 2, sizeof(char*) * size_t(argc - i - 2));
            argc -= 2;
            return value;
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QString path = takeArgument(argc, argv, "--book");
    const QString scaleText = takeArgument(argc, argv, "--scale");
    const double scale = scaleText.isEmpty() ? 1.0 : scaleText.toDouble();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("book.svp"));
    }
    bench::LargePublicationShape shape;
    shape.noteCount = int(shape.noteCount * scale);
    // About 1,800 characters a page on average: most pages hold more than 101 "the".
    shape.pageContentBytes = qint64(shape.noteCount) * 8 / 10 * 1800;
    if (!QFile::exists(path)) {
        QElapsedTimer timer;
        timer.start();
        if (!bench::writeLargePublication(path, bookPage, shape)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("generated %s in %.1f s\n", qPrintable(path), double(timer.elapsed()) / 1000);
    }
    LoadResult loaded = openPublicationFile(path);
    if (!loaded.ok()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(loaded.error->detail));
        return 1;
    }
    const Publication& pub = *loaded.publication;
    const NoteLock lock;
    const std::vector<bool> readable = readableNotes(pub, lock);

    // Memory, searched on this thread: every page's text is kept by the first search.
    {
        PublicationSearch search(pub);
        QElapsedTimer timer;
        timer.start();
        search.search(u"zebra", readable);
        std::printf("book: %d notes, kept page text %.1f MiB, first search %.2f s\n",
                    pub.notes.size(), double(search.pageTexts().memoryBytes()) / (1 << 20),
                    double(timer.elapsed()) / 1e3);
        const qint64 before = heapInUse();
        std::optional<SearchResults> none = search.search(u"zebra", readable);
        const qint64 withNone = heapInUse();
        std::optional<SearchResults> common = search.search(u"the", readable);
        const qint64 withCommon = heapInUse();
        const int hits = common->total;
        std::printf("memory: no hits %+.1f MiB; \"the\" %d hit rows in %zu notes %+.1f MiB over "
                    "no hits: %.1f bytes a hit\n",
                    double(withNone - before) / (1 << 20), hits, common->notes.size(),
                    double(withCommon - withNone) / (1 << 20),
                    double(withCommon - withNone) / hits);

        TreeImageList icons;
        icons.loadTreeIcons();
        SearchResultsView view(icons);
        view.resize(400, 700);
        view.show();
        QCoreApplication::processEvents();
        const qint64 beforeList = heapInUse();
        view.addNotes(common->notes);
        QCoreApplication::processEvents();
        for (int row = 0; row < 40; ++row) {
            view.model()->index(row, 1).data(); // drawn rows
        }
        const qint64 listed = heapInUse();
        std::printf("memory: the same rows in a shown list %+.1f MiB: %.1f bytes a hit with the "
                    "result, %.1f over no hits in all\n",
                    double(listed - beforeList) / (1 << 20), double(listed - beforeList) / hits,
                    double(listed - beforeList + withCommon - withNone) / hits);
    }

    // Streaming through the runner, side by side with the rows dropped, alternating.
    TreeImageList icons;
    icons.loadTreeIcons();
    SearchResultsView view(icons);
    view.resize(400, 700);
    view.show();
    SearchRunner runner;
    runner.setPublication(&pub, &lock);
    streamSearch(runner, nullptr, QStringLiteral("zebra")); // keeps the page texts
    std::printf("\nlongest gap of the idle event loop in one second: %.1f ms\n", idleStallMs());
    std::printf("%-10s %12s %12s %8s %14s %10s\n", "round", "first row", "whole", "first/",
                "dropped whole", "listed/");
    std::printf("%-10s %12s %12s %8s %14s %10s\n", "", "", "", "whole", "", "dropped");
    double worstStall = 0;
    for (int round = 1; round <= 3; ++round) {
        const StreamRun dropped = streamSearch(runner, nullptr, QStringLiteral("the"));
        const StreamRun listed = streamSearch(runner, &view, QStringLiteral("the"));
        worstStall = std::max(worstStall, listed.stallMs);
        std::printf("%-10d %10.3f s %10.3f s %8.3f %12.3f s %10.2f   (%d rows, stall %.1f ms; "
                    "dropped: stall %.1f ms; listing a batch at most %.1f ms CPU)\n"
                    "%-10s CPU: listed %.0f ms (GUI thread %.0f ms), dropped %.0f ms (GUI thread "
                    "%.0f ms): listed/dropped %.2f\n",
                    round, listed.firstRowS, listed.wholeS, listed.firstRowS / listed.wholeS,
                    dropped.wholeS, listed.wholeS / dropped.wholeS, listed.total, listed.stallMs,
                    dropped.stallMs, listed.longestBatchCpuMs, "", listed.processCpuMs,
                    listed.guiCpuMs, dropped.processCpuMs, dropped.guiCpuMs,
                    listed.processCpuMs / dropped.processCpuMs);
    }
    std::printf("longest GUI stall while rows streamed in: %.1f ms\n", worstStall);

    // Working with the full list.
    const double byName = msUntilIdle([&] { view.sortByHeaderClick(SearchColumn::Name); });
    const double byNameBack = msUntilIdle([&] { view.sortByHeaderClick(SearchColumn::Name); });
    const double byRanking = msUntilIdle([&] { view.sortByHeaderClick(SearchColumn::Ranking); });
    const QModelIndex deep = view.model()->index(view.model()->rowCount() / 2, 0);
    const double expand = msUntilIdle([&] { view.expand(deep); });
    const double select =
        msUntilIdle([&] { view.setCurrentIndex(view.model()->index(50, 0, deep)); });
    const double scroll = msUntilIdle([&] {
        view.scrollToBottom();
        view.repaint();
    });
    std::printf("list of %d notes: sort by Name %.1f ms, reversed %.1f ms, by Ranking %.1f ms, "
                "expand a note row %.1f ms, select a hit row %.1f ms, scroll to the end %.1f ms\n",
                view.model()->rowCount(), byName, byNameBack, byRanking, expand, select, scroll);

    std::printf("\n");
    runawayExpression();
    return 0;
}
