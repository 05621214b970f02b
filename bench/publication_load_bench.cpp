// Opening a large Publication (its records and tree, ready to show the start note; the
// notes' streams stay in the file until shown) against reading its bytes, and the peak
// memory of opening against the file's size. Goals: opening within 0.1x of the read, peak
// memory growth within 0.1x of the file's size.
//
// The generator writes, note by note, 20,000 notes in a deep tree with about 300 MB of
// packed page content (mostly random bytes, so the file really is that large), pictures and
// note icons. Timing runs in this process (the file is in the page cache for both sides);
// peak memory (VmHWM) is measured in fresh child processes, one that only reads the bytes
// and one that loads the Publication.
//
//   publication_load_bench [--publication FILE] [benchmark options]
//
// Without --publication the file is generated in the temporary folder and removed at exit;
// a --publication FILE that does not exist yet is generated there and kept.

#include "large_publication.h"
#include "publication/publication_loader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

QString g_publication;

bool generate(const QString& path) {
    return sv::bench::writeLargePublication(path, sv::bench::randomPageContent);
}

qint64 vmHwmKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

double cpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Child modes: print "seconds baselineKb peakKb cpuSeconds" for one read or one load.
int runChild(const QString& mode, const QString& path) {
    const qint64 baseline = vmHwmKb();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    qint64 keep = 0;
    if (mode == "--child-read") {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return 1;
        }
        const QByteArray bytes = file.readAll();
        keep = bytes.size();
    } else {
        const sv::LoadResult result = sv::openPublicationFile(path);
        if (!result.ok()) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(result.error->detail));
            return 1;
        }
        keep = result.publication->notes.size();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuStart;
    std::printf("%.4f %lld %lld %.4f %lld\n", seconds, qlonglong(baseline), qlonglong(vmHwmKb()),
                cpu, qlonglong(keep));
    return 0;
}

struct ChildFigures {
    double seconds = 0;
    qint64 baselineKb = 0;
    qint64 peakKb = 0;
    double cpuSeconds = 0;
};

ChildFigures measureInChild(const QString& mode) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {mode, g_publication});
    child.waitForFinished(-1);
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() < 4) {
        return {};
    }
    return {words[0].toDouble(), words[1].toLongLong(), words[2].toLongLong(), words[3].toDouble()};
}

void BM_ReadFileBytes(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(g_publication);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * QFile(g_publication).size());
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_LoadPublication(benchmark::State& state) {
    for (auto _ : state) {
        const sv::LoadResult result = sv::openPublicationFile(g_publication);
        if (!result.ok()) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(result.publication->notes.size());
    }
    state.SetBytesProcessed(state.iterations() * QFile(g_publication).size());
}
BENCHMARK(BM_LoadPublication)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 &&
        (std::strcmp(argv[1], "--child-read") == 0 || std::strcmp(argv[1], "--child-load") == 0)) {
        return runChild(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    }

    QTemporaryDir dir;
    std::vector<char*> args(argv, argv + argc);
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (std::strcmp(args[i], "--publication") == 0) {
            g_publication = QString::fromLocal8Bit(args[i + 1]);
            args.erase(args.begin() + qsizetype(i), args.begin() + qsizetype(i) + 2);
            break;
        }
    }
    if (g_publication.isEmpty() || !QFile::exists(g_publication)) {
        if (g_publication.isEmpty()) {
            g_publication = dir.filePath("large.svp");
        }
        QElapsedTimer timer;
        timer.start();
        if (!generate(g_publication)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(g_publication));
            return 1;
        }
        std::printf("generated %s in %.1f s\n", qPrintable(g_publication),
                    double(timer.elapsed()) / 1000);
    }
    const double fileMb = double(QFile(g_publication).size()) / 1e6;
    std::printf("file: %.1f MB, %d notes\n\n", fileMb,
                sv::bench::LargePublicationShape{}.noteCount);

    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Fresh processes: best time of three, peak memory of the last.
    ChildFigures read;
    ChildFigures load;
    double bestRead = 1e9;
    double bestLoad = 1e9;
    double bestReadCpu = 1e9;
    double bestLoadCpu = 1e9;
    for (int i = 0; i < 3; ++i) {
        read = measureInChild("--child-read");
        load = measureInChild("--child-load");
        bestRead = std::min(bestRead, read.seconds);
        bestLoad = std::min(bestLoad, load.seconds);
        bestReadCpu = std::min(bestReadCpu, read.cpuSeconds);
        bestLoadCpu = std::min(bestLoadCpu, load.cpuSeconds);
    }
    const double fileKb = fileMb * 1e6 / 1024;
    std::printf(
        "\nfresh process   wall (best of 3)  CPU (best of 3)  VmHWM        VmHWM - start\n");
    std::printf("read bytes      %8.3f s        %8.3f s       %8.1f MiB %8.1f MiB\n", bestRead,
                bestReadCpu, double(read.peakKb) / 1024,
                double(read.peakKb - read.baselineKb) / 1024);
    std::printf("open            %8.3f s        %8.3f s       %8.1f MiB %8.1f MiB\n", bestLoad,
                bestLoadCpu, double(load.peakKb) / 1024,
                double(load.peakKb - load.baselineKb) / 1024);
    std::printf("\nopen / read time: %.3f wall, %.3f CPU (goal 0.1)\n", bestLoad / bestRead,
                bestLoadCpu / bestReadCpu);
    std::printf("open peak / file size: %.3f (VmHWM), %.3f (growth over start) (goal 0.1)\n",
                double(load.peakKb) / fileKb, double(load.peakKb - load.baselineKb) / fileKb);
    return 0;
}
