#include "export/xhtml_page.h"

#include "publication/limits.h"

#include <algorithm>

namespace sv {

namespace {

QString cssColor(quint32 argb) {
    return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString px(qint64 length, bool twips) {
    const qint64 pixels = twips ? length * 96 / 1440 : length;
    return QStringLiteral("%1px").arg(std::clamp<qint64>(pixels, -10000, 10000));
}

// A font family name as a CSS string: quotes, backslashes and line ends cannot end it.
QString cssFamily(const QString& name) {
    QString clean;
    for (const QChar c : name) {
        if (c != u'"' && c != u'\\' && c != u'<' && c != u'>' && c.unicode() >= 0x20) {
            clean += c;
        }
    }
    return QStringLiteral("\"%1\"").arg(clean.trimmed());
}

class XhtmlWriter {
public:
    XhtmlWriter(XhtmlFlavor flavor, CssClasses& classes) : m_flavor(flavor), m_classes(classes) {}

    void blocks(const std::vector<ExportBlock>& blocks);
    void footnotes(const std::vector<ExportFootnote>& notes);
    QString take() { return std::move(m_out); }

private:
    void paragraph(const ExportBlock& block, const char* tag);
    void table(const ExportBlock& block);
    void runs(const std::vector<ExportRun>& runs);
    void textRun(const ExportRun& run);
    void picture(const ExportRun& run);

    // A page's runs share a few styles: their classes are looked up once.
    QString textClass(const TextStyle& style);
    QString paragraphClass(const ExportBlock& block);

    XhtmlFlavor m_flavor;
    CssClasses& m_classes;
    QString m_out;
    QHash<const TextStyle*, QString> m_textClasses;
    QHash<QPair<const ParagraphStyle*, int>, QString> m_paragraphClasses;
};

QString XhtmlWriter::textClass(const TextStyle& style) {
    auto it = m_textClasses.constFind(&style);
    if (it == m_textClasses.constEnd()) {
        it = m_textClasses.insert(&style, m_classes.classFor(textStyleCss(style)));
    }
    return *it;
}

QString XhtmlWriter::paragraphClass(const ExportBlock& block) {
    // Twips or pixels: a style belongs to one document, whose unit is one.
    const QPair<const ParagraphStyle*, int> key(block.paragraph, block.listLevel);
    auto it = m_paragraphClasses.constFind(key);
    if (it == m_paragraphClasses.constEnd()) {
        QString declarations;
        if (block.paragraph != nullptr) {
            declarations = paragraphStyleCss(*block.paragraph, block.twips);
        }
        if (block.listLevel > 0) {
            declarations += QStringLiteral("margin-left:%1em;").arg(block.listLevel * 1.5);
        }
        it = m_paragraphClasses.insert(
            key, declarations.isEmpty() ? QString() : m_classes.classFor(declarations));
    }
    return *it;
}

void XhtmlWriter::blocks(const std::vector<ExportBlock>& blocks) {
    bool inList = false;
    for (const ExportBlock& block : blocks) {
        const bool listItem = block.kind == ExportBlock::Kind::Paragraph && block.listLevel >= 0;
        if (inList && !listItem) {
            m_out += QLatin1String("</ul>\n");
            inList = false;
        }
        switch (block.kind) {
        case ExportBlock::Kind::Paragraph:
            if (listItem) {
                if (!inList) {
                    m_out += QLatin1String("<ul class=\"list\">\n");
                    inList = true;
                }
                paragraph(block, "li");
            } else if (block.heading > 0) {
                paragraph(block, nullptr);
            } else {
                paragraph(block, "p");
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

void XhtmlWriter::paragraph(const ExportBlock& block, const char* tag) {
    const QString name =
        tag != nullptr ? QLatin1String(tag) : QStringLiteral("h%1").arg(block.heading);
    const QString className = paragraphClass(block);
    m_out += QLatin1Char('<') + name;
    if (!className.isEmpty()) {
        m_out += QLatin1String(" class=\"") + className + QLatin1Char('"');
    }
    m_out += QLatin1Char('>');
    const bool empty = std::none_of(block.runs.begin(), block.runs.end(), [](const auto& r) {
        return r.kind != ExportRun::Kind::Anchor &&
               !(r.kind == ExportRun::Kind::Text && r.text.isEmpty());
    });
    runs(block.runs);
    if (empty) {
        m_out += QLatin1String("<br/>");
    }
    m_out += QLatin1String("</") + name + QLatin1String(">\n");
}

void XhtmlWriter::runs(const std::vector<ExportRun>& runs) {
    for (size_t i = 0; i < runs.size(); ++i) {
        const ExportRun& run = runs[i];
        switch (run.kind) {
        case ExportRun::Kind::Text: {
            // Runs of one style and link print as one.
            ExportRun joined = run;
            while (i + 1 < runs.size() && runs[i + 1].kind == ExportRun::Kind::Text &&
                   runs[i + 1].style == run.style && runs[i + 1].href == run.href) {
                joined.text += runs[++i].text;
            }
            textRun(joined);
            break;
        }
        case ExportRun::Kind::LineBreak:
            m_out += QLatin1String("<br/>");
            break;
        case ExportRun::Kind::Picture:
            picture(run);
            break;
        case ExportRun::Kind::NoteRef: {
            const QString n = QString::number(run.footnote);
            m_out +=
                QStringLiteral("<sup><a class=\"noteref\"%1 id=\"ref-%2\" href=\"#fn-%2\">%2</a>"
                               "</sup>")
                    .arg(m_flavor == XhtmlFlavor::Epub ? QStringLiteral(" epub:type=\"noteref\"")
                                                       : QString(),
                         n);
            break;
        }
        case ExportRun::Kind::Placeholder:
            m_out +=
                QStringLiteral("<span class=\"placeholder\">[%1]</span>").arg(xmlEscaped(run.text));
            break;
        case ExportRun::Kind::Anchor:
            m_out += QStringLiteral("<a id=\"%1\"></a>").arg(xmlEscaped(run.text));
            break;
        }
    }
}

void XhtmlWriter::textRun(const ExportRun& run) {
    if (run.text.isEmpty()) {
        return;
    }
    QString open;
    QString close;
    if (!run.href.isEmpty()) {
        open += QStringLiteral("<a href=\"%1\">").arg(xmlEscaped(run.href));
        close.prepend(QLatin1String("</a>"));
    }
    if (run.style != nullptr) {
        open += QLatin1String("<span class=\"") + textClass(*run.style) + QLatin1String("\">");
        close.prepend(QLatin1String("</span>"));
        const std::pair<bool, const char*> marks[] = {{run.style->bold, "b"},
                                                      {run.style->italic, "i"},
                                                      {run.style->underline, "u"},
                                                      {run.style->strikeOut, "s"}};
        for (const auto& [on, tag] : marks) {
            if (on) {
                open += QStringLiteral("<%1>").arg(QLatin1String(tag));
                close.prepend(QStringLiteral("</%1>").arg(QLatin1String(tag)));
            }
        }
    }
    m_out += open + xmlEscaped(run.text) + close;
}

void XhtmlWriter::picture(const ExportRun& run) {
    QString img = QStringLiteral("<img src=\"%1\" alt=\"%2\"")
                      .arg(xmlEscaped(run.source), xmlEscaped(run.text));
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
    const TableItem& t = *block.table;
    const bool twips = block.twips;
    QString style = QStringLiteral("border-collapse:separate;border-spacing:%1 %2;")
                        .arg(px(t.cellHSpacing, twips), px(t.cellVSpacing, twips));
    if (t.color != kNoColor) {
        style += QStringLiteral("background-color:%1;").arg(cssColor(t.color));
    }
    if (t.borderWidth > 0) {
        style += QStringLiteral("border:%1 solid %2;")
                     .arg(px(t.borderWidth, twips), cssColor(t.borderColor));
    }
    if (t.bestWidth > 0) {
        style += QStringLiteral("width:%1;").arg(px(t.bestWidth, twips));
    } else if (t.bestWidth < 0) {
        style += QStringLiteral("width:%1%;").arg(std::min<qint64>(-qint64(t.bestWidth), 100));
    }
    m_out += QStringLiteral("<table class=\"%1\">\n").arg(m_classes.classFor(style));
    for (size_t r = 0; r < block.rows.size(); ++r) {
        m_out += QLatin1String("<tr>");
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
            const int align = c.vAlign != 3 ? c.vAlign : rowAlign;
            cellStyle += QStringLiteral("vertical-align:%1;")
                             .arg(QLatin1String(aligns[std::clamp(align, 0, 3)]));
            if (c.bestWidth > 0) {
                cellStyle += QStringLiteral("width:%1;").arg(px(c.bestWidth, twips));
            }
            m_out += QStringLiteral("<td class=\"%1\"").arg(m_classes.classFor(cellStyle));
            const int columns = std::max(t.columnCount, 1);
            if (c.colSpan > 1) {
                m_out += QStringLiteral(" colspan=\"%1\"").arg(std::min(c.colSpan, columns));
            }
            if (c.rowSpan > 1) {
                const int rowsLeft = int(block.rows.size() - r);
                m_out += QStringLiteral(" rowspan=\"%1\"").arg(std::min(c.rowSpan, rowsLeft));
            }
            m_out += QLatin1String(">\n");
            blocks(cell.blocks);
            m_out += QLatin1String("</td>");
        }
        m_out += QLatin1String("</tr>\n");
    }
    m_out += QLatin1String("</table>\n");
}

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
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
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
            out += QLatin1Char(' ');
            continue;
        default:
            break;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) {
            out += QChar(0xFFFD);
        } else if (u >= 0x20 || u == u'\t') {
            out += c;
        }
    }
    return out;
}

QString CssClasses::classFor(const QString& declarations) {
    auto it = m_byDeclarations.constFind(declarations);
    if (it != m_byDeclarations.constEnd()) {
        return *it;
    }
    const QString name = QStringLiteral("c%1").arg(m_rules.size() + 1);
    m_byDeclarations.insert(declarations, name);
    m_rules.append(QStringLiteral(".%1 { %2 }").arg(name, declarations));
    return name;
}

QString CssClasses::rules() const {
    return m_rules.join(QLatin1Char('\n'));
}

QString textStyleCss(const TextStyle& style) {
    QString css = QStringLiteral("font-family:%1;font-size:%2pt;")
                      .arg(cssFamily(style.fontName))
                      .arg(std::clamp(style.size, 1, limits::kMaxPagePointSize));
    if (style.color != kNoColor) {
        css += QStringLiteral("color:%1;").arg(cssColor(style.color));
    }
    if (style.backColor != kNoColor) {
        css += QStringLiteral("background-color:%1;").arg(cssColor(style.backColor));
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
    QString css = QStringLiteral("text-align:%1;")
                      .arg(QLatin1String(aligns[std::clamp(int(style.alignment), 0, 3)]));
    const std::pair<const char*, int> lengths[] = {{"margin-left", style.leftIndent},
                                                   {"margin-right", style.rightIndent},
                                                   {"text-indent", style.firstIndent},
                                                   {"margin-top", style.spaceBefore},
                                                   {"margin-bottom", style.spaceAfter}};
    for (const auto& [name, value] : lengths) {
        css += QStringLiteral("%1:%2;").arg(QLatin1String(name), px(value, twips));
    }
    if (style.lineSpacingType == 0 && style.lineSpacing > 0 && style.lineSpacing != 100) {
        css += QStringLiteral("line-height:%1%;").arg(std::min(style.lineSpacing, 1000));
    }
    if (style.backgroundColor != kNoColor) {
        css += QStringLiteral("background-color:%1;").arg(cssColor(style.backgroundColor));
    }
    const ParagraphBorder& border = style.border;
    if (border.style != 0) {
        const QString line =
            QStringLiteral("%1 %2 %3")
                .arg(px(std::max(border.width, 1), twips),
                     border.style == 2 ? QStringLiteral("double") : QStringLiteral("solid"),
                     cssColor(border.color));
        const std::pair<const char*, bool> sides[] = {{"left", border.visibleLeft},
                                                      {"top", border.visibleTop},
                                                      {"right", border.visibleRight},
                                                      {"bottom", border.visibleBottom}};
        for (const auto& [side, visible] : sides) {
            if (visible) {
                css += QStringLiteral("border-%1:%2;").arg(QLatin1String(side), line);
            }
        }
        css += QLatin1String("padding:2px;");
    }
    return css;
}

QString xhtmlPageBody(const ExportPage& page, XhtmlFlavor flavor, CssClasses& classes) {
    XhtmlWriter writer(flavor, classes);
    writer.blocks(page.blocks);
    writer.footnotes(page.footnotes);
    return writer.take();
}

} // namespace sv
