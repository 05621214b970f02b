#pragma once

// Facts about a document that other parts of the reader need item by item: the counts
// shown by "Document Information", the link text of a hyperlink, where the checkpoints
// (named anchors) are, and the excerpt an annotation shows in its balloon.

#include "richtext/document.h"

#include <QList>
#include <QString>

namespace sv {

struct DocumentCounts {
    int paragraphs = 0;
    int words = 0;
    int characters = 0;
    int hyperlinks = 0;

    bool operator==(const DocumentCounts&) const = default;
};

// Words in a text: a run starts at an ASCII letter, an apostrophe or a hyphen and counts
// once; a backslash continues a run without counting (so a control word such as "\par"
// adds nothing); any other character ends the run. Every character is examined, the last
// one included, so a final one-letter word counts.
int countWords(const QString& text);

// Counts over the items of the document itself (a table is one item; cells are not
// walked): items that start a paragraph; characters and words of every text item after
// trimming blanks and control characters at both ends; text items in a hyperlink style.
DocumentCounts countDocument(const Document& document);

// Whether an item is a hyperlink: text in a hyperlink style, a hot picture or a hotspot.
// `styles` are the styles the item's style numbers refer to.
bool isHyperlink(const Item& item, const StyleSheet& styles);

// The link text of an item: its tag, or, when that is empty, its text (text items only).
QString linkText(const Item& item);

// Where a checkpoint is. `path` leads to the item the checkpoint marks: one index for an
// item of the document itself; inside a table, the table's item index, the row, the cell's
// index within the row, then the path inside the cell's document. A checkpoint at the very
// end of a document points one past its last item.
struct CheckpointPosition {
    QString name;
    QList<int> path;

    bool operator==(const CheckpointPosition&) const = default;
};

// Every checkpoint in document order, those inside table cells included (depth-first,
// where they stand).
QList<CheckpointPosition> listCheckpoints(const Document& document);

// The first checkpoint named exactly `name` (case-sensitive), or nothing.
std::optional<CheckpointPosition> findCheckpoint(const Document& document, const QString& name);

// The text an annotation shows for its note: the items' texts joined (CR LF before an item
// that starts a paragraph, a blank before any other), cut to 250 characters, trimmed and
// wrapped at 50 characters per line after a tab, blank, "-" or ".".
QString annotationExcerpt(const Document& note);

} // namespace sv
