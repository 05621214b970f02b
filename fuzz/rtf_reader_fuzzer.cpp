// RTF pages from unknown writers. Besides not crashing or hanging, every style index an
// item holds must name a style of the page, at any depth of table nesting.

#include "publication/limits.h"
#include "richtext/rtf_reader.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstdlib>

namespace {

// Walks one level and calls itself for each cell's content. The page's own style sheet is handed
// down unchanged, so an index in the innermost table is still measured against the page.
void check(const sv::Document& doc, const sv::StyleSheet& styles, int depth) {
    // The page itself is depth 0 and each table adds one, so one level beyond kMaxNestingDepth
    // still passes here.
    if (depth > sv::limits::kMaxNestingDepth + 1) {
        std::abort();
    }
    for (const sv::Item& item : doc.items) {
        if (item.paragraphStyle < 0 || item.paragraphStyle >= styles.paragraphStyles.size()) {
            std::abort();
        }
        if (const sv::TextItem* text = item.text()) {
            if (text->textStyle < 0 || text->textStyle >= styles.textStyles.size()) {
                std::abort();
            }
        } else if (const auto* table = item.find<sv::TableItem>()) {
            for (const sv::TableRow& row : table->rows) {
                int span = 0;
                for (const sv::TableCell& cell : row.cells) {
                    if (cell.colSpan < 1 || cell.rowSpan < 1) {
                        std::abort();
                    }
                    span += cell.colSpan;
                    check(cell.content, styles, depth + 1);
                }
                // A row may cover fewer columns than the table has, but not more: with columnCount
                // 3, cells spanning 2 and 1 pass, while 2 and 2 add up to 4 and abort.
                if (span > table->columnCount) {
                    std::abort();
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto result =
        sv::readRtf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (result) {
        check(result->document, result->document.styles, 0);
    }
    return 0;
}
