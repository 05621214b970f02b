#pragma once

// The result list `vstSearch` of the Publication search: a note row per matching note with
// its icon and ranking, under it a row per occurrence with its excerpt. Columns "Num",
// "Name" (the tree column) and "Ranking"; a left click on "Name" or "Ranking" re-sorts the
// note rows (hit rows keep their text order), and the "Num" texts follow the new order.
// The view only shows rows: making the current row tells what it asks for, the window
// shows it. GUI thread only.

#include "navigation/search_results.h"

#include <QTreeView>

namespace sv {

class SearchResultsModel;
class TreeImageList;

// What a chosen row asks for: its note and, when the note is a page that matched in its
// text, the occurrence to select there (a note row asks for its first hit).
struct SearchResultTarget {
    qint32 noteId = 0;
    qint32 hitPosition = -1; // 1-based in the page text; -1: nothing to select
    qint32 hitLength = 0;
};

class SearchResultsView : public QTreeView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;

    // `icons` is the navigator's image list; it must outlive the view.
    explicit SearchResultsView(const TreeImageList& icons, QWidget* parent = nullptr);

    // Shows the rows of a search, sorted once by the current sort; nothing is current.
    void setResults(SearchResults results);
    void clear();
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

    SearchResultsModel* m_model = nullptr;
    SearchSort m_sort;
};

} // namespace sv
