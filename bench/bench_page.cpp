/*
 * Generates one large, repeatable document from a fixed-seed number sequence: paragraphs of six
 * styled text runs, with a picture or a table put in at set paragraph numbers. All random choices
 * draw from that one sequence, so adding or dropping a draw changes the content after it. The
 * stored form builds the document twice, first small to learn how many bytes a character costs,
 * then at the scaled length.
 */
#include "bench_page.h"

#include "support/rvf_writer.h"

#include <QBuffer>
#include <QImage>

namespace sv::bench {

namespace {

QByteArray pngBytes() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The limit is compared with a count of characters, once per paragraph, so the text runs over it
// by at most the last paragraph and its table. A limit of 0 gives styles and no items.
Document makeBenchPage(qsizetype bytes) {
    Document doc;
    doc.styles = defaultStyleSheet();
    const char* fonts[] = {"Verdana", "Arial", "Times New Roman", "Courier New"};
    for (int i = 0; i < 10; ++i) {
        TextStyle style;
        style.fontName = fonts[i % 4];
        style.size = 8 + i;
        // Each step adds 0x13 to all three channels; the last, 9 * 0x131313 = 0xABABAB, does not
        // carry into the opaque alpha byte.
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
    // The low 8 bits are dropped because they repeat after short periods in this kind of
    // generator, and the % operations below would lean on them.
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
            // Whole words are added, so a run can pass its drawn length: with 79 characters and a
            // target of 80, "publication" and its space end it at 91.
            while (text.size() < length) {
                text += QLatin1String(words[next() % std::size(words)]) + u' ';
            }
            const bool link = next() % 12 == 0;
            // A link takes style 4 without drawing a number. The text is copied into the item, so
            // its size can still be counted after the item is moved away.
            Item item(TextItem{text, link ? 4 : int(next() % styleCount), true},
                      first ? ItemFlow::StartsParagraph : ItemFlow::ContinuesLine, paragraphStyle);
            if (link) {
                item.setTag(QStringLiteral("scrivolo://id.%1").arg(paragraph));
            }
            doc.items.push_back(std::move(item));
            written += text.size();
            first = false;
        }
        // Hits paragraphs 100, 350, 600 and so on; the picture continues the line of the
        // paragraph's last run.
        if (paragraph % 250 == 100) {
            PictureItem p;
            p.className = QStringLiteral("TPNGObject");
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

QByteArray storedBenchPage(qsizetype bytes) {
    // Sized by a first try at a quarter of the characters.
    const qsizetype guess = bytes / 4;
    const qsizetype size = writeRvf(makeBenchPage(guess)).size();
    // Assumes size grows in line with text: for 1,000,000 bytes the try has 250,000 characters,
    // and if that stores as 500,000 bytes, this page gets 500,000 characters.
    return writeRvf(makeBenchPage(qsizetype(double(guess) * double(bytes) / double(size))));
}

} // namespace sv::bench
