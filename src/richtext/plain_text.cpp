/*
 * Flattens a document tree into lines of plain text. One recursive walk visits the items, opens
 * lines, appends text and descends into table cells, all writing to the same line list. When
 * positions are wanted, the walk also notes line and column for each stretch of text, and these
 * become offsets once every line has its final length. List markers get their text from counters
 * that advance with each call, so markers must be passed in document order.
 */
#include "richtext/plain_text.h"

#include "publication/limits.h"

#include <map>
#include <vector>

namespace sv {

namespace {

constexpr int kMaxListLevels = 32;

// Greedy subtraction down the table, where pairs such as 900 and 4 stand as entries of their own:
// 1994 gives m, cm, xc, iv. Numbers outside 1 to 3999 come out as digits.
QString roman(int n, bool upper) {
    if (n <= 0 || n >= 4000) {
        return QString::number(n);
    }
    static const std::pair<int, const char*> parts[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString out;
    for (const auto& [value, text] : parts) {
        while (n >= value) {
            out += QLatin1String(text);
            n -= value;
        }
    }
    return upper ? out.toUpper() : out;
}

// Letters count without a zero, hence the decrement before each division: 26 is z, 27 is aa, and
// 28 leaves remainder 1 (b), then a, giving ab.
QString alpha(int n, bool upper) {
    if (n <= 0) {
        return QString::number(n);
    }
    QString out;
    while (n > 0) {
        --n;
        out.prepend(QChar((upper ? 'A' : 'a') + n % 26));
        n /= 26;
    }
    return out;
}

QString counterText(ListType type, int n) {
    switch (type) {
    case ListType::LowerAlpha:
        return alpha(n, false);
    case ListType::UpperAlpha:
        return alpha(n, true);
    case ListType::LowerRoman:
        return roman(n, false);
    case ListType::UpperRoman:
        return roman(n, true);
    default:
        return QString::number(n);
    }
}

bool isNumbered(ListType type) {
    switch (type) {
    case ListType::Decimal:
    case ListType::LowerAlpha:
    case ListType::UpperAlpha:
    case ListType::LowerRoman:
    case ListType::UpperRoman:
    case ListType::ImageListCounter:
        return true;
    default:
        return false;
    }
}

// A piece before the lines are joined: the line it is on and its column there.
struct LinePiece {
    QList<int> path;
    qsizetype line = 0;
    qsizetype column = 0;
    qsizetype length = 0;
};

class Exporter {
public:
    Exporter(const StyleSheet* enclosing, std::vector<LinePiece>* pieces)
        : m_enclosing(enclosing), m_pieces(pieces) {}

    // Appends the document's lines to `lines`; `base` is the path of the document's items.
    void run(const Document& doc, QStringList& lines, const QList<int>& base, int depth);

private:
    // A table cell without text styles of its own is read with the sheet of the document around
    // it.
    const StyleSheet& styles(const Document& doc) const {
        return doc.styles.textStyles.isEmpty() && m_enclosing ? *m_enclosing : doc.styles;
    }
    void append(QStringList& lines, const QString& text, const QList<int>& base, size_t index);

    const StyleSheet* m_enclosing;
    std::vector<LinePiece>* m_pieces;
    // One set of counters per exporter: the cells of a table share theirs, so numbering runs on
    // from cell to cell, apart from the numbering outside the table.
    ListMarkerText m_markers;
};

void Exporter::append(QStringList& lines, const QString& text, const QList<int>& base,
                      size_t index) {
    // Empty text leaves no piece, so an empty line never has a piece pointing at it. The column is
    // taken before the text is added.
    if (m_pieces != nullptr && !text.isEmpty()) {
        QList<int> path = base;
        path.append(int(index));
        m_pieces->push_back({std::move(path), lines.size() - 1, lines.last().size(), text.size()});
    }
    lines.last() += text;
}

void Exporter::run(const Document& doc, QStringList& lines, const QList<int>& base, int depth) {
    const StyleSheet& sheet = styles(doc);
    bool open = false; // a line of this document has been started
    auto newLine = [&]() {
        lines.append(QString());
        open = true;
    };
    for (size_t i = 0; i < doc.items.size(); ++i) {
        const Item& item = doc.items[i];
        // The first item starts a line whatever its flow says, so lines.last() below has a line to
        // work on.
        if (!open || item.flow != ItemFlow::ContinuesLine) {
            newLine();
        }
        if (const TextItem* text = item.text()) {
            const TextStyle* style = findTextStyle(sheet, text->textStyle);
            if (!style || !style->hidden) {
                append(lines, text->text, base, i);
            }
        } else if (std::holds_alternative<TabItem>(item.content)) {
            append(lines, QStringLiteral("\t"), base, i);
        } else if (const LabelItem* label = item.find<LabelItem>()) {
            append(lines, label->text, base, i);
        } else if (const ListMarkerItem* marker = std::get_if<ListMarkerItem>(&item.content)) {
            // Marker text gets no piece, yet it moves the column of the pieces after it on the
            // line.
            lines.last() += m_markers.next(*marker, sheet);
        } else if (const TableItem* table = item.find<TableItem>()) {
            // The cells' lines follow the line the table continues; a line the table itself
            // started is empty and gives way to them.
            if (lines.last().isEmpty()) {
                lines.removeLast();
            }
            // Whatever follows the table must start a new line and not run on from the last cell.
            open = false;
            if (depth >= limits::kMaxNestingDepth) {
                continue;
            }
            Exporter cells(&sheet, m_pieces);
            QList<int> cellBase = base;
            // Slots for the table's index, row and cell: cell 2 of row 1 in a table at item 4 gets
            // 4, 1, 2 before append adds the item's own index.
            cellBase << int(i) << 0 << 0;
            for (size_t r = 0; r < table->rows.size(); ++r) {
                const TableRow& row = table->rows[r];
                for (size_t c = 0; c < row.cells.size(); ++c) {
                    cellBase[cellBase.size() - 2] = int(r);
                    cellBase[cellBase.size() - 1] = int(c);
                    cells.run(row.cells[c].content, lines, cellBase, depth + 1);
                }
            }
        }
    }
}

} // namespace

QString ListMarkerText::next(const ListMarkerItem& marker, const StyleSheet& sheet) {
    if (marker.listStyle < 0 || marker.listStyle >= sheet.listStyles.size()) {
        return {};
    }
    const ListStyle& list = sheet.listStyles.at(marker.listStyle);
    if (list.levels.isEmpty()) {
        return {};
    }
    // Clamps a level outside the list: with 3 levels, 7 becomes 2 and -1 becomes 0.
    const int level =
        qBound(0, marker.level, int(qMin(list.levels.size(), qsizetype(kMaxListLevels))) - 1);
    const ListLevel& info = list.levels.at(level);
    std::vector<int>& counters = m_counters[marker.listStyle];
    counters.resize(size_t(kMaxListLevels), -1);
    if (marker.reset) {
        counters[size_t(level)] = marker.startFrom;
    } else if (counters[size_t(level)] < 0) {
        counters[size_t(level)] = info.startFrom;
    } else {
        ++counters[size_t(level)];
    }
    // Forgetting the deeper counters makes a sublist start over under each new parent: 1, a, b, 2,
    // a.
    for (size_t deeper = size_t(level) + 1; deeper < counters.size(); ++deeper) {
        counters[deeper] = -1;
    }
    QString text;
    switch (info.type) {
    case ListType::Bullet:
    case ListType::UnicodeBullet:
        text = info.formatString;
        break;
    case ListType::Picture:
    case ListType::ImageList:
        // The counters above have already moved, so a picture marker still counts.
        return {};
    default:
        break;
    }
    if (isNumbered(info.type)) {
        // A format pattern: "%s" or "%0:s" is level 0's counter, "%1:s" level 1's, ...
        text = info.formatString;
        text.replace(QLatin1String("%s"), QLatin1String("%0:s"));
        for (int k = level; k >= 0; --k) {
            const ListLevel& l = list.levels.at(k);
            // A parent level not yet started shows its start value without being started. With
            // decimal counters 2 and 3, "%0:s.%1:s" on level 1 becomes "2.3".
            const int n = counters[size_t(k)] < 0 ? l.startFrom : counters[size_t(k)];
            text.replace(QStringLiteral("%%1:s").arg(k), counterText(l.type, n));
        }
    }
    return text.isEmpty() ? text : text + QLatin1Char(' ');
}

QString exportPlainText(const Document& document) {
    QStringList lines;
    Exporter(nullptr, nullptr).run(document, lines, {}, 0);
    return lines.join(QLatin1String("\r\n"));
}

QString exportPlainText(const Document& document, std::vector<PlainTextPiece>& pieces) {
    QStringList lines;
    std::vector<LinePiece> linePieces;
    Exporter(nullptr, &linePieces).run(document, lines, {}, 0);
    std::vector<qsizetype> lineStarts(size_t(lines.size()));
    qsizetype at = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        lineStarts[size_t(i)] = at;
        // Two more for the CR LF of the join: lines of 2 and 1 characters start at 0 and 4.
        at += lines[i].size() + 2;
    }
    pieces.clear();
    pieces.reserve(linePieces.size());
    for (LinePiece& p : linePieces) {
        pieces.push_back({std::move(p.path), lineStarts[size_t(p.line)] + p.column, p.length});
    }
    return lines.join(QLatin1String("\r\n"));
}

// Returns a view into the given characters, so those must outlive it. Text of blanks only moves
// begin up to end and yields an empty view.
QStringView trimBlanks(QStringView text) {
    const auto isBlankOrControl = [](QChar c) {
        return c.unicode() <= 0x20;
    };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlankOrControl(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

} // namespace sv
