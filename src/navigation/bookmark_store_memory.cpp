/*
 * Keeps one bookmark list per section in a hash. Each saved record passes through storedBookmark
 * first, so a load returns the stored form rather than the caller's record.
 */
#include "navigation/bookmark_store_memory.h"

#include <algorithm>

namespace sv {

QList<BookmarkRecord> MemoryBookmarkStore::loadBookmarks(const QString& section) {
    return section.isEmpty() ? QList<BookmarkRecord>() : m_sections.value(section.toCaseFolded());
}

void MemoryBookmarkStore::saveBookmarks(const QString& section,
                                        const QList<BookmarkRecord>& bookmarks) {
    if (section.isEmpty()) {
        return;
    }
    QList<BookmarkRecord>& kept = m_sections[section.toCaseFolded()];
    kept.clear();
    // Bookmarks past kMaxStoredBookmarks are cut from the end, so the caller's order decides which
    // ones stay.
    const qsizetype count = std::min<qsizetype>(bookmarks.size(), kMaxStoredBookmarks);
    for (qsizetype i = 0; i < count; ++i) {
        const BookmarkRecord& b = bookmarks[i];
        kept.append(storedBookmark(b.NoteId, b.Name, b.LastTopRow));
    }
    ++m_saveCount;
}

} // namespace sv
