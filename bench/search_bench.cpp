// Searching a Publication: the first search, which extracts and keeps every page's text,
// against unpacking and exporting the text of every page once, side by side in one run;
// later searches over the kept text, in GB/s of that text (UTF-16 bytes scanned).
//
// Three Publications, written with the Publication writer:
// - "random": the load benchmark's 20,000 notes with 300 MB of packed pages that are mostly
//   random bytes (little text, much unpacking);
// - "text": the same tree whose pages are real stored documents (styled paragraphs, tables,
//   pictures), about 120 MB of them before packing;
// - "small": 30 notes with 24 such pages of about 10 KB.
//
//   search_bench [--publication FILE] [--text-publication FILE] [--scale F] [benchmark options]
//
// A FILE that does not exist yet is generated there and kept; without one the file goes to
// the temporary folder. --scale shrinks or grows the two large Publications (notes and
// content alike) for a quick run.

#include "bench_page.h"
#include "large_publication.h"
#include "navigation/publication_search.h"
#include "publication/note_lock.h"
#include "publication/publication_loader.h"
#include "richtext/page_loader.h"
#include "richtext/plain_text.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

using namespace sv;

struct BenchCase {
    QString name;
    Publication pub;
    std::vector<bool> readable;
    std::unique_ptr<PublicationSearch> warm; // searched once: every page's text is kept
    qint64 fileBytes = 0;
    qint64 textChars = 0; // page text over all pages
};

std::vector<std::unique_ptr<BenchCase>> g_cases;

// What the first search cannot do without: every page read from the file, unpacked, read
// and exported.
qint64 extractEveryPage(const Publication& pub) {
    qint64 chars = 0;
    for (int i = 0; i < pub.notes.size(); ++i) {
        const NoteRecord& note = pub.notes.recordAt(i);
        if (note.isPage() && !note.Content.isEmpty()) {
            const auto content = pub.readStream(note.Content);
            if (content) {
                chars +=
                    exportPlainText(loadPageDocument(note.ContentFormat, *content).document).size();
            }
        }
    }
    return chars;
}

double firstSearchSeconds(const BenchCase& c, const QString& query) {
    QElapsedTimer timer;
    timer.start();
    PublicationSearch search(c.pub);
    const auto results = search.search(query, c.readable);
    benchmark::DoNotOptimize(results->total);
    return double(timer.nsecsElapsed()) / 1e9;
}

double extractSeconds(const BenchCase& c) {
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(extractEveryPage(c.pub));
    return double(timer.nsecsElapsed()) / 1e9;
}

// Stored documents of about the asked size, made once per kilobyte of size: making one
// costs far more than packing it.
QByteArray textPage(qsizetype size) {
    static std::map<qsizetype, QByteArray> made;
    const qsizetype kb = std::max<qsizetype>(1, size / 1024);
    auto [at, inserted] = made.try_emplace(kb);
    if (inserted) {
        at->second = bench::storedBenchPage(kb * 1024);
    }
    return at->second;
}

bool ensureFile(const QString& path, const bench::PageMaker& maker,
                const bench::LargePublicationShape& shape) {
    if (QFile::exists(path)) {
        return true;
    }
    QElapsedTimer timer;
    timer.start();
    if (!bench::writeLargePublication(path, maker, shape)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("generated %s in %.1f s\n", qPrintable(path), double(timer.elapsed()) / 1000);
    return true;
}

bool addCase(const QString& name, const QString& path) {
    LoadResult loaded = openPublicationFile(path);
    if (!loaded.ok()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(loaded.error->detail));
        return false;
    }
    auto c = std::make_unique<BenchCase>();
    c->name = name;
    c->pub = std::move(*loaded.publication);
    c->readable = readableNotes(c->pub, NoteLock());
    c->fileBytes = QFile(path).size();
    c->warm = std::make_unique<PublicationSearch>(c->pub);
    c->warm->search(u"warm", c->readable);
    c->textChars = extractEveryPage(c->pub);
    std::printf("%-6s file %8.1f MB, %d notes, %d pages, page text %.1f M characters, kept "
                "text %.1f MiB%s\n",
                qPrintable(name), double(c->fileBytes) / 1e6, c->pub.notes.size(), c->pub.pageCount,
                double(c->textChars) / 1e6,
                double(c->warm->pageTexts().memoryBytes()) / (1024 * 1024),
                c->warm->pageTexts().isFull() ? " (budget spent)" : "");
    g_cases.push_back(std::move(c));
    return true;
}

// Later searches: an absent word scans every text whole; common words make 101 hit rows
// on most pages.
const char* const kLaterQueries[] = {"zebra", "generated zebra", "search", "text search"};

void registerBenchmarks() {
    for (const auto& owned : g_cases) {
        BenchCase* c = owned.get();
        const std::string name = c->name.toStdString();
        const bool large = c->pub.notes.size() > 1000;
        auto* extract = benchmark::RegisterBenchmark(
            ("ExtractEveryPage/" + name).c_str(), [c](benchmark::State& state) {
                for (auto _ : state) {
                    benchmark::DoNotOptimize(extractEveryPage(c->pub));
                }
            });
        auto* first = benchmark::RegisterBenchmark(
            ("FirstSearch/" + name).c_str(), [c](benchmark::State& state) {
                for (auto _ : state) {
                    PublicationSearch search(c->pub);
                    const auto results = search.search(u"zebra", c->readable);
                    benchmark::DoNotOptimize(results->total);
                }
            });
        for (auto* b : {extract, first}) {
            b->Unit(large ? benchmark::kMillisecond : benchmark::kMicrosecond);
            if (large) {
                b->Iterations(2);
            }
        }
        for (const char* query : kLaterQueries) {
            benchmark::RegisterBenchmark(
                ("LaterSearch/" + name + "/\"" + query + "\"").c_str(),
                [c, query](benchmark::State& state) {
                    const QString q = QString::fromLatin1(query);
                    int rows = 0;
                    for (auto _ : state) {
                        const auto results = c->warm->search(q, c->readable);
                        rows = results->total;
                        benchmark::DoNotOptimize(rows);
                    }
                    state.counters["hits"] = rows;
                    state.SetBytesProcessed(state.iterations() * c->textChars * 2);
                })
                ->Unit(large ? benchmark::kMillisecond : benchmark::kMicrosecond);
        }
    }
}

// Side by side once more outside the framework: best of three, alternating.
void printSummary() {
    std::printf("\n%-6s %16s %16s %8s %22s\n", "", "extract (best)", "first (best)", "ratio",
                "later \"zebra\" (best)");
    for (const auto& c : g_cases) {
        double extract = 1e9;
        double first = 1e9;
        for (int round = 0; round < 3; ++round) {
            extract = std::min(extract, extractSeconds(*c));
            first = std::min(first, firstSearchSeconds(*c, "zebra"));
        }
        double later = 1e9;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            timer.start();
            benchmark::DoNotOptimize(c->warm->search(u"zebra", c->readable)->total);
            later = std::min(later, double(timer.nsecsElapsed()) / 1e9);
        }
        std::printf("%-6s %14.4f s %14.4f s %8.2f %10.5f s %5.2f GB/s\n", qPrintable(c->name),
                    extract, first, first / extract, later, double(c->textChars) * 2 / later / 1e9);
    }
}

QString takeArgument(std::vector<char*>& args, const char* name) {
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (std::strcmp(args[i], name) == 0) {
            const QString value = QString::fromLocal8Bit(args[i + 1]);
            args.erase(args.begin() + qsizetype(i), args.begin() + qsizetype(i) + 2);
            return value;
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    std::vector<char*> args(argv, argv + argc);
    QString randomPath = takeArgument(args, "--publication");
    QString textPath = takeArgument(args, "--text-publication");
    const QString scaleText = takeArgument(args, "--scale");
    const double scale = scaleText.isEmpty() ? 1.0 : scaleText.toDouble();
    if (randomPath.isEmpty()) {
        randomPath = dir.filePath("large.svp");
    }
    if (textPath.isEmpty()) {
        textPath = dir.filePath("text.svp");
    }
    const QString smallPath = dir.filePath("small.svp");

    bench::LargePublicationShape randomShape;
    randomShape.noteCount = int(randomShape.noteCount * scale);
    randomShape.pageContentBytes = qint64(double(randomShape.pageContentBytes) * scale);
    bench::LargePublicationShape textShape;
    textShape.noteCount = randomShape.noteCount;
    textShape.pageContentBytes = qint64(120e6 * scale);
    const bench::LargePublicationShape smallShape{30, 24 * 10'000};
    const auto textMaker = [](bench::Random&, qsizetype size) {
        return textPage(size);
    };
    if (!ensureFile(randomPath, bench::randomPageContent, randomShape) ||
        !ensureFile(textPath, textMaker, textShape) ||
        !ensureFile(smallPath, textMaker, smallShape)) {
        return 1;
    }
    if (!addCase("random", randomPath) || !addCase("text", textPath) ||
        !addCase("small", smallPath)) {
        return 1;
    }
    std::printf("\n");

    registerBenchmarks();
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
