// Unpacking speed of a large compressed page, the work done each time a page is shown or
// searched. Reports bytes per second of unpacked document.

#include "publication/page_content.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

// About 8 MB of RVF-like text with some variety, so it packs roughly as real pages do.
QByteArray pageText() {
    QByteArray text = "-8 1 3\r\n";
    for (int i = 0; text.size() < 8 * 1024 * 1024; ++i) {
        text += "1 " + QByteArray::number(i % 17) + " 0 0 0 0\r\nParagraph " +
                QByteArray::number(i * 7919) + " of the sample page, with words that repeat.\r\n";
    }
    return text;
}

void BM_UnpackContent(benchmark::State& state) {
    const QByteArray plain = pageText();
    sv::ZlibChunkCodec zip(0);
    zip.setLevel(int(state.range(0)));
    QByteArray packed;
    if (!zip.encode(plain, packed, plain.size()).hasValue()) {
        state.SkipWithError("encode failed");
        return;
    }
    QByteArray out;
    for (auto _ : state) {
        const bool ok = sv::unpackContent(packed, out);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
    state.counters["packed_MB"] = double(packed.size()) / 1e6;
    state.counters["plain_MB"] = double(plain.size()) / 1e6;
}
BENCHMARK(BM_UnpackContent)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_EncodeContent(benchmark::State& state) {
    const QByteArray plain = pageText();
    sv::ZlibChunkCodec zip(0);
    QByteArray packed;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zip.encode(plain, packed, plain.size()).hasValue());
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
}
BENCHMARK(BM_EncodeContent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
