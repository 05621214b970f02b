/*
 * Cuts names to the length a bookmark keeps and builds the records that loading returns, passing
 * their names through the same cut.
 */
#include "navigation/bookmark_store.h"

#include <algorithm>

namespace sv {

QString bookmarkName(const QString& text) {
    qsizetype length = std::min<qsizetype>(text.size(), kBookmarkNameBytes);
    if (length < text.size() && length > 0 && text[length - 1].isHighSurrogate() &&
        text[length].isLowSurrogate()) {
        // The cut falls inside a surrogate pair, so its first half goes too.
        --length;
    }
    return text.left(length);
}

BookmarkRecord storedBookmark(qint32 noteId, const QString& name, qint32 lastTopRow) {
    BookmarkRecord b;
    b.UserBookmark = 1;
    b.NoteId = noteId;
    b.Name = bookmarkName(name);
    b.LastTopRow = lastTopRow;
    return b;
}

} // namespace sv
