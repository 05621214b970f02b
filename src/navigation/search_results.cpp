/*
 * Orders search results and builds the texts shown for them. Sorting works on whole notes:
 * sortedNoteOrder() computes an order of indices from the note rows, and sortSearchResults() moves
 * the notes into it, hits and page text included. Hit rows are not stored; hitRow() makes one on
 * request from the note's row, one hit and a snippet cut from the page text.
 */
#include "navigation/search_results.h"

#include "navigation/search_words.h"

#include <algorithm>
#include <numeric>

namespace sv {

namespace {

char16_t foldAsciiLetter(char16_t c) {
    // Lower-case a to z lie 0x20 above their capitals. Other characters stay as they are, so
    // accented letters that differ in case compare as different.
    return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
}

// <0, 0, >0 like strcmp; only A to Z are compared without case.
int compareTitles(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = foldAsciiLetter(a[i].unicode());
        const char16_t y = foldAsciiLetter(b[i].unicode());
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // When one title begins with the other, the shorter comes first: "Note" before "Notes".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareRows(const SearchResultRow& a, const SearchResultRow& b, SearchColumn column) {
    switch (column) {
    case SearchColumn::Name:
        return compareTitles(a.Title, b.Title);
    case SearchColumn::Ranking:
        return a.HitCount == b.HitCount ? 0 : (a.HitCount < b.HitCount ? -1 : 1);
    case SearchColumn::Num:
        break;
    }
    return 0;
}

} // namespace

QString makeSnippet(QStringView pageText, qsizetype index) {
    Q_ASSERT(index >= 0 && index <= pageText.size());
    QStringView cut =
        pageText.sliced(index).first(std::min<qsizetype>(kSnippetLength, pageText.size() - index));
    // A cut between the halves of a surrogate pair would end the excerpt in half a character.
    if (cut.size() == kSnippetLength && cut.back().isHighSurrogate()) {
        cut.chop(1);
    }
    // CR and LF are blanks too, so trimming first leaves the same excerpt as trimming after
    // they have been replaced; hit rows are many, and this makes each one allocation.
    cut = trimBlanks(cut);
    static constexpr QLatin1String kEllipsis("...");
    // Sized for the longest outcome, an ellipsis at both ends and no character dropped; truncate()
    // below cuts it to what was written.
    QString snippet(cut.size() + 2 * kEllipsis.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(snippet.data());
    auto addEllipsis = [&to] {
        for (int i = 0; i < 3; ++i) {
            *to++ = u'.';
        }
    };
    // Only an excerpt that starts inside the text gets a leading ellipsis; the closing one is
    // added even when the excerpt reaches the end.
    if (index != 0) {
        addEllipsis();
    }
    for (QChar c : cut) {
        // CR becomes a blank and LF vanishes, so a CR LF pair leaves a single blank: "one CR LF
        // two" at index 0 reads "one two...".
        if (c == u'\r') {
            *to++ = u' ';
        } else if (c != u'\n') {
            *to++ = c.unicode();
        }
    }
    addEllipsis();
    snippet.truncate(to - reinterpret_cast<const char16_t*>(snippet.constData()));
    return snippet;
}

QString SearchResultNote::snippet(int h) const {
    return makeSnippet(pageText, hits[size_t(h)].position);
}

SearchResultRow SearchResultNote::hitRow(int h) const {
    const SearchHit& hit = hits[size_t(h)];
    SearchResultRow result;
    result.NoteId = row.NoteId;
    result.RowLevel = 1;
    result.NoteKind = row.NoteKind;
    result.IconIndex = row.IconIndex;
    result.Title = row.Title;
    result.Snippet = snippet(h);
    // Hits are stored from 0 but shown from 1: h 0 at position 41 gives HitNumber 1 and
    // HitPosition 42.
    result.HitNumber = h + 1;
    result.QueryText = row.QueryText;
    result.MatchPlace = MatchedField::PageText;
    result.HitPosition = hit.position + 1;
    result.hitLength = hit.length;
    return result;
}

SearchSort sortAfterHeaderClick(SearchSort current, SearchColumn clicked) {
    if (clicked == SearchColumn::Num) {
        return current;
    }
    if (clicked == current.column) {
        current.order =
            current.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        // A newly chosen column keeps the present direction; only a second click on the same
        // column turns it round.
        current.column = clicked;
    }
    return current;
}

bool sortsBefore(const SearchResultRow& a, const SearchResultRow& b, SearchSort sort) {
    const int c = compareRows(a, b, sort.column);
    // Descending tests c > 0 rather than negating c < 0, so equal rows come before each other in
    // neither direction. std::stable_sort needs that, and it keeps ties in document order both
    // ways.
    return sort.order == Qt::AscendingOrder ? c < 0 : c > 0;
}

std::vector<int> sortedNoteOrder(const SearchResults& results, SearchSort sort) {
    std::vector<int> order(results.notes.size());
    std::iota(order.begin(), order.end(), 0);
    // Num is the order the notes already have, whatever sort.order says.
    if (sort.column == SearchColumn::Num) {
        return order;
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return sortsBefore(results.notes[size_t(a)].row, results.notes[size_t(b)].row, sort);
    });
    return order;
}

void sortSearchResults(SearchResults& results, SearchSort sort) {
    const std::vector<int> order = sortedNoteOrder(results, sort);
    std::vector<SearchResultNote> sorted;
    sorted.reserve(order.size());
    for (int i : order) {
        // `order` holds each index exactly once, so no note is moved from twice.
        sorted.push_back(std::move(results.notes[size_t(i)]));
    }
    results.notes = std::move(sorted);
}

QString searchCaption(int total) {
    if (total == 0) {
        return QStringLiteral("Results");
    }
    if (total == 1) {
        return QStringLiteral("1 result.");
    }
    return QStringLiteral("%1 results.").arg(total);
}

QString searchCaptionHint(int total, double seconds) {
    // For 2 results in 0.0123 seconds this gives "2 results. (0.0123 second/s)".
    return QStringLiteral("%1 (%2 second/s)").arg(searchCaption(total)).arg(seconds, 0, 'f', 4);
}

} // namespace sv
