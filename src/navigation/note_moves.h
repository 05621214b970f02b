#pragma once

// The First, Previous, Next and Last Note commands: where they go in the tree. They visit
// page notes only and walk every note in document order, those in collapsed branches too;
// nothing here expands a branch or touches the navigator. Each returns the index of the
// page to focus, or nothing when the command changes no note. `focused` is the index of the
// focused note, negative when none.
//
// The window clears the navigator's selection before each command and updates the page
// indicator after it; when findNextPage() finds nothing, auto-scroll stops.

#include <optional>

namespace sv {

class NoteTree;

// The first page after the focused note. With no focused note, the first page of the tree,
// which may be the first note itself.
std::optional<int> findNextPage(const NoteTree& notes, int focused);
// The last page before the focused note; nothing when no note is focused.
std::optional<int> findPreviousPage(const NoteTree& notes, int focused);
std::optional<int> findFirstPage(const NoteTree& notes);
std::optional<int> findLastPage(const NoteTree& notes);

} // namespace sv
