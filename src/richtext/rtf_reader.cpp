/*
 * Reads RTF tokens one at a time and builds a document of styled items, tables, links, bookmarks
 * and pictures. A stack of group states holds the formatting and the destination in effect; each
 * token either changes the top state or delivers content to that destination. Text collects in a
 * pending run, which flushRun() turns into an item once its format, link, destination or table
 * level changes. Items go to the innermost open flow, the page or a table cell, and a table
 * becomes a single item of its parent flow when it closes. Code that adds anything other than run
 * text must therefore call flushRun() first and ensureLevel() next, or the order and nesting of
 * the content would be wrong.
 */
#include "richtext/rtf_reader.h"

#include "publication/ansi_text.h"
#include "publication/limits.h"
#include "richtext/hex_digit.h"
#include "richtext/rtf_keywords.h"
#include "richtext/rtf_picture.h"
#include "richtext/rtf_tokenizer.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sv {

namespace {

// ---- units and code pages ------------------------------------------------------------

constexpr int kTwipsPerPixel = 15; // 1440 twips per inch, 96 pixels per inch
// Font sizes are kept in half points, as \fs gives them, so this is 12 points.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxRunBytes = 1 << 16; // decode long runs in pieces; keeps buffers small

// Division drops the fraction towards zero: 720 twips give 48 pixels, -100 give -6. The clamp
// keeps later sums of several lengths within an int.
int toPixels(qint64 twips) {
    return int(std::clamp<qint64>(twips / kTwipsPerPixel, -1000000, 1000000));
}

int codePageOfCharset(int charset, int fallback) {
    const int codePage = sv::codePageOfCharset(charset);
    return codePage > 0 ? codePage : fallback; // 1 default, 2 symbol and anything unknown
}

// Symbol fonts (charset 2) have no code page. The Symbol font's letters are mapped to
// the characters they show, so they read and search as text; other symbol fonts
// (Wingdings and the like) go to U+F000 + byte, where Windows puts them.
constexpr int kSymbolCodePage = -2;
// Both symbol values are negative so that they cannot equal a real code page; decodeBytes() tests
// for them before it calls fromCodePage().
constexpr int kSymbolFontCodePage = -3;

// Adobe Symbol encoding, bytes 0x20 to 0xFF.
constexpr char16_t kSymbolFont[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B,
    0x002C, 0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7,
    0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B,
    0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0xF07F,
    0xF080, 0xF081, 0xF082, 0xF083, 0xF084, 0xF085, 0xF086, 0xF087, 0xF088, 0xF089, 0xF08A, 0xF08B,
    0xF08C, 0xF08D, 0xF08E, 0xF08F, 0xF090, 0xF091, 0xF092, 0xF093, 0xF094, 0xF095, 0xF096, 0xF097,
    0xF098, 0xF099, 0xF09A, 0xF09B, 0xF09C, 0xF09D, 0xF09E, 0xF09F, 0x20AC, 0x03D2, 0x2032, 0x2264,
    0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
    0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9,
    0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3,
    0x23A7, 0x23A8, 0x23A9, 0x23AA, 0xF0F0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0xF0FF};

// Gives exactly one UTF-16 unit per byte, so the output can be sized beforehand. Byte 0x61 is
// table index 0x41 and gives U+03B1 for the Symbol font, but U+F061 for other symbol fonts. Bytes
// below 0x20 are not in the table and take the U+F000 form in both cases.
QString decodeSymbol(QByteArrayView bytes, bool symbolFont) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (char c : bytes) {
        const quint8 b = quint8(c);
        *d++ = QChar(symbolFont && b >= 0x20 ? kSymbolFont[b - 0x20] : char16_t(0xF000 + b));
    }
    return out;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// ---- reader state --------------------------------------------------------------------

enum class Dest : quint8 {
    // Page or cell content; the one destination whose runs become items.
    Text,
    FontTable,
    ColorTable,
    Picture,
    // The instruction text of the innermost open field, parsed when its result starts or the field
    // ends.
    FieldInst,
    Bookmark,
    NoText, // control words count, text does not (the 8-bit half of \upr, a symbol's result)
};

// Compared as a whole to decide whether text continues the pending run, and used as part of the
// style cache key. A new field must also be set in textStyleIndex(), or two formats would get
// separate but identical styles.
struct CharFormat {
    int font = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    int color = 0; // colour table indexes; 0 is "automatic"
    int back = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    quint8 subSuper = 0; // 0 normal, 1 subscript, 2 superscript

    bool operator==(const CharFormat&) const = default;
};

// Lengths stay in twips here and turn into pixels in paragraphStyleIndex(), so values are rounded
// once.
struct ParaFormat {
    Alignment alignment = Alignment::Left;
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;
    bool lineMultiple = false;
    int tableLevel = 0; // 0 outside tables, 1 a table, 2 a table in a cell, ...

    bool operator==(const ParaFormat&) const = default;
};

// What a brace saves and restores. beginGroup() copies the whole struct and endGroup() drops the
// copy, so a change made inside a group ends with it. The owns flags are the exception: they are
// cleared in the copy, so the closing work runs for the group that started the thing and not for
// groups inside it.
struct GroupState {
    CharFormat chr;
    ParaFormat para;
    Dest dest = Dest::Text;
    int uc = 1;
    int link = -1;          // index of the hyperlink target the text belongs to
    int field = -1;         // the field whose instruction or result this group is in
    bool ownsField = false; // this group is the field's own group
    bool ownsPicture = false;
    bool ownsBookmark = false;
    bool ownsFontEntry = false;
    bool ownsNestedRowDef = false;
    int nestedRowDef = -1; // inside \nesttableprops: its row definition in m_nestedRowDefs
    Dest uprOuter = Dest::Text;
};

struct FontEntry {
    QString name;
    int charset = 1;
    int codePage = 0; // 0: from the charset
};

// One cell's definition. The right edge is a position in twips on the same scale as the row's left
// edge, not a width; shading is a colour table index, with -1 for none.
struct CellDef {
    int right = 0;
    bool hMergeFirst = false, hMerged = false, vMergeFirst = false, vMerged = false;
    int shading = -1;
    bool border = false;
};

struct RowDef {
    std::vector<CellDef> cells;
    CellDef pending; // properties given before the cell's \cellx
    // -1 means not given, so a row without \trgaph does not override the gap of an earlier row.
    int gap = -1;
    int left = 0;
    bool borderPending = false; // a \clbrdr? waits for its line style
};

// A row definition read inside \nesttableprops. It belongs to the nested row that the next
// \nestrow ends, whatever table level the paragraph in effect claims: writers give it
// after that row's cells, or before them while the paragraph is still the outer cell's.
struct NestedRowDef {
    RowDef def;
    // Set by \trowd and \cellx. Without it endRow() uses the definition kept for the table level
    // instead of this one.
    bool given = false;
};

// A sequence of paragraphs being filled: the page itself or one table cell.
struct Flow {
    Document doc;
    // Index of the open paragraph's first item. The paragraph format is known only at the
    // paragraph's end, and endParagraph() then goes back to this item to apply it.
    size_t paraStart = 0;
    bool paraOpen = false;
    // A break has been read but no item carries it yet; the next item does. At the end of a
    // paragraph, or before another break, an empty item has to be added for it.
    bool lineBreakPending = false;
};

struct RowBuild {
    std::vector<Flow> cells;
    RowDef def;
};

// Content moves through three stages: items fill the current flow, endCell() moves that flow to
// the finished cells, and endRow() moves those cells into a row together with a copy of the row
// definition.
struct TableBuild {
    std::vector<RowBuild> rows;
    std::vector<Flow> cells; // finished cells of the row being read
    Flow current;
    // Tells that something addressed this cell, so endRow() and closeTable() consider keeping it
    // although no cell mark came. They also require it to hold items.
    bool currentUsed = false;
};

struct FieldBuild {
    QString instruction;
};

struct PictureBuild {
    RtfKeyword type = RtfKeyword::Unknown;
    QByteArray data;
    // The first digit of a byte whose second digit has not been read, or -1. It is kept between
    // calls because text tokens may split a byte's two digits.
    int highNibble = -1;
    bool damaged = false;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    int bitsPixel = 1, widthBytes = 0;
};

// Leaves out the table level, which paragraphStyleIndex() sets to 0 in its keys. Equal formats
// still get equal hashes, as the map requires.
struct ParaFormatHash {
    size_t operator()(const ParaFormat& p) const {
        size_t h = size_t(p.alignment) | size_t(p.lineMultiple) << 2;
        for (int v : {p.leftIndent, p.rightIndent, p.firstIndent, p.spaceBefore, p.spaceAfter,
                      p.lineSpacing}) {
            h = h * 1000003u ^ size_t(quint32(v));
        }
        return h;
    }
};

// The link flag is part of the key because the same character format gives a different style
// inside a hyperlink.
struct StyleKey {
    CharFormat chr;
    bool jump = false;
    bool operator==(const StyleKey&) const = default;
};

struct StyleKeyHash {
    size_t operator()(const StyleKey& k) const {
        size_t h = size_t(k.chr.font) * 1000003u;
        h ^= size_t(k.chr.halfPoints) * 7919u + size_t(k.chr.color) * 131u + size_t(k.chr.back);
        h ^= size_t(k.chr.bold) | size_t(k.chr.italic) << 1 | size_t(k.chr.underline) << 2 |
             size_t(k.chr.strike) << 3 | size_t(k.chr.hidden) << 4 | size_t(k.chr.subSuper) << 5 |
             size_t(k.jump) << 7;
        return h;
    }
};

// What the pending text run belongs to: text of another format, link or destination
// starts a new run.
struct RunKey {
    Dest dest = Dest::Text;
    CharFormat chr;
    int link = -1;
    int level = 0; // table nesting the text goes to
    bool operator==(const RunKey&) const = default;
};

// Reads one document and is then spent: read() moves the document and the warnings out. The open
// tables form a second stack beside the groups, and the two need not match: a table may begin in
// one group and end in another, since paragraph properties and cell marks decide the level.
class RtfReader {
public:
    // The first state lies below the \rtf group and is never popped, so state() works throughout.
    // Row definitions are indexed by table level, which starts at 1. The reserve covers the
    // deepest stack beginGroup() allows, so references to a state are not moved by growth.
    explicit RtfReader(QByteArrayView bytes) : m_tokens(bytes) {
        m_doc.doc.styles = defaultStyleSheet();
        m_stack.reserve(limits::kMaxNestingDepth + 2);
        m_stack.emplace_back();
        m_rowDefs.resize(limits::kMaxNestingDepth + 1);
    }

    RtfReadResult read();

private:
    GroupState& state() { return m_stack.back(); }

    void beginGroup();
    bool endGroup(); // false once the outermost group has closed
    void skipDestination();
    void onWord(const RtfToken& t);
    void onDocumentWord(RtfKeyword kw, const RtfToken& t);
    void onFontOrColorWord(RtfKeyword kw, const RtfToken& t);
    void onCharacterWord(RtfKeyword kw, const RtfToken& t);
    void onParagraphWord(RtfKeyword kw, const RtfToken& t);
    void onBreakWord(RtfKeyword kw);
    void onTableRowWord(RtfKeyword kw, const RtfToken& t);
    void onPictureWord(RtfKeyword kw, const RtfToken& t);
    void onSymbolWord(RtfKeyword kw, const RtfKeywordEntry& entry);
    void onSymbol(const RtfToken& t);
    void onDestination(RtfKeyword kw);
    void onText(QByteArrayView bytes);

    // text runs
    void appendBytes(QByteArrayView bytes);
    void appendUnit(char16_t unit);
    void appendCodePoint(qint64 cp);
    void prepareRun();
    void decodeBytes();
    void flushRun();
    int codePageOf(int font) const;

    // items and paragraphs
    Flow& flow();
    void ensureLevel(int level);
    int contentLevel() const;
    void addItem(Item item);
    void endParagraph();
    void lineBreak();
    int textStyleIndex(const CharFormat& chr, bool jump);
    int paragraphStyleIndex(const ParaFormat& para);
    quint32 colorAt(int index, quint32 fallback) const;

    // tables
    RowDef& rowDef();
    void noteRowDefGiven();
    void endCell(int level);
    void endRow(int level);
    void openTable();
    void closeTable();
    Item buildTable(TableBuild&& table);

    // fonts, fields, bookmarks, pictures
    void endFontEntry();
    void startFieldResult();
    void finishField();
    void finishBookmark();
    void addCheckpoint(const QString& name);
    void finishPicture();
    void pictureHex(QByteArrayView bytes);

    RtfTokenizer m_tokens;
    std::vector<GroupState> m_stack;
    qint64 m_flatDepth = 0; // groups past the nesting limit, read as part of their parent
    // Set by \* and used up by the control word that follows; a brace or text in between cancels
    // it.
    bool m_ignorable = false;
    int m_ucSkip = 0;
    bool m_done = false;

    int m_codePage = 1252;
    int m_defaultFont = -1;
    // Font numbers are the keys because they come from the input and may be sparse or large.
    std::unordered_map<int, FontEntry> m_fonts;
    QHash<QString, int> m_fontsByName; // case-folded
    // The font table entry being read; its name collects in m_fontName as raw bytes until the
    // entry ends.
    int m_fontEntry = -1;
    QByteArray m_fontName;
    std::vector<quint32> m_colors; // kNoColor for "automatic"
    // Tells an entry with colour components from an empty one: black given as three zeros is a
    // colour, while a lone semicolon means "automatic".
    bool m_colorSet = false;
    int m_red = 0, m_green = 0, m_blue = 0;

    // The format the pending text was read with. Flushing uses this and not the current state,
    // which may already have changed.
    RunKey m_runKey;
    // Bytes not yet decoded. They come after everything in m_run, so they must be decoded before a
    // Unicode unit is appended there.
    QByteArray m_bytes;
    QString m_run;
    // First half of a surrogate pair whose second half should come with the next unit.
    char16_t m_highSurrogate = 0;

    // The page flow. Its document also holds the style sheet that items in table cells index into.
    Flow m_doc;
    // Open tables from outermost to innermost; the size of this stack is the current table level.
    std::vector<TableBuild> m_tables;
    // The last definition seen at each table level. It outlives the row, so a row that brings no
    // definition of its own uses the previous one.
    std::vector<RowDef> m_rowDefs;
    std::vector<NestedRowDef> m_nestedRowDefs; // one per open \nesttableprops group
    std::unordered_map<StyleKey, int, StyleKeyHash> m_textStyles;
    std::unordered_map<ParaFormat, int, ParaFormatHash> m_paraStyles;

    std::vector<FieldBuild> m_fields;
    // Targets are appended and not removed, so the indexes stored in group states and run keys
    // stay valid after the field has closed.
    std::vector<QString> m_links;
    QString m_bookmark;
    std::vector<Checkpoint> m_checkpoints; // waiting for the next item
    PictureBuild m_picture;

    int m_footnotes = 0;
    // Waits for the next item that starts a paragraph, which then carries the page break.
    bool m_pageBreakPending = false;
    QStringList m_warnings;
};

RtfReadResult RtfReader::read() {
    bool sawEnd = false;
    while (!m_done) {
        const RtfToken t = m_tokens.next();
        switch (t.kind) {
        case RtfToken::Kind::End:
            sawEnd = true;
            m_done = true;
            break;
        case RtfToken::Kind::GroupStart:
            beginGroup();
            break;
        case RtfToken::Kind::GroupEnd:
            m_ucSkip = 0;
            m_ignorable = false;
            if (!endGroup()) {
                m_done = true;
            }
            break;
        case RtfToken::Kind::Text:
            m_ignorable = false;
            onText(t.word);
            break;
        case RtfToken::Kind::ControlSymbol:
            onSymbol(t);
            break;
        case RtfToken::Kind::ControlWord:
            onWord(t);
            break;
        }
    }
    // The base state does not count as an open group, hence the subtraction.
    if (sawEnd && m_stack.size() > 1) {
        m_warnings << QStringLiteral("RTF ends inside %1 open groups").arg(m_stack.size() - 1);
    }
    // Close whatever the input left open, innermost first, so every piece of text read
    // reaches the document.
    while (m_stack.size() > 1 || m_flatDepth > 0) {
        endGroup();
    }
    // The pending run must go out before the tables close: flushing it opens the run's own table
    // level, which would reopen a table after ensureLevel(0).
    flushRun();
    ensureLevel(0);
    if (m_doc.paraOpen || m_doc.lineBreakPending) {
        endParagraph();
    }
    // Bookmarks still waiting have no item after them. With a, b and c left, c becomes the
    // document's end mark, b goes on the empty item made here and addItem() creates another empty
    // one for a.
    if (!m_checkpoints.empty()) {
        m_doc.doc.endCheckpoint = m_checkpoints.back();
        m_checkpoints.pop_back();
        if (!m_checkpoints.empty()) {
            // Several bookmarks at the very end: all but the last mark an empty item.
            Item empty{TextItem{QString(), textStyleIndex(CharFormat(), false), true}};
            empty.flow = ItemFlow::StartsParagraph;
            addItem(std::move(empty));
            endParagraph();
        }
    }
    return {std::move(m_doc.doc), std::move(m_warnings)};
}

// ---- groups --------------------------------------------------------------------------

void RtfReader::beginGroup() {
    m_ucSkip = 0;
    m_ignorable = false;
    // Past the limit groups are merely counted, so their closing braces still pair up. Formatting
    // set inside them changes the deepest real group, because there is no copy to discard.
    if (m_flatDepth > 0 || int(m_stack.size()) > limits::kMaxNestingDepth) {
        ++m_flatDepth;
        return;
    }
    GroupState inner = state();
    inner.ownsField = inner.ownsPicture = inner.ownsBookmark = inner.ownsFontEntry = false;
    inner.ownsNestedRowDef = false;
    m_stack.push_back(inner);
}

bool RtfReader::endGroup() {
    if (m_flatDepth > 0) {
        --m_flatDepth;
        return true;
    }
    if (m_stack.size() <= 1) {
        return false;
    }
    const GroupState& closing = state();
    // Finishing these needs their text, which may still be in the pending run. Other groups do not
    // flush: when {\b0 a}b has the same format inside and outside, both parts stay in one run.
    if (closing.ownsFontEntry || closing.ownsPicture || closing.ownsBookmark || closing.ownsField ||
        closing.dest == Dest::FieldInst) {
        flushRun();
    }
    // A font entry may end without a semicolon. It ends with its own group in {\fonttbl{\f0
    // Arial}}, or with the table's group when the entries stand directly in it; an entry already
    // finished has an empty name and is left alone.
    if (closing.ownsFontEntry || (closing.dest == Dest::FontTable && m_stack.size() > 2 &&
                                  m_stack[m_stack.size() - 2].dest != Dest::FontTable)) {
        endFontEntry();
    }
    // Keeps a last colour that has no closing semicolon.
    if (closing.dest == Dest::ColorTable && m_colorSet) {
        m_colors.push_back(0xFF000000u | quint32(m_red) << 16 | quint32(m_green) << 8 |
                           quint32(m_blue));
        m_colorSet = false;
    }
    // Runs before the pop because finishPicture() looks at both this group and the one around it.
    if (closing.ownsPicture) {
        finishPicture();
    }
    if (closing.ownsBookmark) {
        finishBookmark();
    }
    // The field's group is still on top here, so a symbol made by finishField() takes the format
    // and destination of that group.
    if (closing.ownsField && !m_fields.empty()) {
        finishField();
        m_fields.pop_back();
    }
    if (closing.ownsNestedRowDef && !m_nestedRowDefs.empty()) {
        NestedRowDef& unused = m_nestedRowDefs.back();
        if (unused.given) {
            // The \nestrow comes after the group: the definition waits for it there.
            const int level = std::clamp(closing.para.tableLevel, 2, limits::kMaxNestingDepth);
            m_rowDefs[size_t(level)] = std::move(unused.def);
        }
        m_nestedRowDefs.pop_back();
    }
    m_stack.pop_back();
    // The \rtf group closing ends the document; what follows it is not RTF.
    return m_stack.size() > 1;
}

void RtfReader::skipDestination() {
    // The tokenizer moves past the rest of the group, closing brace included, so the state is
    // popped here and not by a GroupEnd token.
    m_tokens.skipGroup();
    endGroup();
}

// ---- control words -------------------------------------------------------------------

void RtfReader::onDestination(RtfKeyword kw) {
    GroupState& s = state();
    switch (kw) {
    case RtfKeyword::Rtf:
        break;
    case RtfKeyword::FontTable:
        // The pending run looks up its font when it is flushed, not when its text arrives, so it
        // has to go out before the table changes. The colour table below needs this for the same
        // reason.
        flushRun();
        s.dest = Dest::FontTable;
        break;
    case RtfKeyword::ColorTable:
        flushRun();
        s.dest = Dest::ColorTable;
        m_colors.clear();
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        break;
    case RtfKeyword::Pict:
        // Text read before the picture must become an item before the picture does.
        flushRun();
        s.dest = Dest::Picture;
        s.ownsPicture = true;
        m_picture = PictureBuild();
        break;
    case RtfKeyword::ShpPict:
    case RtfKeyword::Transparent:
        // The destination stays as inherited, so the content is treated as if the group's parent
        // held it.
        break;
    case RtfKeyword::Field:
        flushRun();
        s.ownsField = true;
        // The index is taken before the entry is added, so it names the new entry. A field inside
        // another field's result gets the next one, and closing it removes the last entry again.
        s.field = int(m_fields.size());
        m_fields.emplace_back();
        break;
    case RtfKeyword::FldInst:
        flushRun();
        s.dest = Dest::FieldInst;
        break;
    case RtfKeyword::FldRslt:
        flushRun();
        // Set first, since startFieldResult() may change it to NoText for a SYMBOL field.
        s.dest = Dest::Text;
        startFieldResult();
        break;
    case RtfKeyword::BkmkStart:
        flushRun();
        s.dest = Dest::Bookmark;
        s.ownsBookmark = true;
        m_bookmark.clear();
        break;
    case RtfKeyword::NestTableProps:
        // Its text is page text: some writers put the nested rows' cells in here too.
        if (s.ownsNestedRowDef) {
            // A second \nesttableprops in the same group starts the definition over, without
            // adding an entry that endGroup() would not remove.
            m_nestedRowDefs[size_t(s.nestedRowDef)] = NestedRowDef();
        } else {
            s.ownsNestedRowDef = true;
            s.nestedRowDef = int(m_nestedRowDefs.size());
            m_nestedRowDefs.emplace_back();
        }
        break;
    case RtfKeyword::Upr:
        s.uprOuter = s.dest;
        s.dest = Dest::NoText;
        break;
    case RtfKeyword::Ud:
        s.dest = s.uprOuter;
        break;
    default:
        break;
    }
}

void RtfReader::onWord(const RtfToken& t) {
    const RtfKeywordEntry* entry = findRtfKeyword(t.word);
    const RtfKeyword kw = entry ? entry->keyword : RtfKeyword::Unknown;
    const bool ignorable = m_ignorable;
    m_ignorable = false;
    if (kw != RtfKeyword::U) {
        m_ucSkip = 0;
    }
    const RtfKeywordGroup group = groupOf(kw);
    // A word after \* that is known but is not a destination is treated the same way, because its
    // group was marked as one to drop.
    if (ignorable && group != RtfKeywordGroup::Destination) {
        // An optional destination we do not know: its content is not for us.
        skipDestination();
        return;
    }
    switch (group) {
    case RtfKeywordGroup::Destination:
        // For these the enclosing state stays as it was; skipDestination() also takes back the
        // level that beginGroup() counted.
        if (kw == RtfKeyword::SkipDest || m_flatDepth > 0) {
            // Past the nesting limit a destination would change the state of the
            // enclosing group for good; it is dropped instead.
            skipDestination();
        } else {
            onDestination(kw);
        }
        break;
    case RtfKeywordGroup::Document:
        onDocumentWord(kw, t);
        break;
    case RtfKeywordGroup::FontAndColor:
        onFontOrColorWord(kw, t);
        break;
    case RtfKeywordGroup::Character:
        onCharacterWord(kw, t);
        break;
    case RtfKeywordGroup::Paragraph:
        onParagraphWord(kw, t);
        break;
    case RtfKeywordGroup::Break:
        onBreakWord(kw);
        break;
    case RtfKeywordGroup::TableRow:
        onTableRowWord(kw, t);
        break;
    case RtfKeywordGroup::Picture:
        onPictureWord(kw, t);
        break;
    case RtfKeywordGroup::Symbol:
        onSymbolWord(kw, *entry);
        break;
    case RtfKeywordGroup::Unknown:
        break;
    }
}

void RtfReader::onDocumentWord(RtfKeyword kw, const RtfToken& t) {
    GroupState& s = state();
    const int p = t.param;
    switch (kw) {
    case RtfKeyword::Ansi:
        m_codePage = 1252;
        break;
    case RtfKeyword::Mac:
        m_codePage = 10000;
        break;
    case RtfKeyword::Pc:
        m_codePage = 437;
        break;
    case RtfKeyword::Pca:
        m_codePage = 850;
        break;
    case RtfKeyword::AnsiCpg:
        if (p > 0) {
            m_codePage = p;
        }
        break;
    case RtfKeyword::Deff:
        m_defaultFont = p;
        break;
    case RtfKeyword::Uc:
        s.uc = std::clamp(p, 0, 16);
        break;
    case RtfKeyword::U:
        if (t.hasParam) {
            // The parameter is a signed 16-bit number, so values from 0x8000 up are written as
            // negatives: -3913 + 65536 = 61623, which is U+F0B7.
            appendCodePoint(p < 0 ? qint64(p) + 65536 : qint64(p));
            m_ucSkip = s.uc;
        }
        break;
    case RtfKeyword::Bin: {
        flushRun();
        // The bytes are taken whatever the destination is. Left in the input, they would be read
        // as RTF, and a brace among them would break the group structure.
        const QByteArrayView data = m_tokens.takeBinary(t.hasParam ? p : 0);
        if (data.size() < p) {
            m_warnings
                << QStringLiteral("\\bin claims %1 bytes, %2 remain").arg(p).arg(data.size());
        }
        if (s.dest == Dest::Picture) {
            m_picture.data.append(data.data(), data.size());
        }
        break;
    }
    default:
        break;
    }
}

void RtfReader::onFontOrColorWord(RtfKeyword kw, const RtfToken& t) {
    GroupState& s = state();
    const int p = t.param;
    switch (kw) {
    case RtfKeyword::F:
        if (s.dest == Dest::FontTable) {
            // Finishes an entry that was not closed before the next font number; after a proper
            // end there is no name left and this does nothing.
            endFontEntry();
            m_fontEntry = p;
            // Creates the entry even if no name follows, so its charset can still choose a code
            // page.
            m_fonts[p];
            // True for {\f0 Arial;} inside the table's group, where the entry has its own braces.
            // When fonts are listed directly in the table's group, that group must not count as an
            // entry.
            s.ownsFontEntry =
                m_stack.size() > 2 && m_stack[m_stack.size() - 2].dest == Dest::FontTable;
        } else {
            s.chr.font = p;
        }
        break;
    case RtfKeyword::FCharset:
        if (s.dest == Dest::FontTable && m_fontEntry >= -1) {
            m_fonts[m_fontEntry].charset = p;
        }
        break;
    case RtfKeyword::Cpg:
        if (s.dest == Dest::FontTable) {
            m_fonts[m_fontEntry].codePage = p;
        }
        break;
    case RtfKeyword::Red:
        m_red = std::clamp(p, 0, 255);
        m_colorSet = true;
        break;
    case RtfKeyword::Green:
        m_green = std::clamp(p, 0, 255);
        m_colorSet = true;
        break;
    case RtfKeyword::Blue:
        m_blue = std::clamp(p, 0, 255);
        m_colorSet = true;
        break;
    default:
        break;
    }
}

void RtfReader::onCharacterWord(RtfKeyword kw, const RtfToken& t) {
    GroupState& s = state();
    const int p = t.param;
    // A toggle without a number switches on, as in \b, and \b0 switches off.
    const bool on = !t.hasParam || p != 0;
    switch (kw) {
    case RtfKeyword::Plain:
        // Resets character formatting alone. Link and destination are kept apart in the group
        // state, so \plain inside a field result does not end the hyperlink.
        s.chr = CharFormat();
        break;
    case RtfKeyword::Fs:
        // The result is 1 to 1638 points; \fs without a number goes back to the default size.
        s.chr.halfPoints = t.hasParam ? std::clamp(p, 2, 3276) : kDefaultHalfPoints;
        break;
    case RtfKeyword::Cf:
        s.chr.color = std::max(p, 0);
        break;
    case RtfKeyword::Cb:
    // Both words set the same background, so the later one wins.
    case RtfKeyword::Highlight:
        s.chr.back = std::max(p, 0);
        break;
    case RtfKeyword::B:
        s.chr.bold = on;
        break;
    case RtfKeyword::I:
        s.chr.italic = on;
        break;
    case RtfKeyword::Ul:
        s.chr.underline = on;
        break;
    case RtfKeyword::UlNone:
        s.chr.underline = false;
        break;
    case RtfKeyword::Strike:
        s.chr.strike = on;
        break;
    case RtfKeyword::V:
        s.chr.hidden = on;
        break;
    case RtfKeyword::Super:
        s.chr.subSuper = 2;
        break;
    case RtfKeyword::Sub:
        s.chr.subSuper = 1;
        break;
    case RtfKeyword::NoSuperSub:
        s.chr.subSuper = 0;
        break;
    default:
        break;
    }
}

void RtfReader::onParagraphWord(RtfKeyword kw, const RtfToken& t) {
    GroupState& s = state();
    const int p = t.param;
    const bool on = !t.hasParam || p != 0;
    switch (kw) {
    case RtfKeyword::Pard:
        // Also sets the table level to 0. A paragraph after \pard is therefore outside tables
        // unless \intbl or \itap follows.
        s.para = ParaFormat();
        break;
    case RtfKeyword::Ql:
        s.para.alignment = Alignment::Left;
        break;
    case RtfKeyword::Qc:
        s.para.alignment = Alignment::Center;
        break;
    case RtfKeyword::Qr:
        s.para.alignment = Alignment::Right;
        break;
    case RtfKeyword::Qj:
        s.para.alignment = Alignment::Justify;
        break;
    case RtfKeyword::Li:
        s.para.leftIndent = p;
        break;
    case RtfKeyword::Ri:
        s.para.rightIndent = p;
        break;
    case RtfKeyword::Fi:
        s.para.firstIndent = p;
        break;
    case RtfKeyword::Sb:
        s.para.spaceBefore = p;
        break;
    case RtfKeyword::Sa:
        s.para.spaceAfter = p;
        break;
    case RtfKeyword::Sl:
        // The sign is kept, since it tells "at least" from "exactly" in paragraphStyleIndex().
        s.para.lineSpacing = p;
        break;
    case RtfKeyword::SlMult:
        s.para.lineMultiple = on;
        break;
    case RtfKeyword::InTbl:
        // Raises the level only from 0, so \itap2\intbl stays at level 2.
        if (s.para.tableLevel == 0) {
            s.para.tableLevel = 1;
        }
        break;
    case RtfKeyword::Itap:
        s.para.tableLevel = std::clamp(p, 0, limits::kMaxNestingDepth);
        break;
    default:
        break;
    }
}

void RtfReader::onBreakWord(RtfKeyword kw) {
    GroupState& s = state();
    switch (kw) {
    case RtfKeyword::Par:
        if (s.dest == Dest::Text) {
            // The order matters: the run goes to the level it was read at, then the level of the
            // mark itself is set, and the paragraph ends in that flow. Without the second step an
            // empty paragraph after a table would land in its last cell.
            flushRun();
            ensureLevel(contentLevel());
            endParagraph();
        }
        break;
    case RtfKeyword::Page:
        if (s.dest == Dest::Text) {
            flushRun();
            ensureLevel(contentLevel());
            endParagraph();
            // Set after the paragraph has ended, because endParagraph() may add an empty item that
            // would otherwise take the break.
            m_pageBreakPending = true;
        }
        break;
    case RtfKeyword::Line:
        if (s.dest == Dest::Text) {
            flushRun();
            ensureLevel(contentLevel());
            lineBreak();
        }
        break;
    case RtfKeyword::Tab:
        if (s.dest == Dest::Text) {
            flushRun();
            ensureLevel(contentLevel());
            addItem(Item{TabItem{textStyleIndex(s.chr, s.link >= 0)}});
        }
        break;
    case RtfKeyword::Cell:
        flushRun();
        // A cell mark counts as at least level 1, even when the paragraph lacks \intbl.
        endCell(std::max(1, s.para.tableLevel));
        break;
    case RtfKeyword::NestCell:
        flushRun();
        // A nested cell is at least level 2, so the mark does not end the outer cell when the
        // paragraph properties are missing.
        endCell(std::max(2, s.para.tableLevel));
        break;
    case RtfKeyword::Row:
        flushRun();
        endRow(std::max(1, s.para.tableLevel));
        break;
    case RtfKeyword::NestRow:
        flushRun();
        endRow(std::max(2, s.para.tableLevel));
        break;
    default:
        break;
    }
}

void RtfReader::onTableRowWord(RtfKeyword kw, const RtfToken& t) {
    const int p = t.param;
    switch (kw) {
    case RtfKeyword::TRowD:
        rowDef() = RowDef();
        noteRowDefGiven();
        break;
    case RtfKeyword::TrGaph:
        rowDef().gap = std::max(p, 0);
        break;
    case RtfKeyword::TrLeft:
        rowDef().left = p;
        break;
    case RtfKeyword::CellX: {
        noteRowDefGiven();
        RowDef& def = rowDef();
        // Cell properties come before the \cellx that ends them: \clcbpat3\cellx2880 gives a cell
        // with shading 3 and its right edge at 2880. The pending set is then cleared so the next
        // cell does not inherit it.
        CellDef cell = def.pending;
        cell.right = p;
        def.pending = CellDef();
        def.borderPending = false;
        // Every row copies its definition: an endless one would make that quadratic.
        if (def.cells.size() < size_t(limits::kMaxTableColumns)) {
            def.cells.push_back(cell);
        }
        break;
    }
    case RtfKeyword::ClMgf:
        rowDef().pending.hMergeFirst = true;
        break;
    case RtfKeyword::ClMrg:
        rowDef().pending.hMerged = true;
        break;
    case RtfKeyword::ClVMgf:
        rowDef().pending.vMergeFirst = true;
        break;
    case RtfKeyword::ClVMrg:
        rowDef().pending.vMerged = true;
        break;
    case RtfKeyword::ClCbPat:
        rowDef().pending.shading = p;
        break;
    case RtfKeyword::ClBrdr:
        rowDef().borderPending = true;
        break;
    case RtfKeyword::BrdrOn:
        // The same line style words also describe paragraph borders. They count for the cell only
        // right after a cell border word, and using the flag up stops a later style from adding a
        // border.
        if (rowDef().borderPending) {
            rowDef().pending.border = true;
            rowDef().borderPending = false;
        }
        break;
    case RtfKeyword::BrdrNone:
        rowDef().borderPending = false;
        break;
    default:
        break;
    }
}

void RtfReader::onPictureWord(RtfKeyword kw, const RtfToken& t) {
    GroupState& s = state();
    const int p = t.param;
    switch (kw) {
    case RtfKeyword::PngBlip:
    case RtfKeyword::JpegBlip:
    case RtfKeyword::DiBitmap:
    case RtfKeyword::WBitmap:
    case RtfKeyword::Metafile:
        // A kind outside a picture group is ignored, since there is no data it could describe.
        if (s.dest == Dest::Picture) {
            m_picture.type = kw;
        }
        break;
    case RtfKeyword::PicW:
        m_picture.picw = p;
        break;
    case RtfKeyword::PicH:
        m_picture.pich = p;
        break;
    case RtfKeyword::PicWGoal:
        m_picture.goalw = p;
        break;
    case RtfKeyword::PicHGoal:
        m_picture.goalh = p;
        break;
    case RtfKeyword::PicScaleX:
        m_picture.scalex = p;
        break;
    case RtfKeyword::PicScaleY:
        m_picture.scaley = p;
        break;
    case RtfKeyword::WbmBitsPixel:
        m_picture.bitsPixel = p;
        break;
    case RtfKeyword::WbmWidthBytes:
        m_picture.widthBytes = p;
        break;
    default:
        break;
    }
}

void RtfReader::onSymbolWord(RtfKeyword kw, const RtfKeywordEntry& entry) {
    GroupState& s = state();
    switch (kw) {
    case RtfKeyword::FootnoteMark:
        // The notes themselves are not shown; their running number keeps the place.
        if (s.dest == Dest::Text) {
            // The digits join the current run and take its format, so a superscript mark stays
            // superscript.
            const QString number = QString::number(++m_footnotes);
            for (QChar c : number) {
                appendUnit(c.unicode());
            }
        }
        break;
    case RtfKeyword::Char:
        // Named characters are also needed in instructions and bookmark names, for example
        // quotation marks around a link target.
        if (s.dest == Dest::Text || s.dest == Dest::FieldInst || s.dest == Dest::Bookmark) {
            appendUnit(entry.ch);
        }
        break;
    default:
        break;
    }
}

void RtfReader::onSymbol(const RtfToken& t) {
    // Returns before the flag is cleared below, so that the next control word still sees it.
    if (t.symbol == '*') {
        m_ignorable = true;
        return;
    }
    m_ignorable = false;
    if (t.symbol == '\'') {
        // A hexadecimal byte counts as one fallback character, however many source characters
        // spell it.
        if (m_ucSkip > 0) {
            --m_ucSkip;
            return;
        }
        if (t.param >= 0) {
            // Goes through onText() like any other byte. Two such bytes in a row land next to each
            // other in m_bytes and can form one double-byte character.
            const char byte = char(t.param);
            onText(QByteArrayView(&byte, 1));
        }
        return;
    }
    m_ucSkip = 0;
    const Dest dest = state().dest;
    switch (t.symbol) {
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes are plain text and follow the current destination.
        onText(QByteArrayView(&t.symbol, 1));
        break;
    case '~':
        if (dest == Dest::Text) {
            // No-break space, soft hyphen and non-breaking hyphen are added as Unicode units, so
            // they do not depend on the font's code page.
            appendUnit(0x00A0);
        }
        break;
    case '-':
        if (dest == Dest::Text) {
            appendUnit(0x00AD);
        }
        break;
    case '_':
        if (dest == Dest::Text) {
            appendUnit(0x2011);
        }
        break;
    case '\t':
        if (dest == Dest::Text) {
            flushRun();
            ensureLevel(contentLevel());
            addItem(Item{TabItem{textStyleIndex(state().chr, state().link >= 0)}});
        }
        break;
    default:
        break;
    }
}

// ---- text ----------------------------------------------------------------------------

void RtfReader::onText(QByteArrayView bytes) {
    if (m_ucSkip > 0) {
        const qsizetype skip = std::min<qsizetype>(m_ucSkip, bytes.size());
        m_ucSkip -= int(skip);
        bytes = bytes.sliced(skip);
        if (bytes.isEmpty()) {
            return;
        }
    }
    switch (state().dest) {
    case Dest::Text:
    case Dest::FieldInst:
    case Dest::Bookmark:
        appendBytes(bytes);
        break;
    case Dest::Picture:
        pictureHex(bytes);
        break;
    case Dest::FontTable:
        for (char c : bytes) {
            if (c == ';') {
                endFontEntry();
            } else {
                // Kept undecoded because the font's own charset or code page decides how to read
                // the name.
                m_fontName.append(c);
            }
        }
        break;
    case Dest::ColorTable:
        for (char c : bytes) {
            if (c == ';') {
                // \red255\green0\blue0; gives 0xFFFF0000. A semicolon with no component before it
                // gives kNoColor, and the entry is still added so that later indexes stay right.
                m_colors.push_back(m_colorSet ? 0xFF000000u | quint32(m_red) << 16 |
                                                    quint32(m_green) << 8 | quint32(m_blue)
                                              : kNoColor);
                m_colorSet = false;
                m_red = m_green = m_blue = 0;
            }
        }
        break;
    case Dest::NoText:
        break;
    }
}

void RtfReader::prepareRun() {
    // Outside page text the formatting is left out of the key, so bold or colour changes within a
    // field instruction do not split it.
    const GroupState& s = state();
    RunKey key{s.dest, s.dest == Dest::Text ? s.chr : CharFormat(),
               s.dest == Dest::Text ? s.link : -1, s.dest == Dest::Text ? contentLevel() : 0};
    if (s.dest != Dest::Text) {
        key.chr.font = s.chr.font; // the code page still follows the font
    }
    if (!(key == m_runKey)) {
        // The old key must still be in place while flushing, since it decides the code page, style
        // and target of the old text.
        flushRun();
        m_runKey = key;
    }
}

void RtfReader::appendBytes(QByteArrayView bytes) {
    prepareRun();
    // A high surrogate followed by plain bytes cannot be completed, so a replacement character
    // stands for it.
    if (m_highSurrogate) {
        m_run.append(QChar(0xFFFD));
        m_highSurrogate = 0;
    }
    m_bytes.append(bytes.data(), bytes.size());
    if (m_bytes.size() > kMaxRunBytes) {
        decodeBytes();
    }
}

void RtfReader::appendUnit(char16_t unit) {
    prepareRun();
    // Earlier bytes go into m_run first, or the unit would appear before text that precedes it.
    decodeBytes();
    if (QChar::isHighSurrogate(unit)) {
        if (m_highSurrogate) {
            m_run.append(QChar(0xFFFD));
        }
        m_highSurrogate = unit;
        return;
    }
    if (QChar::isLowSurrogate(unit)) {
        if (m_highSurrogate) {
            m_run.append(QChar(m_highSurrogate));
            m_run.append(QChar(unit));
        } else {
            // A low half with no high half before it.
            m_run.append(QChar(0xFFFD));
        }
        m_highSurrogate = 0;
        return;
    }
    if (m_highSurrogate) {
        m_run.append(QChar(0xFFFD));
        m_highSurrogate = 0;
    }
    m_run.append(QChar(unit));
}

// Values outside Unicode become U+FFFD. 128512 is 0x1F600 and is split into 0xD83D and 0xDE00,
// which appendUnit() joins again.
void RtfReader::appendCodePoint(qint64 cp) {
    if (cp < 0 || cp > 0x10FFFF) {
        appendUnit(0xFFFD);
    } else if (cp > 0xFFFF) {
        // Some writers put a whole code point in \u instead of two surrogates.
        appendUnit(QChar::highSurrogate(char32_t(cp)));
        appendUnit(QChar::lowSurrogate(char32_t(cp)));
    } else {
        appendUnit(char16_t(cp));
    }
}

// An explicit \cpg goes before the charset, and the charset before the document's code page. A
// font number missing from the table uses the document's code page.
int RtfReader::codePageOf(int font) const {
    const auto it = m_fonts.find(font < 0 ? m_defaultFont : font);
    if (it == m_fonts.end()) {
        return m_codePage;
    }
    if (it->second.codePage > 0) {
        return it->second.codePage;
    }
    if (it->second.charset == 2) {
        return it->second.name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0
                   ? kSymbolFontCodePage
                   : kSymbolCodePage;
    }
    return codePageOfCharset(it->second.charset, m_codePage);
}

void RtfReader::decodeBytes() {
    if (m_bytes.isEmpty()) {
        return;
    }
    // Whole runs decode at once: double-byte code pages need both bytes of a character.
    const int cp = codePageOf(m_runKey.chr.font);
    if (cp == kSymbolCodePage || cp == kSymbolFontCodePage) {
        m_run.append(decodeSymbol(m_bytes, cp == kSymbolFontCodePage));
    } else {
        m_run.append(fromCodePage(m_bytes, cp));
    }
    m_bytes.clear();
}

void RtfReader::flushRun() {
    // Decoding comes first, because there may be bytes while m_run is still empty, and the
    // emptiness test must see their text.
    decodeBytes();
    if (m_highSurrogate) {
        m_run.append(QChar(0xFFFD));
        m_highSurrogate = 0;
    }
    if (m_run.isEmpty()) {
        return;
    }
    // The target comes from the run's key: by the time of the flush, the current group may already
    // have another destination.
    switch (m_runKey.dest) {
    case Dest::Text: {
        // The run goes to the level recorded with it, even if \pard or \itap has changed the level
        // since.
        ensureLevel(m_runKey.level);
        const bool jump = m_runKey.link >= 0;
        Item item{TextItem{m_run, textStyleIndex(m_runKey.chr, jump), true}};
        if (jump) {
            item.setTag(m_links[size_t(m_runKey.link)]);
        }
        addItem(std::move(item));
        break;
    }
    case Dest::FieldInst:
        if (!m_fields.empty()) {
            m_fields.back().instruction += m_run;
        }
        break;
    case Dest::Bookmark:
        m_bookmark += m_run;
        break;
    default:
        break;
    }
    // The text is cleared last, which works because nothing called above leads back into
    // flushRun().
    m_run.clear();
}

// ---- paragraphs and items ------------------------------------------------------------

int RtfReader::contentLevel() const {
    return std::min(m_stack.back().para.tableLevel, limits::kMaxNestingDepth);
}

// The reference may dangle once a table is opened or closed, since the flow lives inside m_tables.
// Fetch it again after ensureLevel().
Flow& RtfReader::flow() {
    return m_tables.empty() ? m_doc : m_tables.back().current;
}

// Closes or opens tables one by one until the nesting matches. Going from level 0 to 2 opens a
// table and then another inside its first cell; going back to 0 puts the inner table into that
// cell before the outer one is added to the page.
void RtfReader::ensureLevel(int level) {
    while (int(m_tables.size()) > level) {
        closeTable();
    }
    while (int(m_tables.size()) < level) {
        openTable();
    }
    if (!m_tables.empty()) {
        m_tables.back().currentUsed = true;
    }
}

// Adds to whatever flow is innermost, so callers must have set the level. The item's place in the
// line is decided here: it starts a paragraph, follows a line break or continues the line.
void RtfReader::addItem(Item item) {
    Flow& f = flow();
    if (!f.paraOpen) {
        item.flow = ItemFlow::StartsParagraph;
        item.pageBreakBefore = m_pageBreakPending;
        m_pageBreakPending = false;
        f.paraStart = f.doc.items.size();
        f.paraOpen = true;
    } else {
        item.flow = f.lineBreakPending ? ItemFlow::LineBreak : ItemFlow::ContinuesLine;
    }
    f.lineBreakPending = false;
    if (!m_checkpoints.empty()) {
        // Bookmarks at one place: all but the last mark empty items before this one.
        for (size_t i = 0; i + 1 < m_checkpoints.size(); ++i) {
            Item empty{TextItem{QString(), textStyleIndex(state().chr, false), true}};
            // The first empty item takes over the line position meant for the real item, which
            // then continues the line. Otherwise each bookmark would start a line of its own.
            empty.flow = item.flow;
            empty.setCheckpoint(m_checkpoints[i]);
            f.doc.items.push_back(std::move(empty));
            item.flow = ItemFlow::ContinuesLine;
        }
        item.setCheckpoint(m_checkpoints.back());
        m_checkpoints.clear();
    }
    f.doc.items.push_back(std::move(item));
}

void RtfReader::endParagraph() {
    Flow& f = flow();
    // A paragraph with nothing in it, or with a line break at its end, needs an empty item, or
    // that line would vanish.
    if (!f.paraOpen || f.lineBreakPending) {
        addItem(Item{TextItem{QString(), textStyleIndex(state().chr, false), true}});
    }
    Flow& g = flow();
    // The format in effect at the end of the paragraph applies to the whole of it, so properties
    // given after its first words still count.
    const int para = paragraphStyleIndex(state().para);
    for (size_t i = g.paraStart; i < g.doc.items.size(); ++i) {
        g.doc.items[i].paragraphStyle = para;
    }
    g.paraOpen = false;
    g.lineBreakPending = false;
}

void RtfReader::lineBreak() {
    Flow& f = flow();
    // A second \line in a row finds the first still pending; an empty item takes that break and
    // the new one waits in turn.
    if (!f.paraOpen || f.lineBreakPending) {
        addItem(Item{TextItem{QString(), textStyleIndex(state().chr, false), true}});
    }
    flow().lineBreakPending = true;
}

// An index out of range and an "automatic" entry both give the fallback, so callers need not check
// indexes from the input.
quint32 RtfReader::colorAt(int index, quint32 fallback) const {
    if (index < 0 || size_t(index) >= m_colors.size() || m_colors[size_t(index)] == kNoColor) {
        return fallback;
    }
    return m_colors[size_t(index)];
}

int RtfReader::textStyleIndex(const CharFormat& chr, bool jump) {
    // Styles are cached by format and fixed at first use. Font and colour tables must therefore be
    // read before the text that refers to them.
    const StyleKey key{chr, jump};
    const auto it = m_textStyles.find(key);
    if (it != m_textStyles.end()) {
        return it->second;
    }
    TextStyle style;
    const auto font = m_fonts.find(chr.font < 0 ? m_defaultFont : chr.font);
    if (font != m_fonts.end()) {
        if (!font->second.name.isEmpty()) {
            style.fontName = font->second.name;
        }
        style.charset = font->second.charset;
    }
    // Odd half points round up: 21 gives 11 points. The size is at least 1.
    style.size = std::max(1, (chr.halfPoints + 1) / 2);
    style.color = colorAt(chr.color, kBlack);
    // Index 0 means no background here, even if the colour table's first entry holds a colour.
    style.backColor = chr.back > 0 ? colorAt(chr.back, kNoColor) : kNoColor;
    style.bold = chr.bold;
    style.italic = chr.italic;
    style.underline = chr.underline;
    style.strikeOut = chr.strike;
    style.hidden = chr.hidden;
    style.subSuperScript = chr.subSuper;
    style.jump = jump;
    style.unicode = true;
    // Text in table cells also gets its styles from the page document's sheet, so one index means
    // the same in each flow. The default styles come first, which is why the index is taken from
    // the list size and not from the cache size.
    QList<TextStyle>& styles = m_doc.doc.styles.textStyles;
    const int index = int(styles.size());
    styles.append(style);
    m_textStyles.emplace(key, index);
    return index;
}

int RtfReader::paragraphStyleIndex(const ParaFormat& para) {
    ParaFormat key = para;
    // The level does not affect the style, so the same paragraph inside and outside a table shares
    // one.
    key.tableLevel = 0;
    const auto it = m_paraStyles.find(key);
    if (it != m_paraStyles.end()) {
        return it->second;
    }
    ParagraphStyle style;
    style.alignment = key.alignment;
    style.leftIndent = toPixels(key.leftIndent);
    style.rightIndent = toPixels(key.rightIndent);
    style.firstIndent = toPixels(key.firstIndent);
    style.spaceBefore = toPixels(key.spaceBefore);
    style.spaceAfter = toPixels(key.spaceAfter);
    if (key.lineSpacing > 0 && key.lineMultiple) {
        style.lineSpacingType = 0; // percent of single spacing, which is 240
        // 360 gives 150 percent.
        style.lineSpacing = int(qint64(key.lineSpacing) * 100 / 240);
    } else if (key.lineSpacing > 0) {
        style.lineSpacingType = 2; // at least
        style.lineSpacing = toPixels(key.lineSpacing);
    } else if (key.lineSpacing < 0) {
        style.lineSpacingType = 3; // exactly
        // A negative \sl gives an exact height: -300 becomes 20 pixels. Widening before the sign
        // change avoids overflow for the smallest int.
        style.lineSpacing = toPixels(-qint64(key.lineSpacing));
    }
    QList<ParagraphStyle>& styles = m_doc.doc.styles.paragraphStyles;
    const int index = int(styles.size());
    styles.append(style);
    m_paraStyles.emplace(key, index);
    return index;
}

// ---- tables --------------------------------------------------------------------------

RowDef& RtfReader::rowDef() {
    const GroupState& s = state();
    // Inside \nesttableprops the words fill that group's own definition, whatever level the
    // paragraph says.
    if (s.nestedRowDef >= 0) {
        return m_nestedRowDefs[size_t(s.nestedRowDef)].def;
    }
    const int level = std::clamp(s.para.tableLevel, 1, limits::kMaxNestingDepth);
    return m_rowDefs[size_t(level)];
}

void RtfReader::noteRowDefGiven() {
    // Called for \trowd and \cellx; other row words alone do not make a definition that endRow()
    // would prefer.
    if (const int slot = state().nestedRowDef; slot >= 0) {
        m_nestedRowDefs[size_t(slot)].given = true;
    }
}

void RtfReader::openTable() {
    Flow& parent = flow();
    // The table becomes an item between paragraphs, so the text before it must end its paragraph
    // while the parent flow is still the innermost one.
    if (parent.paraOpen || parent.lineBreakPending) {
        endParagraph();
    }
    if (!m_tables.empty()) {
        // The cell now holds a table: it is kept even if its own end never comes.
        m_tables.back().currentUsed = true;
    }
    m_tables.emplace_back();
}

void RtfReader::endCell(int level) {
    // Tables nested deeper are closed first and become items of this cell before it is finished.
    ensureLevel(level);
    TableBuild& table = m_tables.back();
    Flow& cell = table.current;
    // An empty cell still gets one empty paragraph, so it has a line to show. A cell that ends
    // with a nested table gets none.
    if (cell.paraOpen || cell.lineBreakPending || cell.doc.items.empty()) {
        endParagraph();
    }
    table.cells.push_back(std::move(table.current));
    table.current = Flow();
    table.currentUsed = false;
}

void RtfReader::endRow(int level) {
    ensureLevel(level);
    TableBuild& table = m_tables.back();
    if (table.currentUsed && !table.current.doc.items.empty()) {
        // Text after the last \cell of the row still belongs to it.
        endCell(level);
    }
    RowDef& def = m_rowDefs[size_t(std::clamp(level, 1, limits::kMaxNestingDepth))];
    // A definition from the open group is moved to its level, where later rows can use it too.
    // Resetting the slot keeps a second \nestrow in the same group from taking the emptied
    // definition.
    if (const int slot = state().nestedRowDef; slot >= 0 && m_nestedRowDefs[size_t(slot)].given) {
        def = std::move(m_nestedRowDefs[size_t(slot)].def);
        m_nestedRowDefs[size_t(slot)] = NestedRowDef();
    }
    RowBuild row;
    row.cells = std::move(table.cells);
    row.def = def;
    table.cells.clear();
    table.current = Flow();
    table.currentUsed = false;
    // A row mark with no cells before it adds no row.
    if (!row.cells.empty()) {
        table.rows.push_back(std::move(row));
    }
}

void RtfReader::closeTable() {
    TableBuild table = std::move(m_tables.back());
    // Popped before anything is added, so flow() below means the parent into which the table goes.
    m_tables.pop_back();
    if (table.currentUsed && !table.current.doc.items.empty()) {
        Flow& cell = table.current;
        if (cell.paraOpen || cell.lineBreakPending) {
            // The cell's last paragraph belongs to the cell, whose flow is no longer on
            // the stack: close it here with the paragraph format of the moment.
            const int para = paragraphStyleIndex(state().para);
            for (size_t i = cell.paraStart; i < cell.doc.items.size(); ++i) {
                cell.doc.items[i].paragraphStyle = para;
            }
            cell.paraOpen = false;
        }
        table.cells.push_back(std::move(table.current));
    }
    // Cells without a row mark form a last row. The table is already off the stack, so its level
    // is the remaining size plus one.
    if (!table.cells.empty()) {
        RowBuild row;
        row.cells = std::move(table.cells);
        row.def =
            m_rowDefs[size_t(std::clamp(int(m_tables.size()) + 1, 1, limits::kMaxNestingDepth))];
        table.rows.push_back(std::move(row));
    }
    // A level that was opened but received no cells leaves nothing in the parent.
    if (table.rows.empty()) {
        return;
    }
    Item item = buildTable(std::move(table));
    Flow& parent = flow();
    if (parent.paraOpen || parent.lineBreakPending) {
        endParagraph();
    }
    addItem(std::move(item));
    Flow& f = flow();
    // The table stands as a paragraph of its own. It is closed by hand, because endParagraph()
    // would give the table item the text's paragraph style.
    f.paraOpen = false;
    f.lineBreakPending = false;
}

// Moves the items of a cell that a merge removes into the cell that covers it, so no
// text is lost; empty merged cells (the usual case) add nothing.
void appendCellContent(TableCell& owner, Document&& removed) {
    bool hasContent = false;
    for (const Item& item : removed.items) {
        const TextItem* text = item.text();
        // An item that is not text, such as a picture or a nested table, counts as content.
        if (!text || !text->text.isEmpty()) {
            hasContent = true;
            break;
        }
    }
    if (!hasContent) {
        return;
    }
    for (Item& item : removed.items) {
        owner.content.items.push_back(std::move(item));
    }
}

Item RtfReader::buildTable(TableBuild&& table) {
    // The column grid is the union of all rows' cell edges, so rows with different cell
    // widths line up as they do on paper.
    struct CellPlace {
        qint64 left, right;
    };
    std::vector<std::vector<CellPlace>> places(table.rows.size());
    std::vector<qint64> edges;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        RowBuild& row = table.rows[r];
        // Cells past the column limit are not dropped: their items move to the last cell that is
        // kept.
        if (row.cells.size() > size_t(limits::kMaxTableColumns)) {
            Flow& last = row.cells[limits::kMaxTableColumns - 1];
            for (size_t c = limits::kMaxTableColumns; c < row.cells.size(); ++c) {
                for (Item& item : row.cells[c].doc.items) {
                    last.doc.items.push_back(std::move(item));
                }
            }
            row.cells.resize(limits::kMaxTableColumns);
        }
        qint64 left = row.def.left;
        for (size_t c = 0; c < row.cells.size(); ++c) {
            // A cell without a definition is 1440 twips wide, one inch, starting at the cell
            // before it.
            qint64 right = c < row.def.cells.size() ? row.def.cells[c].right : left + 1440;
            // Edges that do not increase are moved one twip past the left edge, so no cell has a
            // zero or negative width.
            if (right <= left) {
                right = left + 1;
            }
            places[r].push_back({left, right});
            edges.push_back(right);
            left = right;
        }
    }
    // Rows ending at 1440, 4320 and at 2880, 4320 give the edges 1440, 2880 and 4320, so three
    // columns. The second cell of the first row and the first cell of the second row then span two
    // columns each.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (edges.size() > size_t(limits::kMaxTableColumns)) {
        edges.resize(limits::kMaxTableColumns);
    }
    const int columns = std::max(1, int(edges.size()));
    auto columnOf = [&](qint64 edge) {
        // Edges cut off by the column limit fall into the last column.
        const auto it = std::lower_bound(edges.begin(), edges.end(), edge);
        return std::min(int(it - edges.begin()), columns - 1);
    };

    TableItem out;
    out.columnCount = columns;
    out.cellHSpacing = out.cellVSpacing = 0;
    out.borderHSpacing = out.borderVSpacing = 0;
    bool borders = false;
    int gap = -1;
    // Where a vertically merged column's covering cell is: row and index in that row.
    std::vector<std::pair<int, int>> vOwner(size_t(columns), {-1, -1});
    for (size_t r = 0; r < table.rows.size(); ++r) {
        RowBuild& row = table.rows[r];
        if (row.def.gap >= 0) {
            gap = row.def.gap;
        }
        TableRow outRow;
        int nextColumn = 0;
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const CellDef def = c < row.def.cells.size() ? row.def.cells[c] : CellDef();
            borders = borders || def.border;
            // A cell begins where the previous one ended, so a row has no gaps or overlaps in the
            // grid even when its edges were corrected. It takes at least one column.
            const int first = nextColumn;
            int last = std::max(first, columnOf(places[r][c].right));
            if (c + 1 == row.cells.size()) {
                last = columns - 1; // the last cell reaches the table's right edge
            }
            nextColumn = last + 1;
            Document content = std::move(row.cells[c].doc);
            // The items index into the page document's style sheet, so a sheet of the cell's own
            // would serve nothing.
            content.styles = StyleSheet();
            // The row has used up the grid; the text is added to the last cell that was placed.
            if (first >= columns) {
                if (!outRow.cells.empty()) {
                    appendCellContent(outRow.cells.back(), std::move(content));
                }
                continue;
            }
            // A merged cell widens the cell to its left. As the first cell of a row it has nothing
            // to join and goes on as an ordinary cell.
            if (def.hMerged && !outRow.cells.empty()) {
                outRow.cells.back().colSpan += last - first + 1;
                appendCellContent(outRow.cells.back(), std::move(content));
                continue;
            }
            const auto [ownerRow, ownerCell] = vOwner[size_t(first)];
            if (def.vMerged && ownerRow >= 0) {
                TableCell& owner = out.rows[size_t(ownerRow)].cells[size_t(ownerCell)];
                // Counted from the covering cell: an owner in row 1 with a merged cell in row 3
                // spans 3 rows. If no owner is known for the column, the cell is treated as an
                // ordinary one.
                owner.rowSpan = int(r) - ownerRow + 1;
                appendCellContent(owner, std::move(content));
                continue;
            }
            TableCell cell;
            cell.content = std::move(content);
            cell.colSpan = last - first + 1;
            cell.bestWidth = toPixels(places[r][c].right - places[r][c].left);
            if (def.shading >= 0) {
                cell.color = colorAt(def.shading, kNoColor);
            }
            // A cell that starts a vertical merge becomes the owner of its first column. Any other
            // cell placed here clears the owner, so a later merged cell cannot reach across it.
            vOwner[size_t(first)] =
                def.vMergeFirst ? std::pair{int(r), int(outRow.cells.size())} : std::pair{-1, -1};
            outRow.cells.push_back(std::move(cell));
        }
        out.rows.push_back(std::move(outRow));
    }
    if (borders) {
        out.cellBorderWidth = 1;
        out.borderWidth = 1;
        out.borderStyle = 2; // flat, in the border colour
    }
    // The gap comes from the last row that gave one: 108 twips make 7 pixels.
    out.cellPadding = gap >= 0 ? std::max(1, toPixels(gap)) : 1;
    return Item{std::move(out)};
}

// ---- fonts, fields, bookmarks --------------------------------------------------------

void RtfReader::endFontEntry() {
    if (m_fontEntry < -1 || m_fontName.isEmpty()) {
        m_fontName.clear();
        return;
    }
    FontEntry& font = m_fonts[m_fontEntry];
    // A symbol charset has no code page of its own and falls back to the document's here, so the
    // name of a symbol font reads as ordinary letters.
    const int cp = font.codePage > 0 ? font.codePage : codePageOfCharset(font.charset, m_codePage);
    font.name = fromCodePage(m_fontName, cp).trimmed();
    // Lets a SYMBOL field find the font by the name in its \f switch.
    m_fontsByName.insert(font.name.toCaseFolded(), m_fontEntry);
    // An empty name marks the entry as finished; the calls at the group's end then do nothing.
    m_fontName.clear();
}

// The instruction of a HYPERLINK field: the target (quoted or not) and \l for a place in
// the document. Other switches (\o tooltip, \t frame) are skipped with their argument.
std::optional<QString> hyperlinkTarget(const QString& instruction) {
    const QString text = instruction.trimmed();
    if (!text.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    QString target;
    QString place;
    // Continues after the nine letters of HYPERLINK.
    qsizetype i = 9;
    const qsizetype n = text.size();
    // Reads one argument, quoted with straight or curly quotes or ending at a space. Inside quotes
    // "C:\\docs" gives C:\docs. A missing closing quote lets the argument run to the end, and the
    // position may then lie one past it, which the loops allow for.
    auto readArgument = [&]() {
        while (i < n && text[i].isSpace()) {
            ++i;
        }
        QString arg;
        if (i < n && (text[i] == u'"' || text[i] == QChar(0x201C))) {
            ++i;
            while (i < n && text[i] != u'"' && text[i] != QChar(0x201D)) {
                // A backslash escapes the next character inside quotes (\\ in paths).
                if (text[i] == u'\\' && i + 1 < n) {
                    ++i;
                }
                arg += text[i++];
            }
            ++i;
        } else {
            while (i < n && !text[i].isSpace()) {
                arg += text[i++];
            }
        }
        return arg;
    };
    while (i < n) {
        while (i < n && text[i].isSpace()) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        if (text[i] == u'\\' && i + 1 < n) {
            const QChar sw = text[i + 1].toLower();
            i += 2;
            if (sw == u'l') {
                place = readArgument();
            } else if (sw == u'o' || sw == u't') {
                readArgument();
            }
            continue;
        }
        const QString arg = readArgument();
        // The first argument outside a switch is the target; further ones are read past and
        // dropped.
        if (target.isEmpty()) {
            target = arg;
        }
    }
    // "a.rtf" with \l "top" gives a.rtf#top. With \l alone the target is just #top, a place in the
    // same document.
    if (!place.isEmpty()) {
        target += QLatin1Char('#') + place;
    }
    if (target.isEmpty()) {
        return std::nullopt;
    }
    return target;
}

bool isSymbolField(const QString& instruction) {
    return instruction.trimmed().startsWith(QLatin1String("SYMBOL"), Qt::CaseInsensitive);
}

void RtfReader::startFieldResult() {
    GroupState& s = state();
    // Covers a \fldrslt that has no field around it; its text is read as normal text without a
    // link.
    if (s.field < 0 || size_t(s.field) >= m_fields.size()) {
        return;
    }
    if (isSymbolField(m_fields[size_t(s.field)].instruction)) {
        // The symbol is made from the instruction when the field ends; writers leave
        // the result empty or repeat the character in it.
        s.dest = Dest::NoText;
        return;
    }
    if (const auto target = hyperlinkTarget(m_fields[size_t(s.field)].instruction)) {
        // Stored in the result group's state, so inner groups inherit the link and it ends with
        // the closing brace.
        s.link = int(m_links.size());
        m_links.push_back(*target);
    }
}

// SYMBOL <code> [\f "font"] [\u] [\s size] [\h]: one character of a font.
void RtfReader::finishField() {
    const QString instruction = m_fields.back().instruction.trimmed();
    GroupState& s = state();
    // In a destination other than text, the symbol would end up in an instruction or a name, so it
    // is not made there.
    if (!isSymbolField(instruction) || s.dest != Dest::Text) {
        return;
    }
    // Skips the six letters of SYMBOL. In SYMBOL 183 \f "Symbol" the first part is the code and
    // the rest are switches.
    const QStringList parts = instruction.mid(6).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return;
    }
    bool ok = false;
    const uint code = parts[0].startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                          ? parts[0].mid(2).toUInt(&ok, 16)
                          : parts[0].toUInt(&ok);
    if (!ok || code == 0 || code > 0xFFFF) {
        return;
    }
    bool unicode = false;
    QString fontName;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].compare(QLatin1String("\\u"), Qt::CaseInsensitive) == 0) {
            unicode = true;
        } else if (parts[i].compare(QLatin1String("\\f"), Qt::CaseInsensitive) == 0 &&
                   i + 1 < parts.size()) {
            // The font name is quoted and may hold spaces.
            QString name = parts[++i];
            // The split at spaces also cut the quoted name apart: "Times New Roman" arrives in
            // three parts, which are joined until one ends with a quotation mark.
            while (name.startsWith(u'"') && !(name.size() > 1 && name.endsWith(u'"')) &&
                   i + 1 < parts.size()) {
                name += u' ' + parts[++i];
            }
            fontName = name.remove(u'"');
        }
    }
    flushRun();
    // The symbol's font is set for this one character and then put back, since the state still
    // belongs to the open group.
    const CharFormat saved = s.chr;
    const auto font = m_fontsByName.constFind(fontName.toCaseFolded());
    if (!fontName.isEmpty() && font != m_fontsByName.constEnd()) {
        s.chr.font = font.value();
    }
    if (unicode || code > 0xFF) {
        appendUnit(char16_t(code));
    } else {
        const char byte = char(code);
        appendBytes(QByteArrayView(&byte, 1));
    }
    flushRun();
    s.chr = saved;
}

void RtfReader::finishBookmark() {
    const QString name = m_bookmark.trimmed();
    m_bookmark.clear();
    // A bookmark without a name could not be a link target and is dropped.
    if (!name.isEmpty()) {
        addCheckpoint(name);
    }
}

void RtfReader::addCheckpoint(const QString& name) {
    Checkpoint cp;
    cp.name = name;
    // Waits here until addItem() puts it on the next item, so the bookmark marks the content that
    // follows it.
    m_checkpoints.push_back(cp);
}

// ---- pictures ------------------------------------------------------------------------

void RtfReader::pictureHex(QByteArrayView bytes) {
    PictureBuild& p = m_picture;
    const char* data = bytes.data();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int v = hexDigitValue(data[i]);
        if (v < 0) {
            // White space between digits is normal line wrapping. Any other character marks the
            // whole picture as damaged, since the bytes after it can no longer be relied on.
            if (!isSpace(data[i])) {
                p.damaged = true;
            }
            continue;
        }
        // Digits pair up across white space and across calls: "4", a line end and "D" give the
        // byte 0x4D.
        if (p.highNibble < 0) {
            p.highNibble = v;
        } else {
            p.data.append(char(p.highNibble << 4 | v));
            p.highNibble = -1;
        }
    }
}

void RtfReader::finishPicture() {
    // The shared picture is emptied at once, so the early return below leaves no old data for the
    // next one.
    PictureBuild p = std::move(m_picture);
    m_picture = PictureBuild();
    const GroupState& s = state();
    // Pictures count only in text: not in a field instruction or a row definition.
    if (m_stack.size() < 2 || m_stack[m_stack.size() - 2].dest != Dest::Text) {
        return;
    }
    PictureItem picture;
    auto scaled = [](qint64 size, int scale) {
        // A scale of zero or less is ignored and the size stays as given.
        return scale > 0 ? size * scale / 100 : size;
    };
    bool metafile = false;
    switch (p.type) {
    case RtfKeyword::PngBlip:
        picture.className = QStringLiteral("TPngImage");
        picture.data = std::move(p.data);
        break;
    case RtfKeyword::JpegBlip:
        picture.className = QStringLiteral("TJPEGImage");
        picture.data = std::move(p.data);
        break;
    case RtfKeyword::DiBitmap:
        picture.className = QStringLiteral("TBitmap");
        picture.data = bmpFromDib(p.data);
        break;
    case RtfKeyword::WBitmap:
        picture.className = QStringLiteral("TBitmap");
        picture.data = bmpFromDdb(p.data, p.picw, p.pich, p.bitsPixel, p.widthBytes);
        break;
    default:
        // Metafiles (and kinds we do not know) keep their place as an empty box.
        picture.className = QStringLiteral("TMetafile");
        metafile = true;
        break;
    }
    if (p.damaged) {
        m_warnings << QStringLiteral("picture data is not hexadecimal; shown as an empty box");
        // Cleared before the format is sniffed, so a damaged picture counts as having no data and
        // gets its size from the branches for that case.
        picture.data.clear();
    } else if (!metafile && picture.data.isEmpty()) {
        m_warnings << QStringLiteral("picture data does not hold a bitmap; shown as an empty box");
    }
    picture.format = sniffPictureFormat(picture.data);
    // Goal sizes are in twips and come first when both are given: 1440 at 50 percent becomes 720
    // twips, which is 48 pixels.
    if (p.goalw > 0 && p.goalh > 0) {
        picture.width = toPixels(scaled(p.goalw, p.scalex));
        picture.height = toPixels(scaled(p.goalh, p.scaley));
    } else if (metafile || picture.data.isEmpty()) {
        // Without a goal size a metafile's \picw is in hundredths of a millimetre.
        const qint64 w = metafile ? qint64(p.picw) * 96 / 2540 : p.picw;
        // One inch is 2540 hundredths of a millimetre, so that value gives 96 pixels. Bitmap sizes
        // are already in pixels.
        const qint64 h = metafile ? qint64(p.pich) * 96 / 2540 : p.pich;
        picture.width = int(std::clamp<qint64>(scaled(w, p.scalex), 0, 100000));
        picture.height = int(std::clamp<qint64>(scaled(h, p.scaley), 0, 100000));
    } else if (p.scalex != 100 || p.scaley != 100) {
        picture.width = int(std::clamp<qint64>(scaled(p.picw, p.scalex), 0, 100000));
        picture.height = int(std::clamp<qint64>(scaled(p.pich, p.scaley), 0, 100000));
    }
    picture.width = std::max(picture.width, 0);
    picture.height = std::max(picture.height, 0);
    Item item{std::move(picture)};
    // The picture group is still on the stack: its link is the enclosing field's.
    if (s.link >= 0) {
        item.edit<PictureItem>()->hot = true;
        item.setTag(m_links[size_t(s.link)]);
    }
    // Uses the picture group's paragraph state, inherited from the text around it, so the picture
    // lands in the same cell as that text.
    ensureLevel(contentLevel());
    addItem(std::move(item));
}

} // namespace

// Accepts a UTF-8 byte order mark and white space before the opening brace. Both are cut off, so
// the reader starts exactly at the brace of the \rtf group. Input that does not begin this way is
// an error, while trouble further in gives warnings and as much of the document as could be read.
Expected<RtfReadResult, RtfReadError> readRtf(QByteArrayView bytes) {
    qsizetype start = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        start = 3;
    }
    while (start < bytes.size() && isSpace(bytes[start])) {
        ++start;
    }
    if (!bytes.sliced(start).startsWith("{\\rtf")) {
        return unexpected(RtfReadError{QStringLiteral("not RTF: no {\\rtf at the start")});
    }
    RtfReader reader(bytes.sliced(start));
    return reader.read();
}

} // namespace sv
