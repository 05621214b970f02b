#include "navigation/bookmark_store.h"

namespace sv {

BookmarkRecord storedBookmark(qint32 noteId, const QString& name, qint32 lastTopRow) {
    BookmarkRecord b;
    b.UserBookmark = 1;
    b.NoteId = noteId;
    b.Name = name.left(kBookmarkNameBytes);
    b.LastTopRow = lastTopRow;
    return b;
}

} // namespace sv
