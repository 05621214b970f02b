#pragma once

// A bookmark store held in memory, for tests and for a reader that keeps nothing on disk.
// It keeps what the file store keeps and nothing more.

#include "navigation/bookmark_store.h"

#include <QHash>

namespace sv {

class MemoryBookmarkStore : public BookmarkStore {
public:
    QList<BookmarkRecord> loadBookmarks(const QString& section) override;
    void saveBookmarks(const QString& section, const QList<BookmarkRecord>& bookmarks) override;

    // How many times saveBookmarks wrote a section.
    int saveCount() const { return m_saveCount; }

private:
    QHash<QString, QList<BookmarkRecord>> m_sections; // by case-folded section name
    int m_saveCount = 0;
};

} // namespace sv
