// Showing a large page: model -> QTextDocument, the first laid-out screen in a read-only
// 800 x 600 view (Qt lays out the rest lazily), and the full layout. The yardstick, in the
// same run and the same view, is Qt's own setHtml of the same content.
//
// Counters (milliseconds, mean per iteration): build (model -> document; setHtml for the
// yardstick), show (document handed to the view until its first paint), first_screen
// (build + show: what the user waits for), full_layout (the rest of the layout).

#include "richtext/render/page_document.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <memory>

namespace {

using namespace sv;

// A read-only view that tells when it has painted.
class PageView : public QTextEdit {
public:
    PageView() {
        setReadOnly(true);
        resize(800, 600);
    }
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        QTextEdit::paintEvent(event);
        painted = true;
    }
};

PageView& view() {
    static PageView* v = [] {
        auto* created = new PageView();
        created->show();
        return created;
    }();
    return *v;
}

void waitForPaint(PageView& v) {
    v.painted = false;
    v.viewport()->update();
    while (!v.painted) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

QByteArray pngBytes() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// About `bytes` characters of text in paragraphs of styled runs of 15 to 80 characters,
// links, a small table every 150 paragraphs and a picture every 250.
Document makePage(qsizetype bytes) {
    Document doc;
    doc.styles = defaultStyleSheet();
    const char* fonts[] = {"Verdana", "Arial", "Times New Roman", "Courier New"};
    for (int i = 0; i < 10; ++i) {
        TextStyle style;
        style.fontName = fonts[i % 4];
        style.size = 8 + i;
        style.color = 0xFF000000u | quint32(i * 0x131313);
        style.bold = i % 3 == 0;
        style.italic = i % 4 == 1;
        doc.styles.textStyles.append(style);
    }
    const int styleCount = int(doc.styles.textStyles.size());
    static const char* words[] = {"lorem",   "ipsum", "dolor",       "sit",    "amet",   "page",
                                  "reader",  "note",  "publication", "zoom",   "search", "text",
                                  "picture", "table", "anchor",      "layout", "style",  "run"};
    const QByteArray picture = pngBytes();
    qsizetype written = 0;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int paragraph = 0; written < bytes; ++paragraph) {
        const int paragraphStyle = int(next() % 4);
        bool first = true;
        for (int run = 0; run < 6; ++run) {
            QString text;
            const int length = 15 + int(next() % 66);
            while (text.size() < length) {
                text += QLatin1String(words[next() % std::size(words)]) + u' ';
            }
            const bool link = next() % 12 == 0;
            Item item(TextItem{text, link ? 4 : int(next() % styleCount), true},
                      first ? ItemFlow::StartsParagraph : ItemFlow::ContinuesLine, paragraphStyle);
            if (link) {
                item.setTag(QStringLiteral("scrivolo://id.%1").arg(paragraph));
            }
            doc.items.push_back(std::move(item));
            written += text.size();
            first = false;
        }
        if (paragraph % 250 == 100) {
            PictureItem p;
            p.data = picture;
            doc.items.push_back(Item(p, ItemFlow::ContinuesLine, paragraphStyle));
        }
        if (paragraph % 150 == 75) {
            TableItem table;
            table.columnCount = 4;
            table.borderWidth = 1;
            table.cellBorderWidth = 1;
            for (int r = 0; r < 3; ++r) {
                TableRow row;
                for (int c = 0; c < 4; ++c) {
                    TableCell cell;
                    const QString text = QStringLiteral("cell %1.%2 %3")
                                             .arg(r)
                                             .arg(c)
                                             .arg(QLatin1String(words[next() % std::size(words)]));
                    cell.content.items.push_back(Item(TextItem{text, c, true}));
                    written += text.size();
                    row.cells.push_back(std::move(cell));
                }
                table.rows.push_back(std::move(row));
            }
            doc.items.push_back(Item(std::move(table)));
        }
    }
    return doc;
}

const Document& pageOf(qsizetype megabytes) {
    static std::map<qsizetype, Document> pages;
    auto it = pages.find(megabytes);
    if (it == pages.end()) {
        it = pages.emplace(megabytes, makePage(megabytes * 1024 * 1024)).first;
    }
    return it->second;
}

void fullLayout(QTextDocument& doc) {
    benchmark::DoNotOptimize(doc.documentLayout()->frameBoundingRect(doc.rootFrame()));
}

// CPU time of this thread in milliseconds: the machine is shared, wall time is not ours alone.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Stages {
    double build = 0, show = 0, full = 0, buildCpu = 0, showCpu = 0;
    int iterations = 0;
    void report(benchmark::State& state) const {
        const double n = std::max(iterations, 1);
        state.counters["build_cpu_ms"] = buildCpu / n;
        state.counters["first_screen_cpu_ms"] = (buildCpu + showCpu) / n;
        state.counters["build_ms"] = build / n;
        state.counters["show_ms"] = show / n;
        state.counters["first_screen_ms"] = (build + show) / n;
        state.counters["full_layout_ms"] = full / n;
    }
};

void BM_PageBridge(benchmark::State& state) {
    const Document& model = pageOf(state.range(0));
    PageView& v = view();
    Stages stages;
    for (auto _ : state) {
        const double cpu0 = cpuMs();
        QElapsedTimer timer;
        timer.start();
        const auto page = PageDocument::build(model);
        const double built = timer.nsecsElapsed() / 1e6;
        const double cpu1 = cpuMs();
        v.setDocument(page->textDocument());
        waitForPaint(v);
        const double shown = timer.nsecsElapsed() / 1e6;
        stages.buildCpu += cpu1 - cpu0;
        stages.showCpu += cpuMs() - cpu1;
        fullLayout(*page->textDocument());
        const double all = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(shown / 1e3);
        stages.build += built;
        stages.show += shown - built;
        stages.full += all - shown;
        ++stages.iterations;
        v.setDocument(nullptr);
    }
    stages.report(state);
    state.counters["items"] = double(model.items.size());
}

void BM_QtSetHtmlYardstick(benchmark::State& state) {
    const Document& model = pageOf(state.range(0));
    const auto page = PageDocument::build(model);
    const QString html = page->textDocument()->toHtml();
    std::vector<std::pair<QUrl, QVariant>> pictures;
    for (int i = 1;; ++i) {
        const QUrl url(QStringLiteral("sv-picture:%1").arg(i));
        const QVariant image = page->textDocument()->resource(QTextDocument::ImageResource, url);
        if (image.isNull()) {
            break;
        }
        pictures.emplace_back(url, image);
    }
    PageView& v = view();
    Stages stages;
    for (auto _ : state) {
        auto doc = std::make_unique<QTextDocument>();
        for (const auto& [url, image] : pictures) {
            doc->addResource(QTextDocument::ImageResource, url, image);
        }
        const double cpu0 = cpuMs();
        QElapsedTimer timer;
        timer.start();
        doc->setHtml(html);
        const double built = timer.nsecsElapsed() / 1e6;
        const double cpu1 = cpuMs();
        v.setDocument(doc.get());
        waitForPaint(v);
        const double shown = timer.nsecsElapsed() / 1e6;
        stages.buildCpu += cpu1 - cpu0;
        stages.showCpu += cpuMs() - cpu1;
        fullLayout(*doc);
        const double all = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(shown / 1e3);
        stages.build += built;
        stages.show += shown - built;
        stages.full += all - shown;
        ++stages.iterations;
        v.setDocument(nullptr);
    }
    stages.report(state);
    state.counters["html_MB"] = double(html.size()) / 1e6;
}

BENCHMARK(BM_PageBridge)
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_QtSetHtmlYardstick)
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    {
        // Font loading and the first paint's setup would land in the first iteration.
        const auto warm = PageDocument::build(makePage(64 * 1024));
        view().setDocument(warm->textDocument());
        waitForPaint(view());
        view().setDocument(nullptr);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
