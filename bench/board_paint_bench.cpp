// Painting the notebook board: 500 boxes with shadows, as a large notebook shows them.
// First paint builds every visible box's shadow; a repaint (scrolling) reuses them.

#include "display/render/board_blur.h"
#include "display/render/notebook_board.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kBoxes = 500;

std::unique_ptr<sv::NotebookBoard> makeBoard(QSize view) {
    auto board = std::make_unique<sv::NotebookBoard>();
    board->resize(view);
    board->setIconList([](int) {
        QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
        icon.fill(0xFF3060C0);
        return icon;
    });
    for (int i = 0; i < kBoxes; ++i) {
        sv::BoardBox& box = board->addBox(0, 0);
        box.caption = QStringLiteral("Note number %1 of the board").arg(i + 1);
        box.text = QStringLiteral("A description of a few words that wraps over two or "
                                  "three lines of the box body.");
        box.shadow = true;
    }
    board->arrangeBoxes();
    board->updateScrollBars();
    return board;
}

// The view of a reader window; about 40 of the 500 boxes are on screen.
void BM_BoardFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto board = makeBoard(QSize(1280, 800));
        state.ResumeTiming();
        benchmark::DoNotOptimize(board->paintBoard().constBits());
    }
}
BENCHMARK(BM_BoardFirstPaint)->Unit(benchmark::kMillisecond);

void BM_BoardScrollRepaint(benchmark::State& state) {
    auto board = makeBoard(QSize(1280, 800));
    board->paintBoard();
    int y = 0;
    for (auto _ : state) {
        y = (y + 7) % (board->verticalBar().maximum() + 1);
        board->scrollTo(QPoint(0, y));
        benchmark::DoNotOptimize(board->paintBoard().constBits());
    }
}
BENCHMARK(BM_BoardScrollRepaint)->Unit(benchmark::kMillisecond);

// Worst case: a view large enough to show every one of the 500 boxes at once.
void BM_BoardRepaintAllVisible(benchmark::State& state) {
    auto board = makeBoard(QSize(3000, 2400));
    board->paintBoard();
    for (auto _ : state) {
        benchmark::DoNotOptimize(board->paintBoard().constBits());
    }
}
BENCHMARK(BM_BoardRepaintAllVisible)->Unit(benchmark::kMillisecond);

// One default box's shadow: a 150 x 125 image blurred with radius 10.
void BM_ShadowBuild150x125(benchmark::State& state) {
    sv::BoardBox box;
    box.shadow = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(box.buildShadowImage().constBits());
    }
}
BENCHMARK(BM_ShadowBuild150x125)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
