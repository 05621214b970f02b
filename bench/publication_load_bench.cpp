// Loading a large Publication against reading its bytes, and the loader's peak memory
// against the file's size.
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

#include "publication/publication_loader.h"
#include "support/publication_writer.h"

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

constexpr int kNoteCount = 20000;
constexpr qint64 kTargetContentBytes = 300'000'000;
constexpr int kMaxDepth = 24;

QString g_publication;

// xorshift64*: fast, reproducible filler.
struct Random {
    quint64 state = 0x9E3779B97F4A7C15ull;
    quint64 next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    int below(int n) { return int(next() % quint64(n)); }
    void fill(char* p, qsizetype n) {
        qsizetype i = 0;
        for (; i + 8 <= n; i += 8) {
            const quint64 v = next();
            std::memcpy(p + i, &v, 8);
        }
        for (; i < n; ++i) {
            p[i] = char(next());
        }
    }
};

// A page: an RVF-like text head, then random bytes with text lines between them, so that
// each chunk packs a little but most bytes stay as they are.
QByteArray pageContent(Random& rnd, qsizetype size) {
    QByteArray page(size, Qt::Uninitialized);
    rnd.fill(page.data(), size);
    static const QByteArray line = "0 1 0 0 0 0\r\nA line of text on a generated page.\r\n";
    for (qsizetype at = 0; at + line.size() < size; at += 1024) {
        std::memcpy(page.data() + at, line.constData(), size_t(line.size()));
    }
    std::memcpy(page.data(), "-8 1 3 1\r\n", 10);
    return page;
}

bool generate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    Random rnd;
    sv::PublicationWriter head(40);
    sv::PublicationSettings settings;
    settings.BookTitle = "Benchmark";
    head.setSettings(settings);
    QByteArray splash(200 * 1024, Qt::Uninitialized);
    rnd.fill(splash.data(), splash.size());
    head.setSplashPicture(splash);
    head.setNavigatorBackground(splash.first(64 * 1024));
    file.write(head.headBytes());

    QByteArray icon(1150, Qt::Uninitialized);
    rnd.fill(icon.data(), icon.size());
    QByteArray boxPicture(4 * 1024, Qt::Uninitialized);
    rnd.fill(boxPicture.data(), boxPicture.size());
    QByteArray picture(16 * 1024, Qt::Uninitialized);
    rnd.fill(picture.data(), picture.size());

    const qint64 perPage = kTargetContentBytes / (kNoteCount * 8 / 10);
    int level = 0;
    for (int i = 0; i < kNoteCount; ++i) {
        sv::NoteRecord r;
        r.NoteId = i + 1;
        r.Title = QStringLiteral("Note %1").arg(i + 1);
        r.Description = QStringLiteral("Generated note number %1").arg(i + 1);
        r.Date1 = 45000.5;
        r.BoxWidth = 100;
        r.BoxHeight = 75;
        const int kind = i % 10;
        if (kind == 0) {
            r.NoteKind = sv::NoteKind_Notebook;
        } else if (kind == 1) {
            r.NoteKind = sv::NoteKind_Picture;
            r.PictureFormat = 102;
            r.Content = picture;
        } else {
            r.NoteKind = sv::NoteKind_Page;
            r.ContentFormat = 25;
            r.Content = pageContent(rnd, perPage / 2 + rnd.below(int(perPage)));
        }
        if (i % 7 == 0) {
            r.IconData = icon;
        }
        if (i % 3 == 0) {
            r.PictureData = boxPicture;
        }
        // A deep tree: a random walk of levels, one step down at most.
        level = i == 0 ? 0 : std::min(kMaxDepth, rnd.below(level + 2));
        file.write(sv::PublicationWriter::noteRecordBytes(40, r, level, r.ContentFormat == 25));
    }
    return file.error() == QFileDevice::NoError;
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
    std::printf("file: %.1f MB, %d notes\n\n", fileMb, kNoteCount);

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
    std::printf("load            %8.3f s        %8.3f s       %8.1f MiB %8.1f MiB\n", bestLoad,
                bestLoadCpu, double(load.peakKb) / 1024,
                double(load.peakKb - load.baselineKb) / 1024);
    std::printf("\nload / read time: %.2f wall, %.2f CPU (goal 1.3)\n", bestLoad / bestRead,
                bestLoadCpu / bestReadCpu);
    std::printf("load peak / file size: %.2f (VmHWM), %.2f (growth over start) (goal 1.2)\n",
                double(load.peakKb) / fileKb, double(load.peakKb - load.baselineKb) / fileKb);
    return 0;
}
