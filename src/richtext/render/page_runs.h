#pragma once

// The text runs of a laid-out page: each piece of one text item on one line, with its
// rectangle and the x of every character boundary, for drawing highlight marks under
// words. Coordinates are the QTextDocument's.

#include "richtext/render/page_document.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace sv {

struct TextRun {
    QString text;
    int textStyle = 0;
    int start = 0; // document position of text[0]
    QRectF rect;
    QList<qreal> edges; // x of each character boundary: text.size() + 1 values

    // x of the left edge of character `index` (index == size: the run's end).
    qreal xAt(qsizetype index) const {
        return edges.value(std::clamp<qsizetype>(index, 0, edges.size() - 1), rect.left());
    }
};

// The runs of every laid-out line that meets `area` vertically, in document order (line by
// line; in a table, cell by cell). Lays out as far as `area` reaches.
QList<TextRun> textRunsIn(const PageDocument& page, const QRectF& area);

} // namespace sv
