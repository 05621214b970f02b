#include "app/widgets/last_place_keeper.h"

#include "app/reader_session.h"
#include "app/widgets/continue_reading_bar.h"
#include "app/widgets/main_window.h"
#include "app/widgets/page_place.h"
#include "navigation/note_navigator.h"

namespace sv {

LastPlaceKeeper::LastPlaceKeeper(MainWindow& window)
    : QObject(&window), m_window(window), m_bar(new ContinueReadingBar(&window)) {
    connect(m_bar, &ContinueReadingBar::continueRequested, this, &LastPlaceKeeper::goToLastPlace);
}

void LastPlaceKeeper::rememberPlace() {
    const ReaderSession& session = m_window.session();
    const Publication* publication = session.publication();
    const int note = m_window.noteNavigator().currentNote();
    if (publication == nullptr || session.publicationPath().isEmpty() || note < 0 ||
        note >= publication->notes.size()) {
        return;
    }
    m_store.rememberPlace(session.publicationPath(),
                          {publication->notes.recordAt(note).NoteId, shownPagePosition(m_window)});
}

void LastPlaceKeeper::offerPlace() {
    const ReaderSession& session = m_window.session();
    const Publication* publication = session.publication();
    if (publication == nullptr || session.publicationPath().isEmpty()) {
        setOffer(std::nullopt);
        return;
    }
    setOffer(findPlaceToOffer(*publication, m_store.findPlace(session.publicationPath())));
}

void LastPlaceKeeper::goToLastPlace() {
    if (!m_offer) {
        return;
    }
    m_bar->hide();
    showNoteAt(m_window, m_offer->note, m_offer->scrollPosition);
}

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
