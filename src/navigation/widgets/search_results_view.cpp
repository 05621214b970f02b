/*
 * Shows search results as a two-level tree while they are still arriving. The model holds the
 * notes in arrival order and a separate list, m_order, that says which note stands in which row;
 * adding and sorting change that list and leave the notes where they are. The view passes its
 * sort, m_sort, to the model with every batch and every header click, then opens the top notes
 * again by expandTopRows(). A change of the current row, by the user or by chooseFirstRow(), ends
 * in currentChanged(), which emits the place to go to.
 */
#include "navigation/widgets/search_results_view.h"

#include "display/render/tree_image_list.h"

#include <QAbstractItemModel>
#include <QHeaderView>

#include <algorithm>
#include <array>
#include <numeric>

namespace sv {

namespace {

struct ColumnBounds {
    const char* caption;
    int width;
    int minimum;
    int maximum;
};
// Indexed by the value of SearchColumn, so the entries must stay in the order of that enum.
constexpr std::array<ColumnBounds, 3> kColumns{{
    {"Num", 30, 30, 100},
    {"Name", 230, 25, QWIDGETSIZE_MAX},
    {"Ranking", 75, 50, 1000},
}};

// Zero is taken by note rows, which is why hit rows carry their note's place plus 1: without it
// the hits of note 0 would pass for note rows.
constexpr quintptr kNoteRowId = 0;

} // namespace

// Two levels: note rows at the top, hit rows under them. The rows stay where the search
// put them; sorting changes only the order in which the note rows are shown, so a hit row
// is addressed by its note's place in the results (its internal id, plus 1) and keeps its
// index through every re-sort and every note row added. Hit rows are read from the notes'
// arrays of occurrences; nothing is kept per row.
class SearchResultsModel : public QAbstractItemModel {
public:
    SearchResultsModel(const TreeImageList& icons, QObject* parent)
        : QAbstractItemModel(parent), m_icons(icons) {}

    const SearchResults& results() const { return m_results; }
    const std::vector<int>& order() const { return m_order; }

    void clear() {
        beginResetModel();
        m_results = {};
        m_order.clear();
        m_rowOf.clear();
        endResetModel();
    }

    // Each note goes after the rows it does not sort before: after those equal to it too,
    // which came earlier in document order. Notes that go to the same place go in together,
    // bottom place first, so that the places above stay as they were.
    void add(std::vector<SearchResultNote>& notes, SearchSort sort) {
        const int first = int(m_results.notes.size());
        m_results.notes.reserve(m_results.notes.size() + notes.size());
        // The notes are only appended, so the ids of existing hit rows stay right. The views see
        // none of this yet, since row counts come from m_order.
        for (SearchResultNote& note : notes) {
            m_results.total += note.row.HitCount;
            m_results.notes.push_back(std::move(note));
        }
        notes.clear();
        std::vector<int> added(m_results.notes.size() - size_t(first));
        std::iota(added.begin(), added.end(), first);
        const auto before = [this, sort](int a, int b) {
            return sortsBefore(rowOfNote(a), rowOfNote(b), sort);
        };
        // Under "Num" no note sorts before another, so upper_bound() below returns the end and the
        // notes are appended in document order.
        if (sort.column != SearchColumn::Num) {
            std::stable_sort(added.begin(), added.end(), before);
        }
        // All places refer to m_order as it was before any insertion, and m_order must already be
        // sorted by `sort`. With hit counts 9, 5, 2 shown in descending order, new notes with 7, 5
        // and 1 get places 1, 2 and 3; put in from the bottom they give 9, 7, 5, 5, 2, 1, the new
        // 5 after the old one.
        std::vector<int> places(added.size());
        for (size_t i = 0; i < added.size(); ++i) {
            places[i] = int(std::upper_bound(m_order.begin(), m_order.end(), added[i], before) -
                            m_order.begin());
        }
        for (size_t end = added.size(); end > 0;) {
            size_t begin = end - 1;
            // The added notes are sorted, so equal places are neighbours and one backward walk
            // finds the whole run.
            while (begin > 0 && places[begin - 1] == places[end - 1]) {
                --begin;
            }
            const int row = places[begin];
            // The last row is inclusive, hence the minus 1: two notes at place 4 are rows 4 to 5.
            beginInsertRows({}, row, row + int(end - begin) - 1);
            m_order.insert(m_order.begin() + row, added.begin() + qsizetype(begin),
                           added.begin() + qsizetype(end));
            m_rowOfStale = true;
            endInsertRows();
            end = begin;
        }
    }

    void sort(SearchSort sort) {
        // A layout change instead of a reset lets the view keep its selection, current row and
        // expanded notes.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const std::vector<int> oldOrder = m_order;
        m_order = sortedNoteOrder(m_results, sort);
        // The persistent indices are collected only after layoutAboutToBeChanged(), because its
        // receivers may create some in answer to it.
        m_rowOfStale = true;
        // Hit rows keep their indices; note rows move with their notes.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before) {
            if (index.internalId() == kNoteRowId) {
                // The index still holds its old row, so the old order is needed to find its note.
                // If {0, 1, 2} becomes {2, 0, 1}, old row 2 is note 2 and moves to row 0.
                const int note = oldOrder[size_t(index.row())];
                after << createIndex(rowOf(note), index.column(), kNoteRowId);
            } else {
                after << index;
            }
        }
        // The two lists are paired by position, so `after` needs an entry for each index, the
        // unmoved hit rows included.
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // The inverse of m_order, so that parent() need not search for a note's row: the order {2, 0,
    // 1} gives {1, 2, 0}. It is rebuilt on the first question after a change, not at the change
    // itself.
    int rowOf(int note) const {
        if (m_rowOfStale) {
            m_rowOf.assign(m_order.size(), 0);
            for (size_t row = 0; row < m_order.size(); ++row) {
                m_rowOf[size_t(m_order[row])] = int(row);
            }
            m_rowOfStale = false;
        }
        return m_rowOf[size_t(note)];
    }

    // The note a row belongs to (an index into results().notes), and its hit when a hit row.
    const SearchResultNote& noteOf(const QModelIndex& index) const {
        const quintptr id = index.internalId();
        const int note = id == kNoteRowId ? m_order[size_t(index.row())] : int(id - 1);
        return m_results.notes[size_t(note)];
    }
    const SearchResultRow& rowOfNote(int note) const { return m_results.notes[size_t(note)].row; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        if (row < 0 || column < 0 || column >= int(kColumns.size())) {
            return {};
        }
        if (!parent.isValid()) {
            return row < int(m_order.size()) ? createIndex(row, column, kNoteRowId) : QModelIndex();
        }
        // Hit rows have no children, so the tree ends at the second level.
        if (parent.internalId() != kNoteRowId) {
            return {};
        }
        const int note = m_order[size_t(parent.row())];
        if (row >= int(m_results.notes[size_t(note)].hits.size())) {
            return {};
        }
        return createIndex(row, column, quintptr(note) + 1);
    }

    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid() || child.internalId() == kNoteRowId) {
            return {};
        }
        // A parent is always given in column 0, the only column under which rowCount() reports
        // children.
        return createIndex(rowOf(int(child.internalId() - 1)), 0, kNoteRowId);
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        if (!parent.isValid()) {
            return int(m_order.size());
        }
        if (parent.internalId() != kNoteRowId || parent.column() != 0) {
            return 0;
        }
        return int(m_results.notes[size_t(m_order[size_t(parent.row())])].hits.size());
    }

    int columnCount(const QModelIndex& = {}) const override { return int(kColumns.size()); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        const bool noteRow = index.internalId() == kNoteRowId;
        const SearchColumn column = SearchColumn(index.column());
        switch (role) {
        case Qt::DisplayRole: {
            const SearchResultNote& note = noteOf(index);
            switch (column) {
            case SearchColumn::Num:
                // Numbers the row as shown, not the note, so after a re-sort the top row is "1."
                // again.
                return noteRow ? QStringLiteral("%1.").arg(index.row() + 1) : QString();
            case SearchColumn::Name:
                // The excerpt is cut from the page text each time it is asked for.
                return noteRow ? note.row.Title : note.snippet(index.row());
            case SearchColumn::Ranking:
                return noteRow ? QString::number(note.row.HitCount) : QString();
            }
            return {};
        }
        case Qt::DecorationRole:
            if (noteRow && column == SearchColumn::Name) {
                return m_icons.icon(noteOf(index).row.IconIndex);
            }
            return {};
        case Qt::TextAlignmentRole:
            if (column == SearchColumn::Num) {
                return int(Qt::AlignRight | Qt::AlignVCenter);
            }
            return {};
        case Qt::SizeHintRole:
            return QSize(0, SearchResultsView::kRowHeight);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < int(kColumns.size())) {
            return QString::fromLatin1(kColumns[size_t(section)].caption);
        }
        return {};
    }

private:
    // Held by reference: the image list must outlive the model.
    const TreeImageList& m_icons;
    SearchResults m_results;
    std::vector<int> m_order;         // row -> note
    mutable std::vector<int> m_rowOf; // note -> row, made again when asked after a change
    mutable bool m_rowOfStale = false;
};

SearchResultsView::SearchResultsView(const TreeImageList& icons, QWidget* parent)
    : QTreeView(parent), m_model(new SearchResultsModel(icons, this)) {
    setObjectName(QStringLiteral("vstSearch"));
    setAccessibleName(QStringLiteral("Search results"));
    setModel(m_model);
    // Puts the branch arrows and the indentation into the name column instead of the first one.
    setTreePosition(int(SearchColumn::Name));
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(TreeImageList::kIconSize, TreeImageList::kIconSize));
    // The view's built-in sorting would call the model's sort(column, order), which this model
    // does not implement. Clicks are handled below instead, and for them the sections have to be
    // made clickable explicitly.
    setSortingEnabled(false);

    QHeaderView* head = header();
    head->setStretchLastSection(false);
    head->setSectionsMovable(false);
    head->setSectionsClickable(true);
    // The header has a single minimum for all its sections, so it gets the smallest of the three,
    // 25. The larger minimums of the other columns are kept by keepColumnWidthInBounds().
    head->setMinimumSectionSize(kColumns[size_t(SearchColumn::Name)].minimum);
    for (size_t c = 0; c < kColumns.size(); ++c) {
        head->setSectionResizeMode(int(c), QHeaderView::Interactive);
        setColumnWidth(int(c), kColumns[c].width);
    }
    connect(head, &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { keepColumnWidthInBounds(column, width); });
    // Header clicks come with the left button only.
    connect(head, &QHeaderView::sectionClicked, this,
            [this](int column) { sortByHeaderClick(SearchColumn(column)); });
    showSortIndicator();
}

void SearchResultsView::addNotes(std::vector<SearchResultNote>& notes) {
    m_model->add(notes, m_sort);
    // New notes can land above opened ones and push them out of the top, so the choice is made
    // afresh after each batch.
    expandTopRows();
}

void SearchResultsView::clear() {
    m_model->clear();
    // The set holds places in the results, and after a clear the same numbers will mean other
    // notes.
    m_autoExpanded.clear();
}

// Note rows one by one: expandAll() would keep a persistent index for every hit row too,
// and every re-sort would move them all. A row this view expanded is collapsed again when
// it leaves the top; one the user opened or closed stays as the user left it.
void SearchResultsView::expandTopRows() {
    std::unordered_set<int> top;
    int budget = kExpandedHitRows;
    const std::vector<int>& order = m_model->order();
    for (int note : order) {
        const int hits = int(m_model->results().notes[size_t(note)].hits.size());
        // Stops at the first note that does not fit instead of skipping it, so the opened notes
        // form an unbroken top part. With a budget of 10 and hit counts 4, 5, 3, 1 the first two
        // are opened; the 3 ends the loop although the 1 would still fit.
        if (hits > budget) {
            break;
        }
        if (hits > 0) {
            budget -= hits;
            top.insert(note);
        }
    }
    for (auto it = m_autoExpanded.begin(); it != m_autoExpanded.end();) {
        if (top.count(*it) == 0) {
            collapse(m_model->index(m_model->rowOf(*it), 0));
            it = m_autoExpanded.erase(it);
        } else {
            ++it;
        }
    }
    for (int note : top) {
        // Expands only a note that has just come into the top. One that was there before is left
        // alone, so a note the user has closed does not spring open with the next batch.
        if (m_autoExpanded.insert(note).second) {
            expand(m_model->index(m_model->rowOf(note), 0));
        }
    }
}

const SearchResults& SearchResultsView::results() const {
    return m_model->results();
}

const std::vector<int>& SearchResultsView::noteOrder() const {
    return m_model->order();
}

void SearchResultsView::sortByHeaderClick(SearchColumn column) {
    const SearchSort next = sortAfterHeaderClick(m_sort, column);
    if (next == m_sort) {
        // The header has already moved its arrow to the clicked column by itself, so it is put
        // back even though the sort did not change.
        showSortIndicator();
        return;
    }
    // m_sort and the shown order have to change together, because add() finds its places by
    // assuming that the rows already stand in the order of m_sort.
    m_sort = next;
    m_model->sort(m_sort);
    expandTopRows();
    showSortIndicator();
}

void SearchResultsView::showSortIndicator() {
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(int(m_sort.column), m_sort.order);
}

bool SearchResultsView::chooseFirstRow() {
    const QModelIndex first = m_model->index(0, 0);
    if (!first.isValid()) {
        return false;
    }
    clearSelection();
    // resultChosen() is not emitted here: it follows from currentChanged() when this makes another
    // row current.
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(first);
    return true;
}

void SearchResultsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    // Moving to another column of the same row is no new choice. The id is compared too, because
    // row 2 under one note and row 2 under another have the same row number.
    if (!current.isValid() || (previous.isValid() && current.row() == previous.row() &&
                               current.internalId() == previous.internalId())) {
        return;
    }
    const SearchResultNote& note = m_model->noteOf(current);
    SearchResultTarget target;
    target.noteIndex = note.noteIndex;
    target.noteId = note.row.NoteId;
    // A note without hits leaves the target's position and length at their defaults.
    if (!note.hits.empty()) {
        const bool noteRow = current.internalId() == kNoteRowId;
        // Choosing a note row goes to its first occurrence.
        const SearchHit& hit = note.hits[noteRow ? 0 : size_t(current.row())];
        // Hits count from 0 and the target from 1: a hit at the very start of the text becomes
        // position 1.
        target.hitPosition = hit.position + 1;
        target.hitLength = hit.length;
    }
    emit resultChosen(target);
}

void SearchResultsView::keepColumnWidthInBounds(int column, int width) {
    if (column < 0 || column >= int(kColumns.size())) {
        return;
    }
    const ColumnBounds& bounds = kColumns[size_t(column)];
    const int bounded = std::clamp(width, bounds.minimum, bounds.maximum);
    if (bounded != width) {
        // This sends sectionResized again and so comes back here once more, now with a width
        // within the bounds, which ends it. Ranking dragged to 40 is set to 50, and the second
        // call changes nothing.
        header()->resizeSection(column, bounded);
    }
}

} // namespace sv
