// Saving and loading the user's bookmarks of one Publication in "CustomBookmarks.ini": what
// every add, rename and delete does on the GUI thread. The file also holds another
// Publication's section after this one's, so new keys go into the middle of the file.

#include "navigation/bookmark_store_file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QList<sv::BookmarkRecord> bookmarks(int count, int round) {
    QList<sv::BookmarkRecord> list;
    for (int i = 0; i < count; ++i) {
        list.append(sv::storedBookmark(
            i + 1, QStringLiteral("Chapter %1, part %2").arg(i).arg(round), i * 40 + round));
    }
    return list;
}

struct Files {
    QTemporaryDir dir;
    sv::FileBookmarkStore store{dir.path()};

    explicit Files(int count) {
        store.saveBookmarks(QStringLiteral("Book.svp"), bookmarks(count, 0));
        store.saveBookmarks(QStringLiteral("Other book.svp"), bookmarks(count, 0));
    }
};

// One change: the whole list written again, as after adding the last bookmark.
void BM_BookmarkSave(benchmark::State& state) {
    const int count = int(state.range(0));
    Files files(count - 1);
    const QList<sv::BookmarkRecord> lists[2] = {bookmarks(count, 1), bookmarks(count - 1, 2)};
    int round = 0;
    for (auto _ : state) {
        files.store.saveBookmarks(QStringLiteral("Book.svp"), lists[round++ % 2]);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_BookmarkSave)
    ->RangeMultiplier(4)
    ->Range(16, 1024)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_BookmarkLoad(benchmark::State& state) {
    const int count = int(state.range(0));
    Files files(count);
    for (auto _ : state) {
        benchmark::DoNotOptimize(files.store.loadBookmarks(QStringLiteral("Book.svp")));
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_BookmarkLoad)
    ->RangeMultiplier(4)
    ->Range(16, 1024)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
