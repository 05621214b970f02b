#pragma once

// The result list of a Publication search as data: one row per matching note, under it one
// row per occurrence found in its page text, the list's sort and the caption above it.
// Plain values; the result view shows them and never changes a row.
//
// Memory: a common word is found a million times in a large book, so an occurrence is kept
// as two integers and its row record (with its excerpt) is made only when asked for. The
// page text the excerpts come from is shared with the search's kept texts.

#include <QString>
#include <QStringView>
#include <Qt>

#include <vector>

namespace sv {

// Where a note matched, in increasing priority; the values are those of the row record.
enum class MatchedField : qint32 {
    Title = 0,
    ExtraText1 = 1,
    Description = 2,
    ExtraText2 = 3,
    PageText = 4,
};

// One row of the result list. Field names and meanings are those of the row record the
// reader has always kept; the last one is ours.
struct SearchResultRow {
    qint32 NoteId = 0;
    qint32 RowLevel = 0; // 0 note row, 1 hit row
    qint32 HitCount = 0; // note row: its hit rows; hit row: 0
    qint32 NoteKind = 0;
    qint32 IconIndex = 0;
    QString Title;
    QString fourthColumnText; // shown by no column; always empty
    QString Snippet;          // hit row: the excerpt around the occurrence
    qint32 HitNumber = 1;     // hit row: 1, 2, 3 ... in text order
    QString QueryText;        // the trimmed query as typed
    MatchedField MatchPlace = MatchedField::Title;
    qint32 HitPosition = -1; // hit row: 1-based position of the occurrence in the page text
    qint32 spare = -1;
    // Hit row: how many characters the occurrence has (the query word found there), so
    // that choosing the row can select exactly it. 0 on note rows.
    qint32 hitLength = 0;

    bool operator==(const SearchResultRow&) const = default;
};

// An occurrence in a page text.
struct SearchHit {
    qint32 position = 0; // 0-based in the page text
    qint32 length = 0;   // characters: those of the query word found there

    bool operator==(const SearchHit&) const = default;
};

// A note row with its hit rows, in text order.
struct SearchResultNote {
    SearchResultRow row;
    // The note's index in the Publication: NoteId may repeat, this never does.
    qint32 noteIndex = -1;
    std::vector<SearchHit> hits;
    QString pageText; // the text the hits are in, when there are any

    // The hit row record of hits[h] (0-based), excerpt and all.
    SearchResultRow hitRow(int h) const;
    // Its excerpt alone.
    QString snippet(int h) const;

    bool operator==(const SearchResultNote&) const = default;
};

struct SearchResults {
    std::vector<SearchResultNote> notes;
    int total = 0; // hit rows of all notes; the caption's count

    bool isEmpty() const { return notes.empty(); }
};

// A note row has at most this many hit rows under it.
constexpr int kMaxHitsPerNote = 101;
// Characters of page text an excerpt starts from.
constexpr int kSnippetLength = 50;

// The excerpt of the page text from `index` (0-based): kSnippetLength characters, CR as a
// blank, LF left out, trimmed; "..." after it, and before it too unless it starts the text.
QString makeSnippet(QStringView pageText, qsizetype index);

enum class SearchColumn { Num, Name, Ranking };

struct SearchSort {
    SearchColumn column = SearchColumn::Ranking;
    Qt::SortOrder order = Qt::DescendingOrder;

    bool operator==(const SearchSort&) const = default;
};

// The sort after a left click on a column header: the sort column reverses its direction,
// another sortable column becomes the sort column with the same direction, and "Num" sorts
// nothing.
SearchSort sortAfterHeaderClick(SearchSort current, SearchColumn clicked);

// Sorts the note rows by the column, stably: rows that compare equal keep their order
// (document order from the search) in both directions. "Name" compares titles ignoring the
// case of A to Z only; "Ranking" compares HitCount; "Num" compares nothing. Hit rows keep
// their text order under every column.
void sortSearchResults(SearchResults& results, SearchSort sort);
// The same order as indices into results.notes, for a view that keeps its rows in place.
std::vector<int> sortedNoteOrder(const SearchResults& results, SearchSort sort);
// Whether note row `a` comes before `b` in that order for a reason other than document order.
bool sortsBefore(const SearchResultRow& a, const SearchResultRow& b, SearchSort sort);

// The caption over the list after a search: "Results", "1 result." or "17 results.".
QString searchCaption(int total);
// Its hint: the caption and the time taken, e.g. "17 results. (0.0470 second/s)".
QString searchCaptionHint(int total, double seconds);

} // namespace sv
