// Moving through a book in the real main window, driven by its real shortcuts.
//
// BM_GoToBottomOfPage/<MB>: a page of 1 or 10 MB of text (the benchmark page: styled runs,
// links, tables, pictures) has just been shown and painted its first screen, as when the
// reader opens it; then End ("Go to Bottom of Page") until the bottom is painted. The
// page's layout is not finished when the key comes (Qt lays out lazily), so the move lays
// out the rest in slices between events. Goals: 1 MB under 300 ms; on 10 MB the window
// never stops answering for more than 200 ms.
//   wall_ms     keypress to the painted bottom
//   stall_ms    the longest time the window did not answer within that: the longest gap
//               between two ticks of a 1 ms timer, the keypress's own first slice included
//   stall_cpu_ms  the same gap in this thread's CPU time: what the reader holds up itself
//   sync_ms     for comparison: the same layout done in one go (no answering meanwhile)
//
// BM_NextNoteThroughPages: Ctrl+PgDn through a book of 1,000 small pages, each move until
// its page is painted. A held-down key repeats about every 33 ms; the move must be faster.
//   move_ms, worst_move_ms   per move
//
// The machine is shared: wall times swing; cpu_ms (this thread) is the steadier figure.

#include "app/reader_session.h"
#include "app/widgets/main_window.h"
#include "app/widgets/move_commands.h"
#include "bench_clock.h"
#include "bench_page.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "navigation/note_navigator.h"
#include "richtext/widgets/page_scroller.h"
#include "richtext/widgets/page_view.h"
#include "support/publication_writer.h"
#include "support/rvf_writer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>

namespace {

using namespace sv;

using bench::cpuMs;

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// A reader window showing `book`, shown and active (shortcuts reach only an active window).
std::unique_ptr<MainWindow> openReader(const PublicationWriter& book, const QString& name) {
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !book.write(file)) {
        return nullptr;
    }
    file.close();
    auto window = std::make_unique<MainWindow>(ReaderStartup{QStringLiteral("/x/svreader"), {}});
    if (!window->session().openFile(path)) {
        return nullptr;
    }
    window->resize(1000, 700);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
        return nullptr;
    }
    return window;
}

// The readers live until the benchmarks end, and go before the application does.
std::map<QString, std::unique_ptr<MainWindow>>& readers() {
    static std::map<QString, std::unique_ptr<MainWindow>> made;
    return made;
}

MainWindow* bottomReader(int megabytes) {
    std::map<QString, std::unique_ptr<MainWindow>>& made = readers();
    const QString key = QStringLiteral("large-%1").arg(megabytes);
    auto it = made.find(key);
    if (it == made.end()) {
        PublicationWriter w;
        const int start = w.addNote(QStringLiteral("Start"));
        w.note(start).NoteId = 1;
        w.note(start).setKind(NoteKind::Page);
        w.note(start).ContentFormat = 35; // RTF
        w.note(start).Content = QByteArray("{\\rtf1 A short page.\\par}");
        const int large = w.addNote(QStringLiteral("Large"));
        w.note(large).NoteId = 2;
        w.note(large).setKind(NoteKind::Page);
        w.note(large).Content = writeRvf(bench::makeBenchPage(qsizetype(megabytes) << 20));
        w.setStartNoteId(1);
        it = made.emplace(key, openReader(w, key + QStringLiteral(".svp"))).first;
    }
    return it->second.get();
}

// The start page, then the large one as the reader opens it: shown and its first screen
// painted, the rest of its layout still to come.
void showLargePage(MainWindow& reader) {
    reader.noteNavigator().focusNote(0);
    QCoreApplication::processEvents();
    reader.noteNavigator().focusNote(1);
    reader.display().pageArea()->pageView()->viewport()->repaint();
}

void BM_GoToBottomOfPage(benchmark::State& state) {
    MainWindow* reader = bottomReader(int(state.range(0)));
    if (reader == nullptr) {
        state.SkipWithError("the book did not open");
        return;
    }
    PageView* page = reader->display().pageArea()->pageView();
    QScrollBar* bar = page->verticalScrollBar();
    const PageScroller& scroller = reader->moveCommands().pageScroller();
    double wall = 0, cpu = 0, stall = 0, stallCpu = 0, sync = 0;
    int n = 0;
    for (auto _ : state) {
        showLargePage(*reader);
        // How late an event can be: the longest gap between two turns of a 1 ms timer.
        // Its CPU time shows what the reader itself holds up, whatever else the machine runs.
        QElapsedTimer sinceBeat;
        qint64 worst = 0;
        double lastBeatCpu = cpuMs();
        double worstCpu = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            worst = std::max(worst, sinceBeat.nsecsElapsed());
            sinceBeat.restart();
            const double now = cpuMs();
            worstCpu = std::max(worstCpu, now - lastBeatCpu);
            lastBeatCpu = now;
        });
        const double cpu0 = cpuMs();
        QElapsedTimer clock;
        clock.start();
        sinceBeat.start();
        heartbeat.start(1);
        QTest::keyClick(reader, Qt::Key_End);
        // Until the layout is done and the range, which Qt widens from the event loop, has
        // stood still for two turns with the view at its end.
        int stillTurns = 0;
        int lastMaximum = -1;
        while (stillTurns < 2) {
            QCoreApplication::processEvents();
            const bool atEnd = !scroller.isLayingOut() && bar->value() == bar->maximum();
            stillTurns = atEnd && bar->maximum() == lastMaximum ? stillTurns + 1 : 0;
            lastMaximum = bar->maximum();
        }
        page->viewport()->repaint();
        worst = std::max(worst, sinceBeat.nsecsElapsed());
        worstCpu = std::max(worstCpu, cpuMs() - lastBeatCpu);
        heartbeat.stop();
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1e3);
        wall += elapsed;
        cpu += cpuMs() - cpu0;
        stall = std::max(stall, double(worst) / 1e6);
        stallCpu = std::max(stallCpu, worstCpu);

        // The same layout in one go, from the same state.
        showLargePage(*reader);
        QElapsedTimer once;
        once.start();
        benchmark::DoNotOptimize(page->document()->documentLayout()->documentSize());
        sync += double(once.nsecsElapsed()) / 1e6;
        ++n;
    }
    const double count = std::max(n, 1);
    state.counters["wall_ms"] = wall / count;
    state.counters["cpu_ms"] = cpu / count;
    state.counters["stall_ms"] = stall;
    state.counters["stall_cpu_ms"] = stallCpu;
    state.counters["sync_ms"] = sync / count;
}

BENCHMARK(BM_GoToBottomOfPage)
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

constexpr int kSmallPages = 1000;

MainWindow* smallPagesReader() {
    std::map<QString, std::unique_ptr<MainWindow>>& made = readers();
    const QString key = QStringLiteral("small-pages");
    if (made.find(key) == made.end()) {
        PublicationWriter w;
        Document page;
        page.styles = defaultStyleSheet();
        for (int i = 0; i < 12; ++i) {
            page.items.push_back(Item(TextItem{
                QStringLiteral("A paragraph of a small page, a few lines of text to read."), i % 4,
                true}));
        }
        const QByteArray content = writeRvf(page);
        for (int i = 0; i < kSmallPages; ++i) {
            const int note = w.addNote(QStringLiteral("Page %1").arg(i + 1));
            w.note(note).NoteId = i + 1;
            w.note(note).setKind(NoteKind::Page);
            w.note(note).Content = content;
        }
        w.setStartNoteId(1);
        made.emplace(key, openReader(w, key + QStringLiteral(".svp")));
    }
    return made[key].get();
}

void BM_NextNoteThroughPages(benchmark::State& state) {
    MainWindow* reader = smallPagesReader();
    if (reader == nullptr) {
        state.SkipWithError("the book did not open");
        return;
    }
    double wall = 0, cpu = 0, worst = 0;
    int moves = 0;
    for (auto _ : state) {
        reader->noteNavigator().focusNote(0);
        QCoreApplication::processEvents();
        const double cpu0 = cpuMs();
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i < kSmallPages; ++i) {
            const qint64 before = clock.nsecsElapsed();
            QTest::keyClick(reader, Qt::Key_PageDown, Qt::ControlModifier);
            QCoreApplication::processEvents();
            worst = std::max(worst, double(clock.nsecsElapsed() - before) / 1e6);
            ++moves;
        }
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1e3);
        wall += elapsed;
        cpu += cpuMs() - cpu0;
        if (reader->noteNavigator().currentNote() != kSmallPages - 1) {
            state.SkipWithError("Next Note did not reach the last page");
            return;
        }
    }
    const double count = std::max(moves, 1);
    state.counters["move_ms"] = wall / count;
    state.counters["move_cpu_ms"] = cpu / count;
    state.counters["worst_move_ms"] = worst;
}

BENCHMARK(BM_NextNoteThroughPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The reader's settings folder and hand-off value stay out of the user's home.
    qputenv("HOME", QFile::encodeName(folder().path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder().filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder().filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    readers().clear();
    return 0;
}
