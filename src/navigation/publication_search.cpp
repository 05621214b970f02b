/*
 * Matches the query words against upper-cased copies of the note texts made by the constructor, so
 * a search never goes back to the Publication's tree. For each readable note, search() tries the
 * four short fields, then the page text from m_pageTexts, and hands a match to the sink once
 * addHits() has listed its hits. One index ties these together: it is the note's place in the
 * Publication, in m_notes and in `readable`, and also its cache key. m_notes stays unchanged after
 * construction, and the page cache does its own locking.
 */
#include "navigation/publication_search.h"

#include "publication/note_lock.h"
#include "publication/publication.h"

#include <array>

namespace sv {

namespace {

bool isSearchedKind(NoteKind kind) {
    switch (kind) {
    case NoteKind::Notebook:
    case NoteKind::Page:
    case NoteKind::Picture:
    case NoteKind::Doodle:
    case NoteKind::Drawing:
        return true;
    default:
        return false;
    }
}

// The hit rows' walk asks for the next occurrence of any word, from ever later places. A
// word's next occurrence found for an earlier place still holds while it lies at or after the
// new one, so each word's text is scanned about once instead of once per hit.
class AnyWordScanner {
public:
    AnyWordScanner(QStringView upperText, const SearchWords& words)
        : m_text(upperText), m_words(words), m_next(size_t(words.size()), kNotLooked) {}

    // matchWords(text, words, from, MatchMode::AnyWord) for `from` that never decreases.
    std::optional<WordMatch> from(qsizetype from) {
        // Words are tried in query order, and the first that still has an occurrence at or after
        // `from` is returned.
        for (int w = 0; w < m_words.size(); ++w) {
            qsizetype& next = m_next[size_t(w)];
            // A word not found from an earlier place cannot turn up from a later one, so it is
            // never looked for again.
            if (next == kNone) {
                continue;
            }
            // With an occurrence remembered at 40, a call with `from` 25 reuses it, while one with
            // 41 scans again from there.
            if (next == kNotLooked || next < from) {
                next = findExact(m_text, m_words.upperWordAt(w), from).value_or(kNone);
            }
            if (next != kNone) {
                return WordMatch{next, w};
            }
        }
        return std::nullopt;
    }

private:
    static constexpr qsizetype kNotLooked = -1;
    static constexpr qsizetype kNone = -2;

    QStringView m_text;
    const SearchWords& m_words;
    std::vector<qsizetype> m_next;
};

void addHits(SearchResultNote& note, const PageText& page, const WordMatch& first,
             const SearchWords& words) {
    // The places first, so that the hits are kept in one allocation of their exact size.
    std::array<SearchHit, kMaxHitsPerNote> hits;
    int count = 0;
    AnyWordScanner scanner(page.upper, words);
    // Each look starts one character after the start of the last hit, not after its end, so a hit
    // at 10 is followed by a look from 11 and occurrences may overlap. This also keeps `from`
    // growing, as the scanner requires.
    for (std::optional<WordMatch> match = first; match && count < kMaxHitsPerNote;
         match = scanner.from(match->index + 1)) {
        hits[size_t(count++)] = {qint32(match->index),
                                 qint32(words.upperWordAt(match->word).size())};
    }
    note.hits.assign(hits.begin(), hits.begin() + count);
    note.pageText = page.text;
    note.row.HitCount = count;
}

} // namespace

std::vector<bool> readableNotes(const Publication& publication, const NoteLock& lock) {
    std::vector<bool> readable(size_t(publication.notes.size()));
    for (int i = 0; i < publication.notes.size(); ++i) {
        // The answers are a snapshot: a lock that changes later has no effect on a search already
        // using this vector.
        readable[size_t(i)] = lock.opensWithoutPrompt(publication.notes.recordAt(i));
    }
    return readable;
}

PublicationSearch::PublicationSearch(const Publication& publication, qint64 pageTextBudget)
    : m_notes(size_t(publication.notes.size())), m_source(publication.source),
      m_pageTexts(pageTextBudget) {
    for (int i = 0; i < publication.notes.size(); ++i) {
        const NoteRecord& record = publication.notes.recordAt(i);
        Note& note = m_notes[size_t(i)];
        note.searched = isSearchedKind(record.kind());
        // A kind that is not searched keeps its empty entry instead of being left out, because
        // m_notes must stay index for index with the Publication.
        if (!note.searched) {
            continue;
        }
        note.NoteId = record.NoteId;
        note.NoteKind = record.NoteKind;
        note.IconIndex = record.IconIndex;
        note.Title = record.Title;
        // search() casts the slot number to MatchedField, so the order of these four must agree
        // with that enum's values.
        note.upperFields[0] = upperCased(record.Title);
        note.upperFields[1] = upperCased(record.ExtraText1);
        note.upperFields[2] = upperCased(record.Description);
        note.upperFields[3] = upperCased(record.ExtraText2);
        // Other kinds keep an empty Content, which makes hasPageText() false for them.
        if (record.isPage()) {
            note.ContentFormat = record.ContentFormat;
            note.Content = record.Content;
        }
    }
}

std::optional<SearchResults> PublicationSearch::search(QStringView query,
                                                       const std::vector<bool>& readable,
                                                       const SearchProgress& progress,
                                                       std::stop_token stop) {
    SearchResults results;
    const std::optional<int> total = search(
        query, readable,
        [&results](SearchResultNote&& note) { results.notes.push_back(std::move(note)); }, progress,
        stop);
    // The rows gathered before a stop are dropped with the local results; a caller who wants them
    // uses the sink form.
    if (!total) {
        return std::nullopt;
    }
    results.total = *total;
    return results;
}

std::optional<int> PublicationSearch::search(QStringView query, const std::vector<bool>& readable,
                                             const FoundNoteSink& found,
                                             const SearchProgress& progress, std::stop_token stop) {
    const SearchWords words(query);
    const QString queryText = trimBlanks(query).toString();
    int total = 0;
    // A query without words skips the loop, so it reports progress 0 of 0 and returns 0, not
    // nothing.
    const int count = words.isEmpty() ? 0 : int(m_notes.size());
    int reportedPercent = -1;
    for (int i = 0; i < count; ++i) {
        // Checked once per note, so a stop that comes while a page is being extracted takes effect
        // only when the next note starts.
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        // Reports only when the whole percentage changes: of 250 notes, indices 0, 1 and 2 all
        // give 0, so the second call comes at index 3, which gives 1.
        if (progress && i * 100 / count != reportedPercent) {
            reportedPercent = i * 100 / count;
            progress(i, count);
        }
        const Note& note = m_notes[size_t(i)];
        if (!note.searched || size_t(i) >= readable.size() || !readable[size_t(i)]) {
            continue;
        }
        std::optional<MatchedField> place;
        // All words must be in the same field. The loop does not stop at a match, so the last
        // matching field wins: with slots 0 and 2 both matching, place becomes 2, and a page text
        // match later replaces that too.
        for (int field = 0; field < 4; ++field) {
            if (matchWords(note.upperFields[field], words, 0, MatchMode::AllWords)) {
                place = MatchedField(field);
            }
        }
        std::shared_ptr<const PageText> page;
        std::optional<WordMatch> firstHit;
        if (note.hasPageText()) {
            // The reader may capture locals by reference because textFor() calls it, if at all,
            // before returning.
            page = m_pageTexts.textFor(i, note.ContentFormat, [&]() {
                auto content = readNoteStream(m_source.get(), note.Content);
                return content ? std::optional<QByteArray>(std::move(*content)) : std::nullopt;
            });
            firstHit = matchWords(page->upper, words, 0, MatchMode::AllWords);
            if (firstHit) {
                place = MatchedField::PageText;
            }
        }
        if (!place) {
            continue;
        }
        SearchResultNote matched;
        matched.row.NoteId = note.NoteId;
        matched.row.NoteKind = note.NoteKind;
        matched.row.IconIndex = note.IconIndex;
        matched.row.Title = note.Title;
        matched.row.QueryText = queryText;
        matched.row.MatchPlace = *place;
        matched.noteIndex = i;
        // A note found only by its short fields still goes to the sink, but with no hits. It adds
        // nothing to total, which counts hit rows and not notes.
        if (firstHit) {
            addHits(matched, *page, *firstHit, words);
            total += matched.row.HitCount;
        }
        found(std::move(matched));
    }
    if (progress) {
        progress(count, count);
    }
    return total;
}

bool PublicationSearch::hasAllPageTexts(const std::vector<bool>& readable) const {
    for (size_t i = 0; i < m_notes.size() && i < readable.size(); ++i) {
        // A page that was over the budget or could not be read is not in the cache, so this can
        // stay false even after a complete search.
        if (readable[i] && m_notes[i].hasPageText() && !m_pageTexts.contains(int(i))) {
            return false;
        }
    }
    return true;
}

} // namespace sv
