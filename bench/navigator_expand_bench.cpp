// Expanding all of a 100,000-note navigator tree in a shown view, including the first
// paint after it: what the loader does when a Publication stores every branch expanded.

#include "display/widgets/navigator_view.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 1,000 notebooks of 9 notebooks of 10 pages: 100,000 notes, 10,000 of them branches.
sv::Publication makePublication(bool mixedFonts) {
    sv::Publication pub;
    sv::NoteTree& t = pub.notes;
    int n = 0;
    // The lambda takes n by reference, so ids start at 1 and follow creation order, depth first:
    // notebook 1, its first child notebook 2, that one's pages 3 to 12, then notebook 13.
    const auto make = [&](sv::NoteKind kind, qint32 icon) {
        sv::NoteRecord r;
        r.NoteId = ++n;
        r.setKind(kind);
        r.IconIndex = icon;
        r.Title = QStringLiteral("Note number %1").arg(n);
        // Title sizes run from 8 to 12: note 7 gets 8 + 2 = 10. Since 7 and 11 share no factor,
        // note 77 is the first to get both a title font and a row colour.
        if (mixedFonts && n % 7 == 0) {
            r.TitleFontSize = 8 + n % 5;
            r.TitleBold = true;
        }
        if (mixedFonts && n % 11 == 0) {
            r.RowColor = 0x00E0F0FF;
        }
        return r;
    };
    for (int a = 0; a < 1000; ++a) {
        // A parent has to be appended before its children, because they need the value append
        // returned for it.
        const int top = t.append(make(sv::NoteKind::Notebook, a % 8), -1);
        for (int b = 0; b < 9; ++b) {
            const int mid = t.append(make(sv::NoteKind::Notebook, b % 8), top);
            for (int c = 0; c < 10; ++c) {
                t.append(make(sv::NoteKind::Page, 16 + c % 8), mid);
            }
        }
    }
    t.finish();
    return pub;
}

void BM_NavigatorExpandAll(benchmark::State& state) {
    const sv::Publication pub = makePublication(state.range(0) != 0);
    for (auto _ : state) {
        // Each iteration starts from a fresh view, and its creation and first showing stay
        // untimed.
        state.PauseTiming();
        auto view = std::make_unique<sv::NavigatorView>();
        view->resize(300, 800);
        view->setPublication(&pub);
        view->show();
        QApplication::processEvents();
        state.ResumeTiming();
        view->expandAll();
        view->repaint();
        // Rendering into a pixmap counts work put off until painting.
        benchmark::DoNotOptimize(view->viewport()->grab());
        state.PauseTiming();
        // Tearing down the expanded view is untimed; the timer must run again before the next
        // iteration's PauseTiming.
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NavigatorExpandAll)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("mixed_fonts")
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
