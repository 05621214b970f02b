// Stored pages from unknown writers. Besides not crashing or hanging, every style number an
// item holds must name a style the item can use, nesting must stay within the limit, and
// everything that reads a document afterwards (plain text, counts, anchors, excerpts)
// must take what the reader made.

#include "publication/limits.h"
#include "richtext/document_facts.h"
#include "richtext/plain_text.h"
#include "richtext/rvf_reader.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstdlib>

namespace {

// enclosing is the sheet a cell's document falls back on where its own style lists are empty. It
// is null for the page and for a control's document, so their items are measured against their own
// styles alone.
void check(const sv::Document& doc, const sv::StyleSheet* enclosing, int depth) {
    if (depth > sv::limits::kMaxNestingDepth) {
        std::abort();
    }
    const sv::StyleSheet& styles =
        doc.styles.textStyles.isEmpty() && enclosing ? *enclosing : doc.styles;
    // Paragraph styles fall back separately from text styles: a cell with text styles but no
    // paragraph styles uses its own list for the first and the enclosing list for the second.
    const qsizetype paragraphs = doc.styles.paragraphStyles.isEmpty() && enclosing
                                     ? enclosing->paragraphStyles.size()
                                     : doc.styles.paragraphStyles.size();
    for (const sv::Item& item : doc.items) {
        if (item.paragraphStyle < 0 || item.paragraphStyle >= paragraphs) {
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
                    check(cell.content, &styles, depth + 1);
                }
                if (span > table->columnCount) {
                    std::abort();
                }
            }
        } else if (const auto* control = item.find<sv::ControlItem>()) {
            for (const sv::NestedDocument& nested : control->documents) {
                // A nested entry must hold exactly one document; this also makes the front() call
                // below valid, as it needs a non-empty container.
                if (nested.document.size() != 1) {
                    std::abort();
                }
                check(nested.document.front(), nullptr, depth + 1);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sv::RvfReadOptions options;
    options.imageListSize = 10;
    const sv::RvfReadResult result =
        sv::readRvf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), options);
    const sv::Document& doc = result.document;
    check(doc, nullptr, 0);
    for (const sv::Item& item : doc.items) {
        if (const auto* image = std::get_if<sv::ImageListItem>(&item.content)) {
            // The bound 10 repeats options.imageListSize above, so the two must change together.
            // Only the page's own items are looked at, not those in table cells or controls.
            if (image->imageIndex >= 10 || image->hotImageIndex >= 10) {
                std::abort();
            }
        }
    }
    const QString text = sv::exportPlainText(doc);
    const sv::DocumentCounts counts = sv::countDocument(doc);
    if (counts.paragraphs > qsizetype(doc.items.size()) || counts.characters < 0) {
        std::abort();
    }
    // Every listed name must lead back to a checkpoint; the test asks only that one is found, not
    // that it is the same one.
    for (const sv::CheckpointPosition& cp : sv::listCheckpoints(doc)) {
        if (!sv::findCheckpoint(doc, cp.name)) {
            std::abort();
        }
    }
    // The excerpt may exceed the page's plain text by at most 400 characters, so even a page
    // without text may give up to 400.
    if (sv::annotationExcerpt(doc).size() > 400 + text.size()) {
        std::abort();
    }
    return 0;
}
