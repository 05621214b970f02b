#pragma once

// A place in a Publication as bookmarks and the last place keep it: a note, and for a page
// how far down it was scrolled (pixels of the page view's vertical scroll position).
// GUI thread only.

#include <QtGlobal>

namespace sv {

class NoteDisplay;
class NoteNavigator;

class PagePlace {
public:
    // None of the arguments is owned; all must outlive the place.
    PagePlace(NoteNavigator& focus, NoteDisplay& display);

    // The focused note is a page, and that page is in sight (no lock kept it back).
    bool focusedPageShows() const;
    // The page view's scroll position while the focused page shows; 0 otherwise.
    qint32 shownPagePosition() const;
    // Focuses the note as every move does and, once it shows, scrolls its page to the
    // position, as far as the page reaches once laid out. False when the note did not show
    // (a locked note refused).
    bool showNoteAt(int note, qint32 position);

private:
    NoteNavigator& m_focus;
    NoteDisplay& m_display;
};

} // namespace sv
