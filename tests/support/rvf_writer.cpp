/*
 * Serializes a Document into RVF bytes: CRLF-ended header lines of numeric fields, each followed
 * by the data lines it announces. Writer::write sends out the document-level records first, then
 * the items in order, and everything is appended to one buffer. Style tables, tables and controls
 * are first built as component trees and then embedded as payloads. Table cells and documents
 * inside controls go through the same writer again, so the code recurses as deep as the content is
 * nested. A header states its data line count before those lines exist, so each count must agree
 * with the lines written after it.
 */
#include "support/rvf_writer.h"

#include "publication/ansi_text.h"
#include "support/component_stream_writer.h"

#include <QStringEncoder>
#include <QVariantList>
#include <QVariantMap>
#include <QtEndian>

namespace sv {

namespace {

// Code page 0 goes straight to toAnsi. Others are looked up by name, so 1251 becomes windows-1251,
// and a name that Qt cannot resolve on this build falls back to toAnsi instead of failing.
QByteArray encode(const QString& text, int codePage) {
    if (codePage == 0) {
        return toAnsi(text);
    }
    QStringEncoder encoder(("windows-" + QByteArray::number(codePage)).constData(),
                           QStringConverter::Flag::Stateless);
    return encoder.isValid() ? QByteArray(encoder.encode(text)) : toAnsi(text);
}

// Good for one document: m_out is never cleared, so a second write on the same object would append
// to the first result. The options are held by reference and must outlive the writer.
class Writer {
public:
    Writer(const RvfWriteOptions& options, const StyleSheet* enclosing)
        : m_options(options), m_enclosing(enclosing) {}

    QByteArray write(const Document& doc);

private:
    void line(QByteArrayView text) {
        m_out.append(text.data(), text.size());
        m_out.append("\r\n");
    }
    // The last data line of a record: a hex line or a length-prefixed block.
    void payload(const QByteArray& bytes) {
        // Binary form is a 4-byte little-endian size and the raw bytes, with no CRLF after them,
        // so the next header starts directly behind the block. Text form is upper-case hex on one
        // line. Either form counts as a single data line in the header.
        if (m_options.binary) {
            char size[4];
            qToLittleEndian(qint32(bytes.size()), size);
            m_out.append(size, 4);
            m_out.append(bytes);
        } else {
            line(bytes.toHex().toUpper());
        }
    }
    // Format field for headers whose record ends in payload(). It has to be taken from the same
    // options as the payload itself, because it tells the reader whether hex or a sized block
    // follows.
    int payloadFormat() const { return m_options.binary ? 2 : 0; }
    // A raw line break would end the data line early and upset the line count, so CR becomes byte
    // 1 and LF byte 2. The replacement happens before encoding, which makes it the same for UTF-8
    // and ANSI output.
    QByteArray special(const QString& text) const {
        QString t = text;
        t.replace(QChar('\r'), QChar(1));
        t.replace(QChar('\n'), QChar(2));
        return m_options.utf8Strings ? t.toUtf8() : toAnsi(t);
    }
    // Inner quotes are doubled so that the field's end can be found: a"b is written as "a""b".
    QByteArray quoted(const QString& text) const {
        QByteArray s = special(text);
        s.replace("\"", "\"\"");
        return '"' + s + '"';
    }
    // No tag is a bare 0, while a tag whose text is 0 comes out in quotes, so the two stay
    // distinct.
    QByteArray tag(const QString& text) const { return text.isEmpty() ? "0" : quoted(text); }

    // "ParaNo Options" of an item.
    QByteArray placement(const Item& item, bool unicode = false) const {
        // Option bits: 1 continues the line, 2 page break before, 4 line break within the
        // paragraph, 8 Unicode text. A Unicode item that starts a paragraph of style 3 on a new
        // page gives "3 10"; one that continues a line gives "-1 9".
        int options = unicode ? 8 : 0;
        qint64 para = item.paragraphStyle;
        switch (item.flow) {
        case ItemFlow::ContinuesLine:
            // A continuing item has no paragraph style of its own, so -1 replaces whatever
            // item.paragraphStyle holds.
            para = -1;
            options |= 1;
            break;
        case ItemFlow::LineBreak:
            options |= 4;
            break;
        case ItemFlow::StartsParagraph:
            // The page break bit is set just for an item that starts a paragraph; with the other
            // two flows pageBreakBefore is ignored.
            if (item.pageBreakBefore) {
                options |= 2;
            }
            break;
        }
        return QByteArray::number(para) + ' ' + QByteArray::number(options);
    }

    // Builds the name=value lines without writing them, because callers need their number for the
    // header first. Zero sizes and empty texts yield no line and so do not count.
    QList<QByteArray> extras(const Item& item, int width, int height, const QString& alt) const {
        QList<QByteArray> lines;
        if (width) {
            lines << "width=" + QByteArray::number(width);
        }
        if (height) {
            lines << "height=" + QByteArray::number(height);
        }
        if (!alt.isEmpty()) {
            lines << "alt=" + special(alt);
        }
        if (!item.hint().isEmpty()) {
            lines << "hint=" + special(item.hint());
        }
        for (const ExtraProperty& e : item.extras()) {
            lines << e.name.toLatin1() + '=' + special(e.value);
        }
        return lines;
    }

    void writeStyles(const StyleSheet& styles);
    void writeItem(const Item& item);
    void writeCheckpoint(const Checkpoint& cp);
    QByteArray tableStream(const TableItem& table);

    const RvfWriteOptions& m_options;
    // Styles of the document around this one, or null at the top level. Not owned.
    const StyleSheet* m_enclosing;
    // Style sheet used to look up the charset of text items. It is chosen in write() before any
    // item is written, and passed on to table cells as their enclosing sheet.
    const StyleSheet* m_styles = nullptr;
    QByteArray m_out;
};

// Entry point for nested content as well as for writeRvf. The temporary Writer ends with the call,
// so options and enclosing need to live just that long.
QByteArray writeRvfIn(const Document& document, const RvfWriteOptions& options,
                      const StyleSheet* enclosing) {
    return Writer(options, enclosing).write(document);
}

// Colours are held as ARGB in the model; storedFromColor converts them to the file's form, and the
// cast keeps the result from being passed on as a negative number.
ComponentValue colorValue(quint32 argb) {
    return ComponentValue::fromColor(quint32(storedFromColor(argb)));
}

// Four upper-case hex digits per UTF-16 unit, padded with zeros: "A" gives 0041 and a bullet gives
// 2022. A character outside the basic plane takes two units and so eight digits.
QByteArray hexOfWide(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        out += QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

// One collection item per style, in list order. Most properties are left out when they equal a
// default-constructed TextStyle or are unset, so a reader must start from the same defaults;
// StyleName, FontName and Unicode are written for every style.
ComponentCollection textStyles(const QList<TextStyle>& styles) {
    ComponentCollection items;
    const TextStyle d;
    for (const TextStyle& s : styles) {
        ComponentProperties p;
        p.append("StyleName", ComponentValue::fromString(s.styleName));
        if (s.charset != d.charset) {
            p.append("Charset", ComponentValue::fromInt(s.charset));
        }
        p.append("FontName", ComponentValue::fromString(s.fontName));
        if (s.size != d.size) {
            p.append("Size", ComponentValue::fromInt(s.size));
        }
        QList<QByteArray> style;
        if (s.bold) {
            style << "fsBold";
        }
        if (s.italic) {
            style << "fsItalic";
        }
        if (s.underline) {
            style << "fsUnderline";
        }
        if (s.strikeOut) {
            style << "fsStrikeOut";
        }
        if (!style.isEmpty()) {
            p.append("Style", ComponentValue::fromSet(style));
        }
        if (s.vShift) {
            p.append("VShift", ComponentValue::fromInt(s.vShift));
        }
        if (s.color != d.color) {
            p.append("Color", colorValue(s.color));
        }
        if (s.backColor != d.backColor) {
            p.append("BackColor", colorValue(s.backColor));
        }
        if (s.jump) {
            p.append("Jump", ComponentValue::fromBool(true));
        }
        // 1 is subscript and 2 superscript; other values write no property.
        if (s.subSuperScript == 1 || s.subSuperScript == 2) {
            p.append("SubSuperScriptType",
                     ComponentValue::fromIdent(s.subSuperScript == 1 ? "rvsssSubscript"
                                                                     : "rvsssSuperScript"));
        }
        if (s.hidden) {
            p.append("Options", ComponentValue::fromSet({"rvteoHidden"}));
        }
        p.append("Unicode", ComponentValue::fromBool(s.unicode));
        items.push_back({std::nullopt, p});
    }
    return items;
}

// Omits a value equal to the fallback. The fallback must therefore be what a reader assumes for a
// missing property, or the value changes on a round trip. The same holds for the bool, colour and
// ident variants below.
void appendInt(ComponentProperties& p, const char* name, int value, int fallback) {
    if (value != fallback) {
        p.append(name, ComponentValue::fromInt(value));
    }
}

void appendBool(ComponentProperties& p, const char* name, bool value, bool fallback) {
    if (value != fallback) {
        p.append(name, ComponentValue::fromBool(value));
    }
}

void appendColor(ComponentProperties& p, const char* name, quint32 value, quint32 fallback) {
    if (value != fallback) {
        p.append(name, colorValue(value));
    }
}

// The value is an index into names, so the order of the list is part of the format mapping. A
// value outside the list is dropped like a default: with the three tab alignments, 2 writes
// rvtaCenter and 3 writes nothing.
void appendIdent(ComponentProperties& p, const char* name, int value,
                 std::initializer_list<const char*> names, int fallback) {
    if (value != fallback && value >= 0 && value < int(names.size())) {
        p.append(name, ComponentValue::fromIdent(names.begin()[value]));
    }
}

// Unlike textStyles, the defaults are spelled out per call: 1 for the border widths, 100 for
// LineSpacing, -1 for DefStyleNo, true for the four visible sides. Changing one of them changes
// which files carry the property.
ComponentCollection paragraphStyles(const QList<ParagraphStyle>& styles) {
    ComponentCollection items;
    const ParagraphStyle d;
    for (const ParagraphStyle& s : styles) {
        ComponentProperties p;
        p.append("StyleName", ComponentValue::fromString(s.styleName));
        appendInt(p, "FirstIndent", s.firstIndent, 0);
        appendInt(p, "LeftIndent", s.leftIndent, 0);
        appendInt(p, "RightIndent", s.rightIndent, 0);
        appendInt(p, "SpaceBefore", s.spaceBefore, 0);
        appendInt(p, "SpaceAfter", s.spaceAfter, 0);
        // The enumerator is used as a position in this list, so reordering the enum would silently
        // write the wrong name.
        appendIdent(p, "Alignment", int(s.alignment),
                    {"rvaLeft", "rvaRight", "rvaCenter", "rvaJustify"}, 0);
        const ParagraphBorder& b = s.border;
        appendIdent(
            p, "Border.Style", b.style,
            {"rvbNone", "rvbSingle", "rvbDouble", "rvbTriple", "rvbThickInside", "rvbThickOutside"},
            0);
        appendInt(p, "Border.Width", b.width, 1);
        appendInt(p, "Border.InternalWidth", b.internalWidth, 1);
        appendColor(p, "Border.Color", b.color, kBlack);
        appendBool(p, "Border.VisibleBorders.Left", b.visibleLeft, true);
        appendBool(p, "Border.VisibleBorders.Top", b.visibleTop, true);
        appendBool(p, "Border.VisibleBorders.Right", b.visibleRight, true);
        appendBool(p, "Border.VisibleBorders.Bottom", b.visibleBottom, true);
        appendInt(p, "Border.BorderOffsets.Left", b.offsetLeft, 0);
        appendInt(p, "Border.BorderOffsets.Top", b.offsetTop, 0);
        appendInt(p, "Border.BorderOffsets.Right", b.offsetRight, 0);
        appendInt(p, "Border.BorderOffsets.Bottom", b.offsetBottom, 0);
        appendColor(p, "Background.Color", s.backgroundColor, kNoColor);
        appendInt(p, "Background.BorderOffsets.Left", s.backgroundOffsetLeft, 0);
        appendInt(p, "Background.BorderOffsets.Top", s.backgroundOffsetTop, 0);
        appendInt(p, "Background.BorderOffsets.Right", s.backgroundOffsetRight, 0);
        appendInt(p, "Background.BorderOffsets.Bottom", s.backgroundOffsetBottom, 0);
        appendInt(p, "LineSpacing", s.lineSpacing, 100);
        appendIdent(
            p, "LineSpacingType", s.lineSpacingType,
            {"rvlsPercent", "rvlsSpaceBetween", "rvlsLineHeightAtLeast", "rvlsLineHeightExact"}, 0);
        if (s.noWrap) {
            p.append("Options", ComponentValue::fromSet({"rvpaoNoWrap"}));
        }
        appendInt(p, "OutlineLevel", s.outlineLevel, 0);
        if (!s.tabs.isEmpty()) {
            ComponentCollection tabs;
            for (const TabStop& t : s.tabs) {
                ComponentProperties tp;
                appendIdent(tp, "Align", t.align, {"rvtaLeft", "rvtaRight", "rvtaCenter"}, 0);
                // Position is written even when it is 0, so a tab stop has at least one property.
                tp.append("Position", ComponentValue::fromInt(t.position));
                if (!t.leader.isEmpty()) {
                    tp.append("Leader", ComponentValue::fromString(t.leader));
                }
                tabs.push_back({std::nullopt, tp});
            }
            p.append("Tabs", ComponentValue::fromCollection(std::move(tabs)));
        }
        appendInt(p, "DefStyleNo", s.defaultTextStyle, -1);
        items.push_back({std::nullopt, p});
    }
    return items;
}

// Each style becomes an item with a nested Levels collection; a style without levels gets no
// Levels property at all.
ComponentCollection listStyles(const QList<ListStyle>& styles) {
    ComponentCollection items;
    for (const ListStyle& s : styles) {
        ComponentProperties p;
        p.append("StyleName", ComponentValue::fromString(s.styleName));
        ComponentCollection levels;
        const ListLevel d;
        for (const ListLevel& l : s.levels) {
            ComponentProperties lp;
            appendIdent(lp, "ListType", int(l.type),
                        {"rvlstBullet", "rvlstPicture", "rvlstImageList", "rvlstDecimal",
                         "rvlstLowerAlpha", "rvlstUpperAlpha", "rvlstLowerRoman", "rvlstUpperRoman",
                         "rvlstImageListCounter", "rvlstUnicodeBullet"},
                        0);
            appendInt(lp, "StartFrom", l.startFrom, 1);
            appendInt(lp, "ImageIndex", l.imageIndex, 0);
            appendInt(lp, "LeftIndent", l.leftIndent, 0);
            appendInt(lp, "FirstIndent", l.firstIndent, 10);
            appendInt(lp, "MarkerIndent", l.markerIndent, 0);
            appendIdent(lp, "MarkerAlignment", l.markerAlignment,
                        {"rvmaLeft", "rvmaRight", "rvmaCenter"}, 0);
            if (!l.picture.isEmpty()) {
                lp.append("Picture.Data", ComponentValue::fromBinary(l.picture));
            }
            lp.append("Font.Name", ComponentValue::fromString(l.fontName));
            // Converts points to pixels at 96 dpi and negates the result, since a negative font
            // height means character height rather than cell height in Windows. 12 points give
            // -16, and 10 points give 13.33, rounded to -13.
            lp.append("Font.Height", ComponentValue::fromInt(-qRound(l.fontSize * 96 / 72.0)));
            appendColor(lp, "Font.Color", l.fontColor, kBlack);
            QList<QByteArray> fontStyle;
            if (l.fontBold) {
                fontStyle << "fsBold";
            }
            if (l.fontItalic) {
                fontStyle << "fsItalic";
            }
            if (l.fontUnderline) {
                fontStyle << "fsUnderline";
            }
            if (l.fontStrikeOut) {
                fontStyle << "fsStrikeOut";
            }
            if (!fontStyle.isEmpty()) {
                lp.append("Font.Style", ComponentValue::fromSet(fontStyle));
            }
            // One set holds both flags, so as soon as either differs from its default the complete
            // set is written. It may then be empty, which states that both are off rather than
            // leaving them at their defaults.
            if (l.continuous != d.continuous || l.levelReset != d.levelReset) {
                QList<QByteArray> options;
                if (l.continuous) {
                    options << "rvloContinuous";
                }
                if (l.levelReset) {
                    options << "rvloLevelReset";
                }
                lp.append("Options", ComponentValue::fromSet(options));
            }
            appendInt(lp, "ILTag", l.imageListTag, 0);
            // Unicode bullets keep their text under a property name of their own and write it
            // unconditionally. The other level types use FormatStringCodeW, and that just when the
            // text differs from the default.
            if (l.type == ListType::UnicodeBullet) {
                lp.append("FormatStringWCode", ComponentValue::fromString(
                                                   QString::fromLatin1(hexOfWide(l.formatString))));
            } else if (l.formatString != d.formatString) {
                lp.append("FormatStringCodeW", ComponentValue::fromString(
                                                   QString::fromLatin1(hexOfWide(l.formatString))));
            }
            levels.push_back({std::nullopt, lp});
        }
        if (!levels.empty()) {
            p.append("Levels", ComponentValue::fromCollection(std::move(levels)));
        }
        items.push_back({std::nullopt, p});
    }
    return items;
}

// Picks the component type from the QVariant's runtime type, recursing into lists and maps. A
// string list becomes a set of identifiers, not a list of strings. Types without a case, including
// an invalid variant, become nil.
ComponentValue componentValueOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return ComponentValue::fromBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ComponentValue::fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return ComponentValue::fromExtended(v.toDouble());
    case QMetaType::QString:
        return ComponentValue::fromString(v.toString());
    case QMetaType::QStringList: {
        QList<QByteArray> members;
        for (const QString& m : v.toStringList()) {
            members << m.toLatin1();
        }
        return ComponentValue::fromSet(members);
    }
    case QMetaType::QByteArray:
        return ComponentValue::fromBinary(v.toByteArray());
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        // A non-empty list made up entirely of maps is a collection, each map being one item. An
        // empty or mixed list stays a plain list, and there a map element falls to the default
        // case and turns into nil.
        const bool collection =
            !list.isEmpty() && std::all_of(list.begin(), list.end(), [](const QVariant& e) {
                return e.typeId() == QMetaType::QVariantMap;
            });
        if (collection) {
            ComponentCollection items;
            for (const QVariant& e : list) {
                ComponentProperties p;
                const QVariantMap map = e.toMap();
                // QVariantMap iterates in key order, so properties come out sorted by name rather
                // than in the order they were inserted.
                for (auto it = map.begin(); it != map.end(); ++it) {
                    p.append(it.key().toLatin1(), componentValueOf(it.value()));
                }
                items.push_back({std::nullopt, p});
            }
            return ComponentValue::fromCollection(std::move(items));
        }
        ComponentValue::List values;
        for (const QVariant& e : list) {
            values.push_back(componentValueOf(e));
        }
        return ComponentValue::fromList(std::move(values));
    }
    default:
        return ComponentValue::fromNil();
    }
}

// Wraps a nested document for a binary property: three bytes become 03 00 00 00 and the three
// bytes. An empty document still yields the four zero size bytes. Unlike payload(), this does not
// depend on the binary option.
QByteArray sizePrefixed(const QByteArray& bytes) {
    char size[4];
    qToLittleEndian(qint32(bytes.size()), size);
    return QByteArray(size, 4) + bytes;
}

// Emits up to three style records, skipping empty lists. The last header field tells them apart: 1
// text, 2 paragraph, 4 list. The value 3 is used by the layout record in write().
void Writer::writeStyles(const StyleSheet& styles) {
    auto record = [&](int id, const ComponentCollection& items) {
        // The count of 2 covers the name line and the payload. In text mode the text style header
        // reads "-9 2 0 0 0 0 1".
        m_out += "-9 2 0 0 " + QByteArray::number(payloadFormat()) + " 0 " +
                 QByteArray::number(id) + "\r\n";
        line("RVStyle1");
        payload(writeComponentCollection(items));
    };
    if (!styles.textStyles.isEmpty()) {
        record(1, textStyles(styles.textStyles));
    }
    if (!styles.paragraphStyles.isEmpty()) {
        record(2, paragraphStyles(styles.paragraphStyles));
    }
    if (!styles.listStyles.isEmpty()) {
        record(4, listStyles(styles.listStyles));
    }
}

// Written ahead of the item it belongs to, or after the last item for the end checkpoint. The name
// line is written even when the name is empty, because the header promises one line.
void Writer::writeCheckpoint(const Checkpoint& cp) {
    line("-2 1 0 0 0 " + tag(cp.tag) + ' ' + QByteArray::number(cp.raiseEvent ? 1 : 0) + ' ' +
         QByteArray::number(cp.persistent ? 1 : 0));
    line(special(cp.name));
}

// Builds the table as a component object: its own properties under the "T." prefix, then the cells
// as one sequence, then the per-row lists.
QByteArray Writer::tableStream(const TableItem& table) {
    ComponentObject root;
    root.className = "TRVTableSW";
    ComponentProperties& p = root.properties;
    const TableItem d;
    // The modelled fields first; other stored properties follow unless modelled.
    static const char* const modelled[] = {
        "BestWidth",      "Color",          "BorderWidth",     "BorderColor",     "BorderStyle",
        "BorderHSpacing", "BorderVSpacing", "CellBorderWidth", "CellBorderColor", "CellPadding",
        "CellHSpacing",   "CellVSpacing",   "HeadingRowCount"};
    appendInt(p, "T.BestWidth", table.bestWidth, 0);
    if (table.color != kWhite) {
        p.append("T.Color", colorValue(table.color));
    }
    appendInt(p, "T.BorderWidth", table.borderWidth, 0);
    appendColor(p, "T.BorderColor", table.borderColor, kBlack);
    appendIdent(p, "T.BorderStyle", table.borderStyle,
                {"rvtbRaised", "rvtbLowered", "rvtbColor", "rvtbRaisedColor", "rvtbLoweredColor"},
                0);
    appendInt(p, "T.BorderHSpacing", table.borderHSpacing, 2);
    appendInt(p, "T.BorderVSpacing", table.borderVSpacing, 2);
    appendInt(p, "T.CellBorderWidth", table.cellBorderWidth, 0);
    appendColor(p, "T.CellBorderColor", table.cellBorderColor, kBlack);
    appendInt(p, "T.CellPadding", table.cellPadding, 1);
    appendInt(p, "T.CellHSpacing", table.cellHSpacing, 2);
    appendInt(p, "T.CellVSpacing", table.cellVSpacing, 2);
    appendInt(p, "T.HeadingRowCount", table.headingRowCount, 0);
    for (const ControlProperty& prop : table.properties) {
        // Compares text, not pointers, since QByteArray's operator== takes a C string. Without
        // this filter a property such as CellPadding could be written twice, once from its field
        // and once from the stored list. A newly modelled field needs an entry in the array too.
        if (std::find(std::begin(modelled), std::end(modelled), prop.path.toLatin1()) ==
            std::end(modelled)) {
            p.append("T." + prop.path.toLatin1(), componentValueOf(prop.value));
        }
    }
    // Flat list in row order with three values per cell: column span, row span, cell object. It
    // has no row boundaries, so its shape comes from the counts placed in front of it.
    ComponentValue::List cells;
    for (const TableRow& row : table.rows) {
        for (const TableCell& cell : row.cells) {
            ComponentObject td;
            td.className = "TD";
            ComponentProperties& cp = td.properties;
            appendColor(cp, "C.Color", cell.color, kNoColor);
            appendColor(cp, "C.BorderColor", cell.borderColor, kNoColor);
            appendInt(cp, "C.BestWidth", cell.bestWidth, 0);
            appendInt(cp, "C.BestHeight", cell.bestHeight, 0);
            // 3 is the default alignment here and is omitted, unlike most ident properties, whose
            // default is the first name.
            appendIdent(cp, "C.VAlign", cell.vAlign,
                        {"rvcTop", "rvcMiddle", "rvcBottom", "rvcVDefault"}, 3);
            if (!cell.hint.isEmpty()) {
                cp.append("C.Hint", ComponentValue::fromString(cell.hint));
            }
            // A copy, because cells decide on style tables themselves: a cell with text styles
            // writes its tables even if the outer options turn them off, and one without them
            // leaves them out and resolves charsets through m_styles.
            RvfWriteOptions nested = m_options;
            nested.writeStyles = !cell.content.styles.textStyles.isEmpty();
            cp.append("C.Data", ComponentValue::fromBinary(
                                    sizePrefixed(writeRvfIn(cell.content, nested, m_styles))));
            cells.push_back(ComponentValue::fromInt(cell.colSpan));
            cells.push_back(ComponentValue::fromInt(cell.rowSpan));
            // Moves td, so cp, which refers into it, must not be used beyond this point.
            cells.push_back(ComponentValue::fromObject(std::move(td)));
        }
    }
    ComponentValue::List sequence;
    // A table with no rows is the single value 0. Otherwise the column count and the cell list
    // follow: two rows of two cells give 2, 2 and a list of 12 values.
    sequence.push_back(ComponentValue::fromInt(qint64(table.rows.size())));
    if (!table.rows.empty()) {
        sequence.push_back(ComponentValue::fromInt(table.columnCount));
        sequence.push_back(ComponentValue::fromList(std::move(cells)));
    }
    p.append("C", ComponentValue::fromSequence(std::move(sequence)));
    bool anyVAlign = false, anyBreak = false;
    ComponentValue::List vAligns, breaks;
    for (const TableRow& row : table.rows) {
        // The lists are written for all rows or not at all, because a value belongs to its row by
        // position. Alignments 3, 1, 3 are written in full, while 3, 3, 3 writes nothing.
        anyVAlign |= row.vAlign != 3;
        anyBreak |= row.pageBreakBefore;
        vAligns.push_back(ComponentValue::fromInt(row.vAlign));
        breaks.push_back(ComponentValue::fromBool(row.pageBreakBefore));
    }
    if (anyVAlign) {
        p.append("RowVAlign", ComponentValue::fromList(std::move(vAligns)));
    }
    if (anyBreak) {
        p.append("RowPageBreakBefore", ComponentValue::fromList(std::move(breaks)));
    }
    return writeComponentStream(root);
}

// Writes one item as a record whose kind is the first header field: a negative code, or the text
// style number for text. Each branch gathers its extra lines first so that the header can count
// them.
void Writer::writeItem(const Item& item) {
    if (item.checkpoint()) {
        writeCheckpoint(*item.checkpoint());
    }
    const QByteArray t = tag(item.tag());
    if (const TextItem* text = std::get_if<TextItem>(&item.content)) {
        // The fixed count of 1 is the text itself. Format 3 marks UTF-16 given as hex, which
        // applies to text mode only; binary mode uses 0 and relies on option bit 8 from
        // placement().
        QByteArray header = QByteArray::number(text->textStyle) + " 1 " +
                            placement(item, text->unicode) + ' ' +
                            (text->unicode && !m_options.binary ? "3" : "0") + ' ' + t;
        // Text has no name=value lines, so the hint travels as an additional quoted field at the
        // end of the header.
        if (!item.hint().isEmpty()) {
            header += ' ' + quoted(item.hint());
        }
        line(header);
        if (text->unicode) {
            QByteArray utf16(reinterpret_cast<const char*>(text->text.utf16()),
                             text->text.size() * 2);
            if (m_options.binary) {
                m_out += utf16;
                // CRLF cannot end raw UTF-16, because the same bytes occur inside text: U+0A0D is
                // stored as 0D 0A. The two bytes here are the paragraph separator U+2029 in
                // little-endian order, and no length is written.
                m_out += QByteArray("\x29\x20", 2);
            } else {
                line(utf16.toHex().toUpper());
            }
        } else {
            // Single-byte text depends on the charset of its style. When there is no style sheet
            // or the style is not found, charset 1, the Windows default charset, is used.
            const TextStyle* style = m_styles ? findTextStyle(*m_styles, text->textStyle) : nullptr;
            QByteArray bytes = encode(text->text, codePageOfCharset(style ? style->charset : 1));
            // Done on the encoded bytes so that the text stays on its one data line. Each
            // replacement is one byte for one byte, so the length does not change.
            bytes.replace('\r', '?').replace('\n', '?').replace('\0', '?');
            line(bytes);
        }
        return;
    }
    if (const BreakItem* br = std::get_if<BreakItem>(&item.content)) {
        const QList<QByteArray> ex = extras(item, 0, 0, {});
        line("-1 " + QByteArray::number(ex.size()) + ' ' + placement(item) + " 0 " + t + ' ' +
             QByteArray::number(storedFromColor(br->color)) + ' ' + QByteArray::number(br->style) +
             ' ' + QByteArray::number(br->width));
        for (const QByteArray& e : ex) {
            line(e);
        }
        return;
    }
    if (const PictureItem* pic = item.find<PictureItem>()) {
        const QList<QByteArray> ex = extras(item, pic->width, pic->height, pic->alt);
        const bool stored = !pic->data.isEmpty();
        // With data there are three fixed lines, for name, class and payload; without data just
        // the name. A stored picture with a width and an alt text therefore counts 3 + 2 = 5.
        const qsizetype count = (stored ? 3 : 1) + ex.size();
        // The code is -10 for a hot picture and -3 otherwise. Format 1 marks a picture without
        // data, in which case neither a class line nor a payload follows.
        line(QByteArray(pic->hot ? "-10 " : "-3 ") + QByteArray::number(count) + ' ' +
             placement(item) + ' ' + QByteArray::number(stored ? payloadFormat() : 1) + ' ' + t +
             ' ' + QByteArray::number(int(pic->vAlign)));
        line(special(item.name()));
        if (stored) {
            line(pic->className.toLatin1());
        }
        for (const QByteArray& e : ex) {
            line(e);
        }
        if (stored) {
            payload(pic->data);
        }
        return;
    }
    if (const ImageListItem* image = std::get_if<ImageListItem>(&item.content)) {
        const QList<QByteArray> ex = extras(item, 0, 0, {});
        QByteArray header = QByteArray(image->hotspot ? "-4 " : "-6 ") +
                            QByteArray::number(1 + ex.size()) + ' ' + placement(item) + " 0 " + t +
                            ' ' + QByteArray::number(image->imageListTag) + ' ' +
                            QByteArray::number(image->imageIndex);
        // The hot image index exists in the -4 form only, so the two codes have headers of
        // different length.
        if (image->hotspot) {
            header += ' ' + QByteArray::number(image->hotImageIndex);
        }
        line(header);
        line(special(item.name()));
        for (const QByteArray& e : ex) {
            line(e);
        }
        return;
    }
    if (const ControlItem* control = item.find<ControlItem>()) {
        const QList<QByteArray> ex = extras(item, control->width, control->height, {});
        // The fixed three are the name, the class and the stream; the extra lines sit between
        // class and stream, since the payload has to come last.
        line("-5 " + QByteArray::number(3 + ex.size()) + ' ' + placement(item) + ' ' +
             QByteArray::number(payloadFormat()) + ' ' + t + ' ' +
             QByteArray::number(int(control->vAlign)));
        line(special(item.name()));
        line(control->className.toLatin1());
        for (const QByteArray& e : ex) {
            line(e);
        }
        // A stored stream wins and is written unchanged, so edits to the control's properties or
        // nested documents take effect only while stream is empty.
        payload(control->stream.isEmpty() ? writeControlStream(*control, m_options)
                                          : control->stream);
        return;
    }
    if (const TableItem* table = item.find<TableItem>()) {
        const QList<QByteArray> ex = extras(item, 0, 0, {});
        // The fixed three are the name, the "1" line and the component stream, with the extra
        // lines after the name.
        line("-60 " + QByteArray::number(3 + ex.size()) + ' ' + placement(item) + ' ' +
             QByteArray::number(payloadFormat()) + ' ' + t + ' ');
        line(special(item.name()));
        for (const QByteArray& e : ex) {
            line(e);
        }
        line("1");
        payload(tableStream(*table));
        return;
    }
    if (const ListMarkerItem* marker = std::get_if<ListMarkerItem>(&item.content)) {
        const QList<QByteArray> ex = extras(item, 0, 0, {});
        // A list marker writes no name line, so the count is that of the extra lines alone.
        line("-11 " + QByteArray::number(ex.size()) + ' ' + placement(item) + " 0 " + t + ' ' +
             QByteArray::number(marker->listStyle) + ' ' + QByteArray::number(marker->level) + ' ' +
             QByteArray::number(marker->startFrom) + ' ' +
             QByteArray::number(marker->reset ? 1 : 0));
        for (const QByteArray& e : ex) {
            line(e);
        }
        return;
    }
    if (const TabItem* tab = std::get_if<TabItem>(&item.content)) {
        line("-12 0 " + placement(item) + " 0 " + t + ' ' + QByteArray::number(tab->textStyle));
        return;
    }
    if (const LabelItem* label = item.find<LabelItem>()) {
        const QList<QByteArray> ex = extras(item, 0, 0, {});
        // Six fixed lines come first: text, text style, minimum width, alignment, the protection
        // word and the item name. They carry no names, so a reader can tell them apart only by
        // their order.
        line("-200 " + QByteArray::number(6 + ex.size()) + ' ' + placement(item) + " 0 " + t +
             " 0");
        line(special(label->text));
        line(QByteArray::number(label->textStyle));
        line(QByteArray::number(label->minWidth));
        line(QByteArray::number(label->alignment));
        line("no-protect");
        line(special(item.name()));
        for (const QByteArray& e : ex) {
            line(e);
        }
        return;
    }
}

QByteArray Writer::write(const Document& doc) {
    // A document without content gives no bytes, not even the version line. An end checkpoint
    // alone is enough to produce a full stream.
    if (doc.items.empty() && !doc.endCheckpoint) {
        return {};
    }
    // Must be set before the items, which use it for charsets. A document with no text styles of
    // its own borrows the enclosing sheet, which is null at the top level.
    m_styles = doc.styles.textStyles.isEmpty() ? m_enclosing : &doc.styles;
    // The added 1 announces UTF-8 for the strings that pass through special(). Text item content
    // does not follow it and keeps its own code page or UTF-16.
    line(m_options.utf8Strings ? "-8 1 3 1" : "-8 1 3");
    if (doc.lengthsInTwips) {
        line("-9 1 0 0 0 0 9");
        line("1");
    }
    const Background& bg = doc.background;
    // A picture needs two data lines, class and payload. Without one the record has no data lines
    // and is written only if the colour or the mode differs from the default.
    if (!bg.picture.isEmpty()) {
        line("-7 2 0 0 " + QByteArray::number(payloadFormat()) + " 0 " +
             QByteArray::number(int(bg.mode)) + ' ' +
             QByteArray::number(storedFromColor(bg.color)));
        line(bg.pictureClass.isEmpty() ? QByteArray("TBitmap") : bg.pictureClass.toLatin1());
        payload(bg.picture);
    } else if (bg.color != kNoColor || bg.mode != BackgroundMode::None) {
        line("-7 0 -1 0 0 0 " + QByteArray::number(int(bg.mode)) + ' ' +
             QByteArray::number(storedFromColor(bg.color)));
    }
    if (m_options.writeStyles) {
        writeStyles(doc.styles);
    }
    if (!doc.properties.isEmpty()) {
        // One data line per property string, so the list size is the count. special() keeps a
        // string with line breaks on a single line.
        line("-9 " + QByteArray::number(doc.properties.size()) + " 0 0 0 0 5");
        for (const QString& p : doc.properties) {
            line(special(p));
        }
    }
    if (doc.layout.present) {
        const Layout& l = doc.layout;
        QByteArray bytes;
        auto i32 = [&](qint32 v) {
            char b[4];
            qToLittleEndian(v, b);
            bytes.append(b, 4);
        };
        i32(0);
        // Equals the number of bytes after it: six 4-byte lengths and one mode byte, 6 * 4 + 1. A
        // field added below would have to raise it. With the two leading integers the block is 33
        // bytes, or 66 hex digits in text mode.
        i32(25);
        for (int v : {l.leftMargin, l.rightMargin, l.topMargin, l.bottomMargin, l.minTextWidth,
                      l.maxTextWidth}) {
            i32(v);
        }
        bytes.append(char(l.biDiMode));
        line("-9 2 0 0 " + QByteArray::number(payloadFormat()) + " 0 3");
        // The header counts two data lines, so this empty first one has to stay; the style records
        // have their name line in this place.
        line("");
        payload(bytes);
    }
    for (const Item& item : doc.items) {
        writeItem(item);
    }
    if (doc.endCheckpoint) {
        writeCheckpoint(*doc.endCheckpoint);
    }
    return m_out;
}

} // namespace

// Top-level call with no enclosing sheet: if the document has no text styles, its single-byte text
// is encoded with the default charset.
QByteArray writeRvf(const Document& document, const RvfWriteOptions& options) {
    return writeRvfIn(document, options, nullptr);
}

// Builds the component stream from the modelled properties, in their stored order. writeItem calls
// it for controls that have no stream of their own.
QByteArray writeControlStream(const ControlItem& control, const RvfWriteOptions& options) {
    ComponentObject root;
    root.className = control.className.toLatin1();
    root.name = control.objectName.toLatin1();
    // Finds the nested document for a property, or null if there is none or its holder is empty.
    // The pointer refers into control and is valid as long as control is.
    auto nestedFor = [&](const QString& name) -> const Document* {
        for (const NestedDocument& n : control.documents) {
            if (n.property == name && !n.document.empty()) {
                return &n.document.front();
            }
        }
        return nullptr;
    };
    QStringList written;
    for (const ControlProperty& p : control.properties) {
        // A nested document takes the place of the property's plain value but keeps its position.
        // It is written through writeRvf, so unlike a table cell it does not inherit the styles of
        // the document around it.
        if (const Document* doc = nestedFor(p.path)) {
            root.properties.append(p.path.toLatin1(), ComponentValue::fromBinary(
                                                          sizePrefixed(writeRvf(*doc, options))));
        } else {
            root.properties.append(p.path.toLatin1(), componentValueOf(p.value));
        }
        written << p.path;
    }
    // Documents whose property was not in the list are appended at the end; the check against
    // written keeps those handled above from appearing twice.
    for (const NestedDocument& n : control.documents) {
        if (!written.contains(n.property) && !n.document.empty()) {
            root.properties.append(
                n.property.toLatin1(),
                ComponentValue::fromBinary(sizePrefixed(writeRvf(n.document.front(), options))));
        }
    }
    return writeComponentStream(root);
}

} // namespace sv
