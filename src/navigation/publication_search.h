#pragma once

// The Publication search: finds the query words in every note of a loaded Publication, in
// document order, and makes the rows of the result list (see search_results.h).
//
// A note is searched when the note lock opens it without asking and it is a notebook, page,
// picture, doodle or drawing. Its title and its three further texts must hold every word
// (with a word end after each); so must a page's text, and then every occurrence found
// from there on gets a hit row, at most kMaxHitsPerNote per note.
//
// Threads: build a PublicationSearch and ask readableNotes() on the GUI thread when a
// Publication has been loaded, then run search() anywhere: it works on its own copies of the
// note texts and reads pages from the Publication's source (which it shares), so the GUI
// thread may go on showing notes (and setting ViewedDate) meanwhile. A page that cannot be
// read (the file changed on disk) is searched by its texts alone. Several searches may run at once
// on one object, for instance a cancelled one still ending while the next starts. The first search
// extracts every page's text and keeps it (page_text_cache.h); later ones scan the kept text.

#include "navigation/page_text_cache.h"
#include "navigation/search_results.h"
#include "navigation/search_words.h"
#include "publication/note_record.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace sv {

struct Publication;
class NoteLock;
class PublicationSource;

// Which notes, by index in document order, a search may read: those the lock opens without
// asking for a password. Asked on the GUI thread, where the lock changes.
std::vector<bool> readableNotes(const Publication& publication, const NoteLock& lock);

// Told how far a search has come: notes done of all notes. Called on the searching thread
// at most about a hundred times per search, the last time with done == total.
using SearchProgress = std::function<void(int done, int total)>;
// Given each matching note as soon as its rows are made, in document order, on the
// searching thread.
using FoundNoteSink = std::function<void(SearchResultNote&& note)>;

class PublicationSearch {
public:
    // Copies what the search reads of every note. Reads the Publication and nothing else.
    explicit PublicationSearch(const Publication& publication,
                               qint64 pageTextBudget = kDefaultPageTextBudget);

    // Searches the notes marked in `readable` (indices as in the Publication; missing ones
    // count as unreadable) for the words of `query`, the search box's text. The result rows
    // come in document order, unsorted. Nothing when `stop` was requested before the end.
    std::optional<SearchResults> search(QStringView query, const std::vector<bool>& readable,
                                        const SearchProgress& progress = {},
                                        std::stop_token stop = {});
    // The same search, telling each matching note to `found` instead of keeping it. The
    // number of hit rows of all notes, or nothing when stopped before the end.
    std::optional<int> search(QStringView query, const std::vector<bool>& readable,
                              const FoundNoteSink& found, const SearchProgress& progress = {},
                              std::stop_token stop = {});

    // True when every readable page's text is kept, so that a search costs only a scan.
    bool hasAllPageTexts(const std::vector<bool>& readable) const;
    const PageTextCache& pageTexts() const { return m_pageTexts; }
    PageTextCache& pageTexts() { return m_pageTexts; }

private:
    struct Note {
        qint32 NoteId = 0;
        qint32 NoteKind = 0;
        qint32 IconIndex = 0;
        QString Title;
        // Upper-cased title, ExtraText1, Description, ExtraText2: the fields matched in
        // increasing priority.
        QString upperFields[4];
        qint32 ContentFormat = 0;
        NoteStream Content; // pages only
        bool searched = false;

        bool hasPageText() const { return searched && !Content.isEmpty(); }
    };

    std::vector<Note> m_notes;
    std::shared_ptr<const PublicationSource> m_source;
    PageTextCache m_pageTexts;
};

} // namespace sv
