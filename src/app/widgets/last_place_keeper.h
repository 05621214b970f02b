#pragma once

// Where the reader left each Publication. When a Publication is closed or replaced, its
// focused note and the page's scroll position are remembered by its file (an e-book's by
// the e-book). When the same file is opened again it still opens at its start note; the
// bar above the page and "Where I Left Off" offer the way back, unless the note is gone
// or locked. A Publication that came from no file is neither remembered nor offered.
// GUI thread only.

#include "navigation/last_place_store.h"

#include <QObject>

class QWidget;

#include <optional>

namespace sv {

class ContinueReadingBar;
class NoteNavigator;
class PagePlace;
class ReaderActions;
class ReaderSession;

class LastPlaceKeeper : public QObject {
    Q_OBJECT
public:
    // Remembers before every load and offers after it; carries out "Where I Left Off". The
    // bar is made a child of `window`. None of the references is owned; all must outlive
    // the keeper.
    LastPlaceKeeper(ReaderActions& actions, ReaderSession& session, const NoteNavigator& focus,
                    PagePlace& place, QWidget& window);

    // The bar, for the window to put above the page.
    ContinueReadingBar* bar() const { return m_bar; }
    const std::optional<PlaceOffer>& offer() const { return m_offer; }

    // Remembers the shown Publication's place; call it before the views let go of it.
    void rememberPlace();
    // Offers the way back into the Publication just loaded, when there is one.
    void offerPlace();
    // Shows the offered note at its place.
    void goToLastPlace();

signals:
    // There is, or is no longer, a place to offer ("Where I Left Off" follows it).
    void offerChanged(bool available);

private:
    void setOffer(std::optional<PlaceOffer> offer);

    const ReaderSession& m_session;
    const NoteNavigator& m_focus;
    PagePlace& m_place;
    LastPlaceStore m_store;
    ContinueReadingBar* m_bar = nullptr;
    std::optional<PlaceOffer> m_offer;
};

} // namespace sv
