#pragma once

// The result list of the Publication search: a note row per matching note with
// its icon and ranking, under it a row per occurrence with its excerpt. Columns "Num",
// "Name" (the tree column) and "Ranking"; a left click on "Name" or "Ranking" re-sorts the
// note rows (hit rows keep their text order), and the "Num" texts follow the new order.
// Rows stream in while a search runs, each note row in its sorted place at once.
//
// A common word in a large book makes a million hit rows. Their excerpts are made only
// when drawn, and only the note rows at the top, up to kExpandedHitRows hit rows under
// them, come expanded: the rest open when the user asks, so that listing and sorting never
// lay out a million rows. The view only shows rows: making the current row tells what it
// asks for, the window shows it. GUI thread only.

#include "navigation/search_results.h"

#include <QTreeView>

#include <unordered_set>
#include <vector>

namespace sv {

class SearchResultsModel;
class TreeImageList;

// What a chosen row asks for: its note and, when the note is a page that matched in its
// text, the occurrence to select there (a note row asks for its first hit).
struct SearchResultTarget {
    qint32 noteIndex = -1; // in the Publication, which NoteId alone does not tell when it repeats
    qint32 noteId = 0;
    qint32 hitPosition = -1; // 1-based in the page text; -1: nothing to select
    qint32 hitLength = 0;
};

class SearchResultsView : public QTreeView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    static constexpr int kExpandedHitRows = 5000;

    // `icons` is the navigator's image list; it must outlive the view.
    explicit SearchResultsView(const TreeImageList& icons, QWidget* parent = nullptr);

    // Adds the notes (taken from `notes`) in their sorted places.
    void addNotes(std::vector<SearchResultNote>& notes);
    void clear();
    // The notes in the order they came (document order) and their hit rows' count.
    const SearchResults& results() const;
    // The note rows' order: indices into results().notes, top to bottom.
    const std::vector<int>& noteOrder() const;

    SearchSort sort() const { return m_sort; }
    // What clicking the column's header does.
    void sortByHeaderClick(SearchColumn column);

    // Clears the selection, then selects the first row and makes it current, which chooses
    // it. False when the list is empty.
    bool chooseFirstRow();

signals:
    void resultChosen(const sv::SearchResultTarget& target);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void keepColumnWidthInBounds(int column, int width);
    void showSortIndicator();
    void expandTopRows();

    SearchResultsModel* m_model = nullptr;
    SearchSort m_sort;
    // Notes (indices into results().notes) this view expanded of its own accord.
    std::unordered_set<int> m_autoExpanded;
};

} // namespace sv
