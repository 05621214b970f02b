#pragma once

// Prints an exported page as GitHub-flavoured Markdown: headings, paragraphs with bold,
// italic, strike-through (underline as <u>), hard line breaks, list items, pipe tables
// (nested tables and cell paragraphs flattened into their cell), boxed text as block
// quotes, pictures, links, anchors as <a id> and footnotes at the end. Text is escaped so
// that nothing in it reads as Markdown.

#include "export/page_blocks.h"

#include <QString>
#include <QStringView>

namespace sv {

// Text with every character Markdown could take for markup escaped by a backslash.
QString markdownEscaped(QStringView text);

QString markdownPage(const ExportPage& page);

} // namespace sv
