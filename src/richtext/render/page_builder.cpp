/*
 * Turns a stored rich-text model into a QTextDocument inside a page, with the side tables that tie
 * document positions to model items. build() makes formats from the style sheet, then walks the
 * items; a table lays out its grid and sends its cells back through the same walk one level
 * deeper. One cursor is shared throughout, and two flags travel with it: one says the current
 * block is still empty and may be reused, the other that the next item must open a new block.
 * Spans are reserved before their content is written and filled in afterwards, by index.
 */
#include "richtext/render/page_builder.h"

#include "publication/limits.h"
#include "richtext/embedded_controls.h"
#include "richtext/render/inline_box_object.h"
#include "richtext/render/page_decorations.h"
#include "richtext/render/page_picture.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sv {

namespace {

// Stored lengths are pixels of a 96 dpi screen, or twips (1/1440 inch).
constexpr qreal kTwipsPerPixel = 1440.0 / 96.0;
// Size of an image-list picture when the application gives none (Windows' small icons).
constexpr int kDefaultImageListSide = 16;

// fromRgba keeps the top byte as alpha; building a QColor straight from the number would make the
// colour opaque.
QColor toColor(quint32 argb) {
    return QColor::fromRgba(argb);
}

// Negative sides become 0 and huge ones are capped, so an invalid QSizeF of -1 by -1 ends up as an
// empty box instead of upsetting the layout.
QSizeF boundedSize(QSizeF size) {
    return QSizeF(std::clamp(size.width(), 0.0, limits::kMaxPageBoxSide),
                  std::clamp(size.height(), 0.0, limits::kMaxPageBoxSide));
}

// Little-endian read without a bounds check: the caller must know that at + 3 lies inside the
// data. The casts to quint8 stop a char of 0x80 or more from being sign-extended into the higher
// bytes.
quint32 readU32(const QByteArray& d, int at) {
    return quint32(quint8(d[at])) | quint32(quint8(d[at + 1])) << 8 |
           quint32(quint8(d[at + 2])) << 16 | quint32(quint8(d[at + 3])) << 24;
}
qint16 readI16(const QByteArray& d, int at) {
    return qint16(quint16(quint8(d[at])) | quint16(quint8(d[at + 1])) << 8);
}

// The size a metafile asks for, from its header, since Qt cannot draw metafiles: placeable
// WMF gives a bounding box in units per inch, EMF its frame in 0.01 mm.
QSizeF metafileSize(const QByteArray& d) {
    // The size test covers the last byte read below, and the first four bytes identify the
    // placeable header. A box 1440 units wide at 1440 units per inch gives 1440 * 96 / 1440 = 96
    // pixels. With a zero inch the division is skipped and the data falls through to the EMF test.
    if (d.size() >= 22 && readU32(d, 0) == 0x9AC6CDD7u) {
        const int inch = quint16(readI16(d, 14));
        if (inch > 0) {
            return QSizeF(std::abs(readI16(d, 10) - readI16(d, 6)) * 96.0 / inch,
                          std::abs(readI16(d, 12) - readI16(d, 8)) * 96.0 / inch);
        }
    }
    // The record type 1 alone is too weak a sign, so the signature at offset 40 is checked as
    // well; 44 bytes reach just past it.
    if (d.size() >= 44 && readU32(d, 0) == 1 && d.mid(40, 4) == " EMF") {
        // Frame edges are signed 32-bit values, widened to 64 bits so that subtracting two extreme
        // edges cannot overflow.
        const auto frame = [&](int at) {
            return qint64(qint32(readU32(d, at)));
        };
        // 2540 hundredths of a millimetre make one inch, so a frame 2540 units wide comes out at
        // 96 pixels.
        const qreal perUnit = 96.0 / 2540.0;
        return QSizeF(std::abs(frame(32) - frame(24)) * perUnit,
                      std::abs(frame(36) - frame(28)) * perUnit);
    }
    // The default QSizeF is -1 by -1, so callers can test for a side greater than 0 to learn
    // whether a size was found.
    return {};
}

// AlignAbsolute keeps left and right as physical sides; without it Qt swaps them in right-to-left
// paragraphs.
Qt::Alignment toQtAlignment(Alignment a) {
    switch (a) {
    case Alignment::Right:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Justify:
        return Qt::AlignJustify;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

// Values without a case, the two floating ones included, rest on the baseline. Floating itself is
// handled in insertPictureObject.
QTextCharFormat::VerticalAlignment toQtVAlign(VerticalAlign v) {
    switch (v) {
    case VerticalAlign::Middle:
    case VerticalAlign::AbsMiddle:
        return QTextCharFormat::AlignMiddle;
    case VerticalAlign::AbsTop:
        return QTextCharFormat::AlignTop;
    case VerticalAlign::AbsBottom:
        return QTextCharFormat::AlignBottom;
    default:
        return QTextCharFormat::AlignBaseline;
    }
}

// Takes the stored number: 1 is middle, 2 is bottom and other values are top. The value 3, by
// which a cell defers to its row, is resolved by addTable before the call.
QTextCharFormat::VerticalAlignment cellVAlign(int v) {
    switch (v) {
    case 1:
        return QTextCharFormat::AlignMiddle;
    case 2:
        return QTextCharFormat::AlignBottom;
    default:
        return QTextCharFormat::AlignTop;
    }
}

// Stored text never holds paragraph ends, but a reader may pass one through; inside an
// item it must not split the block, or the item map would no longer match the blocks.
bool needsCleaning(char16_t u) {
    return u == u'\n' || u == u'\r' || u == 0x2029 || u == 0x000C || u == 0x000B || u == 0 ||
           u == QChar::ObjectReplacementCharacter;
}

// Replaces characters one for one, so the text keeps its length; a CR LF pair therefore becomes
// two line separators. Line breaks turn into separators that stay inside the block, while nulls
// and object placeholders become spaces, since Qt would take a placeholder for an inline object.
QString itemText(const QString& text) {
    if (std::none_of(text.begin(), text.end(),
                     [](QChar c) { return needsCleaning(c.unicode()); })) {
        // Text with nothing to replace is returned as it is, which shares the string's data
        // instead of copying it.
        return text;
    }
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x2029 || u == 0x000C || u == 0x000B) {
            c = QChar::LineSeparator;
        } else if (u == 0 || u == QChar::ObjectReplacementCharacter) {
            c = QChar(u' ');
        }
    }
    return out;
}

// Counts a to z, then aa, ab and so on, a base 26 without a zero digit, hence the decrement before
// each division. For 28: 27 % 26 = 1 gives "b" and leaves 1, then 0 % 26 gives "a", so the result
// is "ab". Zero and negative numbers have no letters and are written in digits.
QString alphaCounter(int n, char16_t first) {
    if (n <= 0) {
        return QString::number(n);
    }
    QString s;
    while (n > 0) {
        --n;
        s.prepend(QChar(char16_t(first + n % 26)));
        n /= 26;
    }
    return s;
}

// Works for 1 to 3999; other values are written in digits, which also keeps a huge counter from
// producing an endless run of "m".
QString romanCounter(int n, bool upper) {
    if (n <= 0 || n >= 4000) {
        return QString::number(n);
    }
    // The order must stay descending, with the subtractive pairs in their places, because the loop
    // takes the largest part that still fits. So 49 becomes "xl" (9 left) and then "ix", not
    // "xxxxviiii".
    static const struct {
        int value;
        const char* text;
    } kParts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                  {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                  {5, "v"},    {4, "iv"},   {1, "i"}};
    QString s;
    for (const auto& part : kParts) {
        while (n >= part.value) {
            s += QLatin1String(part.text);
            n -= part.value;
        }
    }
    return upper ? s.toUpper() : s;
}

// Types that do not count give an empty string, so a pattern that refers to a bullet level shows
// nothing for it.
QString counterText(ListType type, int value) {
    switch (type) {
    case ListType::Decimal:
        return QString::number(value);
    case ListType::LowerAlpha:
        return alphaCounter(value, u'a');
    case ListType::UpperAlpha:
        return alphaCounter(value, u'A');
    case ListType::LowerRoman:
        return romanCounter(value, false);
    case ListType::UpperRoman:
        return romanCounter(value, true);
    default:
        return QString();
    }
}

bool isNumbered(ListType type) {
    return type == ListType::Decimal || type == ListType::LowerAlpha ||
           type == ListType::UpperAlpha || type == ListType::LowerRoman ||
           type == ListType::UpperRoman;
}

} // namespace

// Rounds down, with 4 as the smallest result: size 10 at 125 percent is 12.5 and gives 12, while
// at 25 percent it is 2.5 and gives 4.
int zoomedFontSize(int size, int zoomPercent) {
    return int(std::trunc(std::max(double(size) * zoomPercent / 100.0, 4.0)));
}

PageBuilder::PageBuilder(PageDocument& page, const Document& model, const PageBuildOptions& options)
    : m_page(page), m_model(model), m_options(options) {}

// Converts a stored length to pixels, so 1440 twips become 96. Negative lengths survive, as
// indents need them, and the clamp holds both directions within the page limit. Zoom plays no part
// here; it changes font sizes.
qreal PageBuilder::px(int length) const {
    const qreal pixels = m_model.lengthsInTwips ? length / kTwipsPerPixel : qreal(length);
    return std::clamp(pixels, -limits::kMaxPageBoxSide, limits::kMaxPageBoxSide);
}

// Builds ready-made formats whose indexes match those of the style lists, so an item's style
// number can be used directly. The returned sheet holds zoomed font sizes; passing it in again
// would zoom them twice, which addTable has to undo for cells that inherit text styles.
PageBuilder::Styles PageBuilder::makeStyles(const StyleSheet& sheet) const {
    Styles styles;
    styles.sheet = sheet;
    for (TextStyle& style : styles.sheet.textStyles) {
        style.size = zoomedFontSize(style.size, m_options.zoom);
    }
    for (const TextStyle& style : styles.sheet.textStyles) {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{style.fontName});
        // The cap applies to the format alone; the sheet keeps the full zoomed size.
        f.setFontPointSize(std::min(style.size, limits::kMaxPagePointSize));
        f.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(style.italic);
        f.setFontUnderline(style.underline);
        f.setFontStrikeOut(style.strikeOut);
        if (style.color != kNoColor) {
            f.setForeground(toColor(style.color));
        }
        if (style.backColor != kNoColor) {
            f.setBackground(toColor(style.backColor));
        }
        // Subscript and superscript win over a free shift; the shift is read when neither is set,
        // and is held to 100 percent either way.
        if (style.subSuperScript == 1) {
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        } else if (style.subSuperScript == 2) {
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        } else if (style.vShift != 0) {
            f.setBaselineOffset(std::clamp(style.vShift, -100, 100));
        }
        styles.charFormats.push_back(f);
    }
    for (const ParagraphStyle& style : sheet.paragraphStyles) {
        QTextBlockFormat b;
        b.setAlignment(toQtAlignment(style.alignment));
        b.setLeftMargin(px(style.leftIndent));
        b.setRightMargin(px(style.rightIndent));
        b.setTextIndent(px(style.firstIndent));
        b.setTopMargin(px(style.spaceBefore));
        b.setBottomMargin(px(style.spaceAfter));
        switch (style.lineSpacingType) {
        // Here the spacing is a percentage. 100 is Qt's own single spacing and zero or less has no
        // meaning, so both leave the format untouched; larger values stop at 1000 percent.
        case 0:
            if (style.lineSpacing > 0 && style.lineSpacing != 100) {
                b.setLineHeight(std::min(style.lineSpacing, 1000),
                                QTextBlockFormat::ProportionalHeight);
            }
            break;
        // In this case and the two below the spacing is a length, so it goes through px: extra
        // space between lines, a minimum line height, and an exact one.
        case 1:
            b.setLineHeight(px(style.lineSpacing), QTextBlockFormat::LineDistanceHeight);
            break;
        case 2:
            b.setLineHeight(px(style.lineSpacing), QTextBlockFormat::MinimumHeight);
            break;
        case 3:
            b.setLineHeight(px(style.lineSpacing), QTextBlockFormat::FixedHeight);
            break;
        default:
            break;
        }
        if (style.backgroundColor != kNoColor) {
            b.setBackground(toColor(style.backgroundColor));
        }
        // Taken before the push, so it is the index this format will get. The border mark carries
        // the index plus one, which makes the first style 1.
        const int styleIndex = int(styles.blockFormats.size());
        markParagraphBorder(b, styleIndex + 1, style.border, px(style.border.width),
                            px(style.border.internalWidth),
                            QMarginsF(px(style.border.offsetLeft), px(style.border.offsetTop),
                                      px(style.border.offsetRight), px(style.border.offsetBottom)));
        b.setNonBreakableLines(style.noWrap);
        if (!style.tabs.isEmpty()) {
            QList<QTextOption::Tab> tabs;
            for (const TabStop& tab : style.tabs) {
                const auto type = tab.align == 1   ? QTextOption::RightTab
                                  : tab.align == 2 ? QTextOption::CenterTab
                                                   : QTextOption::LeftTab;
                tabs.append(QTextOption::Tab(px(tab.position), type));
            }
            b.setTabPositions(tabs);
        }
        styles.blockFormats.push_back(b);
    }
    return styles;
}

// An unknown style number falls back to style 0, and a sheet without text styles gives a plain
// format, so callers may pass stored numbers unchecked. blockFormat follows the same rule for
// paragraphs.
QTextCharFormat PageBuilder::charFormat(const Styles& styles, int textStyle) const {
    if (styles.charFormats.empty()) {
        return {};
    }
    if (textStyle < 0 || size_t(textStyle) >= styles.charFormats.size()) {
        return styles.charFormats.front();
    }
    return styles.charFormats[size_t(textStyle)];
}

QTextBlockFormat PageBuilder::blockFormat(const Styles& styles, int paragraphStyle) const {
    if (styles.blockFormats.empty()) {
        return {};
    }
    if (paragraphStyle < 0 || size_t(paragraphStyle) >= styles.blockFormats.size()) {
        return styles.blockFormats.front();
    }
    return styles.blockFormats[size_t(paragraphStyle)];
}

void PageBuilder::build() {
    QTextDocument& doc = *m_page.m_doc;
    // Nothing here needs undoing, and an undo stack would hold a record of the whole construction.
    doc.setUndoRedoEnabled(false);

    // The defaults step in when text and paragraph styles are both missing. If just one list is
    // empty the model's sheet is used, and charFormat or blockFormat supplies a plain format for
    // the empty side.
    const StyleSheet& sheet =
        m_model.styles.textStyles.isEmpty() && m_model.styles.paragraphStyles.isEmpty()
            ? defaultStyleSheet()
            : m_model.styles;
    const Styles styles = makeStyles(sheet);
    m_page.m_textStyles = styles.sheet.textStyles;
    m_page.m_background = m_model.background;
    if (!styles.charFormats.empty()) {
        // Text and empty blocks without a font of their own take the document's default font, so
        // it follows the first text style, zoom included.
        QFont font = doc.defaultFont();
        font.setFamilies(styles.charFormats.front().fontFamilies().toStringList());
        font.setPointSizeF(styles.charFormats.front().fontPointSize());
        doc.setDefaultFont(font);
    }

    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    // setMargin sets all four sides at once, so it has to come before the separate sides or it
    // would wipe them out.
    root.setMargin(0);
    root.setLeftMargin(10);
    root.setRightMargin(10);
    root.setTopMargin(5);
    root.setBottomMargin(5);
    if (m_model.background.color != kNoColor) {
        root.setBackground(toColor(m_model.background.color));
    }
    doc.rootFrame()->setFrameFormat(root);

    m_cursor = QTextCursor(&doc);
    // One edit block around the whole build makes Qt report a single change at the end instead of
    // one per insertion.
    m_cursor.beginEditBlock();
    // The top level has an empty path, parent -1 and depth 0.
    addItems(m_model, styles, {}, -1, 0);
    // The model's own end checkpoint is recorded here; addItems does so for nested content, at
    // depths above 0, so it is not handled twice.
    if (m_model.endCheckpoint) {
        addCheckpoint(m_model.endCheckpoint->name, m_cursor.position());
    }
    m_cursor.endEditBlock();

    // Asking for the layout creates it; made before the content, it would lay out the whole
    // page at the end of the edit block instead of lazily in the view.
    auto* handler = new InlineBoxObject(m_options.imageLists);
    // The document layout does not take ownership of a handler, so the page has to hold it for as
    // long as the layout may use it.
    m_page.m_objectHandler.reset(handler);
    doc.documentLayout()->registerHandler(InlineBoxObject::kObjectType, handler);
}

// Puts the cursor where the item's content goes. A fresh block, such as the first one of a table
// cell, is reformatted and reused even if the item does not start a paragraph; inserting another
// would leave an empty line above. Otherwise a new paragraph gets a new block, a line break gets a
// separator within the block, and other items continue the line.
void PageBuilder::startItem(const Item& item, const Styles& styles, bool ownLine) {
    const bool newParagraph = item.startsParagraph() || ownLine || m_needBlock;
    m_needBlock = false;
    if (newParagraph || m_freshBlock) {
        QTextBlockFormat format = blockFormat(styles, item.paragraphStyle);
        if (item.pageBreakBefore) {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        }
        if (m_freshBlock) {
            m_cursor.setBlockFormat(format);
        } else {
            m_cursor.insertBlock(format);
        }
        m_freshBlock = false;
    } else if (item.flow == ItemFlow::LineBreak) {
        m_cursor.insertText(QString(QChar::LineSeparator));
    }
}

void PageBuilder::addItems(const Document& doc, const Styles& styles, const ItemPath& base,
                           int parent, int depth) {
    for (size_t i = 0; i < doc.items.size(); ++i) {
        const Item& item = doc.items[i];
        // The path is the way back to the item in the model: its index, and inside a table also
        // the row, the stored cell and the index within that cell. Item 4 in cell 1 of row 0 of
        // the table at index 2 has the path 2, 0, 1, 4.
        ItemPath path = base;
        path.append(int(i));
        // Spans are reached by index, not by a kept reference, because nested tables append to the
        // same vector and may move it. Pushing before the content also puts a parent ahead of its
        // children.
        const int spanIndex = int(m_page.m_spans.size());
        m_page.m_spans.push_back(ItemSpan{path, item.kind(), 0, 0, -1, parent});
        // Waits for the first text or object the item inserts, which takes the name and clears it.
        // If the item inserts nothing, the next item overwrites the name.
        m_anchorName = item.checkpoint() ? item.checkpoint()->name : QString();

        if (const auto* table = item.find<TableItem>()) {
            // A table always stands on its own; Qt starts it after the current block.
            if (m_freshBlock) {
                // This empty block stays above the table as a line of its own, so it gets the
                // item's paragraph format.
                m_cursor.setBlockFormat(blockFormat(styles, item.paragraphStyle));
            }
            m_freshBlock = false;
            m_needBlock = false;
            addTable(item, *table, styles, path, spanIndex, depth);
            continue;
        }

        const bool ownLine = item.kind() == ItemKind::Break;
        startItem(item, styles, ownLine);
        // Read after startItem, so the span leaves out the block or line separator that was put in
        // front of the content.
        const int start = m_cursor.position();
        if (item.checkpoint()) {
            addCheckpoint(item.checkpoint()->name, start);
        }

        item.visit([&](const auto& content) {
            using T = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<T, TextItem>) {
                m_page.m_spans[size_t(spanIndex)].textStyle = content.textStyle;
                const TextStyle* style = findTextStyle(styles.sheet, content.textStyle);
                // Hidden text adds nothing to the page but keeps its span, with equal start and
                // end, so span and item still correspond.
                if (style == nullptr || !style->hidden) {
                    QTextCharFormat format = charFormat(styles, content.textStyle);
                    if (style != nullptr && style->jump) {
                        format.setAnchor(true);
                        // A link without a tag uses its own text as the target, in the stored form
                        // before itemText has replaced anything.
                        format.setAnchorHref(item.tag().isEmpty() ? content.text : item.tag());
                    }
                    addText(itemText(content.text), format);
                }
            } else if constexpr (std::is_same_v<T, BreakItem>) {
                // Drawn over the laid-out page in its own style (Qt's rule knows one).
                QTextBlockFormat format = m_cursor.blockFormat();
                quint32 color = content.color;
                // A rule without a colour takes that of the first text style, and black if that
                // has none either.
                if (color == kNoColor) {
                    const TextStyle* first = findTextStyle(styles.sheet, 0);
                    color = first != nullptr && first->color != kNoColor ? first->color : kBlack;
                }
                markBreakRule(format, content.style, toColor(color), px(content.width));
                m_cursor.setBlockFormat(format);
                // Whatever follows must not land in the rule's block, even if that item asks to
                // continue the line.
                m_needBlock = true;
            } else if constexpr (std::is_same_v<T, PictureItem>) {
                addPicture(item, content);
            } else if constexpr (std::is_same_v<T, ImageListItem>) {
                addImageList(item, content);
            } else if constexpr (std::is_same_v<T, ControlItem>) {
                addControl(item, content);
            } else if constexpr (std::is_same_v<T, ListMarkerItem>) {
                addListMarker(content, styles);
            } else if constexpr (std::is_same_v<T, TabItem>) {
                m_page.m_spans[size_t(spanIndex)].textStyle = content.textStyle;
                addText(QStringLiteral("\t"), charFormat(styles, content.textStyle));
            } else if constexpr (std::is_same_v<T, LabelItem>) {
                m_page.m_spans[size_t(spanIndex)].textStyle = content.textStyle;
                addText(itemText(content.text), charFormat(styles, content.textStyle));
            }
        });

        // Looked up again by index after the content was inserted; start and end are document
        // positions, with end just past the last character.
        ItemSpan& span = m_page.m_spans[size_t(spanIndex)];
        span.start = start;
        span.end = m_cursor.position();
    }
    // Depth 0 is left out because build() records that checkpoint itself.
    if (doc.endCheckpoint && depth > 0) {
        addCheckpoint(doc.endCheckpoint->name, m_cursor.position());
    }
}

void PageBuilder::addCheckpoint(const QString& name, int position) {
    // The first checkpoint of a name is the one links reach.
    if (!m_page.m_checkpoints.contains(name)) {
        m_page.m_checkpoints.insert(name, position);
    }
}

// The format is passed by value so that the anchor name can be added to this run without touching
// the shared style format. Empty text returns before the name is used up, which leaves it for a
// later insertion of the same item.
void PageBuilder::addText(const QString& text, QTextCharFormat format) {
    if (text.isEmpty()) {
        return;
    }
    if (!m_anchorName.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorNames(QStringList{m_anchorName});
        m_anchorName.clear();
    }
    m_cursor.insertText(text, format);
}

// Inserts one placeholder character; the object type in its format tells Qt what measures and
// draws it, so an object takes up exactly one position.
void PageBuilder::insertObject(QTextCharFormat format) {
    if (!m_anchorName.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorNames(QStringList{m_anchorName});
        m_anchorName.clear();
    }
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

// Stores the image under a name made unique by the counter, so two equal pictures do not replace
// each other, and returns that name for callers that need to find the resource again, as
// animations do.
QString PageBuilder::insertImage(const QImage& image, QSizeF size, QTextCharFormat format,
                                 VerticalAlign vAlign) {
    const QString name = QStringLiteral("sv-picture:%1").arg(++m_imageCount);
    m_page.m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat imageFormat;
    imageFormat.merge(format);
    // Set after the merge so that nothing carried by the incoming format can change the object
    // type.
    imageFormat.setObjectType(QTextFormat::ImageObject);
    imageFormat.setName(name);
    size = boundedSize(size);
    imageFormat.setWidth(size.width());
    imageFormat.setHeight(size.height());
    insertPictureObject(imageFormat, vAlign);
    return name;
}

// Inline pictures go through insertObject. Floating ones repeat its anchor step, because they are
// inserted by a different Qt call that also creates the frame.
void PageBuilder::insertPictureObject(QTextCharFormat format, VerticalAlign vAlign) {
    if (vAlign != VerticalAlign::FloatLeft && vAlign != VerticalAlign::FloatRight) {
        insertObject(format);
        return;
    }
    // A floating picture stands at its side with the text flowing around it; Qt floats an
    // object that is anchored to a frame of its own, which insertImage makes.
    if (!m_anchorName.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorNames(QStringList{m_anchorName});
        m_anchorName.clear();
    }
    QTextImageFormat floating;
    floating.merge(format);
    m_cursor.insertImage(floating, vAlign == VerticalAlign::FloatLeft
                                       ? QTextFrameFormat::FloatLeft
                                       : QTextFrameFormat::FloatRight);
}

void PageBuilder::addPicture(const Item& item, const PictureItem& picture) {
    QTextCharFormat format;
    format.setVerticalAlignment(toQtVAlign(picture.vAlign));
    if (picture.hot) {
        format.setAnchor(true);
        format.setAnchorHref(item.tag());
    }
    // A picture refused by its decoder stands as an empty frame of its stored size.
    const PictureResult decoded = decodePagePicture(picture.data, picture.className);
    const QImage image = decoded ? *decoded : QImage();
    // If the image did not decode, the metafile header is the last source of a size; it gives -1
    // by -1 when it finds none.
    QSizeF natural = image.isNull() ? metafileSize(picture.data) : QSizeF(image.size());
    QSizeF size(px(picture.width), px(picture.height));
    // A missing side follows the natural proportions: a picture of 200 by 100 with a stored height
    // of 50 gets the width 200 * 50 / 100 = 100. Without natural proportions the known side is
    // used for both, which makes a square.
    if (size.width() <= 0 && size.height() <= 0) {
        size = natural;
    } else if (size.width() <= 0) {
        size.setWidth(natural.height() > 0 ? natural.width() * size.height() / natural.height()
                                           : size.height());
    } else if (size.height() <= 0) {
        size.setHeight(natural.width() > 0 ? natural.height() * size.width() / natural.width()
                                           : size.width());
    }
    if (image.isNull()) {
        QTextCharFormat box =
            InlineBoxObject::makeFormat(InlineBoxObject::Kind::EmptyPicture, boundedSize(size));
        // A picture with no data at all gets an unlabelled frame; a label is given when there was
        // data that could not be shown.
        if (!picture.data.isEmpty()) {
            box.setProperty(InlineBoxObject::BoxLabel, pictureFormatLabel(picture.className));
        }
        // Merged last, so the alignment and link set above take precedence over what makeFormat
        // put in.
        box.merge(format);
        insertPictureObject(box, picture.vAlign);
        return;
    }
    // Read before the insertion, which makes it the position of the picture's own character;
    // afterwards the cursor stands behind it.
    const int position = m_cursor.position();
    const QString resource = insertImage(image, size, format, picture.vAlign);
    if (picture.format == PictureFormat::Gif) {
        m_page.m_animations.push_back({resource, picture.data, position});
    }
}

// Stores the list's tag and the image index in the format instead of a picture, so no image is
// fetched here; just the size is asked for, with 16 by 16 used if there is no source or it gives
// an invalid size. The item matters for hotspots alone, whose link is its tag.
void PageBuilder::addImageList(const Item& item, const ImageListItem& bullet) {
    QSize size(kDefaultImageListSide, kDefaultImageListSide);
    if (m_options.imageLists != nullptr) {
        const QSize given = m_options.imageLists->imageSize(bullet.imageListTag);
        if (given.isValid()) {
            size = given;
        }
    }
    QTextCharFormat format =
        InlineBoxObject::makeFormat(InlineBoxObject::Kind::ImageList, boundedSize(QSizeF(size)));
    format.setProperty(InlineBoxObject::ImageListTag, bullet.imageListTag);
    format.setProperty(InlineBoxObject::ImageIndex, bullet.imageIndex);
    if (bullet.hotspot) {
        format.setAnchor(true);
        format.setAnchorHref(item.tag());
    }
    insertObject(format);
}

void PageBuilder::addControl(const Item&, const ControlItem& control) {
    QSizeF size(px(control.width), px(control.height));
    // One missing side is enough to turn to the control's properties, and these replace both
    // sides. They are used as plain pixels, without the twips conversion of px. If they do not
    // help either, the stored size stays, with negative sides raised to 0 by boundedSize.
    if (size.width() <= 0 || size.height() <= 0) {
        const QVariant* width = control.findProperty(QStringLiteral("Width"));
        const QVariant* height = control.findProperty(QStringLiteral("Height"));
        if (width != nullptr && height != nullptr) {
            size = QSizeF(width->toInt(), height->toInt());
        } else if (control.className == QLatin1String(kAnnotationClass)) {
            // What an annotation measures before a stored size is applied.
            size = QSizeF(width != nullptr ? width->toInt() : AnnotationControl::kDefaultWidth,
                          height != nullptr ? height->toInt() : AnnotationControl::kDefaultHeight);
        }
    }
    QTextCharFormat format =
        InlineBoxObject::makeFormat(InlineBoxObject::Kind::Control, boundedSize(size));
    format.setVerticalAlignment(toQtVAlign(control.vAlign));
    // Nothing here plays movies or hosts embedded objects: their box says what stood there.
    if (control.className == QLatin1String(kFlashClass)) {
        format.setProperty(InlineBoxObject::BoxLabel, QStringLiteral("Flash movie"));
    } else if (control.className == QLatin1String(kOleContainerClass)) {
        format.setProperty(InlineBoxObject::BoxLabel, QStringLiteral("Embedded object"));
    }
    insertObject(format);
}

// Expands a level's pattern from the counters; level must be a valid index into the list. With
// "%0:s.%1:s" at level 1 and decimal counters 2 and 3 the result is "2.3". Levels that do not
// count return their format string unchanged.
QString PageBuilder::listMarkerText(const ListStyle& list, int level,
                                    const ListCounters& counters) const {
    const ListLevel& own = list.levels[level];
    if (!isNumbered(own.type)) {
        return own.formatString;
    }
    // A Delphi Format pattern: "%s" takes the next level's counter, "%N:s" level N's.
    const QString& pattern = own.formatString;
    QString out;
    int nextArg = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != u'%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        if (pattern[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        int index = -1;
        int number = 0;
        bool haveNumber = false;
        // The limit keeps the number from overflowing. A longer one is cut off in the middle, so
        // no colon or letter follows where expected and the whole sequence is copied as plain
        // text.
        while (j < pattern.size() && pattern[j].isDigit() && number < 1000) {
            number = number * 10 + pattern[j].digitValue();
            haveNumber = true;
            ++j;
        }
        // Digits name a level just when a colon follows. In "%5s" they are a width, which is read
        // and ignored.
        if (haveNumber && j < pattern.size() && pattern[j] == u':') {
            index = number;
            ++j;
        }
        if (j < pattern.size() && (pattern[j] == u's' || pattern[j] == u'd')) {
            if (index < 0) {
                index = nextArg;
            }
            // A bare "%s" continues after the last level used, so in "%1:s %s" the second one
            // takes level 2.
            nextArg = index + 1;
            // A level deeper than the marker's own adds nothing, though its placeholder is still
            // removed from the text.
            if (index <= level && size_t(index) < counters.value.size()) {
                out += counterText(list.levels[index].type, counters.value[size_t(index)]);
            }
            // Moves to the type letter; the loop's own step then passes it.
            i = j;
            continue;
        }
        // Reached for a percent sign that starts no valid placeholder: it is kept as text and the
        // characters after it are read normally.
        out += c;
    }
    return out;
}

// Advances the counter of the marker's level, overrides the paragraph's indents, then inserts the
// bullet or number and a tab. A marker with an unknown list, or a list without levels, inserts
// nothing; a level out of range moves to the nearest existing one.
void PageBuilder::addListMarker(const ListMarkerItem& marker, const Styles& styles) {
    const QList<ListStyle>& lists = styles.sheet.listStyles;
    if (marker.listStyle < 0 || marker.listStyle >= lists.size() ||
        lists[marker.listStyle].levels.isEmpty()) {
        return;
    }
    const ListStyle& list = lists[marker.listStyle];
    const int level = std::clamp(marker.level, 0, int(list.levels.size()) - 1);
    const ListLevel& own = list.levels[level];

    // Counters are kept by list style number for the whole page, so a list goes on counting after
    // ordinary paragraphs have interrupted it.
    ListCounters& counters = m_listCounters[marker.listStyle];
    counters.value.resize(size_t(list.levels.size()), 0);
    counters.started.resize(size_t(list.levels.size()), false);
    const auto at = size_t(level);
    // An explicit restart comes first, then the level's start value on first use, then counting
    // on, which stops at the largest int instead of overflowing.
    if (marker.reset) {
        counters.value[at] = marker.startFrom;
    } else if (!counters.started[at]) {
        counters.value[at] = own.startFrom;
    } else if (counters.value[at] < std::numeric_limits<int>::max()) {
        ++counters.value[at];
    }
    counters.started[at] = true;
    // A marker ends the numbering of the deeper levels that ask for it. After 1, 1.1 and 1.2, the
    // next top-level marker gives 2 and clears the second level, so the marker below it starts
    // again as 2.1.
    for (size_t deeper = at + 1; deeper < counters.started.size(); ++deeper) {
        if (list.levels[qsizetype(deeper)].levelReset) {
            counters.started[deeper] = false;
        }
    }

    // Starts from the current format so that alignment, spacing and borders of the paragraph style
    // survive; the indents and tab stops are replaced.
    QTextBlockFormat block = m_cursor.blockFormat();
    block.setLeftMargin(px(own.leftIndent));
    // Qt adds the text indent to the left margin for the first line. A left indent of 48 with a
    // marker indent of 24 gives -24, so the marker stands at 24 and wrapped lines at 48.
    block.setTextIndent(px(own.markerIndent - own.leftIndent));
    block.setTabPositions({QTextOption::Tab(px(own.firstIndent), QTextOption::LeftTab)});
    m_cursor.setBlockFormat(block);

    QTextCharFormat format;
    format.setFontFamilies(QStringList{own.fontName});
    format.setFontPointSize(std::clamp(own.fontSize, 1, limits::kMaxPagePointSize));
    format.setFontWeight(own.fontBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(own.fontItalic);
    format.setFontUnderline(own.fontUnderline);
    format.setFontStrikeOut(own.fontStrikeOut);
    if (own.fontColor != kNoColor) {
        format.setForeground(toColor(own.fontColor));
    }
    switch (own.type) {
    case ListType::Picture: {
        // If the picture does not decode, the marker shows nothing, but the tab below still moves
        // the text to its place.
        if (const PictureResult image = decodePagePicture(own.picture)) {
            insertImage(*image, QSizeF(image->size()), format);
        }
        break;
    }
    case ListType::ImageList:
    case ListType::ImageListCounter: {
        ImageListItem bullet;
        bullet.imageListTag = own.imageListTag;
        bullet.imageIndex = own.imageIndex;
        if (own.type == ListType::ImageListCounter) {
            // The image moves on with the counter: image 4 with start value 1 and counter 3 gives
            // 4 + 3 - 1 = 6.
            bullet.imageIndex += counters.value[at] - own.startFrom;
        }
        addImageList(Item(), bullet);
        break;
    }
    default:
        addText(itemText(listMarkerText(list, level, counters)), format);
        break;
    }
    // Inserted through the cursor directly, so it cannot take the waiting anchor name as addText
    // would.
    m_cursor.insertText(QStringLiteral("\t"), format);
}

// Works in stages: place the stored cells on a grid, create the Qt table with its widths, merge
// the spans while the cells are still empty, then fill them one by one through addItems. It leaves
// the cursor in the block after the table.
void PageBuilder::addTable(const Item& item, const TableItem& table, const Styles& styles,
                           const ItemPath& path, int spanIndex, int depth) {
    const int start = m_cursor.position();
    // Looks the span up when called, since filling the cells adds spans and may move the vector.
    auto finish = [&](int end) {
        ItemSpan& span = m_page.m_spans[size_t(spanIndex)];
        span.start = start;
        span.end = end;
    };
    if (depth >= limits::kMaxTableNesting) {
        addFlattenedTable(table, styles, path, spanIndex, depth);
        return;
    }
    const int rows = int(std::min<size_t>(table.rows.size(), size_t(limits::kMaxTableGridCells)));

    // Place the stored cells on the grid; cells covered by a merge are absent, so a cell
    // goes to the first free column of its row.
    struct Placed {
        // row and column are grid positions, while cellIndex counts the cells stored in the row;
        // the two differ as soon as a merge covers something to the left.
        int row, column, rowSpan, columnSpan, cellIndex;
    };
    std::vector<Placed> placed;
    // Marks the taken grid places row by row; the inner vectors grow as cells reach further right.
    std::vector<std::vector<bool>> used(static_cast<size_t>(rows));
    int columns = 0;
    bool tooLarge = false;
    for (int r = 0; r < rows && !tooLarge; ++r) {
        const TableRow& row = table.rows[size_t(r)];
        int column = 0;
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const TableCell& cell = row.cells[c];
            auto& own = used[size_t(r)];
            // If the first row holds A, two rows high, and B, the second row stores just C. Column
            // 0 is already marked by A there, so C moves on to column 1.
            while (size_t(column) < own.size() && own[size_t(column)]) {
                ++column;
            }
            // Spans are held to at least 1, the table's column count and the rows that remain, so
            // the marking below cannot run past the last row.
            const int columnSpan = std::clamp(cell.colSpan, 1, std::max(table.columnCount, 1));
            const int rowSpan = std::clamp(cell.rowSpan, 1, rows - r);
            // Tests the full grid, rows times the rightmost column so far, before anything is
            // resized. The 64-bit product cannot overflow, and a single stored cell with a huge
            // span is caught as well.
            if (qint64(rows) * (qint64(column) + columnSpan) > limits::kMaxTableGridCells) {
                tooLarge = true;
                break;
            }
            for (int rr = r; rr < r + rowSpan; ++rr) {
                auto& line = used[size_t(rr)];
                if (line.size() < size_t(column + columnSpan)) {
                    line.resize(size_t(column + columnSpan), false);
                }
                for (int cc = column; cc < column + columnSpan; ++cc) {
                    line[size_t(cc)] = true;
                }
            }
            placed.push_back({r, column, rowSpan, columnSpan, int(c)});
            column += columnSpan;
            columns = std::max(columns, column);
        }
    }
    if (tooLarge || rows == 0 || columns == 0) {
        // Nothing to lay out, or more than we lay out: an empty line keeps the place.
        if (!m_freshBlock) {
            m_cursor.insertBlock();
        }
        m_freshBlock = false;
        // The next item starts its own block, so the empty line stays empty.
        m_needBlock = true;
        if (item.checkpoint()) {
            addCheckpoint(item.checkpoint()->name, m_cursor.position());
        }
        finish(m_cursor.position());
        return;
    }

    QTextTableFormat format;
    format.setAlignment(blockFormat(styles, item.paragraphStyle).alignment());
    format.setBorder(px(table.borderWidth));
    format.setBorderBrush(toColor(table.borderColor));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellPadding(px(table.cellPadding));
    format.setCellSpacing(px(table.cellHSpacing));
    format.setPadding(px(table.borderHSpacing));
    format.setHeaderRowCount(std::clamp(table.headingRowCount, 0, rows));
    if (table.color != kNoColor) {
        format.setBackground(toColor(table.color));
    }
    // A positive width is a length, a negative one a percentage (-50 is half the space, capped at
    // 100), and 0 leaves the width to Qt. Negating in 64 bits avoids overflow for the smallest
    // int.
    if (table.bestWidth > 0) {
        format.setWidth(QTextLength(QTextLength::FixedLength, px(table.bestWidth)));
    } else if (table.bestWidth < 0) {
        format.setWidth(QTextLength(QTextLength::PercentageLength,
                                    std::min<qint64>(-qint64(table.bestWidth), 100)));
    }
    // Widths asked for by single-column cells become the columns' widths.
    QList<QTextLength> widths(columns);
    bool anyWidth = false;
    for (const Placed& p : placed) {
        const int best = table.rows[size_t(p.row)].cells[size_t(p.cellIndex)].bestWidth;
        // An entry that is no longer variable was set by an earlier row, so the topmost cell that
        // asks for a width decides the column.
        if (p.columnSpan != 1 || best == 0 ||
            widths[p.column].type() != QTextLength::VariableLength) {
            continue;
        }
        widths[p.column] = best > 0 ? QTextLength(QTextLength::FixedLength, px(best))
                                    : QTextLength(QTextLength::PercentageLength,
                                                  std::min<qint64>(-qint64(best), 100));
        anyWidth = true;
    }
    if (anyWidth) {
        format.setColumnWidthConstraints(widths);
    }
    QTextTable* qtTable = m_cursor.insertTable(rows, columns, format);
    if (item.checkpoint()) {
        // A table's marker line is its first row.
        addCheckpoint(item.checkpoint()->name, start + 1);
    }
    // Must happen before the cells are filled: Qt joins the contents of merged cells, and here
    // there is nothing yet to join.
    for (const Placed& p : placed) {
        if (p.rowSpan > 1 || p.columnSpan > 1) {
            qtTable->mergeCells(p.row, p.column, p.rowSpan, p.columnSpan);
        }
    }

    // Declared outside the loop because stylesHere points into it while the cell is filled; it is
    // replaced for the next cell that brings styles.
    std::optional<Styles> cellStyles;
    for (const Placed& p : placed) {
        const TableRow& row = table.rows[size_t(p.row)];
        const TableCell& cell = row.cells[size_t(p.cellIndex)];
        // Fetched afresh for each cell, since filling the earlier ones has moved the positions
        // behind them.
        QTextTableCell qtCell = qtTable->cellAt(p.row, p.column);
        QTextTableCellFormat cellFormat = qtCell.format().toTableCellFormat();
        if (cell.color != kNoColor) {
            cellFormat.setBackground(toColor(cell.color));
        }
        if (table.cellBorderWidth > 0) {
            cellFormat.setBorder(px(table.cellBorderWidth));
            cellFormat.setBorderBrush(
                toColor(cell.borderColor != kNoColor ? cell.borderColor : table.cellBorderColor));
            cellFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        }
        // A cell value of 3 means the row decides.
        cellFormat.setVerticalAlignment(cellVAlign(cell.vAlign != 3 ? cell.vAlign : row.vAlign));
        qtCell.setFormat(cellFormat);

        const Document& content = cell.content;
        const Styles* stylesHere = &styles;
        if (!content.styles.textStyles.isEmpty() || !content.styles.paragraphStyles.isEmpty() ||
            !content.styles.listStyles.isEmpty()) {
            // The cell replaces the style lists it brings and inherits the others from the
            // enclosing sheet.
            StyleSheet merged = styles.sheet;
            if (!content.styles.textStyles.isEmpty()) {
                merged.textStyles = content.styles.textStyles;
            }
            if (!content.styles.paragraphStyles.isEmpty()) {
                merged.paragraphStyles = content.styles.paragraphStyles;
            }
            if (!content.styles.listStyles.isEmpty()) {
                merged.listStyles = content.styles.listStyles;
            }
            cellStyles = makeStyles(merged);
            // makeStyles zooms the text styles, which the enclosing sheet already had.
            if (content.styles.textStyles.isEmpty()) {
                // At 200 percent an inherited size 10 is already 20 in the enclosing sheet, and
                // makeStyles has just turned it into 40; copying the list and its formats back
                // restores 20.
                cellStyles->sheet.textStyles = styles.sheet.textStyles;
                cellStyles->charFormats = styles.charFormats;
            }
            stylesHere = &*cellStyles;
        }
        m_cursor.setPosition(qtCell.firstCursorPosition().position());
        // A new cell already contains one empty block, which the cell's first item should use.
        m_freshBlock = true;
        m_needBlock = false;
        ItemPath cellPath = path;
        // Uses the stored cell index, not the grid column, so that the path can be followed in the
        // model.
        cellPath << p.row << p.cellIndex;
        addItems(content, *stylesHere, cellPath, spanIndex, depth + 1);
    }
    // One past the last position inside the table is the block Qt keeps behind it. It is empty, so
    // it is flagged as fresh and the next item takes it over.
    const int end = qtTable->lastPosition() + 1;
    m_cursor.setPosition(end);
    m_freshBlock = true;
    m_needBlock = false;
    finish(end);
}

// Writes the cells one below another as plain paragraphs when tables are nested too deeply for a
// grid. Paths and parent are built as in addTable, so the items can still be found, and the
// enclosing styles serve for the cells.
void PageBuilder::addFlattenedTable(const TableItem& table, const Styles& styles,
                                    const ItemPath& path, int spanIndex, int depth) {
    const int start = m_cursor.position();
    m_needBlock = !m_freshBlock;
    // Tables inside are flattened in turn, one level deeper each time. This limit ends that
    // recursion; beyond it the contents are left out and the table's span is empty.
    if (depth < limits::kMaxNestingDepth) {
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const TableRow& row = table.rows[r];
            for (size_t c = 0; c < row.cells.size(); ++c) {
                ItemPath cellPath = path;
                cellPath << int(r) << int(c);
                // Each cell begins its own paragraph unless an empty block is already waiting.
                m_needBlock = !m_freshBlock;
                addItems(row.cells[c].content, styles, cellPath, spanIndex, depth + 1);
            }
        }
    }
    ItemSpan& span = m_page.m_spans[size_t(spanIndex)];
    span.start = start;
    span.end = m_cursor.position();
    // Keeps the item after the table from running on in the last cell's paragraph.
    m_needBlock = !m_freshBlock;
}

} // namespace sv
