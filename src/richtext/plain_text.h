#pragma once

// Plain-text export of a document, the page text that the Publication search reads:
// UTF-16, one line per paragraph, lines separated by CR LF, no wrapping.
//
// Choices for what is not text: a soft line break inside a paragraph also starts a new line
// (words on both sides must not run together); a tab item is a TAB; a break (horizontal
// rule) is an empty line; pictures, hot pictures, bullets, hotspots and embedded controls
// add nothing (an annotation's note is not page text); labels add their text; list markers
// add their marker text (bullet or number) and a blank; hidden text is left out. A table
// exports every paragraph of every cell as a line of its own, row by row and cell by cell.

#include "richtext/document.h"

#include <QString>

namespace sv {

QString exportPlainText(const Document& document);

} // namespace sv
