/*
 * Presents a NoteTree to Qt's item views and applies the navigator's rules for icons, fonts,
 * colours and search. An index carries the note's number as its internal id, so index(), parent()
 * and data() go straight from a QModelIndex to the tree without any node objects. data() finds the
 * record and passes it to the free functions for each role. Fonts and row heights are derived from
 * the base font set by setNavigatorStyle() and kept in a cache, which has to be emptied whenever
 * that base changes.
 */
#include "display/render/navigator_model.h"

#include "display/render/board_box.h"
#include "display/render/board_colors.h"
#include "display/render/tree_image_list.h"
#include "publication/ansi_text.h"

#include <QBrush>
#include <QFontMetrics>
#include <QIcon>
#include <QSize>

#include <algorithm>

namespace sv {

namespace {

// Title font sizes outside 1..99 keep the tree's size.
constexpr int kMaxTitleFontSize = 99;

} // namespace

int navigatorImageIndex(const NoteTree& tree, int note, bool expanded) {
    if (note < 0 || note >= tree.size()) {
        return -1;
    }
    const NoteRecord& record = tree.recordAt(note);
    // The open icon needs all three conditions, so an expanded notebook without children keeps its
    // closed icon.
    const bool openNotebook =
        record.kind() == NoteKind::Notebook && expanded && !tree.childrenOf(note).empty();
    return openNotebook ? record.IconIndex + kOpenNotebookIconOffset : record.IconIndex;
}

QFont navigatorBaseFont(const NavigatorStyle& style) {
    BoardFont f;
    f.name = style.fontName;
    // A size of 0 or less is replaced by the default of a fresh NavigatorStyle, so a usable size
    // always reaches the font.
    f.pointSize = style.fontSize > 0 ? style.fontSize : NavigatorStyle{}.fontSize;
    f.bold = style.bold;
    f.italic = style.italic;
    f.underline = style.underline;
    f.strikeOut = style.strikeOut;
    return f.toQFont();
}

QFont navigatorNoteFont(const NoteRecord& note, const QFont& base) {
    QFont font = base;
    if (!note.TitleFontName.isEmpty()) {
        font.setFamily(note.TitleFontName);
    }
    if (note.TitleFontSize >= 1 && note.TitleFontSize <= kMaxTitleFontSize) {
        // A temporary BoardFont is used for its point-to-pixel conversion alone, so note titles
        // scale exactly as the base font does; its face is not taken over.
        BoardFont sized;
        sized.pointSize = note.TitleFontSize;
        font.setPixelSize(sized.toQFont().pixelSize());
    }
    font.setBold(note.TitleBold);
    font.setItalic(note.TitleItalic);
    font.setUnderline(false);
    font.setStrikeOut(note.TitleUnderline);
    return font;
}

int navigatorRowHeight(const QFont& font) {
    // A font height of 13 gives 17 and is raised to 18; a height of 16 gives 20.
    return std::max(kNavigatorMinRowHeight, QFontMetrics(font).height() + 4);
}

std::optional<QColor> navigatorTextColor(const NoteRecord& note) {
    if (note.TitleFontColor == 0) {
        return std::nullopt;
    }
    return colorFromWindowsValue(note.TitleFontColor);
}

std::optional<QColor> navigatorRowColor(const NoteRecord& note) {
    // System colour values are negative and mean none, as do the smallest values.
    if (note.RowColor <= 200) {
        return std::nullopt;
    }
    return colorFromWindowsValue(note.RowColor);
}

// Compares only the common length, so typing "note" finds "Notebook", and a title "No" also
// matches the longer "Notes".
bool titleMatchesTyped(const QString& title, const QString& typed) {
    // ASCII is one byte per character in every ANSI code page: no conversion needed. The
    // search runs over every note at each key press, so this is the common path.
    const qsizetype n = std::min(title.size(), typed.size());
    const QStringView titleHead = QStringView(title).first(n);
    const QStringView typedHead = QStringView(typed).first(n);
    // Only the compared head of the title has to be ASCII, so accented letters further on do not
    // force the slow path. The typed text is checked in full.
    if (isAscii(QStringView(typed)) && isAscii(titleHead)) {
        return titleHead.compare(typedHead, Qt::CaseInsensitive) == 0;
    }
    const QByteArray b = toAnsi(typed);
    // Every character makes at least one byte, so the title's first b.size() characters
    // hold all the bytes compared.
    const QByteArray a = toAnsi(title.left(b.size()));
    // From here the shorter length is measured in bytes of the code page, not in characters. The
    // two differ where a character takes more than one byte.
    const qsizetype bytes = std::min(a.size(), b.size());
    return QString::compare(fromAnsi(QByteArrayView(a).first(bytes)),
                            fromAnsi(QByteArrayView(b).first(bytes)), Qt::CaseInsensitive) == 0;
}

NoteTreeModel::NoteTreeModel(QObject* parent) : QAbstractItemModel(parent) {
    // Gives the fonts and colours valid values before any view asks for them. No tree is set yet,
    // so this causes no reset.
    setNavigatorStyle(NavigatorStyle{});
}

void NoteTreeModel::setTree(const NoteTree* tree) {
    // The pointer is swapped inside a reset because existing indexes hold note numbers of the old
    // tree, which would point at unrelated notes in the new one.
    beginResetModel();
    m_tree = tree;
    endResetModel();
}

void NoteTreeModel::setImageList(const TreeImageList* images) {
    m_images = images;
    if (m_tree != nullptr && !m_tree->isEmpty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
    }
}

void NoteTreeModel::setNavigatorStyle(const NavigatorStyle& style) {
    m_baseFont = navigatorBaseFont(style);
    m_baseTextColor = colorFromWindowsValue(style.fontColor);
    m_baseBackground = colorFromWindowsValue(style.backgroundColor);
    // An empty record stands for a note without title settings. The base font must already be set
    // at this point, since this font is derived from it.
    m_defaultFont.font = navigatorNoteFont(NoteRecord{}, m_baseFont);
    m_defaultFont.rowHeight = navigatorRowHeight(m_defaultFont.font);
    // Cached entries inherit their face or size from the previous base font, and their keys do not
    // mention it, so stale ones would otherwise be found again.
    m_fonts.clear();
    if (m_tree != nullptr && !m_tree->isEmpty()) {
        beginResetModel();
        endResetModel();
    }
}

QModelIndex NoteTreeModel::indexOfNote(int note) const {
    if (m_tree == nullptr || note < 0 || note >= m_tree->size()) {
        return {};
    }
    return createIndex(m_tree->rowOf(note), 0, quintptr(note));
}

int NoteTreeModel::noteOf(const QModelIndex& index) {
    // Note 0 is a real note, so an invalid index needs -1 rather than 0.
    return index.isValid() ? int(index.internalId()) : -1;
}

QModelIndex NoteTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (m_tree == nullptr || column != 0 || row < 0) {
        return {};
    }
    // An invalid parent means the invisible root, for which the tree is asked with -1.
    const auto children = m_tree->childrenOf(parent.isValid() ? noteOf(parent) : -1);
    if (size_t(row) >= children.size()) {
        return {};
    }
    return createIndex(row, 0, quintptr(children[size_t(row)]));
}

QModelIndex NoteTreeModel::parent(const QModelIndex& child) const {
    if (m_tree == nullptr || !child.isValid()) {
        return {};
    }
    // A negative parent number makes indexOfNote() return an invalid index, which is how Qt
    // recognises a top-level item.
    return indexOfNote(m_tree->parentOf(noteOf(child)));
}

int NoteTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only items in column 0 have children.
    if (m_tree == nullptr || parent.column() > 0) {
        return 0;
    }
    return int(m_tree->childrenOf(parent.isValid() ? noteOf(parent) : -1).size());
}

int NoteTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool NoteTreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

// Returns the font and row height for a record, made on first use. The reference points to the
// default entry or into the hash, so use it at once: a later insertion or a style change can
// invalidate it.
const NoteTreeModel::NoteFont& NoteTreeModel::fontFor(const NoteRecord& note) const {
    // This test and the key below must cover every record field that navigatorNoteFont() reads. A
    // field used there but left out here would give notes the wrong shared font.
    if (note.TitleFontName.isEmpty() &&
        (note.TitleFontSize < 1 || note.TitleFontSize > kMaxTitleFontSize) && !note.TitleBold &&
        !note.TitleItalic && !note.TitleUnderline) {
        return m_defaultFont;
    }
    // Sizes out of range become 0 so that they share one entry. Arial at 12 points in bold gives
    // the key "Arial|12|100".
    const int size =
        note.TitleFontSize >= 1 && note.TitleFontSize <= kMaxTitleFontSize ? note.TitleFontSize : 0;
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(note.TitleFontName)
                            .arg(size)
                            .arg(int(note.TitleBold))
                            .arg(int(note.TitleItalic))
                            .arg(int(note.TitleUnderline));
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        NoteFont made;
        made.font = navigatorNoteFont(note, m_baseFont);
        made.rowHeight = navigatorRowHeight(made.font);
        it = m_fonts.insert(key, made);
    }
    return *it;
}

QVariant NoteTreeModel::data(const QModelIndex& index, int role) const {
    const int note = noteOf(index);
    if (m_tree == nullptr || note < 0 || note >= m_tree->size()) {
        return {};
    }
    const NoteRecord& record = m_tree->recordAt(note);
    switch (role) {
    case Qt::DisplayRole:
        return record.Title;
    case Qt::DecorationRole: {
        // The expanded state is asked for at each call and not stored, so the icon follows the
        // view as soon as the row is repainted.
        const int image = navigatorImageIndex(*m_tree, note, isExpanded(note));
        if (m_images == nullptr || image < 0 || image >= m_images->count()) {
            return {};
        }
        return m_images->icon(image);
    }
    case Qt::FontRole:
        return fontFor(record).font;
    case Qt::ForegroundRole:
        return QBrush(navigatorTextColor(record).value_or(m_baseTextColor));
    case Qt::BackgroundRole:
        if (const auto color = navigatorRowColor(record)) {
            return QBrush(*color);
        }
        return {};
    case Qt::SizeHintRole:
        // The height comes from the same cached entry as the font, so the text drawn and the space
        // reserved for it agree.
        return QSize(0, fontFor(record).rowHeight);
    default:
        return {};
    }
}

Qt::ItemFlags NoteTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Never draggable: the reader does not reorder notes.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace sv
