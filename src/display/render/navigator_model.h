#pragma once

// The navigator tree as an item model over the loaded NoteTree: one column, the
// note's index in document order as each item's internal id, nothing allocated per note,
// so a tree of 100,000 notes costs no more than its arrays.
//
// The presentation rules are pure functions below, usable without a view: the icon rule,
// the title font and colour rules, the row background and the incremental search
// comparison. The model only answers roles with them.
//
// The model does not own the tree or the image list; both must outlive it (or be replaced
// through setTree / setImageList). Which notes are expanded it asks of the view, which
// alone keeps that, because the icon of an expanded notebook differs.

#include "publication/publication.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QHash>

#include <functional>
#include <optional>

namespace sv {

class TreeImageList;

// Row heights never go below this many pixels.
constexpr int kNavigatorMinRowHeight = 18;
// The open form of a stock notebook icon is its closed index plus this.
constexpr int kOpenNotebookIconOffset = 8;

// The image index of a note: its IconIndex, plus 8 for an expanded notebook with at least
// one child; -1 for an index outside the tree.
int navigatorImageIndex(const NoteTree& tree, int note, bool expanded);

// The tree's own font for a navigator style (points at 96 pixels per inch, as the
// Publications were laid out).
QFont navigatorBaseFont(const NavigatorStyle& style);

// A note's title font: its own face when set, its size when 1 to 99, and only its own
// style flags, TitleUnderline drawn as strike-out (TitleStrikeOut plays no part).
QFont navigatorNoteFont(const NoteRecord& note, const QFont& base);

// The larger of 18 and the height of "Wy" in the font plus 4.
int navigatorRowHeight(const QFont& font);

// The note's own title colour; none when TitleFontColor is 0 (black counts as not set).
std::optional<QColor> navigatorTextColor(const NoteRecord& note);

// The row background: RowColor as a signed value above 200; none otherwise (system colour
// values are negative).
std::optional<QColor> navigatorRowColor(const NoteRecord& note);

// Incremental search: both texts in the ANSI code page, compared without regard to case
// over the length of the shorter. An empty title therefore matches anything.
bool titleMatchesTyped(const QString& title, const QString& typed);

class NoteTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit NoteTreeModel(QObject* parent = nullptr);

    // Resets the model over tree (nullptr: empty); every note starts collapsed.
    void setTree(const NoteTree* tree);
    const NoteTree* tree() const { return m_tree; }
    void setImageList(const TreeImageList* images);
    // The tree's font and colours; resets the cached note fonts.
    void setNavigatorStyle(const NavigatorStyle& style);
    const QFont& baseFont() const { return m_baseFont; }
    QColor baseTextColor() const { return m_baseTextColor; }
    QColor baseBackground() const { return m_baseBackground; }

    QModelIndex indexOfNote(int note) const;
    // -1 for an invalid index.
    static int noteOf(const QModelIndex& index);

    // Answers whether a note is expanded; without one every note counts as collapsed. The
    // view that expands and collapses repaints the rows it changes.
    void setExpandedQuery(std::function<bool(int note)> query) { m_isExpanded = std::move(query); }
    bool isExpanded(int note) const { return m_isExpanded && m_isExpanded(note); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::IgnoreAction; }

private:
    struct NoteFont {
        QFont font;
        int rowHeight = kNavigatorMinRowHeight;
    };
    const NoteFont& fontFor(const NoteRecord& note) const;

    const NoteTree* m_tree = nullptr;
    const TreeImageList* m_images = nullptr;
    std::function<bool(int note)> m_isExpanded;
    QFont m_baseFont;
    QColor m_baseTextColor;
    QColor m_baseBackground;
    NoteFont m_defaultFont;
    // Fonts are few per Publication; made once each, not per paint.
    mutable QHash<QString, NoteFont> m_fonts;
};

} // namespace sv
