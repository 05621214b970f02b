// Showing a large page: model -> QTextDocument, the first laid-out screen in a read-only
// 800 x 600 view (Qt lays out the rest lazily), and the full layout. The yardstick, in the
// same run and the same view, is Qt's own setHtml of the same content.
//
// Counters (milliseconds, mean per iteration): build (model -> document; setHtml for the
// yardstick), show (document handed to the view until its first paint), first_screen
// (build + show: what the user waits for), full_layout (the rest of the layout).

#include "bench_clock.h"
#include "bench_page.h"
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

const Document& pageOf(qsizetype megabytes) {
    static std::map<qsizetype, Document> pages;
    auto it = pages.find(megabytes);
    if (it == pages.end()) {
        it = pages.emplace(megabytes, bench::makeBenchPage(megabytes * 1024 * 1024)).first;
    }
    return it->second;
}

void fullLayout(QTextDocument& doc) {
    benchmark::DoNotOptimize(doc.documentLayout()->frameBoundingRect(doc.rootFrame()));
}

// CPU time of this thread in milliseconds: the machine is shared, wall time is not ours alone.
using bench::cpuMs;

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
        const auto warm = PageDocument::build(bench::makeBenchPage(64 * 1024));
        view().setDocument(warm->textDocument());
        waitForPaint(view());
        view().setDocument(nullptr);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
