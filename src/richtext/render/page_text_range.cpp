#include "richtext/render/page_text_range.h"

#include "richtext/plain_text.h"

#include <algorithm>
#include <vector>

namespace sv {

namespace {

// The page position of plain-text character `index`, when an item shows it.
std::optional<int> pagePosition(const PageDocument& page, const std::vector<PlainTextPiece>& pieces,
                                qsizetype index) {
    // Pieces come in export order, which is the order of their starts.
    auto it = std::upper_bound(pieces.begin(), pieces.end(), index,
                               [](qsizetype i, const PlainTextPiece& p) { return i < p.start; });
    if (it == pieces.begin()) {
        return std::nullopt;
    }
    --it;
    if (index >= it->start + it->length) {
        return std::nullopt;
    }
    const ItemSpan* span = page.findSpan(it->path);
    const qsizetype offset = index - it->start;
    // The page holds the item's characters one for one; a shorter span is not this text.
    if (span == nullptr || offset >= span->end - span->start) {
        return std::nullopt;
    }
    return span->start + int(offset);
}

} // namespace

std::optional<TextRange> findPlainTextRange(const PageDocument& page, const Document& model,
                                            qsizetype index, qsizetype length) {
    if (index < 0 || length <= 0) {
        return std::nullopt;
    }
    std::vector<PlainTextPiece> pieces;
    exportPlainText(model, pieces);
    const std::optional<int> first = pagePosition(page, pieces, index);
    const std::optional<int> last = pagePosition(page, pieces, index + length - 1);
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    return TextRange{*first, *last + 1};
}

} // namespace sv
