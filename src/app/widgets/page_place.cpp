#include "app/widgets/page_place.h"

#include "app/reader_session.h"
#include "app/widgets/main_window.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "navigation/note_navigator.h"
#include "richtext/widgets/page_scroller.h"
#include "richtext/widgets/page_view.h"

#include <QScrollBar>

namespace sv {

namespace {

bool focusedPageShows(const MainWindow& window) {
    const Publication* publication = window.session().publication();
    const NoteNavigator& navigator = window.noteNavigator();
    const int note = navigator.currentNote();
    if (publication == nullptr || note < 0 || note >= publication->notes.size() ||
        navigator.refusedLock()) {
        return false;
    }
    return publication->notes.recordAt(note).isPage() &&
           window.display().pageArea()->visiblePanel() == PageArea::Panel::Page;
}

} // namespace

qint32 shownPagePosition(const MainWindow& window) {
    if (!focusedPageShows(window)) {
        return 0;
    }
    return window.display().pageArea()->pageView()->verticalScrollBar()->value();
}

bool showNoteAt(MainWindow& window, int note, qint32 position) {
    window.noteNavigator().focusNote(note);
    if (window.noteNavigator().currentNote() != note || window.noteNavigator().refusedLock()) {
        return false;
    }
    if (focusedPageShows(window)) {
        // A page not laid out that far yet gets there as its layout grows.
        window.display().pageArea()->pageView()->scroller().scrollTo(position);
    }
    return true;
}

} // namespace sv
