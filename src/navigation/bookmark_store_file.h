#pragma once

// The bookmark file "CustomBookmarks.ini" in the user data folder, beside the reader
// settings. One section per Publication:
//
//   [MyBook.svp]
//   Bookmarks.Count=2
//   Bookmarks.Name.1=Chapter 1
//   Bookmarks.NoteId.1=12
//   Bookmarks.LastTopRow.1=480
//   ...
//
// Count is the number of entries (at most kMaxStoredBookmarks). Loading skips an entry
// without its name key and reads a missing or non-numeric NoteId or LastTopRow as 0, so
// files written by older readers (whose count also covered the Publication's own
// bookmarks) load as they always did. Saving removes the entries above the count, so a
// deleted bookmark cannot come back; other keys of the section stay.
//
// The file is opened, read or written, and closed within each call; a write replaces the
// whole file at once. Loading never creates the folder; saving does, and does nothing when
// it cannot.

#include "navigation/bookmark_store.h"

namespace sv {

inline const QString kBookmarkFileName = QStringLiteral("CustomBookmarks.ini");

class FileBookmarkStore : public BookmarkStore {
public:
    // appData: the application data folder that holds the user data folder; empty for the
    // system's (tests give a temporary folder).
    explicit FileBookmarkStore(const QString& appData = {});

    QList<BookmarkRecord> loadBookmarks(const QString& section) override;
    void saveBookmarks(const QString& section, const QList<BookmarkRecord>& bookmarks) override;

    // The bookmark file's full path; empty when its folder does not exist and is not to be
    // (or cannot be) created.
    QString filePath(bool mayCreateFolder) const;

private:
    QString m_appData;
};

// The ini section of a Publication file name. Names that an ini section line can hold are
// used as they are, which keeps the files of other readers valid. In other names ']',
// '/', control characters and blanks at either end are written as '/' and four hex digits
// ("A]B.svp" -> "A/005DB.svp"): such a name can then neither end its section line early
// nor name another Publication's section, since no plain file name holds '/'.
QString bookmarkSectionName(const QString& publicationFileName);

} // namespace sv
