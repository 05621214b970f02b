#pragma once

// The bookmark list of the navigator pane: one column without a header,
// rows never sorted, one row selected at a time, the user's bookmarks with the bookmark
// icon, every second row grey. A selected row clicked again is edited in place (its
// name); an accepted edit goes to the model, which saves it, and a cancelled one changes
// nothing. Double-clicking or pressing Enter asks to go to the focused row; going there is
// the window's business.
//
// The model is a BookmarkList (not owned); the icons come from the navigator's image list
// (not owned, must outlive the view). GUI thread only.

#include <QTreeView>

#include <optional>

namespace sv {

class BookmarkList;
class TreeImageList;

class BookmarkListView : public QTreeView {
    Q_OBJECT
public:
    explicit BookmarkListView(QWidget* parent = nullptr);

    void setBookmarks(BookmarkList* bookmarks);
    BookmarkList* bookmarks() const { return m_bookmarks; }
    void setImageList(const TreeImageList* images);

    // The focused row, if any.
    std::optional<int> focusedRow() const;
    // The selected row, if any (one at most).
    std::optional<int> selectedRow() const;
    // Selects and focuses the row and scrolls the list so that it stands in the middle.
    void showRow(int row);
    // Starts editing the row's name in place.
    bool editRow(int row);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

signals:
    // Double click or Enter on the list: go to the bookmark of this row (the focused one).
    void bookmarkChosen(int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    BookmarkList* m_bookmarks = nullptr;
};

} // namespace sv
