// RTF parse speed of a large page, as Word writes one: styled runs in many fonts and
// colours, accented text in escapes, Unicode with fallbacks, tables, hyperlinks and PNG
// pictures in hex. Reports bytes per second of RTF read into the document model.

#include "richtext/rtf_reader.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

// Builds an RTF page in memory and times reading it into the document model. The page is made once
// per benchmark run, before the timed loop, so generating it costs nothing in the figures. Its
// content depends on the paragraph index alone, which makes pages of equal target size identical
// from run to run.
QByteArray generatedPage(qsizetype targetSize) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 "
                     "Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fmodern\\fcharset238 "
                     "Courier New CE;}}{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;"
                     "\\red0\\green0\\blue255;}{\\*\\generator bench;}\n";
    QByteArray picture;
    for (int i = 0; i < 2048; ++i) {
        // Every byte must give two digits, or the hex pairs after it would shift: i = 7 gives 259
        // & 0xFF = 3, written "03".
        picture += QByteArray::number((i * 37) & 0xFF, 16).rightJustified(2, '0');
        if (i % 64 == 63) {
            picture += "\n";
        }
    }
    // Size is checked before each paragraph, so the page overshoots the target by less than one
    // round plus the closing brace. Paragraph 0 gets a link, a table and a picture, so even a tiny
    // target covers them all.
    for (int i = 0; rtf.size() < targetSize; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Paragraph 7 gets indent 3 * 360 = 1080, font 1 and size 20 + 2 * 2 = 24 half-points,
        // which is 12 points.
        rtf += "\\pard\\plain\\ql\\li" + QByteArray::number(i % 4 * 360) + "\\sa120\\f" +
               QByteArray::number(i % 3) + "\\fs" + QByteArray::number(20 + i % 5 * 2) +
               " Paragraph " + n +
               " of the page, {\\b bold words} and {\\i\\cf2 italic "
               "red ones}, caf\\'e9 na\\'efve {\\ul underlined} text \\u8364? \\u8212? with "
               "some more ordinary words to make the paragraph a usual length.\\par\n";
        if (i % 20 == 0) {
            rtf += "See {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/" + n +
                   "\"}}{\\fldrslt{\\cf3\\ul the link " + n + "}}} here.{\\*\\bkmkstart b" + n +
                   "}{\\*\\bkmkend b" + n + "}\\par\n";
        }
        if (i % 50 == 0) {
            rtf += "\\trowd\\trgaph108\\clbrdrt\\brdrs\\cellx3000\\cellx6000\\cellx9000";
            for (int r = 0; r < 3; ++r) {
                rtf += "\\pard\\intbl cell one\\cell {\\b cell} two\\cell three " + n +
                       "\\cell\\row\n";
            }
            rtf += "\\pard\n";
        }
        if (i % 200 == 0) {
            rtf += "{\\pict\\pngblip\\picw32\\pich32\\picwgoal480\\pichgoal480 89504e470d0a1a0a" +
                   picture + "}\\par\n";
        }
    }
    rtf += "}";
    return rtf;
}

void BM_ReadRtf(benchmark::State& state) {
    const QByteArray rtf = generatedPage(state.range(0) * 1024 * 1024);
    qsizetype items = 0;
    for (auto _ : state) {
        const auto result = sv::readRtf(rtf);
        if (!result) {
            state.SkipWithError("not read");
            return;
        }
        items = qsizetype(result->document.items.size());
        benchmark::DoNotOptimize(items);
    }
    // Counts the real page length, not the requested one.
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["items"] = double(items);
}
BENCHMARK(BM_ReadRtf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
