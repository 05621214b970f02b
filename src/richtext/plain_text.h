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

#include <QList>
#include <QString>

#include <map>
#include <vector>

namespace sv {

// Where the characters of one text, tab or label item stand in the export. The page shows
// those same characters, so a place found in the page text can be found on the page.
struct PlainTextPiece {
    // The item's path as the laid-out page addresses it: its index in the page; in a table
    // cell, the table's index, the row, the cell's index in that row, then the item's index.
    QList<int> path;
    qsizetype start = 0; // index of the item's first character in the export
    qsizetype length = 0;

    bool operator==(const PlainTextPiece&) const = default;
};

// The marker texts of a document's list paragraphs in order: counters run per list style
// and level, as the page numbers them. The export to other formats shares these rules.
class ListMarkerText {
public:
    // The marker's text and a blank, or nothing for picture markers and unknown lists.
    QString next(const ListMarkerItem& marker, const StyleSheet& sheet);

private:
    // Running counters per list style and level; -1 = not started.
    std::map<int, std::vector<int>> m_counters;
};

QString exportPlainText(const Document& document);
// The same export, telling where each item's characters went, in export order.
QString exportPlainText(const Document& document, std::vector<PlainTextPiece>& pieces);

// The text without the blanks and control characters (U+0000 to U+0020) at its ends.
QStringView trimBlanks(QStringView text);

} // namespace sv
