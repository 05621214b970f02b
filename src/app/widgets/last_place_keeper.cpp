/*
 * Saves the reading position when a Publication is about to go and looks for a saved one when the
 * next has arrived. Both steps hang on the session's signals, and the result is held in m_offer,
 * which the bar and the menu command share. Going back happens only when the user asks for it
 * through either of them.
 */
#include "app/widgets/last_place_keeper.h"

#include "app/reader_session.h"
#include "app/widgets/continue_reading_bar.h"
#include "app/widgets/page_place.h"
#include "app/widgets/reader_actions.h"
#include "navigation/note_navigator.h"

namespace sv {

LastPlaceKeeper::LastPlaceKeeper(ReaderActions& actions, ReaderSession& session,
                                 const NoteNavigator& focus, PagePlace& place, QWidget& window)
    : QObject(&window), m_session(session), m_focus(focus), m_place(place),
      m_bar(new ContinueReadingBar(&window)) {
    connect(m_bar, &ContinueReadingBar::continueRequested, this, &LastPlaceKeeper::goToLastPlace);
    // Before the views let go of the Publication.
    connect(&session, &ReaderSession::publicationAboutToBeReplaced, this,
            &LastPlaceKeeper::rememberPlace);
    connect(&session, &ReaderSession::publicationReplaced, this, &LastPlaceKeeper::offerPlace);
    actions.onTriggered(Command::WhereILeftOff, this, &LastPlaceKeeper::goToLastPlace);
    connect(this, &LastPlaceKeeper::offerChanged, actions.action(Command::WhereILeftOff),
            &QAction::setEnabled);
}

void LastPlaceKeeper::rememberPlace() {
    const ReaderSession& session = m_session;
    const Publication* publication = session.publication();
    // The note may be negative or outside the list; both are ruled out below before the record is
    // read.
    const int note = m_focus.currentNote();
    if (publication == nullptr || session.publicationPath().isEmpty() || note < 0 ||
        note >= publication->notes.size()) {
        return;
    }
    m_store.rememberPlace(session.publicationPath(),
                          {publication->notes.recordAt(note).NoteId, m_place.shownPagePosition()});
}

void LastPlaceKeeper::offerPlace() {
    const ReaderSession& session = m_session;
    const Publication* publication = session.publication();
    if (publication == nullptr || session.publicationPath().isEmpty()) {
        // Clears the offer made for the previous Publication, which would otherwise still point
        // into its notes.
        setOffer(std::nullopt);
        return;
    }
    setOffer(findPlaceToOffer(*publication, m_store.findPlace(session.publicationPath())));
}

void LastPlaceKeeper::goToLastPlace() {
    if (!m_offer) {
        return;
    }
    // Only the bar goes; the offer itself stays, so the command can be used again for the same
    // place.
    m_bar->hide();
    m_place.showNoteAt(m_offer->note, m_offer->scrollPosition);
}

// The one place where the offer changes, so the bar, the stored offer and the command's enabled
// state stay in step.
void LastPlaceKeeper::setOffer(std::optional<PlaceOffer> offer) {
    m_offer = std::move(offer);
    if (m_offer) {
        m_bar->offer(continueReadingText(*m_offer));
    } else {
        m_bar->hide();
    }
    emit offerChanged(m_offer.has_value());
}

} // namespace sv
