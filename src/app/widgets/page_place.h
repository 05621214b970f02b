#pragma once

// A place in a Publication as bookmarks and the last place keep it: a note, and for a page
// how far down it was scrolled (pixels of the page view's vertical scroll position).

#include <QtGlobal>

namespace sv {

class MainWindow;

// The page view's scroll position while the focused note is a page that shows; 0 for any
// other note and for a locked page whose password was not given.
qint32 shownPagePosition(const MainWindow& window);

// Focuses the note as every move does and, once it shows, scrolls its page to the position,
// as far as the page reaches once laid out. False when the note did not show (a locked note
// refused).
bool showNoteAt(MainWindow& window, int note, qint32 position);

} // namespace sv
