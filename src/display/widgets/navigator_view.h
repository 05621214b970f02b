#pragma once

// The navigator tree: every note of the loaded Publication with its icon, title font
// and colours, row background, incremental search over all notes, collapse moving the
// focus, and no dragging. The presentation rules live in NoteTreeModel and its pure
// functions; this view only wires them to QTreeView.
//
// Focus: every change of the current note made here (a click, a key, typing, a collapse,
// setCurrentNote) emits focusChanged(new) synchronously; the window hands it to the note
// navigator, which decides what shows. A focus that moved elsewhere comes back through
// followFocus() alone, which reports nothing. -1 stands for "no note".
//
// The view does not own the Publication: it must outlive the view or be replaced with
// setPublication (nullptr empties the tree).

#include "display/render/navigator_model.h"
#include "display/render/tree_image_list.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QTreeView>

#include <vector>

namespace sv {

class NavigatorView : public QTreeView {
    Q_OBJECT
public:
    explicit NavigatorView(QWidget* parent = nullptr);

    // Resets the tree to the Publication's notes, takes its navigator font and colours and
    // rebuilds the image list: stock icons, then the Publication's note icons.
    void setPublication(const Publication* publication);
    const Publication* publication() const { return m_publication; }

    // The shared image list `ImageListTree` (also for the bookmark and search trees and
    // the board).
    const TreeImageList& imageList() const { return m_images; }
    NoteTreeModel& noteModel() { return m_model; }

    // The focused note (document-order index), -1 when none.
    int currentNote() const;
    // Focuses and selects the note as the user does, expanding its ancestors and scrolling
    // it into view, and reports it (focusChanged); -1 clears the focus.
    void setCurrentNote(int note);

    // How followFocus() treats the note's closed ancestors.
    enum class Branches {
        Open, // they open and the note scrolls into view
        Keep, // as the moves between notes want: a note in a closed branch stays out of
              // sight; a visible one scrolls into view
    };
    // Puts the navigator on `note`, where the focus moved or is about to move: the note
    // becomes the current and only selected row, and no focus change is reported, so the
    // focus does not move again. Nothing happens when the navigator is there already;
    // -1 clears.
    void followFocus(int note, Branches branches = Branches::Open);
    // Opens the branches of `notes` as a load leaves them: no focus moves, nothing scrolls.
    void openBranches(const std::vector<int>& notes);

    // The Publication's picture drawn tiled behind the rows, scrolling with them; a null
    // image turns it off.
    void setBackgroundPicture(const QImage& picture);
    const QImage& backgroundPicture() const { return m_backgroundPicture; }

    void expandAll();
    void collapseAll();
    void keyboardSearch(const QString& search) override;

signals:
    void focusChanged(int note);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void noteExpanded(const QModelIndex& index);
    void noteCollapsed(const QModelIndex& index);
    void revealNote(int note);
    void placeKeepingBranches(int note);
    void applyColors();

    const Publication* m_publication = nullptr;
    TreeImageList m_images;
    NoteTreeModel m_model;
    QImage m_backgroundPicture;
    QPixmap m_backgroundTile;
    QString m_typed;
    QElapsedTimer m_typedClock;
    bool m_expandingAll = false;
};

} // namespace sv
