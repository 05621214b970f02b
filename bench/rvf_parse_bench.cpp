// Parse speed of large stored pages (RVF) as the writing tool saves them: short text runs
// that change style every few words, hyperlinks with tags, checkpoints, a 3 x 3 table every
// 50 paragraphs and a small picture every 100, in text mode (hex payloads) and in binary
// mode. Reports bytes per second of page read into the document model, and of plain-text
// export on top.

#include "richtext/plain_text.h"
#include "richtext/rvf_reader.h"
#include "support/rvf_writer.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

// Generates a document model, writes it out as RVF and times reading it back, with or without
// plain-text export. The model is filled up to a text size, and the page builder repeats this with
// more text until the written bytes reach the target. All of that happens before the timed loops.
// Content follows from the paragraph index alone, so equal arguments give equal pages.
sv::Document generatedDocument(qsizetype targetTextSize) {
    sv::Document doc;
    doc.styles = sv::defaultStyleSheet();
    for (int i = 0; i < 14; ++i) {
        sv::TextStyle style;
        style.styleName = QStringLiteral("Style %1").arg(i);
        style.size = 8 + i;
        style.bold = i % 2;
        style.italic = i % 3 == 0;
        // The factor puts the same value in red, green and blue, so the colours are greys: i = 13
        // gives 0xFFD0D0D0. The product stays within 24 bits and leaves the alpha byte alone.
        style.color = 0xFF000000u | quint32(i * 0x101010);
        style.unicode = i % 4 == 0;
        doc.styles.textStyles << style;
    }
    const QByteArray picture = "\x89PNG\r\n\x1a\n" + QByteArray(1024, 'p');
    // Counts the characters of the paragraph runs alone; links, table cells and pictures come on
    // top.
    qsizetype size = 0;
    for (int i = 0; size < targetTextSize; ++i) {
        const QString n = QString::number(i);
        const QStringList runs = {"Paragraph " + n + " of the page, with ",
                                  "bold words",
                                  " and italic ones, ",
                                  QString::fromUtf8("café naïve "),
                                  "more ordinary text of a usual length ",
                                  "and a few words in another style."};
        for (int r = 0; r < runs.size(); ++r) {
            // Styles 6 to 19, moving on by one per run, so neighbouring runs always differ:
            // paragraph 13 uses 19, 6, 7, 8, 9, 10. The style list must therefore hold at least 20
            // entries, 14 of which the loop above adds.
            const int style = 6 + (i + r) % 14;
            sv::Item item(sv::TextItem{runs[r], style, doc.styles.textStyles[style].unicode},
                          r == 0 ? sv::ItemFlow::StartsParagraph : sv::ItemFlow::ContinuesLine,
                          i % 4);
            size += runs[r].size();
            doc.items.push_back(std::move(item));
        }
        if (i % 10 == 0) {
            // Continues the line of the paragraph just written, so it must come before the table
            // and the picture.
            sv::Item link(sv::TextItem{"the link " + n, 4, false}, sv::ItemFlow::ContinuesLine,
                          i % 4);
            link.setTag("scrivolo://id." + n + "#anchor");
            link.setCheckpoint(sv::Checkpoint{.name = "anchor" + n});
            doc.items.push_back(std::move(link));
        }
        if (i % 50 == 0) {
            sv::TableItem table;
            // Has to match the number of cells pushed into each row below.
            table.columnCount = 3;
            for (int r = 0; r < 3; ++r) {
                sv::TableRow row;
                for (int c = 0; c < 3; ++c) {
                    sv::TableCell cell;
                    cell.content.items.push_back(sv::Item(sv::TextItem{
                        QStringLiteral("cell %1 %2 of table %3").arg(r).arg(c).arg(i), c, false}));
                    row.cells.push_back(std::move(cell));
                }
                table.rows.push_back(std::move(row));
            }
            doc.items.push_back(sv::Item(std::move(table)));
        }
        if (i % 100 == 0) {
            sv::PictureItem pic;
            pic.className = "TPNGObject";
            pic.data = picture;
            pic.width = 32;
            pic.height = 32;
            doc.items.push_back(sv::Item(std::move(pic), sv::ItemFlow::StartsParagraph));
        }
    }
    return doc;
}

QByteArray generatedPage(qsizetype targetSize, bool binary) {
    sv::RvfWriteOptions options;
    options.binary = binary;
    // Text runs make up about half of the stored bytes; grow until the target is met.
    qsizetype textSize = targetSize / 2;
    QByteArray bytes;
    for (;;) {
        bytes = sv::writeRvf(generatedDocument(textSize), options);
        if (bytes.size() >= targetSize) {
            return bytes;
        }
        // Scales the text by the shortfall: for a 1,048,576 byte target, 524,288 characters that
        // gave 800,000 bytes become 687,194 + 1,024 = 688,218. Multiplying first keeps the integer
        // division from losing the ratio, qMax prevents a division by zero, and the added 1,024
        // makes every round larger than the last.
        textSize = textSize * targetSize / qMax<qsizetype>(bytes.size(), 1) + 1024;
    }
}

void BM_ReadRvf(benchmark::State& state) {
    const QByteArray page = generatedPage(state.range(0) * 1024 * 1024, state.range(1) != 0);
    qsizetype items = 0;
    for (auto _ : state) {
        const sv::RvfReadResult result = sv::readRvf(page);
        // A partial read would look faster than it is, so a single warning is enough to drop the
        // run.
        if (!result.complete || !result.warnings.isEmpty()) {
            state.SkipWithError("page not read cleanly");
            return;
        }
        items = qsizetype(result.document.items.size());
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
    state.SetLabel(state.range(1) ? "binary" : "text");
    state.counters["items"] = double(items);
    state.counters["bytes"] = double(page.size());
}
// First argument is the size in MiB, second 0 for text mode or 1 for binary.
BENCHMARK(BM_ReadRvf)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ReadRvfAndExportText(benchmark::State& state) {
    const QByteArray page = generatedPage(state.range(0) * 1024 * 1024, false);
    qsizetype chars = 0;
    for (auto _ : state) {
        // Reading and exporting are timed together; set against the {10, 0} run above, which reads
        // the same page, the difference shows what the export costs.
        const QString text = sv::exportPlainText(sv::readRvf(page).document);
        chars = text.size();
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
    state.counters["chars"] = double(chars);
}
BENCHMARK(BM_ReadRvfAndExportText)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

// The library's own main is enough, as this benchmark creates no Qt application object.
BENCHMARK_MAIN();
