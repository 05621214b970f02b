/*
 * Turns the blocks and footnotes of one export page into the markup of an XHTML body, appended to
 * a string the caller owns. XhtmlWriter walks the blocks and calls itself again for boxes, table
 * cells and footnotes. Styling goes out as CSS declaration strings, which CssClasses trades for
 * short class names, so equal looks share one class across the pages written with the same
 * CssClasses. CssMemo keeps the CSS of text styles from page to page, while the writer's own
 * tables last for one page. CssClasses::rules() prints what has been gathered so far, so it has to
 * be called after the last page that uses those classes.
 */
#include "export/xhtml_page.h"

#include "publication/limits.h"

#include <algorithm>

namespace sv {

namespace {

// Markup is built by appending to one string: QString::arg() parses its pattern at every
// call, which the thousands of runs and styles of a long book pay for many times over.

bool plainXmlChar(char16_t u) {
    // False sends a unit to the slow path of appendXmlEscaped, which escapes, replaces or drops
    // it. Surrogates (0xD800 to 0xDFFF) land there even in valid pairs, because one unit alone
    // cannot tell whether its partner follows.
    if (u >= 0x20 && u < 0xD800) {
        return u != u'&' && u != u'<' && u != u'>' && u != u'"';
    }
    // Tab is the one control character copied as it is; line ends count as not plain because they
    // are turned into spaces.
    return u == u'\t' || (u >= 0xE000 && u < 0xFFFE);
}

// Text for XML content and attribute values: markup characters escaped, characters XML
// cannot hold left out (a lone surrogate becomes U+FFFD). Plain stretches are copied whole.
void appendXmlEscaped(QString& out, QStringView text) {
    const qsizetype size = text.size();
    qsizetype plain = 0; // where the stretch not yet copied starts
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (plainXmlChar(u)) {
            continue;
        }
        // Flush the plain stretch before this character, then step past it. For "a<b" the stop at
        // index 1 copies "a", sets plain to 2 and adds the entity; the copy after the loop adds
        // "b".
        out.append(text.sliced(plain, i - plain));
        plain = i + 1;
        switch (u) {
        case u'&':
            out += QLatin1String("&amp;");
            continue;
        case u'<':
            out += QLatin1String("&lt;");
            continue;
        case u'>':
            out += QLatin1String("&gt;");
            continue;
        case u'"':
            out += QLatin1String("&quot;");
            continue;
        case u'\r':
        case u'\n':
            // A line end becomes a space, so a carriage return and line feed pair gives two
            // spaces.
            out += QLatin1Char(' ');
            continue;
        default:
            break;
        }
        // A valid pair is copied whole and both units are skipped; plain must move past the second
        // one too, or it would be copied again with the next stretch. A character that matches
        // neither this test nor the next, such as a control character, has already been left out
        // by moving plain.
        if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            plain = i + 1;
        } else if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) {
            out += QChar(0xFFFD);
        }
    }
    // When the text ends on a special character plain equals size, and this adds an empty stretch.
    out.append(text.sliced(plain));
}

// Writes the low 24 bits as six hex digits and ignores the alpha byte: 0xFF1A2B3C gives #1a2b3c.
// Callers test for kNoColor first where a colour may be absent.
void appendCssColor(QString& out, quint32 argb) {
    static const char digits[] = "0123456789abcdef";
    char text[7] = {'#'};
    for (int i = 0; i < 6; ++i) {
        // The lowest four bits fill the last place, so the digits come out in red, green, blue
        // order. The array has no terminating zero, hence the explicit length below.
        text[6 - i] = digits[(argb >> (4 * i)) & 0xF];
    }
    out += QLatin1String(text, 7);
}

QString cssColor(quint32 argb) {
    QString out;
    appendCssColor(out, argb);
    return out;
}

void appendPx(QString& out, qint64 length, bool twips) {
    // 1440 twips and 96 CSS pixels both make an inch, so 15 twips are one pixel: 720 gives 48, and
    // 20 gives 1 as the division drops the fraction. The 64-bit type keeps the multiplication from
    // overflowing for any int length.
    const qint64 pixels = twips ? length * 96 / 1440 : length;
    // Negative lengths are let through, since a hanging first line needs a negative text-indent.
    out += QString::number(std::clamp<qint64>(pixels, -10000, 10000));
    out += QLatin1String("px");
}

QString px(qint64 length, bool twips) {
    QString out;
    appendPx(out, length, twips);
    return out;
}

// A font family name as a CSS string: quotes, backslashes and line ends cannot end it.
void appendCssFamily(QString& out, const QString& name) {
    // Unsafe characters are dropped rather than escaped. The scan comes first so that the usual
    // clean name is taken over without being rebuilt character by character.
    const auto unsafe = [](QChar c) {
        return c == u'"' || c == u'\\' || c == u'<' || c == u'>' || c.unicode() < 0x20;
    };
    QString clean;
    if (std::any_of(name.begin(), name.end(), unsafe)) {
        for (const QChar c : name) {
            if (!unsafe(c)) {
                clean += c;
            }
        }
    } else {
        clean = name;
    }
    out += QLatin1Char('"');
    out += QStringView(clean).trimmed();
    out += QLatin1Char('"');
}

// Writes one page. It holds references to the output and the shared CSS tables, so these must
// outlive it, and its own tables are keyed by the addresses of styles, so the page and its
// document must stay in place while it works.
class XhtmlWriter {
public:
    XhtmlWriter(QString& out, XhtmlFlavor flavor, CssClasses& classes, CssMemo& memo)
        : m_out(out), m_flavor(flavor), m_classes(classes), m_memo(memo) {}

    void blocks(const std::vector<ExportBlock>& blocks);
    void footnotes(const std::vector<ExportFootnote>& notes);

private:
    void paragraph(const ExportBlock& block, QLatin1String tag);
    void table(const ExportBlock& block);
    void runs(const std::vector<ExportRun>& runs);
    void textRuns(const std::vector<ExportRun>& runs, size_t first, size_t last);
    void picture(const ExportRun& run);

    // A page's runs share a few styles: their markup is made once.
    struct StyleTags {
        QString open;  // <span class="..."> and the marks
        QString close; // the marks' and the span's ends
    };
    const StyleTags& styleTags(const TextStyle& style);
    // Gives the class name for a paragraph, or an empty string when it needs no class attribute.
    QString paragraphClass(const ExportBlock& block);

    QString& m_out;
    XhtmlFlavor m_flavor;
    CssClasses& m_classes;
    CssMemo& m_memo;
    QHash<const TextStyle*, StyleTags> m_styleTags;
    QHash<QPair<const ParagraphStyle*, int>, QString> m_paragraphClasses;
};

// The returned reference points into a hash and may become invalid at the next insertion, so use
// it before asking for another style.
const XhtmlWriter::StyleTags& XhtmlWriter::styleTags(const TextStyle& style) {
    auto it = m_styleTags.constFind(&style);
    if (it == m_styleTags.constEnd()) {
        StyleTags tags;
        tags.open = QLatin1String("<span class=\"") + m_classes.classFor(m_memo.textStyle(style)) +
                    QLatin1String("\">");
        tags.close = QLatin1String("</span>");
        // Bold, italic, underline and strikeout are written as elements and not as CSS, which is
        // why textStyleCss leaves them out. Opening marks are appended and closing marks
        // prepended, so they nest properly: bold italic opens b then i and closes i then b.
        const std::pair<bool, const char*> marks[] = {
            {style.bold, "b"}, {style.italic, "i"}, {style.underline, "u"}, {style.strikeOut, "s"}};
        for (const auto& [on, tag] : marks) {
            if (on) {
                tags.open += QLatin1Char('<') + QLatin1String(tag) + QLatin1Char('>');
                tags.close.prepend(QLatin1String("</") + QLatin1String(tag) + QLatin1Char('>'));
            }
        }
        it = m_styleTags.insert(&style, std::move(tags));
    }
    return *it;
}

QString XhtmlWriter::paragraphClass(const ExportBlock& block) {
    // Twips or pixels: a style belongs to one document, whose unit is one.
    const QPair<const ParagraphStyle*, int> key(block.paragraph, block.listLevel);
    // The list level is part of the key because it adds to the declarations; the same style at
    // levels 1 and 2 needs two classes.
    auto it = m_paragraphClasses.constFind(key);
    if (it == m_paragraphClasses.constEnd()) {
        QString declarations;
        if (block.paragraph != nullptr) {
            declarations = paragraphStyleCss(*block.paragraph, block.twips);
        }
        // This comes after the style's own margin-left in the same rule, and in CSS the later
        // declaration wins, so the level replaces the paragraph's left indent. Level 2 gives 3em;
        // level 0 keeps the style's indent.
        if (block.listLevel > 0) {
            declarations += QLatin1String("margin-left:") + QString::number(block.listLevel * 1.5) +
                            QLatin1String("em;");
        }
        // The empty result is stored as well, for a paragraph without a style that is not indented
        // as a list item.
        it = m_paragraphClasses.insert(
            key, declarations.isEmpty() ? QString() : m_classes.classFor(declarations));
    }
    return *it;
}

// Neighbouring list items share one ul element, whatever their levels; depth shows only through
// the margin from paragraphClass. Since inList is local, a box, cell or footnote opens and closes
// its own lists.
void XhtmlWriter::blocks(const std::vector<ExportBlock>& blocks) {
    bool inList = false;
    for (const ExportBlock& block : blocks) {
        const bool listItem = block.kind == ExportBlock::Kind::Paragraph && block.listLevel >= 0;
        // The list must be closed before anything else is written, or the next block would stand
        // directly inside the ul element.
        if (inList && !listItem) {
            m_out += QLatin1String("</ul>\n");
            inList = false;
        }
        switch (block.kind) {
        case ExportBlock::Kind::Paragraph:
            // The list test comes before the heading test, so a list item whose style makes it a
            // heading is still written as an item.
            if (listItem) {
                if (!inList) {
                    m_out += QLatin1String("<ul class=\"list\">\n");
                    inList = true;
                }
                paragraph(block, QLatin1String("li"));
            } else if (block.heading > 0) {
                // The level is clamped to keep it a single digit that names an HTML heading: 9
                // would give h6.
                const char heading[] = {'h', char('0' + std::clamp(block.heading, 1, 6))};
                paragraph(block, QLatin1String(heading, 2));
            } else {
                paragraph(block, QLatin1String("p"));
            }
            break;
        case ExportBlock::Kind::Rule:
            m_out += QLatin1String("<hr/>\n");
            break;
        case ExportBlock::Kind::Table:
            table(block);
            break;
        case ExportBlock::Kind::Box:
            m_out += QLatin1String("<div class=\"box\">\n");
            this->blocks(block.children);
            m_out += QLatin1String("</div>\n");
            break;
        }
    }
    if (inList) {
        m_out += QLatin1String("</ul>\n");
    }
}

void XhtmlWriter::paragraph(const ExportBlock& block, QLatin1String tag) {
    const QString className = paragraphClass(block);
    m_out += QLatin1Char('<');
    m_out += tag;
    if (!className.isEmpty()) {
        m_out += QLatin1String(" class=\"");
        m_out += className;
        m_out += QLatin1Char('"');
    }
    m_out += QLatin1Char('>');
    // Anchors and empty text leave nothing to see, and a paragraph without runs counts as empty
    // too. Such a paragraph gets a line break below, because browsers would otherwise give it no
    // line height. The anchors themselves are still written.
    const bool empty = std::none_of(block.runs.begin(), block.runs.end(), [](const auto& r) {
        return r.kind != ExportRun::Kind::Anchor &&
               !(r.kind == ExportRun::Kind::Text && r.text.isEmpty());
    });
    runs(block.runs);
    if (empty) {
        m_out += QLatin1String("<br/>");
    }
    m_out += QLatin1String("</");
    m_out += tag;
    m_out += QLatin1String(">\n");
}

void XhtmlWriter::runs(const std::vector<ExportRun>& runs) {
    for (size_t i = 0; i < runs.size(); ++i) {
        const ExportRun& run = runs[i];
        switch (run.kind) {
        case ExportRun::Kind::Text: {
            // Runs of one style and link print as one.
            size_t last = i;
            // Styles are compared by address, so equal styles held as two objects are not joined.
            // Three matching runs at 0 to 2 give last = 2, and setting i to last makes the loop go
            // on at 3.
            while (last + 1 < runs.size() && runs[last + 1].kind == ExportRun::Kind::Text &&
                   runs[last + 1].style == run.style && runs[last + 1].href == run.href) {
                ++last;
            }
            textRuns(runs, i, last);
            i = last;
            break;
        }
        case ExportRun::Kind::LineBreak:
            m_out += QLatin1String("<br/>");
            break;
        case ExportRun::Kind::Picture:
            picture(run);
            break;
        case ExportRun::Kind::NoteRef: {
            // The ids "ref-" and "fn-" plus the number tie the reference to the entry written by
            // footnotes(); both places must use the same pattern.
            const QString n = QString::number(run.footnote);
            m_out += QLatin1String("<sup><a class=\"noteref\"");
            // The epub prefix must be declared as a namespace by the page around this body, so it
            // is written for that flavor alone.
            if (m_flavor == XhtmlFlavor::Epub) {
                m_out += QLatin1String(" epub:type=\"noteref\"");
            }
            m_out += QLatin1String(" id=\"ref-") + n + QLatin1String("\" href=\"#fn-") + n +
                     QLatin1String("\">") + n + QLatin1String("</a></sup>");
            break;
        }
        case ExportRun::Kind::Placeholder:
            m_out += QLatin1String("<span class=\"placeholder\">[");
            appendXmlEscaped(m_out, run.text);
            m_out += QLatin1String("]</span>");
            break;
        case ExportRun::Kind::Anchor:
            m_out += QLatin1String("<a id=\"");
            appendXmlEscaped(m_out, run.text);
            m_out += QLatin1String("\"></a>");
            break;
        }
    }
}

// Writes runs first to last, both included, under the link and style of the first one; runs() has
// checked that the others share them.
void XhtmlWriter::textRuns(const std::vector<ExportRun>& runs, size_t first, size_t last) {
    const ExportRun& run = runs[first];
    bool split = false; // a surrogate pair across two runs: escaped whole, it stays a pair
    bool empty = true;
    for (size_t k = first; k <= last; ++k) {
        const QString& text = runs[k].text;
        empty = empty && text.isEmpty();
        split = split || (k < last && !text.isEmpty() && text.back().isHighSurrogate());
    }
    // Nothing is written for a stretch without text, so no empty link or span is left behind.
    if (empty) {
        return;
    }
    if (!run.href.isEmpty()) {
        m_out += QLatin1String("<a href=\"");
        appendXmlEscaped(m_out, run.href);
        m_out += QLatin1String("\">");
    }
    // The pointer stays good until the closing tags because nothing in between adds to
    // m_styleTags.
    const StyleTags* tags = run.style != nullptr ? &styleTags(*run.style) : nullptr;
    if (tags != nullptr) {
        m_out += tags->open;
    }
    // U+1F600 is stored as D83D DE00. With D83D ending one run and DE00 starting the next,
    // escaping them separately would give two U+FFFD characters. The runs are copied into one
    // string just for this case.
    if (split) {
        QString joined;
        for (size_t k = first; k <= last; ++k) {
            joined += runs[k].text;
        }
        appendXmlEscaped(m_out, joined);
    } else {
        for (size_t k = first; k <= last; ++k) {
            appendXmlEscaped(m_out, runs[k].text);
        }
    }
    if (tags != nullptr) {
        m_out += tags->close;
    }
    if (!run.href.isEmpty()) {
        m_out += QLatin1String("</a>");
    }
}

void XhtmlWriter::picture(const ExportRun& run) {
    // Both values go into a single arg() call, which does not look for markers in the inserted
    // text. With chained calls a "%2" inside a file name would be taken for the next marker. The
    // link below is wrapped around the image the same way.
    QString img = QStringLiteral("<img src=\"%1\" alt=\"%2\"")
                      .arg(xmlEscaped(run.source), xmlEscaped(run.text));
    // A size of 0 means the natural one, so the attribute is left out and the browser uses the
    // file's own.
    if (run.width > 0) {
        img += QStringLiteral(" width=\"%1\"").arg(run.width);
    }
    if (run.height > 0) {
        img += QStringLiteral(" height=\"%1\"").arg(run.height);
    }
    img += QLatin1String("/>");
    if (!run.href.isEmpty()) {
        img = QStringLiteral("<a href=\"%1\">%2</a>").arg(xmlEscaped(run.href), img);
    }
    m_out += img;
}

void XhtmlWriter::table(const ExportBlock& block) {
    // A Table block must have its table set, and its cells their TableCell; neither pointer is
    // checked here.
    const TableItem& t = *block.table;
    const bool twips = block.twips;
    // CSS takes the horizontal spacing first, then the vertical. Spacing has an effect only with
    // separate borders, so the two declarations belong together.
    QString style = QStringLiteral("border-collapse:separate;border-spacing:%1 %2;")
                        .arg(px(t.cellHSpacing, twips), px(t.cellVSpacing, twips));
    if (t.color != kNoColor) {
        style += QStringLiteral("background-color:%1;").arg(cssColor(t.color));
    }
    if (t.borderWidth > 0) {
        style += QStringLiteral("border:%1 solid %2;")
                     .arg(px(t.borderWidth, twips), cssColor(t.borderColor));
    }
    // A positive width is a length, a negative one a percentage and 0 leaves the width to the
    // browser: -50 gives 50%, -150 is held to 100%. The value is widened before the sign change,
    // as the smallest int has no positive counterpart.
    if (t.bestWidth > 0) {
        style += QStringLiteral("width:%1;").arg(px(t.bestWidth, twips));
    } else if (t.bestWidth < 0) {
        style += QStringLiteral("width:%1%;").arg(std::min<qint64>(-qint64(t.bestWidth), 100));
    }
    m_out += QStringLiteral("<table class=\"%1\">\n").arg(m_classes.classFor(style));
    for (size_t r = 0; r < block.rows.size(); ++r) {
        m_out += QLatin1String("<tr>");
        // 3 stands for "not set", also used when the table item has fewer rows than the block.
        const int rowAlign = r < t.rows.size() ? t.rows[r].vAlign : 3;
        for (const ExportCell& cell : block.rows[r]) {
            const TableCell& c = *cell.cell;
            QString cellStyle = QStringLiteral("padding:%1;").arg(px(t.cellPadding, twips));
            if (c.color != kNoColor) {
                cellStyle += QStringLiteral("background-color:%1;").arg(cssColor(c.color));
            }
            if (t.cellBorderWidth > 0) {
                cellStyle += QStringLiteral("border:%1 solid %2;")
                                 .arg(px(t.cellBorderWidth, twips),
                                      cssColor(c.borderColor != kNoColor ? c.borderColor
                                                                         : t.cellBorderColor));
            }
            static const char* const aligns[] = {"top", "middle", "bottom", "top"};
            // The cell's own alignment wins, then the row's. A cell with 3 in a row with 1 becomes
            // "middle"; 3 in both falls to the last entry of aligns, "top". Values out of range
            // are clamped to stay inside the array.
            const int align = c.vAlign != 3 ? c.vAlign : rowAlign;
            cellStyle += QStringLiteral("vertical-align:%1;")
                             .arg(QLatin1String(aligns[std::clamp(align, 0, 3)]));
            if (c.bestWidth > 0) {
                cellStyle += QStringLiteral("width:%1;").arg(px(c.bestWidth, twips));
            }
            m_out += QStringLiteral("<td class=\"%1\"").arg(m_classes.classFor(cellStyle));
            // Spans come from the document and are cut to what the table has, so a huge number
            // cannot reach the browser. The lower bound of 1 keeps a column count of 0 from giving
            // a span of 0.
            const int columns = std::max(t.columnCount, 1);
            if (c.colSpan > 1) {
                m_out += QStringLiteral(" colspan=\"%1\"").arg(std::min(c.colSpan, columns));
            }
            if (c.rowSpan > 1) {
                // The current row counts as one of those left: in a table of 4 rows, a span of 5
                // starting at r = 2 is written as 2.
                const int rowsLeft = int(block.rows.size() - r);
                m_out += QStringLiteral(" rowspan=\"%1\"").arg(std::min(c.rowSpan, rowsLeft));
            }
            m_out += QLatin1String(">\n");
            // Cells hold full blocks, so tables and boxes inside a cell come back through
            // blocks().
            blocks(cell.blocks);
            m_out += QLatin1String("</td>");
        }
        m_out += QLatin1String("</tr>\n");
    }
    m_out += QLatin1String("</table>\n");
}

// EPUB footnotes are separate aside elements that a reading system can show in place, without
// heading or back link. The plain flavor gathers them in one section, where each number links back
// to its reference in the text.
void XhtmlWriter::footnotes(const std::vector<ExportFootnote>& notes) {
    if (notes.empty()) {
        return;
    }
    const bool epub = m_flavor == XhtmlFlavor::Epub;
    if (!epub) {
        m_out += QLatin1String("<section class=\"footnotes\">\n<h2>Notes</h2>\n");
    }
    for (const ExportFootnote& note : notes) {
        const QString n = QString::number(note.number);
        // The title is escaped here because it goes straight into markup. An untitled footnote 3
        // is called "Note 3".
        const QString title =
            note.title.isEmpty() ? QStringLiteral("Note %1").arg(n) : xmlEscaped(note.title);
        if (epub) {
            m_out += QStringLiteral("<aside class=\"footnote\" epub:type=\"footnote\" "
                                    "id=\"fn-%1\">\n<p class=\"footnote-title\"><b>%2</b></p>\n")
                         .arg(n, title);
        } else {
            m_out += QStringLiteral("<div class=\"footnote\" id=\"fn-%1\">\n<p "
                                    "class=\"footnote-title\"><a href=\"#ref-%1\">%1.</a> "
                                    "<b>%2</b></p>\n")
                         .arg(n, title);
        }
        blocks(note.blocks);
        m_out += epub ? QLatin1String("</aside>\n") : QLatin1String("</div>\n");
    }
    if (!epub) {
        m_out += QLatin1String("</section>\n");
    }
}

} // namespace

QString xmlEscaped(QStringView text) {
    QString out;
    // An eighth more than the text leaves room for some entities without growing the string again.
    out.reserve(text.size() + text.size() / 8);
    appendXmlEscaped(out, text);
    return out;
}

// Returns the class for a declaration string, adding it at first sight. Strings are compared
// exactly, so the same declarations in another order get another class.
QString CssClasses::classFor(const QString& declarations) {
    auto it = m_numbers.constFind(declarations);
    if (it == m_numbers.constEnd()) {
        m_declarations.append(declarations);
        // The number is taken after the append, so the first string is 1. rules() works the number
        // out again from the position, so entries must not be moved or removed once a name has
        // been given out.
        it = m_numbers.insert(declarations, int(m_declarations.size()));
    }
    return QLatin1Char('c') + QString::number(*it);
}

QString CssClasses::rules() const {
    QString rules;
    for (qsizetype i = 0; i < m_declarations.size(); ++i) {
        if (i > 0) {
            rules += QLatin1Char('\n');
        }
        rules += QLatin1String(".c");
        rules += QString::number(i + 1);
        rules += QLatin1String(" { ");
        rules += m_declarations[i];
        rules += QLatin1String(" }");
    }
    return rules;
}

QString CssMemo::textStyle(const TextStyle& style) {
    // The key holds the very fields textStyleCss reads. If that function starts to use another
    // field, add it here too, or styles that differ only in it will share the wrong CSS. Values
    // are used instead of the style's address because the memo may serve several documents.
    Key key{style.fontName, style.size, style.color, style.backColor, style.subSuperScript};
    auto it = m_textStyles.constFind(key);
    if (it == m_textStyles.constEnd()) {
        // A bound on what is kept, whatever the book holds.
        if (m_textStyles.size() >= 4096) {
            // Clearing costs only time: the same CSS is made again when needed, and CssClasses,
            // which goes by the text, gives it the same class. Returning a copy keeps strings
            // already handed out valid.
            m_textStyles.clear();
        }
        it = m_textStyles.insert(std::move(key), textStyleCss(style));
    }
    return *it;
}

QString textStyleCss(const TextStyle& style) {
    QString css = QLatin1String("font-family:");
    appendCssFamily(css, style.fontName);
    css += QLatin1String(";font-size:");
    // The size comes from the document, so it is held between 1 and the page limit; a size of 0 or
    // below would otherwise give CSS that is useless or invalid.
    css += QString::number(std::clamp(style.size, 1, limits::kMaxPagePointSize));
    css += QLatin1String("pt;");
    if (style.color != kNoColor) {
        css += QLatin1String("color:");
        appendCssColor(css, style.color);
        css += QLatin1Char(';');
    }
    if (style.backColor != kNoColor) {
        css += QLatin1String("background-color:");
        appendCssColor(css, style.backColor);
        css += QLatin1Char(';');
    }
    if (style.subSuperScript == 1) {
        css += QLatin1String("vertical-align:sub;");
    } else if (style.subSuperScript == 2) {
        css += QLatin1String("vertical-align:super;");
    }
    return css;
}

QString paragraphStyleCss(const ParagraphStyle& style, bool twips) {
    static const char* const aligns[] = {"left", "right", "center", "justify"};
    QString css = QLatin1String("text-align:");
    // Clamping keeps an unknown alignment inside the array: anything above 3 is written as
    // "justify".
    css += QLatin1String(aligns[std::clamp(int(style.alignment), 0, 3)]);
    css += QLatin1Char(';');
    // Zero lengths are written too, since leaving out a margin would let the browser's default
    // paragraph margins show.
    const std::pair<const char*, int> lengths[] = {{"margin-left", style.leftIndent},
                                                   {"margin-right", style.rightIndent},
                                                   {"text-indent", style.firstIndent},
                                                   {"margin-top", style.spaceBefore},
                                                   {"margin-bottom", style.spaceAfter}};
    for (const auto& [name, value] : lengths) {
        css += QLatin1String(name);
        css += QLatin1Char(':');
        appendPx(css, value, twips);
        css += QLatin1Char(';');
    }
    // Only type 0 is written, as a percentage: 150 gives line-height 150%. 100 is left to the
    // default, and values above 1000 are cut.
    if (style.lineSpacingType == 0 && style.lineSpacing > 0 && style.lineSpacing != 100) {
        css += QLatin1String("line-height:");
        css += QString::number(std::min(style.lineSpacing, 1000));
        css += QLatin1String("%;");
    }
    if (style.backgroundColor != kNoColor) {
        css += QLatin1String("background-color:");
        appendCssColor(css, style.backgroundColor);
        css += QLatin1Char(';');
    }
    const ParagraphBorder& border = style.border;
    if (border.style != 0) {
        // The width, line and colour are the same for every side, so they are put together once
        // and repeated for the visible sides. Style 2 is a double line, any other value but 0 a
        // single one.
        QString line;
        appendPx(line, std::max(border.width, 1), twips);
        line += border.style == 2 ? QLatin1String(" double ") : QLatin1String(" solid ");
        appendCssColor(line, border.color);
        const std::pair<const char*, bool> sides[] = {{"left", border.visibleLeft},
                                                      {"top", border.visibleTop},
                                                      {"right", border.visibleRight},
                                                      {"bottom", border.visibleBottom}};
        for (const auto& [side, visible] : sides) {
            if (visible) {
                css += QLatin1String("border-");
                css += QLatin1String(side);
                css += QLatin1Char(':');
                css += line;
                css += QLatin1Char(';');
            }
        }
        css += QLatin1String("padding:2px;");
    }
    return css;
}

void appendXhtmlPageBody(QString& out, const ExportPage& page, XhtmlFlavor flavor,
                         CssClasses& classes, CssMemo& memo) {
    // A new writer for each page matters: its tables go by style addresses, and the page's own
    // sheets may be freed afterwards and their addresses used again. Only classes and memo, which
    // go by content, carry over to the next page.
    XhtmlWriter writer(out, flavor, classes, memo);
    writer.blocks(page.blocks);
    writer.footnotes(page.footnotes);
}

} // namespace sv
