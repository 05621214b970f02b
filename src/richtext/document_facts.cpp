/*
 * Derives facts from a Document's items: counts, hyperlink tests, checkpoint paths and the
 * annotation excerpt. The functions work from their arguments and keep nothing between calls.
 * Listing and finding checkpoints share one recursive walk that enters table cells, while the
 * counts and the excerpt look at the document's own items only. Whether text is a link depends on
 * its style, so the answer is only as good as the style sheet used.
 */
#include "richtext/document_facts.h"

#include "richtext/plain_text.h"

namespace sv {

namespace {

constexpr int kExcerptLength = 250;
constexpr int kExcerptLineWidth = 50;

// Kinds other than text and labels give an empty string, yet annotationExcerpt() still adds a
// separator for them.
QString itemText(const Item& item) {
    if (const TextItem* text = item.text()) {
        return text->text;
    }
    if (const LabelItem* label = item.find<LabelItem>()) {
        return label->text;
    }
    return {};
}

bool isBreakChar(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('-') ||
           c == QLatin1Char('.');
}

// Greedy wrapping: a line ends after the last break character that keeps it within
// `width` (after the first one beyond, when there is none within); a line without any stays
// long. Existing CR LF pairs end lines too; blanks at the start of a wrapped line are dropped.
QString wrap(const QString& text, qsizetype width) {
    QStringList out;
    for (QString line : text.split(QLatin1String("\r\n"))) {
        // Each pass removes at least one character, so the loop ends. With width 50 and a blank at
        // index 49, the first 50 characters, blank included, become a line.
        while (line.size() > width) {
            qsizetype cut = -1;
            for (qsizetype k = width - 1; k >= 0; --k) {
                if (isBreakChar(line[k])) {
                    cut = k;
                    break;
                }
            }
            // Runs only when the backward search found nothing; a break at the last character
            // would leave nothing to wrap.
            for (qsizetype k = width; cut < 0 && k < line.size() - 1; ++k) {
                if (isBreakChar(line[k])) {
                    cut = k;
                }
            }
            if (cut < 0 || cut + 1 >= line.size()) {
                break;
            }
            out << line.left(cut + 1);
            qsizetype next = cut + 1;
            while (next < line.size() &&
                   (line[next] == QLatin1Char(' ') || line[next] == QLatin1Char('\t'))) {
                ++next;
            }
            line = line.mid(next);
        }
        out << line;
    }
    return out.join(QLatin1String("\r\n"));
}

// All levels share `prefix`: each appends its indexes and removes them again, while `out` receives
// copies. Item 3 in row 0, cell 1 of the table at item 2 gets the path 2, 0, 1, 3. A null `wanted`
// collects everything; otherwise the walk stops at the first match and leaves `prefix` unrestored.
void collectCheckpoints(const Document& doc, QList<int>& prefix, QList<CheckpointPosition>& out,
                        const QString* wanted, int depth) {
    for (size_t i = 0; i < doc.items.size(); ++i) {
        const Item& item = doc.items[i];
        prefix.append(int(i));
        if (item.checkpoint() && (!wanted || item.checkpoint()->name == *wanted)) {
            out.append({item.checkpoint()->name, prefix});
            if (wanted) {
                return;
            }
        }
        if (const TableItem* table = item.find<TableItem>()) {
            // Bounds the recursion: a table at depth 64 is not entered, though its own checkpoint
            // is still reported.
            if (depth < 64) {
                for (size_t r = 0; r < table->rows.size(); ++r) {
                    const TableRow& row = table->rows[r];
                    for (size_t c = 0; c < row.cells.size(); ++c) {
                        prefix.append({int(r), int(c)});
                        collectCheckpoints(row.cells[c].content, prefix, out, wanted, depth + 1);
                        prefix.resize(prefix.size() - 2);
                        // Carries a match up through the enclosing levels, which is why `out` must
                        // be empty when a search starts.
                        if (wanted && !out.isEmpty()) {
                            return;
                        }
                    }
                }
            }
        }
        prefix.removeLast();
    }
    // In a search this is reached only when nothing before the end matched.
    if (doc.endCheckpoint && (!wanted || doc.endCheckpoint->name == *wanted)) {
        prefix.append(int(doc.items.size()));
        out.append({doc.endCheckpoint->name, prefix});
        prefix.removeLast();
    }
}

} // namespace

// A digit or a non-ASCII letter splits a word: "x1y" counts 2, "it's" counts 1, and a lone hyphen
// counts 1.
int countWords(const QString& text) {
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '\'' || u == '-') {
            if (!inWord) {
                ++count;
            }
            inWord = true;
        } else if (u == '\\') {
            inWord = true;
        } else {
            inWord = false;
        }
    }
    return count;
}

DocumentCounts countDocument(const Document& document) {
    DocumentCounts counts;
    for (const Item& item : document.items) {
        if (item.startsParagraph()) {
            ++counts.paragraphs;
        }
        if (const TextItem* text = item.text()) {
            const QString t = trimBlanks(text->text).toString();
            counts.characters += int(t.size());
            counts.words += countWords(t);
            // Null when the sheet has no text styles, as in a cell relying on the enclosing
            // document's; no link is counted then.
            const TextStyle* style = findTextStyle(document.styles, text->textStyle);
            if (style && style->jump) {
                ++counts.hyperlinks;
            }
        }
    }
    return counts;
}

bool isHyperlink(const Item& item, const StyleSheet& styles) {
    switch (item.kind()) {
    case ItemKind::Text: {
        const TextStyle* style = findTextStyle(styles, item.text()->textStyle);
        return style && style->jump;
    }
    case ItemKind::HotPicture:
    case ItemKind::Hotspot:
        return true;
    default:
        return false;
    }
}

QString linkText(const Item& item) {
    if (!item.tag().isEmpty()) {
        return item.tag();
    }
    if (const TextItem* text = item.text()) {
        return text->text;
    }
    return {};
}

QList<CheckpointPosition> listCheckpoints(const Document& document) {
    QList<CheckpointPosition> out;
    QList<int> prefix;
    collectCheckpoints(document, prefix, out, nullptr, 0);
    return out;
}

std::optional<CheckpointPosition> findCheckpoint(const Document& document, const QString& name) {
    QList<CheckpointPosition> out;
    QList<int> prefix;
    collectCheckpoints(document, prefix, out, &name, 0);
    if (out.isEmpty()) {
        return std::nullopt;
    }
    return out.first();
}

QString annotationExcerpt(const Document& note) {
    QString text;
    for (size_t i = 0; i < note.items.size(); ++i) {
        const Item& item = note.items[i];
        if (i > 0) {
            text += item.startsParagraph() ? QLatin1String("\r\n") : QLatin1String(" ");
            text += itemText(item);
        } else {
            text = itemText(item);
        }
        // The limit includes separators and applies before trimming and wrapping, so the result
        // may be shorter than 250 or, with added line ends, longer.
        if (text.size() > kExcerptLength) {
            text.truncate(kExcerptLength);
            break;
        }
    }
    return wrap(trimBlanks(text).toString(), kExcerptLineWidth);
}

} // namespace sv
