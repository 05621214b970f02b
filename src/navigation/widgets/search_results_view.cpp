#include "navigation/widgets/search_results_view.h"

#include "display/render/tree_image_list.h"

#include <QAbstractItemModel>
#include <QHeaderView>

#include <array>

namespace sv {

namespace {

struct ColumnBounds {
    const char* caption;
    int width;
    int minimum;
    int maximum;
};
constexpr std::array<ColumnBounds, 3> kColumns{{
    {"Num", 30, 30, 100},
    {"Name", 230, 25, QWIDGETSIZE_MAX},
    {"Ranking", 75, 50, 1000},
}};

constexpr quintptr kNoteRowId = 0;

} // namespace

// Two levels: note rows at the top, hit rows under them. The rows stay where the search
// put them; sorting changes only the order in which the note rows are shown, so a hit row
// is addressed by its note's place in the results (its internal id, plus 1) and keeps its
// index through every re-sort.
class SearchResultsModel : public QAbstractItemModel {
public:
    SearchResultsModel(const TreeImageList& icons, QObject* parent)
        : QAbstractItemModel(parent), m_icons(icons) {}

    const SearchResults& results() const { return m_results; }
    const std::vector<int>& order() const { return m_order; }

    void reset(SearchResults results, SearchSort sort) {
        beginResetModel();
        m_results = std::move(results);
        m_order = sortedNoteOrder(m_results, sort);
        m_rowOf.assign(m_order.size(), 0);
        for (size_t row = 0; row < m_order.size(); ++row) {
            m_rowOf[size_t(m_order[row])] = int(row);
        }
        endResetModel();
    }

    void sort(SearchSort sort) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const std::vector<int> oldOrder = m_order;
        m_order = sortedNoteOrder(m_results, sort);
        for (size_t row = 0; row < m_order.size(); ++row) {
            m_rowOf[size_t(m_order[row])] = int(row);
        }
        // Hit rows keep their indices; note rows move with their notes.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before) {
            if (index.internalId() == kNoteRowId) {
                const int note = oldOrder[size_t(index.row())];
                after << createIndex(m_rowOf[size_t(note)], index.column(), kNoteRowId);
            } else {
                after << index;
            }
        }
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // The note a row belongs to (an index into results().notes), and its hit when a hit row.
    const SearchResultNote& noteOf(const QModelIndex& index) const {
        const quintptr id = index.internalId();
        const int note = id == kNoteRowId ? m_order[size_t(index.row())] : int(id - 1);
        return m_results.notes[size_t(note)];
    }
    const SearchResultRow& rowAt(const QModelIndex& index) const {
        const SearchResultNote& note = noteOf(index);
        return index.internalId() == kNoteRowId ? note.row : note.hits[size_t(index.row())];
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        if (row < 0 || column < 0 || column >= int(kColumns.size())) {
            return {};
        }
        if (!parent.isValid()) {
            return row < int(m_order.size()) ? createIndex(row, column, kNoteRowId) : QModelIndex();
        }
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
        const int note = int(child.internalId() - 1);
        return createIndex(m_rowOf[size_t(note)], 0, kNoteRowId);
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
            const SearchResultRow& row = rowAt(index);
            switch (column) {
            case SearchColumn::Num:
                return noteRow ? QStringLiteral("%1.").arg(index.row() + 1) : QString();
            case SearchColumn::Name:
                return noteRow ? row.Title : row.Snippet;
            case SearchColumn::Ranking:
                return noteRow ? QString::number(row.HitCount) : QString();
            }
            return {};
        }
        case Qt::DecorationRole:
            if (noteRow && column == SearchColumn::Name) {
                return m_icons.icon(rowAt(index).IconIndex);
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
    const TreeImageList& m_icons;
    SearchResults m_results;
    std::vector<int> m_order; // row -> note
    std::vector<int> m_rowOf; // note -> row
};

SearchResultsView::SearchResultsView(const TreeImageList& icons, QWidget* parent)
    : QTreeView(parent), m_model(new SearchResultsModel(icons, this)) {
    setObjectName(QStringLiteral("vstSearch"));
    setAccessibleName(QStringLiteral("Search results"));
    setModel(m_model);
    setTreePosition(int(SearchColumn::Name));
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(TreeImageList::kIconSize, TreeImageList::kIconSize));
    setSortingEnabled(false);

    QHeaderView* head = header();
    head->setStretchLastSection(false);
    head->setSectionsMovable(false);
    head->setSectionsClickable(true);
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

void SearchResultsView::setResults(SearchResults results) {
    m_model->reset(std::move(results), m_sort);
    // Note rows one by one, while the reset's layout is still pending: expandAll() would
    // keep a persistent index for every hit row too, and every re-sort would move them all.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex note = m_model->index(row, 0);
        if (m_model->rowCount(note) > 0) {
            expand(note);
        }
    }
}

void SearchResultsView::clear() {
    m_model->reset({}, m_sort);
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
        showSortIndicator();
        return;
    }
    m_sort = next;
    m_model->sort(m_sort);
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
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(first);
    return true;
}

void SearchResultsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    if (!current.isValid() || (previous.isValid() && current.row() == previous.row() &&
                               current.internalId() == previous.internalId())) {
        return;
    }
    const SearchResultRow& row = m_model->rowAt(current);
    SearchResultTarget target;
    target.noteId = row.NoteId;
    if (row.MatchPlace == MatchedField::PageText) {
        const SearchResultNote& note = m_model->noteOf(current);
        const SearchResultRow* hit =
            row.RowLevel == 0 ? (note.hits.empty() ? nullptr : &note.hits.front()) : &row;
        if (hit != nullptr) {
            target.hitPosition = hit->HitPosition;
            target.hitLength = hit->hitLength;
        }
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
        header()->resizeSection(column, bounded);
    }
}

} // namespace sv
