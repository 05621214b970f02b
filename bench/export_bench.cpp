// Exporting a whole Publication to EPUB against extracting every page's text once, side by
// side in one run (best of two each), and the peak memory (VmHWM) of an export in a fresh
// process for the same tree at a quarter of its size and whole: streaming keeps it flat.
//
// The book is the search benchmark's "text" Publication: 20,000 notes in a deep tree whose
// 16,000 pages are real stored documents (styled paragraphs, tables, pictures), about
// 120 MB of them before packing, plus 2,000 notebooks (each exported with a painted board)
// and 2,000 picture notes.
//
//   export_bench [--text-publication FILE] [--scale F] [--keep-epub FILE]
//
// A FILE that does not exist yet is generated there and kept. --keep-epub keeps the
// export's EPUB, for comparing the output before and after a change. The book does not allow
// printing as written; the benchmark switches it on in memory.

#include "bench_page.h"
#include "export/book_export.h"
#include "export/render/export_picture_files.h"
#include "large_publication.h"
#include "publication/publication_loader.h"
#include "richtext/page_loader.h"
#include "richtext/plain_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <map>

namespace {

using namespace sv;

QByteArray textPage(qsizetype size) {
    static std::map<qsizetype, QByteArray> made;
    const qsizetype kb = std::max<qsizetype>(1, size / 1024);
    auto [at, inserted] = made.try_emplace(kb);
    if (inserted) {
        at->second = bench::storedBenchPage(kb * 1024);
    }
    return at->second;
}

bool ensureFile(const QString& path, double scale) {
    if (QFile::exists(path)) {
        return true;
    }
    bench::LargePublicationShape shape;
    shape.noteCount = int(shape.noteCount * scale);
    shape.pageContentBytes = qint64(120e6 * scale);
    QElapsedTimer timer;
    timer.start();
    if (!bench::writeLargePublication(
            path, [](bench::Random&, qsizetype size) { return textPage(size); }, shape)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("generated %s in %.1f s\n", qPrintable(path), double(timer.elapsed()) / 1000);
    return true;
}

std::optional<Publication> load(const QString& path) {
    LoadResult loaded = openPublicationFile(path);
    if (!loaded.ok()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(loaded.error->detail));
        return std::nullopt;
    }
    Publication pub = std::move(*loaded.publication);
    PublicationSettings settings = pub.effectiveSettings();
    settings.AllowPrinting = 1;
    pub.settings = settings;
    return pub;
}

qint64 extractEveryPage(const Publication& pub) {
    qint64 chars = 0;
    for (int i = 0; i < pub.notes.size(); ++i) {
        const NoteRecord& note = pub.notes.recordAt(i);
        if (note.isPage() && !note.Content.isEmpty()) {
            if (const auto content = pub.readStream(note.Content)) {
                chars +=
                    exportPlainText(loadPageDocument(note.ContentFormat, *content).document).size();
            }
        }
    }
    return chars;
}

// The export without its pictures and boards: what the text alone costs.
class NoPictures : public ExportPictures {
public:
    std::optional<ExportedPicture> pagePicture(const QByteArray&, const QString&) const override {
        return std::nullopt;
    }
    std::optional<ExportedPicture> drawing(const PaintBitmap&) const override {
        return std::nullopt;
    }
    std::optional<ExportedPicture> notePicture(const NoteRecord&,
                                               const QByteArray&) const override {
        return std::nullopt;
    }
    std::optional<ExportedPicture> board(const Publication&, int) const override {
        return std::nullopt;
    }
};

bool exportEpub(const Publication& pub, const QString& target, bool withPictures = true) {
    ExportRequest request;
    request.format = ExportFormat::Epub;
    request.target = target;
    const ExportPictureFiles files;
    const NoPictures none;
    const ExportResult result =
        exportPublication(pub, request,
                          withPictures ? static_cast<const ExportPictures&>(files)
                                       : static_cast<const ExportPictures&>(none));
    if (result.status != ExportStatus::Done) {
        std::fprintf(stderr, "export: %s\n", qPrintable(result.message));
    }
    return result.status == ExportStatus::Done;
}

qint64 peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').front().toLongLong();
        }
    }
    return -1;
}

// In a fresh process: the peak after loading, and after exporting too.
int runChild(const QString& book, const QString& target) {
    const std::optional<Publication> pub = load(book);
    if (!pub) {
        return 1;
    }
    const qint64 loaded = peakKb();
    if (!exportEpub(*pub, target)) {
        return 1;
    }
    std::printf("%lld %lld\n", loaded, peakKb());
    return 0;
}

QString takeArgument(QStringList& args, const QString& name) {
    const qsizetype at = args.indexOf(name);
    if (at < 0 || at + 1 >= args.size()) {
        return {};
    }
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const QString childBook = takeArgument(args, QStringLiteral("--child"));
    if (!childBook.isEmpty()) {
        return runChild(childBook, args.value(1));
    }
    QTemporaryDir dir;
    QString path = takeArgument(args, QStringLiteral("--text-publication"));
    const QString scaleText = takeArgument(args, QStringLiteral("--scale"));
    const QString keep = takeArgument(args, QStringLiteral("--keep-epub"));
    const double scale = scaleText.isEmpty() ? 1.0 : scaleText.toDouble();
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("text.svp"));
    }
    const QString quarter = dir.filePath(QStringLiteral("quarter.svp"));
    if (!ensureFile(path, scale) || !ensureFile(quarter, scale / 4)) {
        return 1;
    }
    const std::optional<Publication> pub = load(path);
    if (!pub) {
        return 1;
    }
    // Wall time and the process's CPU time: on a shared machine the CPU time is the steadier.
    struct Best {
        double wall = 1e9;
        double cpu = 1e9;
    };
    Best extract;
    Best exported;
    Best textOnly;
    const auto measure = [](Best& best, const auto& work) {
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpu = std::clock();
        const bool ok = work();
        best.cpu = std::min(best.cpu, double(std::clock() - cpu) / CLOCKS_PER_SEC);
        best.wall = std::min(best.wall, double(timer.nsecsElapsed()) / 1e9);
        return ok;
    };
    const QString epub = dir.filePath(QStringLiteral("out.epub"));
    const QString textEpub = dir.filePath(QStringLiteral("text-only.epub"));
    for (int round = 0; round < 2; ++round) {
        qint64 chars = 0;
        measure(extract, [&] {
            chars = extractEveryPage(*pub);
            return true;
        });
        if (!measure(exported, [&] { return exportEpub(*pub, epub); }) ||
            !measure(textOnly, [&] { return exportEpub(*pub, textEpub, false); })) {
            return 1;
        }
        if (round == 0) {
            std::printf("%d notes, %d pages, page text %.1f M characters, EPUB %.1f MB\n",
                        pub->notes.size(), pub->pageCount, double(chars) / 1e6,
                        double(QFile(epub).size()) / 1e6);
        }
    }
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        if (!QFile::copy(epub, keep)) {
            std::fprintf(stderr, "cannot keep the EPUB as %s\n", qPrintable(keep));
        }
    }
    std::printf("\n%-36s %10s %10s\n", "best of 2", "wall", "CPU");
    std::printf("%-36s %8.2f s %8.2f s\n", "extract every page's text", extract.wall, extract.cpu);
    std::printf("%-36s %8.2f s %8.2f s\n", "export to EPUB", exported.wall, exported.cpu);
    std::printf("%-36s %8.2f s %8.2f s\n", "export without pictures and boards", textOnly.wall,
                textOnly.cpu);
    std::printf("%-36s %10.2f %10.2f\n\n", "export / extract", exported.wall / extract.wall,
                exported.cpu / extract.cpu);

    std::printf("%-10s %8s %18s %18s %14s\n", "book", "notes", "VmHWM loaded", "VmHWM exported",
                "export adds");
    for (const QString& book : {quarter, path}) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), book, dir.filePath(QStringLiteral("child.epub"))});
        child.waitForFinished(-1);
        const QList<QByteArray> kb = child.readAllStandardOutput().trimmed().split(' ');
        const std::optional<Publication> sized = load(book);
        if (kb.size() != 2 || !sized) {
            std::fprintf(stderr, "child failed: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        const double loaded = kb[0].toDouble() / 1024;
        const double peak = kb[1].toDouble() / 1024;
        std::printf("%-10s %8d %14.1f MiB %14.1f MiB %10.1f MiB\n",
                    book == quarter ? "quarter" : "whole", sized->notes.size(), loaded, peak,
                    peak - loaded);
    }
    return 0;
}
