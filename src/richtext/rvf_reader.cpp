/*
 * Reads a stream of records, each a header line of space-separated fields followed by its data,
 * into a Document. readRvf() starts a Parser, whose run() loop splits each header with Fields and
 * passes it to readRecord(), which builds items and appends them through addItem(). Version and
 * style records change how later records are read, so their order matters. Table cells and some
 * controls hold whole documents, which readNested() gives to a new Parser one level deeper. At the
 * end missing style sheets are filled in and clampStyleNumbers() resets numbers that no sheet
 * covers.
 */
#include "richtext/rvf_reader.h"

#include "publication/ansi_text.h"
#include "publication/byte_reader.h"
#include "publication/limits.h"
#include "richtext/component_stream.h"
#include "richtext/embedded_controls.h"
#include "richtext/hex_digit.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace sv {

namespace {

// Record kinds (the first header field when negative).
constexpr qint64 kBreak = -1;
constexpr qint64 kCheckpoint = -2;
constexpr qint64 kPicture = -3;
constexpr qint64 kHotspot = -4;
constexpr qint64 kControl = -5;
constexpr qint64 kBullet = -6;
constexpr qint64 kBackground = -7;
constexpr qint64 kVersion = -8;
constexpr qint64 kDocProperty = -9;
constexpr qint64 kHotPicture = -10;
constexpr qint64 kListMarker = -11;
constexpr qint64 kTab = -12;
constexpr qint64 kTable = -60;
constexpr qint64 kLabel = -200;
// A text record with this style number uses its paragraph's default text style.
constexpr qint64 kParagraphDefaultTextStyle = 2147483647;

// Item option bits.
constexpr int kOptPageBreakBefore = 2;
constexpr int kOptLineBreak = 4;
// Marks the text as UTF-16, stored raw or, with kSaveUnicodeHex, as hex digits.
constexpr int kOptUnicode = 8;

// Save formats: how the data lines of a record are stored.
constexpr int kSaveNotStored = 1;
// The last of the counted data lines is then no line at all but a 32-bit length and that many raw
// bytes.
constexpr int kSaveBlob = 2;
constexpr int kSaveUnicodeHex = 3;

// Table properties that TableItem models; the others are kept by name.
const QList<QByteArray> kModelledTableProperties = {
    "BestWidth",      "Color",          "BorderWidth",     "BorderColor",     "BorderStyle",
    "BorderHSpacing", "BorderVSpacing", "CellBorderWidth", "CellBorderColor", "CellPadding",
    "CellHSpacing",   "CellVSpacing",   "HeadingRowCount"};

// Largest table grid we lay cells into; the row and column counts come from the input.
constexpr qint64 kMaxTableGrid = qint64(1) << 22;

// The fields that the record kinds have in common. `tail` points into the input, so a Header must
// not outlive it. For a version record only `styleNo` and `tail` are filled in.
struct Header {
    // Zero or more is the text style of a text record; a negative number is one of the record
    // kinds above.
    qint64 styleNo = 0;
    qint64 lineCount = 0;
    // A negative number means that the item continues the line of the item before it.
    qint64 paraNo = 0;
    int options = 0;
    int saveFormat = 0;
    QString tag;
    QByteArrayView tail; // the kind-specific fields after the tag
};

// Space-separated fields of a header line.
class Fields {
public:
    // Fields are read from left to right with no way back, so callers must ask for them in stored
    // order. A field missing at the end is no error here: token() gives an empty view and
    // numberOr() its fallback, which lets shorter headers parse.
    explicit Fields(QByteArrayView line) : m_line(line) {}

    bool atEnd() {
        skipSpaces();
        return m_pos >= m_line.size();
    }
    bool peekQuote() {
        skipSpaces();
        return m_pos < m_line.size() && m_line[m_pos] == '"';
    }
    QByteArrayView token() {
        skipSpaces();
        const qsizetype start = m_pos;
        while (m_pos < m_line.size() && m_line[m_pos] != ' ') {
            ++m_pos;
        }
        return m_line.sliced(start, m_pos - start);
    }
    // Takes an optional minus and digits up to a magnitude of 4294967295, enough for unsigned
    // 32-bit values. "-3" gives -3, while "+3", "3a" and a lone "-" give nothing. The token is
    // used up even when it is no number, so the next call reads the next field.
    std::optional<qint64> number() {
        const QByteArrayView t = token();
        if (t.isEmpty() || t.size() > 20) {
            return std::nullopt;
        }
        qint64 value = 0;
        qsizetype i = 0;
        const bool negative = t[0] == '-';
        if (negative) {
            i = 1;
        }
        if (i >= t.size()) {
            return std::nullopt;
        }
        for (; i < t.size(); ++i) {
            const char c = t[i];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
            // Testing after each digit keeps the value far below the 64-bit limit, so the
            // multiplication cannot overflow.
            if (value > 0xFFFFFFFFll) {
                return std::nullopt;
            }
        }
        return negative ? -value : value;
    }
    qint64 numberOr(qint64 fallback) { return number().value_or(fallback); }
    // A quoted string; a doubled quote stands for one. An unterminated one takes the rest.
    QByteArray quoted() {
        skipSpaces();
        QByteArray out;
        // Without an opening quote the result is empty and, apart from spaces, nothing is
        // consumed.
        if (m_pos >= m_line.size() || m_line[m_pos] != '"') {
            return out;
        }
        ++m_pos;
        while (m_pos < m_line.size()) {
            const char c = m_line[m_pos++];
            if (c == '"') {
                // "a""b" gives a"b: the first quote of the pair is kept, the second is stepped
                // over and the string goes on.
                if (m_pos < m_line.size() && m_line[m_pos] == '"') {
                    out.append('"');
                    ++m_pos;
                    continue;
                }
                break;
            }
            out.append(c);
        }
        return out;
    }
    // Does not move the position; it is meant as the last call on a line.
    QByteArrayView rest() {
        skipSpaces();
        return m_line.sliced(m_pos);
    }

private:
    void skipSpaces() {
        while (m_pos < m_line.size() && m_line[m_pos] == ' ') {
            ++m_pos;
        }
    }

    QByteArrayView m_line;
    qsizetype m_pos = 0;
};

// One bad digit or an odd count rejects the whole string, so "4a6" and "4g" both fail. An empty
// string is valid and gives an empty array, which callers must tell apart from no value.
std::optional<QByteArray> decodeHex(QByteArrayView hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    QByteArray out(hex.size() / 2, Qt::Uninitialized);
    char* dst = out.data();
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigitValue(hex[i]);
        const int lo = hexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        *dst++ = char((hi << 4) | lo);
    }
    return out;
}

// A deep copy when the bytes only point into the input.
QByteArray owned(QByteArray bytes) {
    // Without this copy a picture or control stream kept in the document would point at memory
    // that belongs to the caller of readRvf().
    bytes.detach();
    return bytes;
}

QVariant variantOf(const ComponentValue& value);

// Turns properties into a map by name; of two with the same name the later one wins. This overload
// and the one for single values call each other, so nested components become nested maps and
// lists.
QVariantMap variantOf(const ComponentProperties& properties) {
    QVariantMap map;
    for (const ComponentProperty& p : properties) {
        map.insert(QString::fromLatin1(p.name), variantOf(p.value));
    }
    return map;
}

QVariant variantOf(const ComponentValue& value) {
    using T = ComponentValueType;
    switch (value.type()) {
    case T::Null:
    case T::Nil:
        return {};
    case T::False:
    case T::True:
        return value.toBool().value_or(false);
    case T::Ident:
        return QString::fromLatin1(value.toIdent().value_or(QByteArray()));
    case T::Binary:
        return value.toBinary().value_or(QByteArray());
    case T::Set: {
        QStringList members;
        for (const QByteArray& m : *value.asSet()) {
            members << QString::fromLatin1(m);
        }
        return members;
    }
    case T::List:
    case T::Sequence: {
        QVariantList list;
        for (const ComponentValue& v : *value.asList()) {
            list << variantOf(v);
        }
        return list;
    }
    case T::Collection: {
        QVariantList list;
        for (const ComponentCollectionItem& item : *value.asCollection()) {
            list << variantOf(item.properties);
        }
        return list;
    }
    case T::Object: {
        const ComponentObject* object = value.asObject();
        QVariantMap map = variantOf(object->properties);
        // Added after the properties, so the class name replaces a property that happens to be
        // called "$class".
        map.insert(QStringLiteral("$class"), QString::fromLatin1(object->className));
        return map;
    }
    // Integers, floats and strings are left to the predicates below instead of being listed by
    // stored type. A type that none of them claims gives an invalid variant.
    default:
        break;
    }
    if (value.isInteger()) {
        return qlonglong(value.toInt().value_or(0));
    }
    if (value.isFloat()) {
        return value.toDouble().value_or(0.0);
    }
    if (value.isString()) {
        return value.toString().value_or(QString());
    }
    return {};
}

bool hasMember(const QList<QByteArray>& set, const char* member) {
    return set.contains(QByteArray(member));
}

// Returns the position of the name in the list, which callers store as a number or cast to an
// enum. The order of each list is therefore part of the meaning: "rvaCenter" is third in its list
// and gives 2. An unknown or missing name gives the fallback.
int identIndex(const QByteArray& ident, std::initializer_list<const char*> names, int fallback) {
    int i = 0;
    for (const char* name : names) {
        if (ident == name) {
            return i;
        }
        ++i;
    }
    return fallback;
}

// The default is given in stored form and goes through the same conversion as a value that was
// read, so both come out alike.
quint32 colorProperty(const ComponentProperties& p, const char* name, quint32 storedDefault) {
    return colorFromStored(qint32(p.colorValue(name, storedDefault)));
}

// A number that does not fit an int gives the fallback instead of a cut-down value; a plain cast
// would turn 4294967296 into 0.
int intProperty(const ComponentProperties& p, const char* name, int fallback) {
    const qint64 v = p.intValue(name, fallback);
    return v < INT_MIN || v > INT_MAX ? fallback : int(v);
}

// A property absent from the stream takes the fallback written here, for example size 10. Changing
// a fallback thus changes how each document that omits the property comes out.
TextStyle textStyleFrom(const ComponentProperties& p) {
    TextStyle s;
    s.styleName = p.stringValue("StyleName", s.styleName);
    s.fontName = p.stringValue("FontName", s.fontName);
    s.size = intProperty(p, "Size", 10);
    s.color = colorProperty(p, "Color", kColorWindowText);
    s.backColor = colorProperty(p, "BackColor", kColorNone);
    const QList<QByteArray> style = p.setValue("Style");
    s.bold = hasMember(style, "fsBold");
    s.italic = hasMember(style, "fsItalic");
    s.underline = hasMember(style, "fsUnderline");
    s.strikeOut = hasMember(style, "fsStrikeOut");
    s.jump = p.boolValue("Jump", false);
    s.unicode = p.boolValue("Unicode", false);
    s.hidden = hasMember(p.setValue("Options"), "rvteoHidden");
    s.charset = p.charsetValue("Charset", 1);
    s.vShift = intProperty(p, "VShift", 0);
    s.subSuperScript = identIndex(p.identValue("SubSuperScriptType"),
                                  {"rvsssNormal", "rvsssSubscript", "rvsssSuperScript"}, 0);
    return s;
}

// Parts such as the border arrive as flat properties with dotted names, not as nested objects, so
// each is looked up by its full path.
ParagraphStyle paragraphStyleFrom(const ComponentProperties& p) {
    ParagraphStyle s;
    s.styleName = p.stringValue("StyleName", s.styleName);
    // The list has to follow the order of the Alignment enum, since the index is cast to it
    // directly.
    s.alignment = Alignment(identIndex(p.identValue("Alignment"),
                                       {"rvaLeft", "rvaRight", "rvaCenter", "rvaJustify"}, 0));
    s.firstIndent = intProperty(p, "FirstIndent", 0);
    s.leftIndent = intProperty(p, "LeftIndent", 0);
    s.rightIndent = intProperty(p, "RightIndent", 0);
    s.spaceBefore = intProperty(p, "SpaceBefore", 0);
    s.spaceAfter = intProperty(p, "SpaceAfter", 0);
    s.lineSpacing = intProperty(p, "LineSpacing", 100);
    s.lineSpacingType = identIndex(
        p.identValue("LineSpacingType"),
        {"rvlsPercent", "rvlsSpaceBetween", "rvlsLineHeightAtLeast", "rvlsLineHeightExact"}, 0);
    ParagraphBorder& b = s.border;
    b.style = identIndex(
        p.identValue("Border.Style"),
        {"rvbNone", "rvbSingle", "rvbDouble", "rvbTriple", "rvbThickInside", "rvbThickOutside"}, 0);
    b.width = intProperty(p, "Border.Width", 1);
    b.internalWidth = intProperty(p, "Border.InternalWidth", 1);
    b.color = colorProperty(p, "Border.Color", kColorWindowText);
    // A side counts as visible unless the stream turns it off.
    b.visibleLeft = p.boolValue("Border.VisibleBorders.Left", true);
    b.visibleTop = p.boolValue("Border.VisibleBorders.Top", true);
    b.visibleRight = p.boolValue("Border.VisibleBorders.Right", true);
    b.visibleBottom = p.boolValue("Border.VisibleBorders.Bottom", true);
    b.offsetLeft = intProperty(p, "Border.BorderOffsets.Left", 0);
    b.offsetTop = intProperty(p, "Border.BorderOffsets.Top", 0);
    b.offsetRight = intProperty(p, "Border.BorderOffsets.Right", 0);
    b.offsetBottom = intProperty(p, "Border.BorderOffsets.Bottom", 0);
    s.backgroundColor = colorProperty(p, "Background.Color", kColorNone);
    s.backgroundOffsetLeft = intProperty(p, "Background.BorderOffsets.Left", 0);
    s.backgroundOffsetTop = intProperty(p, "Background.BorderOffsets.Top", 0);
    s.backgroundOffsetRight = intProperty(p, "Background.BorderOffsets.Right", 0);
    s.backgroundOffsetBottom = intProperty(p, "Background.BorderOffsets.Bottom", 0);
    s.noWrap = hasMember(p.setValue("Options"), "rvpaoNoWrap");
    s.outlineLevel = intProperty(p, "OutlineLevel", 0);
    // -1 means that the paragraph names no text style of its own; readText() then uses style 0.
    s.defaultTextStyle = intProperty(p, "DefStyleNo", -1);
    if (const ComponentCollection* tabs = p.collectionValue("Tabs")) {
        for (const ComponentCollectionItem& item : *tabs) {
            TabStop tab;
            tab.position = intProperty(item.properties, "Position", 0);
            tab.align = identIndex(item.properties.identValue("Align"),
                                   {"rvtaLeft", "rvtaRight", "rvtaCenter"}, 0);
            tab.leader = item.properties.stringValue("Leader");
            s.tabs << tab;
        }
    }
    return s;
}

// List-level format strings stored as hex: two digits per ANSI byte, or four digits per
// UTF-16 code unit (most significant first).
std::optional<QString> formatStringFromHex(const QString& hex, bool wide) {
    // With `wide` set "00410042" gives "AB"; without it the same text is written "4142" and goes
    // through the ANSI code page. Bad digits or a wrong length give no value, and the caller
    // decides what stands in.
    const QByteArray ascii = hex.toLatin1();
    if (!wide) {
        std::optional<QByteArray> bytes = decodeHex(ascii);
        if (!bytes) {
            return std::nullopt;
        }
        return fromAnsi(*bytes);
    }
    if (ascii.size() % 4 != 0) {
        return std::nullopt;
    }
    QString out;
    for (qsizetype i = 0; i < ascii.size(); i += 4) {
        int unit = 0;
        for (qsizetype j = 0; j < 4; ++j) {
            const int digit = hexDigitValue(ascii[i + j]);
            if (digit < 0) {
                return std::nullopt;
            }
            unit = unit * 16 + digit;
        }
        // Units are appended one at a time, so a surrogate pair stored as eight digits ends up as
        // two neighbouring QChars that form one character.
        out.append(QChar(char16_t(unit)));
    }
    return out;
}

// Builds one level of a list style. Where a property is tested with contains() first, the default
// that ListLevel itself brings stays in place if the stream lacks it.
ListLevel listLevelFrom(const ComponentProperties& p) {
    ListLevel l;
    l.type = ListType(identIndex(p.identValue("ListType"),
                                 {"rvlstBullet", "rvlstPicture", "rvlstImageList", "rvlstDecimal",
                                  "rvlstLowerAlpha", "rvlstUpperAlpha", "rvlstLowerRoman",
                                  "rvlstUpperRoman", "rvlstImageListCounter", "rvlstUnicodeBullet"},
                                 0));
    l.startFrom = intProperty(p, "StartFrom", 1);
    l.imageIndex = intProperty(p, "ImageIndex", 0);
    l.leftIndent = intProperty(p, "LeftIndent", 0);
    l.firstIndent = intProperty(p, "FirstIndent", 10);
    l.markerIndent = intProperty(p, "MarkerIndent", 0);
    l.markerAlignment =
        identIndex(p.identValue("MarkerAlignment"), {"rvmaLeft", "rvmaRight", "rvmaCenter"}, 0);
    l.picture = p.binaryValue("Picture.Data");
    l.fontName = p.stringValue("Font.Name", l.fontName);
    // The height wins when both are present; with neither, the size that ListLevel starts with
    // stays.
    if (p.contains("Font.Height")) {
        // A height of -13 gives 13 * 72 / 96 = 9.75, which is rounded to 10 points.
        const qint64 height = p.intValue("Font.Height", 0);
        // Heights are stored as negative pixel heights at 96 pixels per inch.
        l.fontSize = int(qRound(qAbs(double(height)) * 72 / 96));
    } else if (p.contains("Font.Size")) {
        l.fontSize = intProperty(p, "Font.Size", 8);
    }
    l.fontColor = colorProperty(p, "Font.Color", kColorWindowText);
    const QList<QByteArray> fontStyle = p.setValue("Font.Style");
    l.fontBold = hasMember(fontStyle, "fsBold");
    l.fontItalic = hasMember(fontStyle, "fsItalic");
    l.fontUnderline = hasMember(fontStyle, "fsUnderline");
    l.fontStrikeOut = hasMember(fontStyle, "fsStrikeOut");
    // An options property that is present but empty turns both flags off, while a missing one
    // leaves their defaults alone. Reading the set without this test would mix up the two cases.
    if (p.contains("Options")) {
        const QList<QByteArray> options = p.setValue("Options");
        l.continuous = hasMember(options, "rvloContinuous");
        l.levelReset = hasMember(options, "rvloLevelReset");
    }
    l.imageListTag = intProperty(p, "ILTag", 0);
    // This type takes its text from a property of its own and is blank if that is absent or bad.
    // Other types prefer the wide string to the ANSI one; if the wide one is present but bad, the
    // default stays and the ANSI one is not tried.
    if (l.type == ListType::UnicodeBullet) {
        l.formatString.clear();
        if (p.contains("FormatStringWCode")) {
            l.formatString =
                formatStringFromHex(p.stringValue("FormatStringWCode"), true).value_or(QString());
        }
    } else if (p.contains("FormatStringCodeW")) {
        l.formatString =
            formatStringFromHex(p.stringValue("FormatStringCodeW"), true).value_or(l.formatString);
    } else if (p.contains("FormatStringCode")) {
        l.formatString =
            formatStringFromHex(p.stringValue("FormatStringCode"), false).value_or(l.formatString);
    }
    return l;
}

// Reads one document and is spent after one run(), which moves the result out. The options and the
// warning list belong to the caller and are shared by the parsers of nested documents, so they
// must outlive them all.
class Parser {
public:
    Parser(QByteArrayView bytes, const RvfReadOptions& options, int depth,
           const StyleSheet* enclosing, QStringList* warnings)
        : m_bytes(bytes), m_options(options), m_depth(depth), m_enclosing(enclosing),
          m_warnings(warnings) {}

    // Sets *complete to false if reading had to stop early; the document then holds what was read
    // up to there.
    Document run(bool* complete);

private:
    // ---- lines ----
    std::optional<QByteArrayView> readLine(bool* endedCrLf = nullptr);
    std::optional<QString> readUtf16Line();
    std::optional<QByteArray> readBlob();

    // ---- records ----
    bool parseHeader(QByteArrayView line, Header& h);
    void readRecord(const Header& h, bool headerEndedCrLf);
    void readText(const Header& h);
    void readPictureLike(const Header& h, const std::vector<QByteArrayView>& lines,
                         std::optional<QByteArray> payload);
    void readTable(const Header& h, const std::vector<QByteArrayView>& lines,
                   std::optional<QByteArray> payload);
    void readDocProperty(const Header& h, const std::vector<QByteArrayView>& lines,
                         const std::optional<QByteArray>& payload);
    void readStyles(qint64 id, const QByteArray& payload);
    void readLayout(const QByteArray& payload);
    void readExtras(const std::vector<QByteArrayView>& lines, size_t from, size_t to, Item& item,
                    int* width, int* height, QString* alt);

    // ---- items ----
    void addItem(Item item, qint64 paraNo, int options, bool fullWidth);
    int textStyleCount() const;
    int paragraphStyleCount() const;
    const TextStyle* textStyleAt(int index) const;
    const ParagraphStyle* paragraphStyleAt(int index) const;
    int mapTextStyle(qint64 index);
    QString decodeSpecial(QByteArrayView bytes) const;
    QString decodeAnsiText(QByteArrayView bytes, int textStyle) const;
    Document readNested(QByteArrayView bytes, const StyleSheet* enclosing);
    void warn(const QString& text);
    void stop(const QString& text);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    const RvfReadOptions& m_options;
    int m_depth;
    // The sheet in force around a table cell, consulted while this document has no styles of its
    // own. It is null for the outermost document and for documents inside controls.
    const StyleSheet* m_enclosing;
    QStringList* m_warnings;

    Document m_doc;
    // Set by a checkpoint record, then taken by the next item added or, if none follows, by the
    // end of the document.
    std::optional<Checkpoint> m_pendingCheckpoint;
    // Until a version record arrives the input is read as version 1.0, whose headers have no
    // options field and no quoted tags.
    int m_version = 1;
    int m_subVersion = 0;
    bool m_utf8 = false;
    bool m_stopped = false;
    // These two limit each complaint to one for a document, as a missing style is usually used by
    // many items.
    bool m_warnedTextStyle = false;
    bool m_warnedParaStyle = false;
};

void Parser::warn(const QString& text) {
    // The list is shared with nested parsers, so the cap holds for the whole tree of documents
    // together and badly damaged input cannot make the log grow without end.
    if (m_warnings->size() < 100) {
        m_warnings->append(text);
    }
}

// For damage after which the start of the next record is unknown. Callers still have to return by
// themselves; run() then sees the flag and ends its loop, keeping the items read so far.
void Parser::stop(const QString& text) {
    warn(text);
    m_stopped = true;
}

// Takes one line, ended by NUL, CR, LF or CR LF, and leaves the position after the terminator. The
// last line needs no terminator. An empty line gives an empty view, so no value means only that
// the input is used up.
std::optional<QByteArrayView> Parser::readLine(bool* endedCrLf) {
    if (m_pos >= m_bytes.size()) {
        return std::nullopt;
    }
    const char* data = m_bytes.data();
    const qsizetype size = m_bytes.size();
    qsizetype end = m_pos;
    while (end < size) {
        const char c = data[end];
        if (c == '\r' || c == '\n' || c == '\0') {
            break;
        }
        ++end;
    }
    const QByteArrayView line(data + m_pos, end - m_pos);
    m_pos = end;
    bool crlf = false;
    if (m_pos < size && data[m_pos] == '\0') {
        ++m_pos;
    } else {
        if (m_pos < size && data[m_pos] == '\r') {
            ++m_pos;
            if (m_pos < size && data[m_pos] == '\n') {
                ++m_pos;
                crlf = true;
            }
        } else if (m_pos < size && data[m_pos] == '\n') {
            ++m_pos;
        }
    }
    if (endedCrLf) {
        *endedCrLf = crlf;
    }
    return line;
}

// A raw UTF-16 line ends with U+2029, the bytes 29 20 in little-endian order. CR and LF cannot end
// it, since their byte values also occur as halves of other characters. For 41 00 29 20 the result
// is "A" and the position moves by four. Without a terminator nothing is consumed.
std::optional<QString> Parser::readUtf16Line() {
    const char* data = m_bytes.data();
    // Steps by whole units from the start of the line, so that 29 and 20 from two neighbouring
    // characters are not taken for the terminator.
    for (qsizetype i = m_pos; i + 1 < m_bytes.size(); i += 2) {
        if (data[i] == '\x29' && data[i + 1] == '\x20') {
            QString line = fromUtf16Le(m_bytes.sliced(m_pos, i - m_pos));
            m_pos = i + 2;
            return line;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> Parser::readBlob() {
    ByteReader in(m_bytes.sliced(m_pos));
    const qint32 length = in.readI32Le();
    // The length is compared with what is left before any view is made from it, so a blob cannot
    // reach past the input. On failure the position stays where it was.
    if (!in.ok() || length < 0 || length > in.remaining()) {
        return std::nullopt;
    }
    // Not copied: most blocks are parsed and dropped. What the document keeps goes
    // through owned().
    QByteArray blob = QByteArray::fromRawData(m_bytes.data() + m_pos + 4, length);
    // Skips the length field and the data: a length of 5 moves the position by 9. A line break
    // after the data is left for run(), which passes over blank lines.
    m_pos += 4 + length;
    return blob;
}

// The order is style, line count, paragraph, options, save format, tag, then the fields of the
// kind. In version 1.3 "0 1 -1 8 3 0" means text style 0, one data line, continuing the line,
// Unicode, stored as hex, no tag. Only an unreadable style or line count fails, because the extent
// of the record depends on them; other bad numbers become 0.
bool Parser::parseHeader(QByteArrayView line, Header& h) {
    Fields f(line);
    if (f.peekQuote()) {
        // Styles saved by name: map by the text style's name, falling back to 0.
        const QString name = decodeSpecial(f.quoted());
        h.styleNo = 0;
        // Only the sheet of this document is searched, so its style record has to come first. Of
        // two styles with the same name the first is used.
        for (int i = 0; i < m_doc.styles.textStyles.size(); ++i) {
            if (m_doc.styles.textStyles[i].styleName == name) {
                h.styleNo = i;
                break;
            }
        }
    } else {
        const std::optional<qint64> styleNo = f.number();
        if (!styleNo) {
            return false;
        }
        h.styleNo = *styleNo;
    }
    // A version record has no line count, paragraph or tag; what follows its kind goes to run() as
    // it stands.
    if (h.styleNo == kVersion) {
        h.tail = f.rest();
        return true;
    }
    const std::optional<qint64> lineCount = f.number();
    if (!lineCount || *lineCount < 0) {
        return false;
    }
    h.lineCount = *lineCount;
    if (f.peekQuote()) {
        const QString name = decodeSpecial(f.quoted());
        h.paraNo = 0;
        for (int i = 0; i < m_doc.styles.paragraphStyles.size(); ++i) {
            if (m_doc.styles.paragraphStyles[i].styleName == name) {
                h.paraNo = i;
                break;
            }
        }
    } else {
        h.paraNo = f.numberOr(0);
    }
    // Older headers lack this field. Reading it from them would take the save format for the
    // options and shift each later field by one.
    const bool hasOptions = m_version > 1 || (m_version == 1 && m_subVersion >= 2);
    h.options = hasOptions ? int(f.numberOr(0)) & 0x3F : 0;
    h.saveFormat = int(f.numberOr(0));
    const bool quotedTags = m_version > 1 || (m_version == 1 && m_subVersion >= 3);
    // Quoting lets a tag hold spaces; an unquoted one ends at the first space.
    if (quotedTags && f.peekQuote()) {
        h.tag = decodeSpecial(f.quoted());
    } else {
        const QByteArrayView token = f.token();
        // A bare 0 stands for no tag, so a tag whose text is "0" can be told apart only in quoted
        // form.
        h.tag = token == "0" ? QString() : decodeSpecial(token);
    }
    h.tail = f.rest();
    return true;
}

// Decodes names, tags, hints and other short values that belong to no text style. UTF-8 applies if
// the version record asked for it; otherwise bytes beyond ASCII use the default code page of the
// options, or the ANSI one if none is set.
QString Parser::decodeSpecial(QByteArrayView bytes) const {
    QString text;
    if (m_utf8) {
        text = QString::fromUtf8(bytes);
    } else if (isAscii(bytes)) {
        text = QString::fromLatin1(bytes);
    } else {
        text = m_options.defaultCodePage > 0 ? fromCodePage(bytes, m_options.defaultCodePage)
                                             : fromAnsi(bytes);
    }
    // Such values sit on a single line, so CR and LF inside them are stored as the characters 1
    // and 2 and are put back here.
    if (text.contains(QChar(1)) || text.contains(QChar(2))) {
        text.replace(QChar(1), QChar('\r'));
        text.replace(QChar(2), QChar('\n'));
    }
    return text;
}

// Decodes body text, where the code page comes from the charset of the text style first, then from
// the options, then from fromAnsi(). The caller must pass a style number that mapTextStyle() has
// already checked, or the charset of the wrong style could apply.
QString Parser::decodeAnsiText(QByteArrayView bytes, int textStyle) const {
    if (isAscii(bytes)) {
        return QString::fromLatin1(bytes);
    }
    const TextStyle* style = textStyleAt(textStyle);
    int codePage = codePageOfCharset(style ? style->charset : 1);
    if (codePage == 0) {
        codePage = m_options.defaultCodePage;
    }
    return codePage > 0 ? fromCodePage(bytes, codePage) : fromAnsi(bytes);
}

// Looks at the document's own sheet, then at the one around it, then assumes the default. The
// default sheet itself is put in only when reading is over, hence the fixed number.
int Parser::textStyleCount() const {
    if (!m_doc.styles.textStyles.isEmpty()) {
        return int(m_doc.styles.textStyles.size());
    }
    if (m_enclosing && !m_enclosing->textStyles.isEmpty()) {
        return int(m_enclosing->textStyles.size());
    }
    return 6; // the default style sheet's
}

int Parser::paragraphStyleCount() const {
    if (!m_doc.styles.paragraphStyles.isEmpty()) {
        return int(m_doc.styles.paragraphStyles.size());
    }
    if (m_enclosing && !m_enclosing->paragraphStyles.isEmpty()) {
        return int(m_enclosing->paragraphStyles.size());
    }
    // Used while neither sheet has paragraph styles; as with the text styles, the default ones are
    // filled in only after the run.
    return 4;
}

// Follows the same order of sheets as textStyleCount() but knows nothing of the default sheet. A
// number that the count allows can therefore still give null, and callers have to handle that.
const TextStyle* Parser::textStyleAt(int index) const {
    const QList<TextStyle>* styles = &m_doc.styles.textStyles;
    if (styles->isEmpty() && m_enclosing) {
        styles = &m_enclosing->textStyles;
    }
    if (index < 0 || index >= styles->size()) {
        return nullptr;
    }
    return &styles->at(index);
}

const ParagraphStyle* Parser::paragraphStyleAt(int index) const {
    const QList<ParagraphStyle>* styles = &m_doc.styles.paragraphStyles;
    if (styles->isEmpty() && m_enclosing) {
        styles = &m_enclosing->paragraphStyles;
    }
    if (index < 0 || index >= styles->size()) {
        return nullptr;
    }
    return &styles->at(index);
}

// The number is tested while it still has 64 bits, so the cast at the end loses nothing. Anything
// outside the sheet in force becomes style 0.
int Parser::mapTextStyle(qint64 index) {
    if (index < 0 || index >= textStyleCount()) {
        if (!m_warnedTextStyle) {
            warn(QStringLiteral("text style %1 does not exist; style 0 used").arg(index));
            m_warnedTextStyle = true;
        }
        return 0;
    }
    return int(index);
}

// The one place where items enter the document; it settles how each is joined to the item before
// it. `fullWidth` is for breaks and tables, which take a line of their own and so can neither
// continue a line nor be continued.
void Parser::addItem(Item item, qint64 paraNo, int options, bool fullWidth) {
    // Points into the item list and is valid only until push_back() below, which may move the
    // items.
    const Item* previous = m_doc.items.empty() ? nullptr : &m_doc.items.back();
    const bool previousFullWidth =
        previous && (previous->kind() == ItemKind::Break || previous->kind() == ItemKind::Table);
    // After text in paragraph style 2, a text with -1 continues the line and takes over style 2.
    // After a table it starts a paragraph in style 0 instead. A table or break with -1 starts a
    // paragraph but keeps the style of the item before it. The option bits have no effect in this
    // branch.
    if (paraNo < 0) {
        // Continues the line, unless there is no line to continue.
        if (!previous || previousFullWidth || fullWidth) {
            item.flow = ItemFlow::StartsParagraph;
            item.paragraphStyle = previous && fullWidth ? previous->paragraphStyle : 0;
        } else {
            item.flow = ItemFlow::ContinuesLine;
            item.paragraphStyle = previous->paragraphStyle;
        }
    } else {
        int para = int(paraNo);
        // Compares the 64-bit number, since the int copy may already be cut down.
        if (paraNo >= paragraphStyleCount()) {
            if (!m_warnedParaStyle) {
                warn(QStringLiteral("paragraph style %1 does not exist; style 0 used").arg(paraNo));
                m_warnedParaStyle = true;
            }
            para = 0;
        }
        item.paragraphStyle = para;
        // A line break needs text above it to break from, so at the start of the document or next
        // to a break or table the item starts a paragraph. Options 6, which is 2 + 4, ask for a
        // line break and a page break before the item at once.
        item.flow = (options & kOptLineBreak) && previous && !previousFullWidth && !fullWidth
                        ? ItemFlow::LineBreak
                        : ItemFlow::StartsParagraph;
        item.pageBreakBefore = (options & kOptPageBreakBefore) != 0;
    }
    if (m_pendingCheckpoint) {
        item.setCheckpoint(std::move(m_pendingCheckpoint));
        // Moving from an optional leaves it engaged, so without this reset the next item would get
        // an emptied checkpoint too.
        m_pendingCheckpoint.reset();
    }
    m_doc.items.push_back(std::move(item));
}

// Alternates between reading a header and letting readRecord() consume the data of that record.
// This works only if each record takes exactly its own lines; one line too many or too few and the
// next header is read from the middle of the data.
Document Parser::run(bool* complete) {
    while (!m_stopped && m_pos < m_bytes.size()) {
        bool crlf = false;
        const std::optional<QByteArrayView> line = readLine(&crlf);
        if (!line) {
            break;
        }
        // Blank lines between records carry nothing; one is left, for example, when a line break
        // follows a blob.
        if (line->trimmed().isEmpty()) {
            continue;
        }
        Header h;
        // Without a line count there is no telling where the next record starts, so reading ends
        // here instead of guessing.
        if (!parseHeader(*line, h)) {
            stop(QStringLiteral("unreadable record header at byte %1").arg(m_pos));
            break;
        }
        // Handled here because it changes how parseHeader() reads the next header. "-8 1 3 1" sets
        // version 1.3 and UTF-8 for names and tags.
        if (h.styleNo == kVersion) {
            Fields f(h.tail);
            m_version = int(f.numberOr(1));
            m_subVersion = int(f.numberOr(0));
            m_utf8 = f.numberOr(0) >= 1;
            continue;
        }
        readRecord(h, crlf);
    }
    // No item came after this checkpoint, so it marks the end of the document.
    if (m_pendingCheckpoint) {
        m_doc.endCheckpoint = std::move(m_pendingCheckpoint);
    }
    *complete = !m_stopped;
    // m_doc is a member and would be copied by a plain return; after the move the parser must not
    // be used again.
    return std::move(m_doc);
}

// Collects the data of a record before looking at its kind, so the position is at the next header
// even when the record is skipped. Text records branch off first, as raw UTF-16 lines cannot be
// split by readLine().
void Parser::readRecord(const Header& h, bool headerEndedCrLf) {
    const bool isText = h.styleNo >= 0;
    if (isText) {
        readText(h);
        return;
    }
    Q_UNUSED(headerEndedCrLf);
    // Every other kind: text lines, the last one possibly a hex payload or a blob.
    std::vector<QByteArrayView> lines;
    std::optional<QByteArray> blob;
    // The blob counts as one line: with a count of 3 there are two text lines and then the blob.
    const qint64 textLines =
        h.saveFormat == kSaveBlob && h.lineCount > 0 ? h.lineCount - 1 : h.lineCount;
    for (qint64 i = 0; i < textLines; ++i) {
        const std::optional<QByteArrayView> line = readLine();
        if (!line) {
            stop(QStringLiteral("document ends inside a record of kind %1").arg(h.styleNo));
            return;
        }
        lines.push_back(*line);
    }
    if (h.saveFormat == kSaveBlob && h.lineCount > 0) {
        blob = readBlob();
        if (!blob) {
            stop(QStringLiteral("data block longer than the document (kind %1)").arg(h.styleNo));
            return;
        }
    }
    // The payload of hex-mode records is their last line.
    auto payload = [&]() -> std::optional<QByteArray> {
        // Runs only for kinds that have a payload, because decoding an ordinary text line as hex
        // would raise a false warning.
        if (h.saveFormat == kSaveBlob) {
            return blob;
        }
        if (h.saveFormat == kSaveNotStored || lines.empty()) {
            return std::nullopt;
        }
        // Bad hex costs only this item, since its lines are already consumed and the next header
        // can be found. The hex line stays in `lines`, so a caller that goes on to read extras
        // from them has to remove it first.
        std::optional<QByteArray> bytes = decodeHex(lines.back());
        if (!bytes) {
            warn(
                QStringLiteral("bad hex data in a record of kind %1; item skipped").arg(h.styleNo));
        }
        return bytes;
    };
    switch (h.styleNo) {
    case kCheckpoint: {
        Checkpoint cp;
        cp.name = lines.empty() ? QString() : decodeSpecial(lines[0]);
        cp.tag = h.tag;
        Fields f(h.tail);
        cp.raiseEvent = f.numberOr(0) != 0;
        cp.persistent = f.numberOr(0) != 0;
        if (m_pendingCheckpoint) {
            warn(QStringLiteral("two checkpoints before one item; the first is dropped"));
        }
        m_pendingCheckpoint = std::move(cp);
        return;
    }
    case kBreak: {
        Item item(BreakItem{});
        BreakItem& br = std::get<BreakItem>(item.content);
        Fields f(h.tail);
        // Fields missing from the header leave no stored colour, style 0 and a width of 1.
        br.color = colorFromStored(qint32(f.numberOr(kColorNone)));
        br.style = int(f.numberOr(0));
        br.width = int(f.numberOr(1));
        item.setTag(h.tag);
        readExtras(lines, 0, lines.size(), item, nullptr, nullptr, nullptr);
        addItem(std::move(item), h.paraNo, h.options, true);
        return;
    }
    case kPicture:
    case kHotPicture:
    case kControl: {
        std::optional<QByteArray> data;
        if (h.saveFormat != kSaveNotStored) {
            data = payload();
            // Leaving without an item also leaves a pending checkpoint in place, and the next item
            // that is added takes it.
            if (!data) {
                return;
            }
            // Takes the hex payload off the end, or it would be searched for extras together with
            // the text lines.
            if (h.saveFormat != kSaveBlob) {
                lines.pop_back();
            }
        }
        readPictureLike(h, lines, std::move(data));
        return;
    }
    case kHotspot:
    case kBullet: {
        Item item(ImageListItem{});
        ImageListItem& image = std::get<ImageListItem>(item.content);
        image.hotspot = h.styleNo == kHotspot;
        Fields f(h.tail);
        image.imageListTag = int(f.numberOr(0));
        image.imageIndex = int(f.numberOr(0));
        // A record without a third number uses its normal image for the hot state too.
        image.hotImageIndex = int(f.numberOr(image.imageIndex));
        // A negative size turns this check off and keeps the indexes as stored. With a list of 4
        // images, index 4 becomes 0.
        if (m_options.imageListSize >= 0) {
            if (image.imageIndex >= m_options.imageListSize) {
                image.imageIndex = 0;
            }
            if (image.hotImageIndex >= m_options.imageListSize) {
                image.hotImageIndex = 0;
            }
        }
        item.setTag(h.tag);
        item.setName(lines.empty() ? QString() : decodeSpecial(lines[0]));
        readExtras(lines, 1, lines.size(), item, nullptr, nullptr, nullptr);
        addItem(std::move(item), h.paraNo, h.options, false);
        return;
    }
    case kBackground: {
        Fields f(h.tail);
        const qint64 mode = f.numberOr(0);
        // Tested before the cast, so that the enum only gets values it can hold.
        m_doc.background.mode =
            mode >= 0 && mode <= 8 ? BackgroundMode(mode) : BackgroundMode::None;
        m_doc.background.color = colorFromStored(qint32(f.numberOr(kColorNone)));
        // It takes two lines at least, one for the class and one for the picture. Mode and colour
        // above are kept even when the picture is missing or bad.
        if (h.lineCount >= 2 && h.saveFormat != kSaveNotStored) {
            if (std::optional<QByteArray> data = payload()) {
                m_doc.background.pictureClass =
                    decodeSpecial(lines.empty() ? QByteArrayView() : lines[0]);
                m_doc.background.picture = owned(*data);
            }
        }
        return;
    }
    case kDocProperty: {
        // Styles and layout carry a payload line; the other properties are text lines.
        const qint64 id = Fields(h.tail).numberOr(0);
        // These ids hold a component stream or a binary layout. For others payload() must not be
        // called, as their last line is plain text and would be reported as bad hex.
        const bool hasPayload = id == 1 || id == 2 || id == 3 || id == 4;
        readDocProperty(h, lines, hasPayload && h.lineCount >= 2 ? payload() : std::nullopt);
        return;
    }
    case kListMarker: {
        Item item(ListMarkerItem{});
        ListMarkerItem& marker = std::get<ListMarkerItem>(item.content);
        Fields f(h.tail);
        const qint64 list = f.numberOr(-1);
        const qint64 lists = m_doc.styles.listStyles.size();
        // Looks at the list styles read so far, so their record has to come before the markers.
        // With two list styles, number 5 becomes 0; with none it becomes -1, which means no list,
        // as does a negative number.
        marker.listStyle = list >= 0 && list < lists ? int(list) : (list >= 0 && lists ? 0 : -1);
        marker.level = int(qBound(qint64(0), f.numberOr(0), qint64(255)));
        marker.startFrom = int(f.numberOr(1));
        marker.reset = f.numberOr(0) != 0;
        item.setTag(h.tag);
        readExtras(lines, 0, lines.size(), item, nullptr, nullptr, nullptr);
        addItem(std::move(item), h.paraNo, h.options, false);
        return;
    }
    case kTab: {
        Item item(TabItem{});
        Fields f(h.tail);
        std::get<TabItem>(item.content).textStyle = mapTextStyle(f.numberOr(0));
        item.setTag(h.tag);
        addItem(std::move(item), h.paraNo, h.options, false);
        return;
    }
    case kTable: {
        std::optional<QByteArray> data = payload();
        if (!data) {
            return;
        }
        if (h.saveFormat != kSaveBlob) {
            lines.pop_back();
        }
        readTable(h, lines, std::move(data));
        return;
    }
    case kLabel: {
        if (lines.size() < 6) {
            warn(QStringLiteral("label record too short; item skipped"));
            return;
        }
        Item item(LabelItem{});
        LabelItem& label = *item.edit<LabelItem>();
        label.text = decodeSpecial(lines[0]);
        label.textStyle = mapTextStyle(Fields(lines[1]).numberOr(0));
        label.minWidth = int(Fields(lines[2]).numberOr(0));
        label.alignment = int(Fields(lines[3]).numberOr(0));
        item.setName(decodeSpecial(lines[5]));
        item.setTag(h.tag);
        readExtras(lines, 6, lines.size(), item, nullptr, nullptr, nullptr);
        addItem(std::move(item), h.paraNo, h.options, false);
        return;
    }
    default:
        // The lines of the unknown record are already consumed, so a warning is enough and reading
        // goes on.
        warn(QStringLiteral("record kind %1 skipped").arg(h.styleNo));
        return;
    }
}

// Makes one item for each data line, all with the same paragraph number. Three lines with number 0
// become three paragraphs, while with -1 they follow each other on one line.
void Parser::readText(const Header& h) {
    const bool unicode = (h.options & kOptUnicode) != 0;
    // Raw UTF-16 needs its own line reader; hex text is plain ASCII and ends like any other line.
    const bool utf16Lines = unicode && h.saveFormat != kSaveUnicodeHex;
    qint64 styleNo = h.styleNo;
    if (styleNo == kParagraphDefaultTextStyle) {
        const Item* previous = m_doc.items.empty() ? nullptr : &m_doc.items.back();
        // An item that continues a line has no paragraph number of its own, so the paragraph of
        // the previous item decides.
        const qint64 para = h.paraNo >= 0 ? h.paraNo : (previous ? previous->paragraphStyle : 0);
        const ParagraphStyle* ps = paragraphStyleAt(int(qMin<qint64>(para, INT_MAX)));
        // If that paragraph style names text style 3, the text gets 3; with -1 or no such
        // paragraph style it gets 0.
        styleNo = ps && ps->defaultTextStyle >= 0 ? ps->defaultTextStyle : 0;
    }
    const int textStyle = mapTextStyle(styleNo);
    Fields tail(h.tail);
    const QString hint = tail.peekQuote() ? decodeSpecial(tail.quoted()) : QString();

    auto add = [&](QString text) {
        // The style number stored here is the checked one that also picks the code page below, so
        // the text is decoded by the style it is shown in.
        Item item(TextItem{std::move(text), textStyle, unicode});
        item.setTag(h.tag);
        item.setHint(hint);
        addItem(std::move(item), h.paraNo, h.options, false);
    };
    // A record without data lines still gives one empty item, or an empty paragraph would vanish.
    if (h.lineCount == 0) {
        add(QString());
        return;
    }
    for (qint64 i = 0; i < h.lineCount; ++i) {
        if (utf16Lines) {
            std::optional<QString> line = readUtf16Line();
            if (!line) {
                stop(QStringLiteral("document ends inside a Unicode text line"));
                return;
            }
            add(std::move(*line));
            continue;
        }
        const std::optional<QByteArrayView> line = readLine();
        if (!line) {
            stop(QStringLiteral("document ends inside a text record"));
            return;
        }
        if (unicode) {
            std::optional<QByteArray> bytes = decodeHex(*line);
            // The end of this line is known, so only this item is lost. A raw UTF-16 line without
            // its terminator ends the reading, because nothing shows where it stops.
            if (!bytes) {
                warn(QStringLiteral("bad hex text; item skipped"));
                continue;
            }
            add(fromUtf16Le(*bytes));
        } else {
            add(decodeAnsiText(*line, textStyle));
        }
    }
}

// Reads "name=value" lines with indexes from `from` up to but not including `to`. A null width,
// height or alt means that the item has no such field, and the pair is then kept as a named extra:
// "width=120" sets the width of a picture but stays an extra on a break.
void Parser::readExtras(const std::vector<QByteArrayView>& lines, size_t from, size_t to,
                        Item& item, int* width, int* height, QString* alt) {
    for (size_t i = from; i < to && i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        // Splits at the first sign, so "alt=a=b" gives the value "a=b". Lines with no sign or no
        // name before it are passed over.
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) {
            continue;
        }
        const QByteArrayView name = line.first(eq);
        const QByteArrayView value = line.sliced(eq + 1);
        if (width && name == "width") {
            *width = int(Fields(value).numberOr(0));
        } else if (height && name == "height") {
            *height = int(Fields(value).numberOr(0));
        } else if (alt && name == "alt") {
            *alt = decodeSpecial(value);
        } else if (name == "hint") {
            item.setHint(decodeSpecial(value));
        } else {
            item.addExtra({QString::fromLatin1(name), decodeSpecial(value)});
        }
    }
}

// Reads a document held in a table cell or a control. For a cell `enclosing` is the sheet around
// it; null means that the document stands alone and is completed from the default sheet.
Document Parser::readNested(QByteArrayView bytes, const StyleSheet* enclosing) {
    // Tested before the inner parser exists, so the input cannot drive the recursion deeper than
    // the limit. The empty document returned here gets an empty paragraph in readTable() if it was
    // for a cell.
    if (m_depth + 1 >= limits::kMaxNestingDepth) {
        warn(QStringLiteral("documents nested too deeply; inner document dropped"));
        return {};
    }
    Parser nested(bytes, m_options, m_depth + 1, enclosing, m_warnings);
    // Not passed on: damage inside a nested document shows in the shared warnings but does not
    // mark the outer one as incomplete. The outer parser knows the size of the inner bytes and can
    // go on after them.
    bool complete = true;
    Document doc = nested.run(&complete);
    // A cell with neither text nor paragraph styles keeps its empty lists, which stand for the
    // enclosing sheet; clampStyleNumbers() reads them that way too.
    if (enclosing && !(doc.styles.textStyles.isEmpty() && doc.styles.paragraphStyles.isEmpty())) {
        // A cell with a sheet of its own: whatever it lacks comes from around it, so that
        // every sheet below is whole.
        if (doc.styles.textStyles.isEmpty()) {
            doc.styles.textStyles = enclosing->textStyles;
        }
        if (doc.styles.paragraphStyles.isEmpty()) {
            doc.styles.paragraphStyles = enclosing->paragraphStyles;
        }
        if (doc.styles.listStyles.isEmpty()) {
            doc.styles.listStyles = enclosing->listStyles;
        }
    }
    if (!enclosing) {
        if (doc.styles.textStyles.isEmpty()) {
            doc.styles.textStyles = defaultStyleSheet().textStyles;
        }
        if (doc.styles.paragraphStyles.isEmpty()) {
            doc.styles.paragraphStyles = defaultStyleSheet().paragraphStyles;
        }
    }
    return doc;
}

// Handles pictures, hot pictures and controls, whose records share their layout. An empty
// `payload` means that the data was not stored; a picture is then kept without data, while a
// control is skipped.
void Parser::readPictureLike(const Header& h, const std::vector<QByteArrayView>& lines,
                             std::optional<QByteArray> payload) {
    const bool stored = payload.has_value();
    // Line 0 is the item name, line 1 the class (absent when the data is not stored).
    const size_t fixedLines = stored ? 2 : 1;
    if (lines.size() < fixedLines) {
        warn(QStringLiteral("record of kind %1 too short; item skipped").arg(h.styleNo));
        return;
    }
    const QString className = stored ? QString::fromLatin1(lines[1]) : QString();
    Item item;
    item.setTag(h.tag);
    item.setName(decodeSpecial(lines[0]));
    Fields tail(h.tail);
    const qint64 valign = tail.numberOr(0);
    const VerticalAlign vAlign =
        valign >= 0 && valign <= 6 ? VerticalAlign(valign) : VerticalAlign::Baseline;

    if (h.styleNo == kControl) {
        const QStringList& known =
            m_options.controlClasses.isEmpty() ? knownControlClasses() : m_options.controlClasses;
        // A list given in the options replaces the built-in one instead of adding to it.
        if (!stored || !known.contains(className)) {
            warn(QStringLiteral("control of class \"%1\" skipped").arg(className));
            return;
        }
        ComponentRead<ComponentObject> read = readComponentStream(*payload);
        if (!read) {
            warn(QStringLiteral("control of class \"%1\" unreadable: %2")
                     .arg(className, read.error().detail));
            return;
        }
        for (const QString& w : read->warnings) {
            warn(QStringLiteral("control \"%1\": %2").arg(className, w));
        }
        const ComponentObject* object = &read->value;
        ControlItem control;
        control.className = className;
        control.objectName = QString::fromLatin1(object->name);
        control.vAlign = vAlign;
        for (const ComponentProperty& p : object->properties) {
            const QString path = QString::fromLatin1(p.name);
            // These properties hold a whole document in binary form. It is read with no enclosing
            // sheet, because a control does not take part in the styles of the text around it.
            if (p.value.type() == ComponentValueType::Binary &&
                (p.name == kAnnotationDocumentProperty || p.name == kRichTextBoxDocumentProperty)) {
                const QByteArray stored = p.value.toBinary().value_or(QByteArray());
                NestedDocument nested;
                nested.property = path;
                nested.document.push_back(readNested(nestedDocumentBytes(stored), nullptr));
                control.documents.push_back(std::move(nested));
            }
            // Document properties are listed here as well, in raw form, so the list holds each
            // property in stored order.
            control.properties.append({path, variantOf(p.value)});
        }
        control.stream = owned(std::move(*payload));
        // Writes into `control`, so it has to run before `control` is moved into the item below.
        readExtras(lines, 2, lines.size(), item, &control.width, &control.height, nullptr);
        item.content = std::move(control);
        addItem(std::move(item), h.paraNo, h.options, false);
        return;
    }

    PictureItem picture;
    picture.hot = h.styleNo == kHotPicture;
    picture.className = className;
    picture.vAlign = vAlign;
    if (stored) {
        picture.format = sniffPictureFormat(*payload);
        const QStringList& known =
            m_options.pictureClasses.isEmpty() ? knownPictureClasses() : m_options.pictureClasses;
        // Either a known class or recognised bytes is enough: a picture of an unlisted class is
        // kept when sniffing finds its format.
        if (!known.contains(className) && picture.format == PictureFormat::Unknown) {
            warn(QStringLiteral("picture of class \"%1\" skipped").arg(className));
            return;
        }
        picture.data = owned(std::move(*payload));
    }
    readExtras(lines, fixedLines, lines.size(), item, &picture.width, &picture.height,
               &picture.alt);
    item.content = std::move(picture);
    addItem(std::move(item), h.paraNo, h.options, false);
}

// Builds a table from one component object that holds the table properties, a grid of cells and
// lists with values for each row. readRecord() calls this only with a payload present and with a
// hex line already taken off `lines`.
void Parser::readTable(const Header& h, const std::vector<QByteArrayView>& lines,
                       std::optional<QByteArray> payload) {
    // Lines: item name, extras, the table format version "1"; the payload came last.
    Item item;
    item.setTag(h.tag);
    item.setName(lines.empty() ? QString() : decodeSpecial(lines[0]));
    // With the lines name, "hint=x" and version, only index 1 is an extra: the first and the last
    // line are left out.
    if (lines.size() >= 2) {
        readExtras(lines, 1, lines.size() - 1, item, nullptr, nullptr, nullptr);
    }
    ComponentRead<ComponentObject> read = readComponentStream(*payload);
    if (!read) {
        warn(QStringLiteral("table unreadable: %1").arg(read.error().detail));
        return;
    }
    for (const QString& w : read->warnings) {
        warn(QStringLiteral("table: %1").arg(w));
    }
    const ComponentObject* object = &read->value;
    TableItem table;
    ComponentProperties tp; // the table's own properties, without their "T." prefix
    // This pointer and the two below lead into `read`, which has to stay alive until the rows are
    // finished.
    const ComponentValue* cells = nullptr;
    const ComponentValue::List* rowVAlign = nullptr;
    const ComponentValue::List* rowPageBreak = nullptr;
    for (const ComponentProperty& p : object->properties) {
        if (p.name.startsWith("T.")) {
            const QByteArray name = p.name.sliced(2);
            // A property without a field in TableItem is kept by name. Each goes into `tp` as
            // well, where the lookups below find it under its short name.
            if (!kModelledTableProperties.contains(name)) {
                table.properties.append({QString::fromLatin1(name), variantOf(p.value)});
            }
            tp.append(name, p.value);
        } else if (p.name == "C") {
            cells = &p.value;
        } else if (p.name == "RowVAlign") {
            rowVAlign = p.value.asList();
        } else if (p.name == "RowPageBreakBefore") {
            rowPageBreak = p.value.asList();
        }
    }
    table.bestWidth = intProperty(tp, "BestWidth", 0);
    table.color = colorProperty(tp, "Color", kColorWindow);
    table.borderWidth = intProperty(tp, "BorderWidth", 0);
    table.borderColor = colorProperty(tp, "BorderColor", kColorWindowText);
    table.borderStyle = identIndex(
        tp.identValue("BorderStyle"),
        {"rvtbRaised", "rvtbLowered", "rvtbColor", "rvtbRaisedColor", "rvtbLoweredColor"}, 0);
    table.borderHSpacing = intProperty(tp, "BorderHSpacing", 2);
    table.borderVSpacing = intProperty(tp, "BorderVSpacing", 2);
    table.cellBorderWidth = intProperty(tp, "CellBorderWidth", 0);
    table.cellBorderColor = colorProperty(tp, "CellBorderColor", kColorWindowText);
    table.cellPadding = intProperty(tp, "CellPadding", 1);
    table.cellHSpacing = intProperty(tp, "CellHSpacing", 2);
    table.cellVSpacing = intProperty(tp, "CellVSpacing", 2);
    table.headingRowCount = intProperty(tp, "HeadingRowCount", 0);

    // The sequence holds the row count, the column count and a flat list with three entries for
    // each cell: column span, row span and the cell object. Wrong types or missing parts give zero
    // counts or a null list, and the table stays without rows.
    const ComponentValue::List* seq = cells ? cells->asList() : nullptr;
    const qint64 rowCount = seq && !seq->empty() ? seq->at(0).toInt().value_or(0) : 0;
    const qint64 colCount = seq && seq->size() >= 2 ? seq->at(1).toInt().value_or(0) : 0;
    const ComponentValue::List* cellList = seq && seq->size() >= 3 ? seq->at(2).asList() : nullptr;
    // Each count is checked alone first: the product of two stored 64-bit counts overflows.
    const bool gridFits = rowCount > 0 && colCount > 0 && rowCount <= kMaxTableGrid &&
                          colCount <= kMaxTableGrid && rowCount * colCount <= kMaxTableGrid;
    if (gridFits && cellList) {
        const StyleSheet* enclosing =
            m_doc.styles.textStyles.isEmpty() ? m_enclosing : &m_doc.styles;
        // Declared outside the cell loop because `enclosing` may point to it for as long as cells
        // are read. The default sheet serves when neither this document nor the one around it has
        // text styles.
        StyleSheet fallback;
        if (!enclosing || enclosing->textStyles.isEmpty()) {
            fallback = defaultStyleSheet();
            enclosing = &fallback;
        }
        table.columnCount = int(colCount);
        table.rows.resize(size_t(rowCount));
        // Marks the grid squares already taken. Cells are stored row by row without a position, so
        // each goes to the next free square. In a grid of 3 columns, a first cell spanning two
        // rows takes squares 0 and 3; the next two cells get 1 and 2, and the fourth skips 3 and
        // lands on 4, which is row 1, column 1.
        std::vector<bool> covered(size_t(rowCount * colCount), false);
        qint64 position = 0;
        // Only full triples are read; one or two entries left over at the end are ignored.
        for (size_t i = 0; i + 2 < cellList->size(); i += 3) {
            while (position < rowCount * colCount && covered[size_t(position)]) {
                ++position;
            }
            if (position >= rowCount * colCount) {
                warn(QStringLiteral("table holds more cells than its grid; extra cells dropped"));
                break;
            }
            const qint64 row = position / colCount;
            const qint64 col = position % colCount;
            TableCell cell;
            // Spans are cut to the grid and are at least 1: in the last of three columns a span of
            // 5 becomes 1, as does 0. The loop that marks squares relies on this to stay inside
            // `covered`.
            cell.colSpan =
                int(qBound<qint64>(1, cellList->at(i).toInt().value_or(1), colCount - col));
            cell.rowSpan =
                int(qBound<qint64>(1, cellList->at(i + 1).toInt().value_or(1), rowCount - row));
            for (qint64 r = row; r < row + cell.rowSpan; ++r) {
                for (qint64 c = col; c < col + cell.colSpan; ++c) {
                    covered[size_t(r * colCount + c)] = true;
                }
            }
            if (const ComponentObject* td = cellList->at(i + 2).asObject()) {
                ComponentProperties cp;
                for (const ComponentProperty& p : td->properties) {
                    // Cell properties may carry a "C." prefix; taking it off lets the lookups
                    // below use one name for both forms.
                    cp.append(p.name.startsWith("C.") ? p.name.sliced(2) : p.name, p.value);
                }
                cell.color = colorProperty(cp, "Color", kColorNone);
                cell.borderColor = colorProperty(cp, "BorderColor", kColorNone);
                cell.bestWidth = intProperty(cp, "BestWidth", 0);
                cell.bestHeight = intProperty(cp, "BestHeight", 0);
                // 3 is the index of "rvcVDefault", so a cell without the property leaves the
                // alignment open.
                cell.vAlign = identIndex(cp.identValue("VAlign"),
                                         {"rvcTop", "rvcMiddle", "rvcBottom", "rvcVDefault"}, 3);
                cell.hint = cp.stringValue("Hint");
                if (cp.contains("Data")) {
                    const QByteArray data = cp.binaryValue("Data");
                    // Cell content: int32 size, then a nested document.
                    ByteReader in(data);
                    // A size larger than the data is cut to what is there. A negative or
                    // unreadable one gives no bytes, and the cell ends up with an empty paragraph.
                    const qint32 size = in.readI32Le();
                    const QByteArrayView inner =
                        in.ok() && size >= 0 ? in.readView(qMin<qint64>(size, in.remaining()))
                                             : QByteArrayView();
                    cell.content = readNested(inner, enclosing);
                }
            }
            if (cell.content.items.empty()) {
                // A cell always holds at least one (empty) paragraph.
                cell.content.items.push_back(Item(TextItem{}));
            }
            // Moves past the columns of this cell only; squares it takes in lower rows are skipped
            // through `covered` when they are reached.
            position += cell.colSpan;
            // The cell belongs to the row of its upper left square, so a row reached by spans from
            // above holds fewer cells than there are columns and may hold none.
            table.rows[size_t(row)].cells.push_back(std::move(cell));
        }
    } else if (rowCount > 0 && colCount > 0 && !gridFits) {
        // The table is still added, without rows, so the item and a checkpoint waiting for it keep
        // their place in the document.
        warn(QStringLiteral("table of %1 x %2 cells too large; left empty")
                 .arg(rowCount)
                 .arg(colCount));
    }
    // The two lists may be shorter or longer than the table: rows without an entry keep their
    // defaults and surplus entries are ignored. A vertical alignment that is no integer becomes 3,
    // and others are held within 0 to 3.
    for (size_t r = 0; r < table.rows.size(); ++r) {
        if (rowVAlign && r < rowVAlign->size()) {
            table.rows[r].vAlign =
                int(qBound(qint64(0), rowVAlign->at(r).toInt().value_or(3), qint64(3)));
        }
        if (rowPageBreak && r < rowPageBreak->size()) {
            table.rows[r].pageBreakBefore = rowPageBreak->at(r).toBool().value_or(false);
        }
    }
    item.content = std::move(table);
    addItem(std::move(item), h.paraNo, h.options, true);
}

// The id chooses the content: 1, 2 and 4 are text, paragraph and list styles, 3 is the layout, 5 a
// list of text lines and 9 tells whether lengths are in twips.
void Parser::readDocProperty(const Header& h, const std::vector<QByteArrayView>& lines,
                             const std::optional<QByteArray>& payload) {
    Fields f(h.tail);
    const qint64 id = f.numberOr(0);
    switch (id) {
    case 1:
    case 2:
    case 4:
        if (payload) {
            readStyles(id, *payload);
        }
        return;
    case 3:
        if (payload) {
            readLayout(*payload);
        }
        return;
    case 5:
        for (const QByteArrayView line : lines) {
            m_doc.properties << decodeSpecial(line);
        }
        return;
    case 9:
        m_doc.lengthsInTwips = !lines.empty() && Fields(lines[0]).numberOr(0) == 1;
        return;
    default:
        return; // list counters, page parameters, extra documents: nothing to show
    }
}

// A readable record replaces the whole list of its kind, so the last one wins. The old list is
// cleared only after the read succeeded; an unreadable record leaves the earlier styles in force.
void Parser::readStyles(qint64 id, const QByteArray& payload) {
    ComponentRead<ComponentCollection> read = readComponentCollection(payload);
    if (!read) {
        warn(QStringLiteral("styles unreadable: %1").arg(read.error().detail));
        return;
    }
    for (const QString& w : read->warnings) {
        warn(QStringLiteral("styles: %1").arg(w));
    }
    const ComponentCollection* items = &read->value;
    if (id == 1) {
        m_doc.styles.textStyles.clear();
        for (const ComponentCollectionItem& item : *items) {
            m_doc.styles.textStyles << textStyleFrom(item.properties);
        }
    } else if (id == 2) {
        m_doc.styles.paragraphStyles.clear();
        for (const ComponentCollectionItem& item : *items) {
            m_doc.styles.paragraphStyles << paragraphStyleFrom(item.properties);
        }
    } else {
        m_doc.styles.listStyles.clear();
        for (const ComponentCollectionItem& item : *items) {
            ListStyle list;
            list.styleName = item.properties.stringValue("StyleName", list.styleName);
            if (const ComponentCollection* levels = item.properties.collectionValue("Levels")) {
                for (const ComponentCollectionItem& level : *levels) {
                    list.levels << listLevelFrom(level.properties);
                }
            }
            m_doc.styles.listStyles << list;
        }
    }
}

// The payload holds a version, a size and then the fields in fixed order, so the reads below must
// not be rearranged. A version other than 0 is ignored without a warning.
void Parser::readLayout(const QByteArray& payload) {
    ByteReader in(payload);
    const qint32 version = in.readI32Le();
    in.readI32Le(); // size of the rest
    if (!in.ok() || version != 0) {
        return;
    }
    Layout& l = m_doc.layout;
    l.leftMargin = in.readI32Le();
    l.rightMargin = in.readI32Le();
    l.topMargin = in.readI32Le();
    l.bottomMargin = in.readI32Le();
    l.minTextWidth = in.readI32Le();
    l.maxTextWidth = in.readI32Le();
    l.biDiMode = in.readU8();
    // All reads are checked together here; if the payload was too short, the layout is reset as a
    // whole so that no half-read margins remain.
    l.present = in.ok();
    if (!l.present) {
        l = Layout{};
        warn(QStringLiteral("layout record too short; ignored"));
    }
}

// Style records may come after items that used the sheet in force then; once everything
// is read, style numbers that the final sheet lacks become 0 (list styles: none), at every
// depth. `enclosing` is the sheet of the document around a table cell.
void clampStyleNumbers(Document& doc, const StyleSheet* enclosing, int depth) {
    if (depth > limits::kMaxNestingDepth) {
        return;
    }
    // An empty list of text styles stands for the sheet around the document, as it does while
    // parsing; checking against the empty list would reset each text style in the cell to 0.
    const StyleSheet& sheet =
        doc.styles.textStyles.isEmpty() && enclosing ? *enclosing : doc.styles;
    const qsizetype texts = sheet.textStyles.size();
    const qsizetype paragraphs = sheet.paragraphStyles.size();
    const qsizetype lists = sheet.listStyles.size();
    auto clampText = [&](int& style) {
        if (style < 0 || style >= texts) {
            style = 0;
        }
    };
    for (Item& item : doc.items) {
        if (item.paragraphStyle < 0 || item.paragraphStyle >= paragraphs) {
            item.paragraphStyle = 0;
        }
        if (auto* text = std::get_if<TextItem>(&item.content)) {
            clampText(text->textStyle);
        } else if (auto* tab = std::get_if<TabItem>(&item.content)) {
            clampText(tab->textStyle);
        } else if (auto* label = item.edit<LabelItem>()) {
            clampText(label->textStyle);
        } else if (auto* marker = std::get_if<ListMarkerItem>(&item.content)) {
            // Negative numbers pass untouched, as they mean no list. With two list styles, number
            // 2 becomes 0.
            if (marker->listStyle >= lists) {
                marker->listStyle = lists > 0 ? 0 : -1;
            }
        } else if (auto* table = item.edit<TableItem>()) {
            for (TableRow& row : table->rows) {
                for (TableCell& cell : row.cells) {
                    // Passes on the sheet in force here, which may itself come from further out,
                    // so cells in nested tables are checked against the right one.
                    clampStyleNumbers(cell.content, &sheet, depth + 1);
                }
            }
        } else if (auto* control = item.edit<ControlItem>()) {
            for (NestedDocument& nested : control->documents) {
                for (Document& d : nested.document) {
                    // Documents in controls have their own sheets, completed in readNested(), so
                    // nothing is handed down to them.
                    clampStyleNumbers(d, nullptr, depth + 1);
                }
            }
        }
    }
}

} // namespace

// Serves when the options list no picture classes. The names are compared exactly, including case,
// with the class line of the record. The list is static, so the reference stays valid after the
// call.
const QStringList& knownPictureClasses() {
    static const QStringList classes = {
        "TBitmap",     "TMetafile",        "TIcon",       "TJPEGImage",    "TPngImage",
        "TPNGObject",  "TPNGGraphic",      "TGIFImage",   "TTargaGraphic", "TTIFFGraphic",
        "TEPSGraphic", "TPCXGraphic",      "TRLAGraphic", "TSGIGraphic",   "TPSDGraphic",
        "TPPMGraphic", "TAutodeskGraphic", "TPCDGraphic", "TPSPGraphic",   "TCUTGraphic",
    };
    return classes;
}

// Serves when the options list no control classes; a control of a class not found in the list in
// use is skipped with a warning.
const QStringList& knownControlClasses() {
    static const QStringList classes = {"TZorvRVAnnotate", "TZorvRVE",        "TZorvPaint",
                                        "TZorvFlashInner", "TCustomRangeBar", "TOleContainer"};
    return classes;
}

// Works in three steps whose order matters: parse, fill in missing sheets, then clamp. Clamping
// against a sheet that is still empty would set each style number to 0. Parsing itself reports no
// error; damage shows in `complete` and in the warnings, next to the part of the document that
// could be read.
RvfReadResult readRvf(QByteArrayView bytes, const RvfReadOptions& options) {
    RvfReadResult result;
    Parser parser(bytes, options, 0, nullptr, &result.warnings);
    result.document = parser.run(&result.complete);
    Document& doc = result.document;
    if (doc.styles.textStyles.isEmpty()) {
        doc.styles.textStyles = defaultStyleSheet().textStyles;
    }
    if (doc.styles.paragraphStyles.isEmpty()) {
        doc.styles.paragraphStyles = defaultStyleSheet().paragraphStyles;
    }
    clampStyleNumbers(doc, nullptr, 0);
    return result;
}

} // namespace sv
