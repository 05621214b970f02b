#pragma once

// Where the reader's own bookmarks live between runs: one list per Publication, named by a
// section name the caller gives (the Publication's file name without its folder; for an
// e-book, the e-book's own file name). Names compare without regard to case, so two
// Publications of the same file name in different folders share one list.
//
// A stored bookmark keeps only its NoteId, Name and LastTopRow; it comes back with
// UserBookmark 1 and every other field 0. At most kMaxStoredBookmarks are kept. Failures are
// silent: a store that cannot be read yields no bookmarks, one that cannot be written keeps
// what it had. GUI thread only.

#include "publication/publication.h"

#include <QList>
#include <QString>

namespace sv {

constexpr int kMaxStoredBookmarks = 1024;

class BookmarkStore {
public:
    virtual ~BookmarkStore() = default;

    // The bookmarks of the section in stored order; empty for an empty section name.
    virtual QList<BookmarkRecord> loadBookmarks(const QString& section) = 0;
    // Replaces the section's bookmarks with these (the first kMaxStoredBookmarks of them).
    // Nothing happens for an empty section name.
    virtual void saveBookmarks(const QString& section, const QList<BookmarkRecord>& bookmarks) = 0;
};

// A bookmark's name from a title, an edited text or a stored name: the first
// kBookmarkNameBytes characters, in full Unicode (the user's own file holds any text), a
// character outside the Basic Multilingual Plane never cut in half.
QString bookmarkName(const QString& text);

// The form in which a bookmark comes back from a store.
BookmarkRecord storedBookmark(qint32 noteId, const QString& name, qint32 lastTopRow);

} // namespace sv
