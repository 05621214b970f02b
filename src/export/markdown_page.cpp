/*
 * Turns the block tree of an ExportPage into one Markdown string by recursion. markdownPage() has
 * a writer print the page's blocks and then its footnotes. blocks() hands each block to the
 * printer for its kind, and paragraph() gets its inline text from runs(), which escapes the words
 * before it puts marks around them. A table makes a second writer in cell mode, whose output has
 * to fit on one line, and boxes and footnotes go back through blocks(). The writer holds nothing
 * but that mode, so the order of output is the order of the calls.
 */
#include "export/markdown_page.h"

#include <algorithm>

namespace sv {

namespace {

// Marks around text keep blanks outside: "**word** " reads as bold, "**word **" does not.
QString wrapped(const QString& text, const QString& open, const QString& close) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Blanks at both ends are counted off first, so " word " with "**" becomes " **word** ".
    while (begin < end && text[begin].isSpace()) {
        ++begin;
    }
    while (end > begin && text[end - 1].isSpace()) {
        --end;
    }
    // Text of nothing but blanks, or none, goes back without marks, since a pair such as "****"
    // would print as it stands.
    if (begin == end) {
        return text;
    }
    return text.left(begin) + open + text.mid(begin, end - begin) + close + text.mid(end);
}

// What would start a block at the start of a line is escaped there: "#", "-", "+", "=",
// "1." and "1)".
QString escapedLineStarts(const QString& text) {
    // Works on the finished text of a paragraph, where a hard break has already made new lines, so
    // each of these lines is looked at and not just the first.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        qsizetype at = 0;
        while (at < line.size() && line[at] == QLatin1Char(' ')) {
            ++at;
        }
        if (at == line.size()) {
            continue;
        }
        const QChar first = line[at];
        // "=" and "-" matter on later lines too: a line of them under text would turn that text
        // into a heading.
        if (first == u'#' || first == u'-' || first == u'+' || first == u'=') {
            line.insert(at, QLatin1Char('\\'));
            continue;
        }
        qsizetype digits = at;
        while (digits < line.size() && line[digits].isDigit()) {
            ++digits;
        }
        // A number is escaped at its dot or bracket, not at the digit: "12. May" becomes "12\.
        // May", while "12 May" stays as it is.
        if (digits > at && digits < line.size() && (line[digits] == u'.' || line[digits] == u')')) {
            line.insert(digits, QLatin1Char('\\'));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// The angle brackets let an address hold blanks and round brackets. A ">" would end it early, so
// "a>b" is written as "<a%3Eb>".
QString destination(const QString& href) {
    return QLatin1Char('<') + QString(href).replace(QLatin1Char('>'), QLatin1String("%3E")) +
           QLatin1Char('>');
}

// One writer prints in one mode for its whole life. Cell mode leaves out list, heading and quote
// marks, as these work only at the start of a line.
class MarkdownWriter {
public:
    // Inside a table cell every block stays on the cell's one line.
    explicit MarkdownWriter(bool inCell = false) : m_inCell(inCell) {}

    QString blocks(const std::vector<ExportBlock>& blocks);
    QString footnotes(const std::vector<ExportFootnote>& notes);

private:
    QString paragraph(const ExportBlock& block);
    QString table(const ExportBlock& block);
    QString runs(const std::vector<ExportRun>& runs);
    QString lineBreak() const {
        // A backslash at the end of a line is a hard break. In a cell the line feed would end the
        // table row, so a tag takes its place.
        return m_inCell ? QStringLiteral(" <br>") : QStringLiteral("\\\n");
    }

    bool m_inCell;
};

QString MarkdownWriter::blocks(const std::vector<ExportBlock>& blocks) {
    QStringList parts;
    bool lastWasItem = false;
    for (const ExportBlock& block : blocks) {
        const bool item = block.kind == ExportBlock::Kind::Paragraph && block.listLevel >= 0;
        // The items of one list stand line under line.
        if (item && lastWasItem && !m_inCell && !parts.isEmpty()) {
            // The item joins the part before it, so "a" and "b" give "- a" and "- b" on
            // neighbouring lines; as a part of its own it would be set off by an empty line.
            parts.last() += QLatin1Char('\n') + paragraph(block);
            continue;
        }
        lastWasItem = item;
        switch (block.kind) {
        case ExportBlock::Kind::Paragraph:
            parts.append(paragraph(block));
            break;
        case ExportBlock::Kind::Rule:
            // Parts are joined by an empty line, which keeps "---" from making a heading of the
            // paragraph above it.
            parts.append(m_inCell ? QString() : QStringLiteral("---"));
            break;
        case ExportBlock::Kind::Table:
            parts.append(table(block));
            break;
        case ExportBlock::Kind::Box: {
            const QString inner = this->blocks(block.children);
            if (m_inCell) {
                parts.append(inner);
                break;
            }
            QStringList quoted;
            // Empty lines get a ">" as well, otherwise the quote would end at the first gap
            // between two blocks of the box.
            for (const QString& line : inner.split(QLatin1Char('\n'))) {
                quoted.append(line.isEmpty() ? QStringLiteral(">") : QStringLiteral("> ") + line);
            }
            parts.append(quoted.join(QLatin1Char('\n')));
            break;
        }
        }
    }
    // Empty paragraphs and a cell's rules leave empty parts; without this they would add extra
    // separators to the join.
    parts.removeAll(QString());
    // A blank before a cell's breaks keeps the words of its paragraphs apart for readers
    // that drop the tag.
    return parts.join(m_inCell ? QStringLiteral(" <br>") : QStringLiteral("\n\n"));
}

QString MarkdownWriter::paragraph(const ExportBlock& block) {
    const QString text = escapedLineStarts(runs(block.runs));
    if (m_inCell) {
        return text;
    }
    if (block.listLevel >= 0) {
        // Two blanks for each level put a nested item under the text of its parent: level 2 starts
        // with four blanks and "- ".
        return QString(block.listLevel * 2, QLatin1Char(' ')) + QStringLiteral("- ") + text;
    }
    // A "#" heading ends with its line, so a heading with a hard break inside is printed as a
    // plain paragraph rather than cut in two.
    if (block.heading > 0 && !text.contains(QLatin1Char('\n'))) {
        return QString(block.heading, QLatin1Char('#')) + QLatin1Char(' ') + text;
    }
    return text;
}

QString MarkdownWriter::runs(const std::vector<ExportRun>& runs) {
    QString out;
    for (size_t i = 0; i < runs.size(); ++i) {
        const ExportRun& run = runs[i];
        switch (run.kind) {
        case ExportRun::Kind::Text: {
            // Runs that print alike join first, so that marks never meet ("**a****b**").
            const auto sameLook = [&run](const ExportRun& other) {
                const TextStyle* a = run.style;
                const TextStyle* b = other.style;
                return other.kind == ExportRun::Kind::Text && other.href == run.href &&
                       (a == b || (a && b && a->bold == b->bold && a->italic == b->italic &&
                                   a->underline == b->underline && a->strikeOut == b->strikeOut));
            };
            QString text = run.text;
            // The index moves on over the joined runs, while `run` stays on the first one, whose
            // style and link then hold for the whole text.
            while (i + 1 < runs.size() && sameLook(runs[i + 1])) {
                text += runs[++i].text;
            }
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            QString printed = markdownEscaped(text);
            // Marks are added from the inside out, so bold and struck text reads "**~~word~~**"
            // and the closing marks mirror the opening ones.
            if (const TextStyle* s = run.style) {
                if (s->underline) {
                    printed = wrapped(printed, QStringLiteral("<u>"), QStringLiteral("</u>"));
                }
                if (s->strikeOut) {
                    printed = wrapped(printed, QStringLiteral("~~"), QStringLiteral("~~"));
                }
                if (s->italic) {
                    printed = wrapped(printed, QStringLiteral("*"), QStringLiteral("*"));
                }
                if (s->bold) {
                    printed = wrapped(printed, QStringLiteral("**"), QStringLiteral("**"));
                }
            }
            // A link on blanks alone would have nothing to show or click, so the blanks are
            // printed without it.
            if (!run.href.isEmpty() && !printed.trimmed().isEmpty()) {
                printed = wrapped(printed, QStringLiteral("["),
                                  QStringLiteral("](") + destination(run.href) + QLatin1Char(')'));
            }
            out += printed;
            break;
        }
        case ExportRun::Kind::LineBreak:
            out += lineBreak();
            break;
        case ExportRun::Kind::Picture: {
            // Both values go into one arg() call. With two calls in a row, a "%2" inside the
            // picture's text would be taken for the second place.
            QString picture =
                QStringLiteral("![%1](%2)").arg(markdownEscaped(run.text), destination(run.source));
            if (!run.href.isEmpty()) {
                picture = QStringLiteral("[%1](%2)").arg(picture, destination(run.href));
            }
            out += picture;
            break;
        }
        case ExportRun::Kind::NoteRef:
            // The label has to match the one footnotes() prints for the same number.
            out += QStringLiteral("[^%1]").arg(run.footnote);
            break;
        case ExportRun::Kind::Placeholder:
            // The inner brackets are escaped so that the placeholder reads as words in italics and
            // not as a link.
            out += QStringLiteral("*\\[%1\\]*").arg(markdownEscaped(run.text));
            break;
        case ExportRun::Kind::Anchor:
            out += QStringLiteral("<a id=\"%1\"></a>").arg(run.text);
            break;
        }
    }
    return out;
}

QString MarkdownWriter::table(const ExportBlock& block) {
    MarkdownWriter cellWriter(true);
    std::vector<QStringList> rows;
    // Starting at one column gives even a table without rows a valid head and divider.
    qsizetype columns = 1;
    for (const std::vector<ExportCell>& cells : block.rows) {
        QStringList row;
        for (const ExportCell& cell : cells) {
            QString text = cellWriter.blocks(cell.blocks);
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            row.append(text);
            // A merged cell leaves the columns it covers empty.
            for (int extra = 1; extra < std::clamp(cell.cell->colSpan, 1, 64); ++extra) {
                row.append(QString());
            }
        }
        columns = std::max(columns, row.size());
        rows.push_back(std::move(row));
    }
    // A table inside a cell becomes plain text: cells parted by blanks, rows by breaks.
    if (m_inCell) {
        QStringList flat;
        for (const QStringList& row : rows) {
            flat.append(row.join(QLatin1Char(' ')));
        }
        return flat.join(QStringLiteral(" <br>"));
    }
    // Short rows are filled up to the widest one, so that the head has as many cells as the
    // divider below it; a pipe table is not recognised otherwise.
    auto line = [columns](QStringList row) {
        while (row.size() < columns) {
            row.append(QString());
        }
        return QStringLiteral("| ") + row.join(QStringLiteral(" | ")) + QStringLiteral(" |");
    };
    QStringList lines;
    // Pipe tables need a head row: the first row is it.
    lines.append(line(rows.empty() ? QStringList() : rows.front()));
    lines.append(line(QStringList(columns, QStringLiteral("---"))));
    for (size_t r = 1; r < rows.size(); ++r) {
        lines.append(line(rows[r]));
    }
    return lines.join(QLatin1Char('\n'));
}

QString MarkdownWriter::footnotes(const std::vector<ExportFootnote>& notes) {
    QStringList parts;
    for (const ExportFootnote& note : notes) {
        const QString title = note.title.isEmpty() ? QStringLiteral("Note %1").arg(note.number)
                                                   : markdownEscaped(note.title);
        QString body = blocks(note.blocks);
        // Four blanks before each further line keep it inside the footnote; a line at the margin
        // after a gap would end it.
        body.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
        parts.append(QStringLiteral("[^%1]: **%2**%3")
                         .arg(QString::number(note.number), title,
                              body.isEmpty() ? QString() : QStringLiteral("\n\n    ") + body));
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace

// Handles the characters that can be markup anywhere in a line. Those that count only at the start
// of a line are left to escapedLineStarts(), which keeps "a - b" free of backslashes.
QString markdownEscaped(QStringView text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
        case u'`':
        case u'*':
        case u'_':
        case u'[':
        case u']':
        case u'<':
        case u'>':
        case u'|':
        case u'~':
        case u'&':
            out += QLatin1Char('\\');
            out += c;
            break;
        // Line ends inside a text are no hard breaks here; left in, they could start a new block
        // or split a table row.
        case u'\r':
        case u'\n':
            out += QLatin1Char(' ');
            break;
        default:
            // Other control characters are dropped. The tab is let through, and runs() has turned
            // it into a blank before it calls this.
            if (c.unicode() >= 0x20 || c.unicode() == u'\t') {
                out += c;
            }
            break;
        }
    }
    return out;
}

QString markdownPage(const ExportPage& page) {
    MarkdownWriter writer;
    QString out = writer.blocks(page.blocks);
    const QString notes = writer.footnotes(page.footnotes);
    if (!notes.isEmpty()) {
        out += QStringLiteral("\n\n") + notes;
    }
    return out;
}

} // namespace sv
