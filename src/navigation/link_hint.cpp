#include "navigation/link_hint.h"

#include "navigation/link_action.h"
#include "navigation/link_kind.h"
#include "publication/publication.h"
#include "richtext/document_facts.h"

namespace sv {

namespace {

const QString kLeftClick = QStringLiteral("Left Click");

// Where a hyperlink leads, as the hint names it: an id link names the title of the page a
// click shows (empty when the click finds none) and its anchor in brackets; any other link
// is shown as it stands.
QString shownTarget(const QString& link, const NoteTree& notes) {
    if (classifyLink(link) != LinkKind::NoteById) {
        return link;
    }
    const NoteLinkParts parts = splitNoteLink(link, kNoteIdLinkPrefix);
    QString target;
    if (const std::optional<qint32> id = parseNoteLinkId(parts.target)) {
        if (const std::optional<int> note = findPageById(notes, *id)) {
            target = notes.recordAt(*note).Title;
        }
    }
    if (!parts.anchor.isEmpty()) {
        target += QLatin1String(" (") + parts.anchor + QLatin1Char(')');
    }
    return target;
}

} // namespace

QString itemHintText(const Item& item, const StyleSheet& styles, const NoteTree& notes) {
    if (const PictureItem* picture = item.find<PictureItem>()) {
        return picture->alt;
    }
    QString hint = item.hint();
    if (!isHyperlink(item, styles)) {
        return hint;
    }
    if (!hint.isEmpty()) {
        hint += QLatin1Char(' ');
    }
    const QString target = shownTarget(linkText(item), notes);
    if (target.isEmpty()) {
        hint += kLeftClick + QLatin1String(" to launch this hyperlink");
    } else {
        hint += kLeftClick + QLatin1String(" to launch \r\n") + target;
    }
    hint += QLatin1Char('|');
    hint += kLeftClick + QLatin1String(" to launch: ") + target;
    return hint;
}

ItemHint splitHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    if (bar < 0) {
        return {hint, hint};
    }
    return {hint.left(bar), hint.mid(bar + 1)};
}

std::optional<ItemHint> findItemHint(const Document& page, const QList<int>& path,
                                     const NoteTree& notes) {
    const Document* document = &page;
    const StyleSheet* styles = &page.styles;
    qsizetype step = 0;
    while (true) {
        const int index = path.value(step, -1);
        if (index < 0 || size_t(index) >= document->items.size()) {
            return std::nullopt;
        }
        const Item& item = document->items[size_t(index)];
        if (step + 1 == path.size()) {
            return splitHint(itemHintText(item, *styles, notes));
        }
        // Further down: a row and a cell of this item's table.
        const TableItem* table = item.find<TableItem>();
        const int row = path.value(step + 1, -1);
        const int cell = path.value(step + 2, -1);
        if (!table || row < 0 || size_t(row) >= table->rows.size() || cell < 0 ||
            size_t(cell) >= table->rows[size_t(row)].cells.size()) {
            return std::nullopt;
        }
        document = &table->rows[size_t(row)].cells[size_t(cell)].content;
        // A cell without text styles of its own uses those of the document around it.
        if (!document->styles.textStyles.isEmpty()) {
            styles = &document->styles;
        }
        step += 3;
    }
}

} // namespace sv
