#include "richtext/document.h"

namespace sv {

namespace {

// Windows system colours by index (COLOR_*), as a light theme shows them. Pages were
// written on Windows; we have no system palette of the writer, so a fixed one stands in.
constexpr quint32 kSystemColors[] = {
    0xFFC8C8C8, // scroll bar
    0xFF000000, // background
    0xFF99B4D1, // active caption
    0xFFBFCDDB, // inactive caption
    0xFFF0F0F0, // menu
    0xFFFFFFFF, // window
    0xFF646464, // window frame
    0xFF000000, // menu text
    0xFF000000, // window text
    0xFF000000, // caption text
    0xFFB4B4B4, // active border
    0xFFF4F7FC, // inactive border
    0xFFABABAB, // app workspace
    0xFF3399FF, // highlight
    0xFFFFFFFF, // highlight text
    0xFFF0F0F0, // button face
    0xFFA0A0A0, // button shadow
    0xFF6D6D6D, // gray text
    0xFF000000, // button text
    0xFF434E54, // inactive caption text
    0xFFFFFFFF, // button highlight
    0xFF696969, // 3-D dark shadow
    0xFFE3E3E3, // 3-D light
    0xFF000000, // info text
    0xFFFFFFE1, // info background
    0xFFB5B5B5, // (unused index 25)
    0xFF0066CC, // hot light
    0xFFB9D1EA, // gradient active caption
    0xFFD7E4F2, // gradient inactive caption
    0xFF3399FF, // menu highlight
    0xFFF0F0F0, // menu bar
};

constexpr qint32 kClNone = 0x1FFFFFFF;
constexpr qint32 kClDefault = 0x20000000;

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

quint32 colorFromStored(qint32 stored) {
    const quint32 v = quint32(stored);
    if (stored == kClNone || stored == kClDefault) {
        return kNoColor;
    }
    if ((v & 0xFF000000u) == 0xFF000000u) {
        const quint32 index = v & 0xFFu;
        if (index < std::size(kSystemColors)) {
            return kSystemColors[index];
        }
        return kBlack;
    }
    const quint32 r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

qint32 storedFromColor(quint32 argb) {
    if ((argb >> 24) == 0) {
        return kClNone;
    }
    const quint32 r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return qint32(r | (g << 8) | (b << 16));
}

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
    auto starts = [&](const char* magic, qsizetype n) {
        return b.size() >= n && b.first(n) == QByteArrayView(magic, n);
    };
    if (starts("BM", 2)) {
        return PictureFormat::Bmp;
    }
    if (starts("\xD7\xCD\xC6\x9A", 4)) {
        return PictureFormat::Wmf;
    }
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
    if (starts("II*\x00", 4) || starts("MM\x00*", 4)) {
        return PictureFormat::Tiff;
    }
    return PictureFormat::Unknown;
}

const QVariant* ControlItem::findProperty(const QString& path) const {
    for (const ControlProperty& p : properties) {
        if (p.path == path) {
            return &p.value;
        }
    }
    return nullptr;
}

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

const ItemDetails& Item::details() const {
    static const ItemDetails none;
    return m_details.isNull() ? none : *m_details;
}

ItemDetails& Item::editDetails() {
    if (m_details.isNull()) {
        m_details = ItemDetails{};
    }
    return m_details.edit();
}

void Item::setTag(QString tag) {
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
