#pragma once

// From a place in a page's plain text (what the Publication search reads) to the same
// characters on the laid-out page, so that a search result can be selected where it is.

#include "richtext/document.h"
#include "richtext/render/page_document.h"
#include "richtext/render/page_search.h"

#include <optional>

namespace sv {

// The page's range of the plain-text characters [index, index + length) (0-based, as
// exportPlainText(model) gives them), where `page` was built from `model`. Nothing when
// the first or the last of them is not the text of an item shown on the page (a list
// marker, a line end) or lies outside the text.
std::optional<TextRange> findPlainTextRange(const PageDocument& page, const Document& model,
                                            qsizetype index, qsizetype length);

} // namespace sv
