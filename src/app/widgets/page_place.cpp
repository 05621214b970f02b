/*
 * Ties a scroll position to the note in focus: reading and restoring it both pass the same test,
 * that this note is the page now displayed. A page left over from another note is thus neither
 * measured nor scrolled.
 */
#include "app/widgets/page_place.h"

#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "navigation/note_navigator.h"
#include "richtext/widgets/page_scroller.h"
#include "richtext/widgets/page_view.h"

#include <QScrollBar>

namespace sv {

PagePlace::PagePlace(NoteNavigator& focus, NoteDisplay& display)
    : m_focus(focus), m_display(display) {}

bool PagePlace::focusedPageShows() const {
    const int note = m_focus.currentNote();
    return note >= 0 && !m_focus.refusedLock() && m_display.shownPage() == note;
}

qint32 PagePlace::shownPagePosition() const {
    if (!focusedPageShows()) {
        return 0;
    }
    return m_display.pageArea()->pageView()->verticalScrollBar()->value();
}

bool PagePlace::showNoteAt(int note, qint32 position) {
    m_focus.focusNote(note);
    // The move may be refused, so the outcome is read back from the navigator.
    if (m_focus.currentNote() != note || m_focus.refusedLock()) {
        return false;
    }
    if (focusedPageShows()) {
        // A page not laid out that far yet gets there as its layout grows.
        m_display.pageArea()->pageView()->scroller().scrollTo(position);
    }
    return true;
}

} // namespace sv
