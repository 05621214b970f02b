/*
 * Shows a BookmarkList as a flat list and turns a double click or Enter into bookmarkChosen() for
 * the focused row. The delegate draws each row from the model's colour and image roles and keeps
 * the icons it has made, while the view handles focus, selection and in-place editing. Focus and
 * selection are asked for separately: the signal follows the focus. Before a model is set, the row
 * methods find nothing and do nothing.
 */
#include "navigation/widgets/bookmark_list_view.h"

#include "display/render/tree_image_list.h"
#include "navigation/bookmark_list.h"
#include "publication/publication.h"

#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace sv {

namespace {

// The row's background and icon from the model's roles. The icon looks the same on a
// selected row: the style would otherwise tint it with the selection colour.
class BookmarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setImageList(const TreeImageList* images) {
        m_images = images;
        // Icons are kept by image index alone, so those of the previous list would otherwise go on
        // being shown under the same numbers.
        m_icons.clear();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Longer names would be cut when stored.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setMaxLength(kBookmarkNameBytes);
        }
        return editor;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush =
            QColor::fromRgba(index.data(int(BookmarkRole::RowColor)).toUInt());
        const QIcon icon = iconAt(index.data(int(BookmarkRole::ImageIndex)).toInt(), option);
        // Without an icon the decoration the base class set up is left as it is.
        if (!icon.isNull()) {
            option->icon = icon;
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationSize = QSize(TreeImageList::kIconSize, TreeImageList::kIconSize);
        }
    }

private:
    QIcon iconAt(int imageIndex, const QStyleOptionViewItem* option) const {
        if (m_images == nullptr || imageIndex < 0) {
            return {};
        }
        auto found = m_icons.constFind(imageIndex);
        if (found != m_icons.constEnd()) {
            return *found;
        }
        const qreal ratio = option->widget != nullptr ? option->widget->devicePixelRatioF() : 1.0;
        const QPixmap picture =
            m_images->icon(imageIndex)
                .pixmap(QSize(TreeImageList::kIconSize, TreeImageList::kIconSize), ratio);
        QIcon icon;
        if (!picture.isNull()) {
            icon.addPixmap(picture, QIcon::Normal);
            icon.addPixmap(picture, QIcon::Selected);
        }
        // A null icon is stored as well, so an index without a picture is looked up only once.
        m_icons.insert(imageIndex, icon);
        return icon;
    }

    const TreeImageList* m_images = nullptr;
    mutable QHash<int, QIcon> m_icons;
};

} // namespace

BookmarkListView::BookmarkListView(QWidget* parent) : QTreeView(parent) {
    // The view does not take ownership of a delegate, so the parent passed here is what deletes
    // it. setImageList() casts itemDelegate() to this type, so another delegate must not be set in
    // its place.
    setItemDelegate(new BookmarkDelegate(this));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // F2 belongs to "Show or Hide the Navigator"; renaming has its own command.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setDragEnabled(false);
}

void BookmarkListView::setBookmarks(BookmarkList* bookmarks) {
    m_bookmarks = bookmarks;
    setModel(bookmarks);
}

void BookmarkListView::setImageList(const TreeImageList* images) {
    static_cast<BookmarkDelegate*>(itemDelegate())->setImageList(images);
    // The model knows nothing of the image list and sends no change signal, so the repaint is
    // asked for here.
    viewport()->update();
}

std::optional<int> BookmarkListView::focusedRow() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return std::nullopt;
    }
    return current.row();
}

std::optional<int> BookmarkListView::selectedRow() const {
    // There is no selection model until a model has been set.
    if (selectionModel() == nullptr) {
        return std::nullopt;
    }
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    return rows.first().row();
}

void BookmarkListView::showRow(int row) {
    if (model() == nullptr || row < 0 || row >= model()->rowCount()) {
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    clearSelection();
    // In single selection mode this selects the row as well as focusing it.
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
}

bool BookmarkListView::editRow(int row) {
    if (model() == nullptr || row < 0 || row >= model()->rowCount()) {
        return false;
    }
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    // AllEditTriggers forces the editor open whatever triggers the constructor allowed, which is
    // how the rename command works although only a click on a selected row edits by itself. The
    // result is false when the view opens no editor.
    return edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

void BookmarkListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        if (const std::optional<int> row = focusedRow()) {
            emit bookmarkChosen(*row);
        }
    }
}

void BookmarkListView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // While a name is being edited, Enter must not also jump to the bookmark. With no focused row
    // it goes to the base class like other keys.
    if (enter && !isEditing()) {
        if (const std::optional<int> row = focusedRow()) {
            emit bookmarkChosen(*row);
            event->accept();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

} // namespace sv
