// Showing a large page as the reader does: showNote of a page stored packed (content
// format 25) in a shown 800 x 600 page area, until the page view has painted its first
// screen (unpack, read, build, first layout, paint). Goal: under 120 ms.
//
// Side by side: the page's bytes held in memory (as every page was when a Publication was
// read whole) and the same page read from its open file at each show.
//
// Counters (milliseconds, mean per iteration): wall_ms, cpu_ms (this thread), user_ms (this
// thread's user time: the machine is shared, wall time is not ours alone), paint_ms (the
// forced paint alone), stored_MB and packed_MB (the page's sizes).

#include "bench_clock.h"
#include "bench_page.h"
#include "display/widgets/page_area.h"
#include "publication/page_content.h"
#include "publication/publication_loader.h"
#include "richtext/widgets/page_view.h"
#include "support/publication_writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <sys/resource.h>

namespace {

using namespace sv;

using bench::cpuMs;

double userMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec) * 1e3 + double(usage.ru_utime.tv_usec) / 1e3;
}

struct Fixture {
    Publication held;     // built in memory: the record holds the packed bytes
    Publication fromFile; // loaded from a file: the page is read when shown
    double storedMb = 0;
    double packedMb = 0;
};

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

const Fixture& fixture(qsizetype megabytes) {
    static std::map<qsizetype, Fixture> made;
    auto it = made.find(megabytes);
    if (it == made.end()) {
        Fixture f;
        const QByteArray stored = bench::storedBenchPage(megabytes * 1024 * 1024);
        NoteRecord record;
        record.setKind(NoteKind::Page);
        record.ContentFormat = kContentFormatCompressed;
        record.Content = PublicationWriter::packContent(stored);
        f.storedMb = double(stored.size()) / (1024 * 1024);
        f.packedMb = double(record.Content.size()) / (1024 * 1024);

        PublicationWriter w(40);
        w.addNote(record);
        const QString path = folder().filePath(QStringLiteral("page-%1.svp").arg(megabytes));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !w.write(file)) {
            qFatal("cannot write %s", qPrintable(path));
        }
        file.close();
        LoadResult loaded = openPublicationFile(path);
        if (!loaded.ok()) {
            qFatal("cannot load %s", qPrintable(path));
        }
        f.fromFile = std::move(*loaded.publication);
        f.held.notes.append(std::move(record), NoteTree::kNoParent);
        f.held.notes.finish();
        it = made.emplace(megabytes, std::move(f)).first;
    }
    return it->second;
}

PageArea& area() {
    static PageArea* a = [] {
        auto* created = new PageArea;
        created->resize(800, 600);
        created->show();
        QCoreApplication::processEvents();
        return created;
    }();
    return *a;
}

void BM_ShowPackedPage(benchmark::State& state) {
    const Fixture& f = fixture(state.range(0));
    const Publication& pub = state.range(1) == 0 ? f.held : f.fromFile;
    PageArea& a = area();
    double wall = 0, cpu = 0, user = 0, paint = 0;
    int n = 0;
    for (auto _ : state) {
        const double cpu0 = cpuMs();
        const double user0 = userMs();
        QElapsedTimer timer;
        timer.start();
        const auto error = a.showNote(pub, 0, {});
        const qint64 shown = timer.nsecsElapsed();
        a.pageView()->viewport()->repaint();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        if (error) {
            state.SkipWithError("the page did not show");
            break;
        }
        state.SetIterationTime(elapsed / 1e3);
        wall += elapsed;
        paint += elapsed - double(shown) / 1e6;
        cpu += cpuMs() - cpu0;
        user += userMs() - user0;
        ++n;
        a.pageView()->clear();
        QCoreApplication::processEvents();
    }
    const double count = std::max(n, 1);
    state.counters["wall_ms"] = wall / count;
    state.counters["cpu_ms"] = cpu / count;
    state.counters["user_ms"] = user / count;
    state.counters["paint_ms"] = paint / count;
    state.counters["stored_MB"] = f.storedMb;
    state.counters["packed_MB"] = f.packedMb;
}

// 1 MB stored; 4 MB stored is about 1 MB of text. Second argument: 0 held in memory, 1 read
// from the file.
BENCHMARK(BM_ShowPackedPage)
    ->ArgNames({"MB", "file"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({4, 0})
    ->Args({4, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    {
        // Font loading and the first paint's setup would land in the first iteration.
        Publication warm;
        NoteRecord record;
        record.setKind(NoteKind::Page);
        record.Content = bench::storedBenchPage(64 * 1024);
        warm.notes.append(std::move(record), NoteTree::kNoParent);
        warm.notes.finish();
        (void)area().showNote(warm, 0, {});
        area().pageView()->viewport()->repaint();
        // To look at the page: SV_PAGE_SHOW_PNG names the file.
        if (const QString path = qEnvironmentVariable("SV_PAGE_SHOW_PNG"); !path.isEmpty()) {
            area().grab().save(path);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
