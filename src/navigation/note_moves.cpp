/*
 * Reduces the four page commands to two bounded linear scans of the note tree, one forward and one
 * backward, each ending at the first page note it meets. The commands differ only in the index
 * they start from.
 */
#include "navigation/note_moves.h"

#include "publication/publication.h"

#include <algorithm>

namespace sv {

namespace {

// The tree holds its notes in document order, so walking it is counting.
std::optional<int> findPageForward(const NoteTree& notes, int from) {
    for (int i = std::max(from, 0); i < notes.size(); ++i) {
        if (notes.recordAt(i).isPage()) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int> findPageBackward(const NoteTree& notes, int from) {
    for (int i = std::min(from, notes.size() - 1); i >= 0; --i) {
        if (notes.recordAt(i).isPage()) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<int> findNextPage(const NoteTree& notes, int focused) {
    return findPageForward(notes, focused < 0 ? 0 : focused + 1);
}

std::optional<int> findPreviousPage(const NoteTree& notes, int focused) {
    if (focused < 0) {
        return std::nullopt;
    }
    // From focus 0 the scan starts at -1, so its loop never runs and the answer is nothing.
    return findPageBackward(notes, focused - 1);
}

std::optional<int> findFirstPage(const NoteTree& notes) {
    return findPageForward(notes, 0);
}

std::optional<int> findLastPage(const NoteTree& notes) {
    return findPageBackward(notes, notes.size() - 1);
}

} // namespace sv
