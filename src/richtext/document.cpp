/*
 * Supplies the document model with its default styles, colour conversion, picture type detection
 * and lookups on items. An item's tag, hint, name, checkpoint and extras sit in a details block
 * that stays null until one of them is really needed; details() reads through a shared empty block
 * and the setters create a real one through editDetails(). The lookups return pointers into the
 * caller's data, so they must not outlive it or be kept across changes to it.
 */
#include "richtext/document.h"

#include "publication/windows_colors.h"
#include "richtext/component_value.h"

namespace sv {

namespace {

TextStyle textStyle(const char* name, bool bold, bool italic, bool underline, quint32 color,
                    bool jump) {
    TextStyle s;
    s.styleName = QString::fromLatin1(name);
    s.fontName = QStringLiteral("Verdana");
    s.bold = bold;
    s.italic = italic;
    s.underline = underline;
    s.color = color;
    s.jump = jump;
    return s;
}

ParagraphStyle paragraphStyle(const char* name, Alignment alignment) {
    ParagraphStyle s;
    s.styleName = QString::fromLatin1(name);
    s.alignment = alignment;
    return s;
}

} // namespace

// The two special values must be caught first, since they are markers and not colours that could
// be converted.
quint32 colorFromStored(qint32 stored) {
    if (quint32(stored) == kColorNone || quint32(stored) == kColorDefault) {
        return kNoColor;
    }
    return argbFromWindowsColor(quint32(stored));
}

// Zero alpha means no colour; any other alpha is dropped. Red and blue swap places, as the stored
// form has red in the low byte: 0xFFFF0000 becomes 0x000000FF.
qint32 storedFromColor(quint32 argb) {
    if ((argb >> 24) == 0) {
        return qint32(kColorNone);
    }
    const quint32 r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return qint32(r | (g << 8) | (b << 16));
}

// The order matters because styles are addressed by index, and findTextStyle() falls back to the
// first entry, here "Normal text". Colours are ARGB with full alpha, so 0xFF000080 is dark blue
// and 0xFF800000 dark red.
StyleSheet defaultStyleSheet() {
    StyleSheet sheet;
    sheet.textStyles = {
        textStyle("Normal text", false, false, false, kBlack, false),
        textStyle("Heading", true, false, false, kBlue, false),
        textStyle("Subheading", true, false, false, 0xFF000080, false),
        textStyle("Keywords", false, true, false, 0xFF800000, false),
        textStyle("Jump 1", false, false, true, kBlue, true),
        textStyle("Jump 2", false, false, true, kBlue, true),
    };
    sheet.paragraphStyles = {
        paragraphStyle("Left", Alignment::Left),
        paragraphStyle("Centered", Alignment::Center),
        paragraphStyle("Right", Alignment::Right),
        paragraphStyle("Fulljustify", Alignment::Justify),
    };
    return sheet;
}

PictureFormat sniffPictureFormat(QByteArrayView b) {
    // The length is passed explicitly because some signatures contain zero bytes, which would end
    // a C string early. Testing the size first keeps first(n) within bounds, so short or empty
    // input ends as Unknown.
    auto starts = [&](const char* magic, qsizetype n) {
        return b.size() >= n && b.first(n) == QByteArrayView(magic, n);
    };
    if (starts("BM", 2)) {
        return PictureFormat::Bmp;
    }
    if (starts("\xD7\xCD\xC6\x9A", 4)) {
        return PictureFormat::Wmf;
    }
    // The first four bytes are too common to identify the format, so the signature at offset 40
    // must match too. The check for 44 bytes has to precede sliced(40, 4).
    if (starts("\x01\x00\x00\x00", 4) && b.size() >= 44 && b.sliced(40, 4) == " EMF") {
        return PictureFormat::Emf;
    }
    if (starts("\x00\x00\x01\x00", 4)) {
        return PictureFormat::Ico;
    }
    if (starts("\xFF\xD8", 2)) {
        return PictureFormat::Jpeg;
    }
    if (starts("\x89PNG", 4)) {
        return PictureFormat::Png;
    }
    if (starts("GIF8", 4)) {
        return PictureFormat::Gif;
    }
    // TIFF comes in both byte orders: II marks little-endian, MM big-endian.
    if (starts("II*\x00", 4) || starts("MM\x00*", 4)) {
        return PictureFormat::Tiff;
    }
    return PictureFormat::Unknown;
}

// The first match wins if a path repeats, unlike ComponentProperties::find(), which takes the
// last.
const QVariant* ControlItem::findProperty(const QString& path) const {
    for (const ControlProperty& p : properties) {
        if (p.path == path) {
            return &p.value;
        }
    }
    return nullptr;
}

const Document* ControlItem::nestedDocument(QAnyStringView property) const {
    for (const NestedDocument& nested : documents) {
        // An entry without a document is skipped, and the search goes on to later entries for the
        // same property.
        if (QAnyStringView::equal(nested.property, property) && !nested.document.empty()) {
            return &nested.document.front();
        }
    }
    return nullptr;
}

// Two item types split by content: a picture is reported as HotPicture when hot, an image list
// item as Hotspot or Bullet depending on hotspot.
ItemKind Item::kind() const {
    struct Visitor {
        ItemKind operator()(const TextItem&) const { return ItemKind::Text; }
        ItemKind operator()(const BreakItem&) const { return ItemKind::Break; }
        ItemKind operator()(const PictureItem& p) const {
            return p.hot ? ItemKind::HotPicture : ItemKind::Picture;
        }
        ItemKind operator()(const ImageListItem& i) const {
            return i.hotspot ? ItemKind::Hotspot : ItemKind::Bullet;
        }
        ItemKind operator()(const ControlItem&) const { return ItemKind::Control; }
        ItemKind operator()(const TableItem&) const { return ItemKind::Table; }
        ItemKind operator()(const ListMarkerItem&) const { return ItemKind::ListMarker; }
        ItemKind operator()(const TabItem&) const { return ItemKind::Tab; }
        ItemKind operator()(const LabelItem&) const { return ItemKind::Label; }
    };
    return visit(Visitor{});
}

// Lets callers read fields without a null check; the shared empty block is const and lives until
// the program ends.
const ItemDetails& Item::details() const {
    static const ItemDetails none;
    return m_details.isNull() ? none : *m_details;
}

// Creates the block on first use, so merely calling this makes the details non-null.
ItemDetails& Item::editDetails() {
    if (m_details.isNull()) {
        m_details = ItemDetails{};
    }
    return m_details.edit();
}

void Item::setTag(QString tag) {
    // An empty tag does not create a block, but it must still be written to an existing one, or
    // the old tag would remain. The next three setters follow the same rule; for the checkpoint,
    // nullopt is the empty value.
    if (!tag.isEmpty() || !m_details.isNull()) {
        editDetails().tag = std::move(tag);
    }
}

void Item::setHint(QString hint) {
    if (!hint.isEmpty() || !m_details.isNull()) {
        editDetails().hint = std::move(hint);
    }
}

void Item::setName(QString name) {
    if (!name.isEmpty() || !m_details.isNull()) {
        editDetails().name = std::move(name);
    }
}

void Item::setCheckpoint(std::optional<Checkpoint> checkpoint) {
    if (checkpoint || !m_details.isNull()) {
        editDetails().checkpoint = std::move(checkpoint);
    }
}

void Item::addExtra(ExtraProperty extra) {
    editDetails().extras.append(std::move(extra));
}

// An index out of range, such as -1, gives the first style; null is returned only when the sheet
// has no text styles at all.
const TextStyle* findTextStyle(const StyleSheet& styles, int index) {
    if (styles.textStyles.isEmpty()) {
        return nullptr;
    }
    if (index < 0 || index >= styles.textStyles.size()) {
        index = 0;
    }
    return &styles.textStyles.at(index);
}

} // namespace sv
