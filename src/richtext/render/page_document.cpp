/*
 * Builds a page and answers questions about it in both directions: from an item's path to its span
 * and rectangle, and from a position or a point back to the item. build() has a PageBuilder fill
 * the page, and the lookups then read what it recorded. Paths and positions are both found by
 * binary search in the same span list, so that list must be sorted by path and by start at once.
 * Rectangles and line tops are worked out from the layout on each call.
 */
#include "richtext/render/page_document.h"

#include "richtext/render/page_builder.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace sv {

PageDocument::PageDocument() : m_doc(std::make_unique<QTextDocument>()) {}

// Members are destroyed in reverse order of declaration, which would take m_objectHandler before
// m_doc. The explicit reset turns that order round.
PageDocument::~PageDocument() {
    // The layout keeps a pointer to the handler: the document goes first.
    m_doc.reset();
}

std::unique_ptr<PageDocument> PageDocument::build(const Document& document,
                                                  const PageBuildOptions& options) {
    // The constructor is private, so std::make_unique cannot call it. The builder is a temporary,
    // and its reference to the model ends with the next statement.
    std::unique_ptr<PageDocument> page(new PageDocument());
    PageBuilder(*page, document, options).build();
    return page;
}

const ItemSpan* PageDocument::findSpan(const ItemPath& path) const {
    // A path sorts before the longer paths that begin with it, so table [2] comes before its cell
    // item [2, 0, 1, 0], and [3] follows. The search gives the first path not less than the one
    // wanted, hence the equality check.
    const auto it = std::lower_bound(
        m_spans.begin(), m_spans.end(), path, [](const ItemSpan& s, const ItemPath& p) {
            return std::lexicographical_compare(s.path.begin(), s.path.end(), p.begin(), p.end());
        });
    return it != m_spans.end() && it->path == path ? &*it : nullptr;
}

const ItemSpan* PageDocument::findItemAtPosition(int position) const {
    // Spans are in document order with rising starts; an item inside a table lies within
    // the table's span, so the innermost holder is the last span starting at or before the
    // position, or one of its enclosing tables.
    const auto it = std::upper_bound(m_spans.begin(), m_spans.end(), position,
                                     [](int p, const ItemSpan& s) { return p < s.start; });
    int index = int(it - m_spans.begin()) - 1;
    // Climbs from the last span that starts in time to its enclosing tables, without trying
    // earlier siblings. With a table at [10, 40) whose last item is [30, 35), position 37 misses
    // the item and yields the table; position 45 misses both and yields nullptr.
    while (index >= 0) {
        const ItemSpan& span = m_spans[size_t(index)];
        if (position < span.end || (span.start == span.end && position == span.start)) {
            return &span;
        }
        index = span.parent;
    }
    return nullptr;
}

namespace {

QPointF blockOrigin(const QTextDocument& doc, const QTextBlock& block) {
    return doc.documentLayout()->blockBoundingRect(block).topLeft();
}

} // namespace

const ItemSpan* PageDocument::findItemAt(QPointF point) const {
    int position = m_doc->documentLayout()->hitTest(point, Qt::ExactHit);
    if (position < 0) {
        return nullptr;
    }
    // hitTest answers with the nearest cursor position; the character under the point is
    // the one before it when the point lies left of that position.
    const QTextBlock block = m_doc->findBlock(position);
    if (block.isValid() && block.layout() != nullptr) {
        const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        if (line.isValid()) {
            const qreal x =
                blockOrigin(*m_doc, block).x() + line.cursorToX(position - block.position());
            // Over the right half of character 7 the nearest cursor position is 8, whose x lies
            // right of the point, so the answer steps back to 7. At the start of a block it stays,
            // or it would land in the paragraph before.
            if (point.x() < x && position > block.position()) {
                --position;
            }
        }
    }
    return findItemAtPosition(position);
}

QRectF PageDocument::itemRect(const ItemSpan& span) const {
    QTextBlock block = m_doc->findBlock(span.start);
    if (!block.isValid()) {
        return {};
    }
    if (span.start == span.end) {
        const QRectF blockRect = m_doc->documentLayout()->blockBoundingRect(block);
        if (span.kind == ItemKind::Break) {
            return blockRect;
        }
        const QTextLine line = block.layout()->lineForTextPosition(span.start - block.position());
        if (!line.isValid()) {
            return QRectF(blockRect.topLeft(), QSizeF(0, blockRect.height()));
        }
        const QPointF origin = blockRect.topLeft();
        return QRectF(origin.x() + line.cursorToX(span.start - block.position()),
                      origin.y() + line.y(), 0, line.height());
    }
    QRectF rect;
    for (; block.isValid() && block.position() < span.end; block = block.next()) {
        const int blockStart = block.position();
        if (blockStart + block.length() <= span.start) {
            continue;
        }
        const QPointF origin = blockOrigin(*m_doc, block);
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineStart = blockStart + line.textStart();
            const int a = std::max(span.start, lineStart);
            // Cuts the item to this line. Characters 5 to 25 over lines of ten give the pieces 5
            // to 10, 10 to 20 and 20 to 25. If no line holds any of the item's characters, the
            // result is a null rectangle.
            const int b = std::min(span.end, lineStart + line.textLength());
            if (a >= b) {
                continue;
            }
            const qreal x1 = line.cursorToX(a - blockStart);
            const qreal x2 = line.cursorToX(b - blockStart);
            // In right-to-left text the end can lie left of the start, hence the minimum and the
            // absolute value.
            const QRectF piece(origin.x() + std::min(x1, x2), origin.y() + line.y(),
                               std::abs(x2 - x1), line.height());
            rect = rect.isNull() ? piece : rect.united(piece);
        }
    }
    return rect;
}

std::optional<int> PageDocument::findCheckpoint(const QString& name) const {
    const auto it = m_checkpoints.constFind(name);
    if (it == m_checkpoints.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<qreal> PageDocument::findCheckpointScrollY(const QString& name) const {
    const std::optional<int> position = findCheckpoint(name);
    if (!position) {
        return std::nullopt;
    }
    return lineTop(*position);
}

const QString& PageDocument::rawText() const {
    if (!m_haveRawText) {
        // The raw form keeps special characters in place, so an index into it is a document
        // position. The text is cached, and later edits through textDocument() do not show in it.
        m_rawText = m_doc->toRawText();
        m_haveRawText = true;
    }
    return m_rawText;
}

qreal PageDocument::lineTop(int position) const {
    const QTextBlock block = m_doc->findBlock(position);
    if (!block.isValid()) {
        return 0;
    }
    const QPointF origin = blockOrigin(*m_doc, block);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    // A block without a laid-out line for this position answers with its own top.
    return line.isValid() ? origin.y() + line.y() : origin.y();
}

} // namespace sv
