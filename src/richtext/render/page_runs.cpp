/*
 * Collects the pieces of text items on the laid-out lines that meet a rectangle's vertical range.
 * textRunsIn finds a starting block with a hit test, steps out of tables, then walks blocks and
 * lines downwards. addLineRuns intersects each line with the page's item spans and asks the line
 * for its character boundaries. Document positions serve directly as indexes into the page's raw
 * text, and the spans must be sorted by start.
 */
#include "richtext/render/page_runs.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>

namespace sv {

namespace {

bool isTextRun(ItemKind kind) {
    return kind == ItemKind::Text || kind == ItemKind::Label;
}

void addLineRuns(const PageDocument& page, const QTextBlock& block, const QTextLine& line,
                 QPointF origin, QList<TextRun>& runs) {
    const std::vector<ItemSpan>& spans = page.spans();
    const QString& raw = page.rawText();
    const int blockStart = block.position();
    const int lineStart = blockStart + line.textStart();
    const int lineEnd = lineStart + line.textLength();
    // Finds the first span starting after the line's start; the one before it may reach into the
    // line. With spans at 0, 10 and 25 and a line at 12, the search lands on 25 and steps back to
    // 10.
    auto it = std::upper_bound(spans.begin(), spans.end(), lineStart,
                               [](int p, const ItemSpan& s) { return p < s.start; });
    if (it != spans.begin()) {
        --it;
    }
    for (; it != spans.end() && it->start < lineEnd; ++it) {
        if (!isTextRun(it->kind)) {
            continue;
        }
        const int a = std::max(it->start, lineStart);
        const int b = std::min({it->end, lineEnd, int(raw.size())});
        if (a >= b) {
            continue;
        }
        TextRun run;
        run.text = raw.mid(a, b - a);
        run.textStyle = it->textStyle;
        run.start = a;
        // One more than the characters, as the run's right end is a boundary too.
        run.edges.reserve(b - a + 1);
        for (int p = a; p <= b; ++p) {
            run.edges.append(origin.x() + line.cursorToX(p - blockStart));
        }
        // In right-to-left text x falls as positions grow, so the first edge need not be the
        // leftmost.
        const auto [left, right] = std::minmax_element(run.edges.begin(), run.edges.end());
        run.rect = QRectF(*left, origin.y() + line.y(), *right - *left, line.height());
        runs.append(std::move(run));
    }
}

} // namespace

QList<TextRun> textRunsIn(const PageDocument& page, const QRectF& area) {
    QList<TextRun> runs;
    QTextDocument& doc = *page.textDocument();
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const int hit = layout->hitTest(QPointF(0, area.top()), Qt::FuzzyHit);
    // Start at the line at the top of the area; inside a table, at the table's start, since
    // earlier cells of the same row stand beside it.
    QTextCursor cursor(&doc);
    // The hit test gives -1 when it finds nothing; the walk then starts at the top.
    cursor.setPosition(std::max(hit, 0));
    while (QTextTable* table = cursor.currentTable()) {
        // The position before a table's first cell lies outside it, so each pass leaves one level
        // of nesting. The check below ends the loop if the cursor could not get out.
        cursor.setPosition(std::max(table->firstPosition() - 1, 0));
        if (cursor.currentTable() == table) {
            break;
        }
    }
    for (QTextBlock block = cursor.block(); block.isValid(); block = block.next()) {
        const QRectF blockRect = layout->blockBoundingRect(block);
        if (blockRect.top() > area.bottom()) {
            // Outside tables later blocks lie lower, so the walk can end. Inside one, the next
            // cell may start higher up again.
            if (QTextCursor(block).currentTable() == nullptr) {
                break;
            }
            continue;
        }
        if (blockRect.bottom() < area.top()) {
            continue;
        }
        const QPointF origin = blockRect.topLeft();
        const QTextLayout* textLayout = block.layout();
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            const qreal top = origin.y() + line.y();
            if (top > area.bottom() || top + line.height() < area.top()) {
                continue;
            }
            addLineRuns(page, block, line, origin, runs);
        }
    }
    return runs;
}

} // namespace sv
