#pragma once

// The rich text document model: what a page (or a table cell, an annotation's note, a
// text box) holds once read, independent of the stored format. Readers (the stored page
// format, RTF) fill it; plain-text export, item facts and the QTextDocument bridge read it.
//
// Values throughout: a copy of a Document never sees changes to another and can move
// between threads; the large, rare parts of items are shared between copies until one of
// them is changed, so copying stays cheap. Colours
// are ARGB (0xAARRGGBB) quint32 values; kNoColor (alpha 0) means "none / transparent".
// Lengths of styles are in the document's units (pixels unless `lengthsInTwips`).

#include <QAnyStringView>
#include <QByteArray>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace sv {

struct Document;

// A value kept out of line, so that what holds it stays small. Copies share the value
// until one of them is changed: edit() copies it first when it is shared, so a copy never
// sees another's changes and copying a Document stays cheap. Null only when
// default-constructed.
template <typename T> class Shared {
public:
    Shared() = default;
    Shared(T value) : m_d(new Node(std::move(value))) {} // NOLINT: built from its value

    bool isNull() const { return !m_d; }
    const T& operator*() const { return m_d->value; }
    const T* operator->() const { return &m_d->value; }
    T& edit() { return m_d->value; } // the non-const pointer copies a shared value first

    bool operator==(const Shared& o) const {
        return m_d == o.m_d || (m_d && o.m_d && m_d->value == o.m_d->value);
    }

private:
    struct Node : QSharedData {
        Node() = default;
        explicit Node(T v) : value(std::move(v)) {}
        T value;
    };
    QSharedDataPointer<Node> m_d;
};

// ---- colours -------------------------------------------------------------------------

constexpr quint32 kNoColor = 0x00000000;
constexpr quint32 kBlack = 0xFF000000;
constexpr quint32 kWhite = 0xFFFFFFFF;
constexpr quint32 kBlue = 0xFF0000FF;

// A stored colour value (a Windows colour value, or clNone 0x1FFFFFFF or clDefault
// 0x20000000) as ARGB: clNone and clDefault become kNoColor, the rest goes through
// argbFromWindowsColor().
quint32 colorFromStored(qint32 stored);
// The stored form of an ARGB colour: kNoColor becomes clNone, anything else 0x00BBGGRR.
qint32 storedFromColor(quint32 argb);

// ---- styles --------------------------------------------------------------------------

enum class Alignment : quint8 { Left, Right, Center, Justify };
enum class VerticalAlign : quint8 {
    Baseline,
    Middle,
    AbsTop,
    AbsBottom,
    AbsMiddle,
    FloatLeft,
    FloatRight
};

struct TextStyle {
    QString styleName = QStringLiteral("Font Style");
    QString fontName = QStringLiteral("Arial");
    int size = 10; // points
    quint32 color = kBlack;
    quint32 backColor = kNoColor;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool jump = false; // text of this style is a hyperlink
    bool unicode = false;
    bool hidden = false;
    int charset = 1;        // Windows charset number; 1 = the writer's default code page
    int vShift = 0;         // baseline shift, % of the text height, positive = up
    int subSuperScript = 0; // 0 normal, 1 subscript, 2 superscript

    bool operator==(const TextStyle&) const = default;
};

struct TabStop {
    int position = 0;
    int align = 0; // 0 left, 1 right, 2 centre
    QString leader{};

    bool operator==(const TabStop&) const = default;
};

struct ParagraphBorder {
    int style = 0; // 0 none, 1 single, 2 double, 3 triple, 4 thick inside, 5 thick outside
    int width = 1;
    int internalWidth = 1;
    quint32 color = kBlack;
    bool visibleLeft = true, visibleTop = true, visibleRight = true, visibleBottom = true;
    int offsetLeft = 0, offsetTop = 0, offsetRight = 0, offsetBottom = 0;

    bool operator==(const ParagraphBorder&) const = default;
};

struct ParagraphStyle {
    QString styleName = QStringLiteral("Paragraph Style");
    Alignment alignment = Alignment::Left;
    int firstIndent = 0; // added to leftIndent for the first line; may be negative
    int leftIndent = 0;
    int rightIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 100;
    int lineSpacingType = 0; // 0 percent, 1 space between, 2 at least, 3 exact
    ParagraphBorder border{};
    quint32 backgroundColor = kNoColor;
    int backgroundOffsetLeft = 0, backgroundOffsetTop = 0, backgroundOffsetRight = 0,
        backgroundOffsetBottom = 0;
    bool noWrap = false;
    int outlineLevel = 0;
    int defaultTextStyle = -1; // text style of items stored as "paragraph's default"
    QList<TabStop> tabs{};

    bool operator==(const ParagraphStyle&) const = default;
};

enum class ListType : quint8 {
    Bullet,
    Picture,
    ImageList,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman,
    ImageListCounter,
    UnicodeBullet
};

struct ListLevel {
    ListType type = ListType::Bullet;
    int startFrom = 1;
    int imageIndex = 0;
    int leftIndent = 0;
    int firstIndent = 10;
    int markerIndent = 0;
    int markerAlignment = 0; // 0 left, 1 right, 2 centre
    QString formatString = QString(QChar(0x00B7));
    QString fontName = QStringLiteral("Arial");
    int fontSize = 8;
    quint32 fontColor = kBlack;
    bool fontBold = false, fontItalic = false, fontUnderline = false, fontStrikeOut = false;
    bool continuous = true;
    bool levelReset = true;
    QByteArray picture{}; // picture file image for Picture lists
    int imageListTag = 0;

    bool operator==(const ListLevel&) const = default;
};

struct ListStyle {
    QString styleName = QStringLiteral("List Style");
    QList<ListLevel> levels{};

    bool operator==(const ListStyle&) const = default;
};

// The styles a document's items refer to by index. An empty list in a nested document
// (a table cell) means "the enclosing document's".
struct StyleSheet {
    QList<TextStyle> textStyles{};
    QList<ParagraphStyle> paragraphStyles{};
    QList<ListStyle> listStyles{};

    bool operator==(const StyleSheet&) const = default;
};

// The page view's own style sheet, used when a page brings no styles: six text styles
// ("Normal text", "Heading", "Subheading", "Keywords", "Jump 1", "Jump 2") and four
// paragraph styles ("Left", "Centered", "Right", "Fulljustify"), all in Verdana.
StyleSheet defaultStyleSheet();

// ---- items ---------------------------------------------------------------------------

// How an item stands relative to the previous one.
enum class ItemFlow : quint8 {
    StartsParagraph, // first item of a paragraph
    ContinuesLine,   // same line as the previous item
    LineBreak        // a new line inside the current paragraph (soft break)
};

enum class ItemKind : quint8 {
    Text,
    Break,
    Picture,
    HotPicture,
    Bullet,
    Hotspot,
    Control,
    Table,
    ListMarker,
    Tab,
    Label
};

enum class PictureFormat : quint8 { Unknown, Bmp, Wmf, Emf, Ico, Jpeg, Png, Gif, Tiff };
// Sniffs the magic bytes of a picture file image; class names are not trusted.
PictureFormat sniffPictureFormat(QByteArrayView bytes);

// A `name=value` line stored with a non-text item that we do not model (kept for writing).
struct ExtraProperty {
    QString name{};
    QString value{};

    bool operator==(const ExtraProperty&) const = default;
};

struct TextItem {
    QString text{};
    int textStyle = 0;
    bool unicode = false; // stored as UTF-16 (else 8-bit in the style's code page)

    bool operator==(const TextItem&) const = default;
};

struct BreakItem {
    quint32 color = kNoColor; // none: the colour of text style 0
    int style = 0;            // 0 line, 1 rectangle, 2 3-D, 3 dotted, 4 dashed
    int width = 1;

    bool operator==(const BreakItem&) const = default;
};

// Pictures and hot pictures (a picture that is a hyperlink; its target is the item's tag).
struct PictureItem {
    bool hot = false;
    QString className{}; // as stored, e.g. "TBitmap", "TPNGObject"
    QByteArray data{};   // the picture's file image; empty when not stored
    PictureFormat format = PictureFormat::Unknown;
    VerticalAlign vAlign = VerticalAlign::Baseline;
    int width = 0; // display size in style units; 0 = natural size
    int height = 0;
    QString alt{};

    bool operator==(const PictureItem&) const = default;
};

// Bullets and hotspots: an image of an application image list; hotspots are hyperlinks.
struct ImageListItem {
    bool hotspot = false;
    int imageListTag = 0;
    int imageIndex = 0;
    int hotImageIndex = 0;

    bool operator==(const ImageListItem&) const = default;
};

// One stored property of an embedded control, by its dotted path ("Font.Style"). Values:
// int/qlonglong, double, bool, QString (strings, identifiers), QStringList (sets),
// QVariantList (lists), QByteArray (binary properties).
struct ControlProperty {
    QString path{};
    QVariant value{};

    bool operator==(const ControlProperty&) const = default;
};

// A document held by a binary property of a control (an annotation's note, a text box).
struct NestedDocument {
    QString property{};             // e.g. "ZorvRVAnnotate", "ZorvRVDocument"
    std::vector<Document> document; // exactly one element; a vector because Document is
                                    // incomplete here

    bool operator==(const NestedDocument&) const;
};

struct ControlItem {
    QString className{};
    QString objectName{};
    QByteArray stream{}; // the stored component stream (what the control was read from)
    QList<ControlProperty> properties{};
    std::vector<NestedDocument> documents{};
    VerticalAlign vAlign = VerticalAlign::Baseline;
    int width = 0; // from the item's stored display size, 0 when absent
    int height = 0;

    // The property stored under `path`, or nullptr.
    const QVariant* findProperty(const QString& path) const;
    // The document nested under the property (kAnnotationDocumentProperty,
    // kRichTextBoxDocumentProperty), the first when there are more; nullptr when none.
    const Document* nestedDocument(QAnyStringView property) const;

    bool operator==(const ControlItem&) const = default;
};

struct TableCell;

struct TableRow {
    std::vector<TableCell> cells; // cells covered by a merge are absent
    int vAlign = 3;               // 0 top, 1 middle, 2 bottom, 3 default
    bool pageBreakBefore = false;

    bool operator==(const TableRow&) const;
};

struct TableItem {
    std::vector<TableRow> rows;
    int columnCount = 0;
    int bestWidth = 0; // > 0 units, < 0 minus a percentage, 0 automatic
    quint32 color = kWhite;
    int borderWidth = 0;
    quint32 borderColor = kBlack;
    int borderStyle = 0; // 0 raised, 1 lowered, 2 colour, 3 raised colour, 4 lowered colour
    int borderHSpacing = 2, borderVSpacing = 2;
    int cellBorderWidth = 0;
    quint32 cellBorderColor = kBlack;
    int cellPadding = 1;
    int cellHSpacing = 2, cellVSpacing = 2;
    int headingRowCount = 0;
    // Stored table properties not modelled above, by name without the "T." prefix.
    QList<ControlProperty> properties{};

    bool operator==(const TableItem&) const = default;
};

struct ListMarkerItem {
    int listStyle = -1; // index into the list styles, -1 none
    int level = 0;
    int startFrom = 1;
    bool reset = false;

    bool operator==(const ListMarkerItem&) const = default;
};

struct TabItem {
    int textStyle = 0;

    bool operator==(const TabItem&) const = default;
};

// A non-wrapping piece of text with its own style (labels of newer documents).
struct LabelItem {
    QString text{};
    int textStyle = 0;
    int minWidth = 0;
    int alignment = 0;

    bool operator==(const LabelItem&) const = default;
};

// Text runs and the other small kinds are held in place; the large and rare ones out of
// line, so that an item of a long page stays a few words.
using ItemContent =
    std::variant<TextItem, BreakItem, Shared<PictureItem>, ImageListItem, Shared<ControlItem>,
                 Shared<TableItem>, ListMarkerItem, TabItem, Shared<LabelItem>>;

// A named place in a document; it marks the start of the item that carries it.
struct Checkpoint {
    QString name{};
    QString tag{};
    bool raiseEvent = false;
    bool persistent = false;

    bool operator==(const Checkpoint&) const = default;
};

// What few items carry besides their content.
struct ItemDetails {
    QString tag{};  // often a hyperlink target; empty when none
    QString hint{}; // the item's own hint
    QString name{}; // item name of non-text items
    std::optional<Checkpoint> checkpoint{};
    QList<ExtraProperty> extras{}; // stored extra lines we do not model

    bool operator==(const ItemDetails&) const = default;
};

template <typename T>
constexpr bool kItemContentOutOfLine =
    std::is_same_v<T, PictureItem> || std::is_same_v<T, ControlItem> ||
    std::is_same_v<T, TableItem> || std::is_same_v<T, LabelItem>;

struct Item {
    Item() = default;
    explicit Item(ItemContent c, ItemFlow f = ItemFlow::StartsParagraph, int paraStyle = 0);

    ItemContent content;
    ItemFlow flow = ItemFlow::StartsParagraph;
    bool pageBreakBefore = false;
    int paragraphStyle = 0; // the style of the paragraph the item belongs to

    ItemKind kind() const;
    bool startsParagraph() const { return flow == ItemFlow::StartsParagraph; }
    const TextItem* text() const { return std::get_if<TextItem>(&content); }

    // The content as a T, or nullptr when the item is of another kind.
    template <typename T> const T* find() const {
        if constexpr (kItemContentOutOfLine<T>) {
            const auto* shared = std::get_if<Shared<T>>(&content);
            return shared ? &**shared : nullptr;
        } else {
            return std::get_if<T>(&content);
        }
    }
    // The same, to change (a value shared with a copy is copied first).
    template <typename T> T* edit() {
        if constexpr (kItemContentOutOfLine<T>) {
            auto* shared = std::get_if<Shared<T>>(&content);
            return shared ? &shared->edit() : nullptr;
        } else {
            return std::get_if<T>(&content);
        }
    }
    // Calls f with the content as its own type (TextItem, TableItem, ...).
    template <typename F> decltype(auto) visit(F&& f) const {
        return std::visit([&](const auto& c) -> decltype(auto) { return f(unshared(c)); }, content);
    }

    const QString& tag() const { return details().tag; }
    const QString& hint() const { return details().hint; }
    const QString& name() const { return details().name; }
    const std::optional<Checkpoint>& checkpoint() const { return details().checkpoint; }
    const QList<ExtraProperty>& extras() const { return details().extras; }
    void setTag(QString tag);
    void setHint(QString hint);
    void setName(QString name);
    void setCheckpoint(std::optional<Checkpoint> checkpoint);
    void addExtra(ExtraProperty extra);

    bool operator==(const Item& o) const {
        return content == o.content && flow == o.flow && pageBreakBefore == o.pageBreakBefore &&
               paragraphStyle == o.paragraphStyle && details() == o.details();
    }

private:
    template <typename T> static const T& unshared(const T& value) { return value; }
    template <typename T> static const T& unshared(const Shared<T>& value) { return *value; }
    const ItemDetails& details() const;
    ItemDetails& editDetails();

    Shared<ItemDetails> m_details; // null when the item has none
};

// ---- document ------------------------------------------------------------------------

enum class BackgroundMode : quint8 {
    None,
    Stretched,
    Tiled,
    TiledAndScrolled,
    Centered,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

struct Background {
    quint32 color = kNoColor;
    BackgroundMode mode = BackgroundMode::None;
    QString pictureClass{};
    QByteArray picture{}; // file image; empty when none

    bool operator==(const Background&) const = default;
};

struct Layout {
    bool present = false;
    int leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;
    int minTextWidth = 0, maxTextWidth = 0;
    int biDiMode = 0;

    bool operator==(const Layout&) const = default;
};

struct Document {
    StyleSheet styles{};
    std::vector<Item> items{};
    Background background{};
    Layout layout{};
    bool lengthsInTwips = false;
    QStringList properties{}; // document property lines, typically "Name=Value"
    // A checkpoint stored after the last item: it marks the end of the document.
    std::optional<Checkpoint> endCheckpoint{};

    bool isEmpty() const { return items.empty(); }
    bool operator==(const Document&) const = default;
};

struct TableCell {
    Document content{}; // styles empty: the enclosing document's
    int colSpan = 1;
    int rowSpan = 1;
    quint32 color = kNoColor;
    quint32 borderColor = kNoColor;
    int bestWidth = 0;
    int bestHeight = 0;
    int vAlign = 3; // 0 top, 1 middle, 2 bottom, 3 the row's
    QString hint{};

    bool operator==(const TableCell&) const = default;
};

// Defined here, where every alternative of ItemContent is complete.
inline Item::Item(ItemContent c, ItemFlow f, int paraStyle)
    : content(std::move(c)), flow(f), paragraphStyle(paraStyle) {}

inline bool TableRow::operator==(const TableRow& o) const {
    return cells == o.cells && vAlign == o.vAlign && pageBreakBefore == o.pageBreakBefore;
}

inline bool NestedDocument::operator==(const NestedDocument& o) const {
    return property == o.property && document == o.document;
}

// The text style of a text item, the style sheet's first style for an index out of
// range, or nullptr when the sheet is empty.
const TextStyle* findTextStyle(const StyleSheet& styles, int index);

} // namespace sv
