#pragma once

// Where the reader left each Publication. When a Publication is closed or replaced, its
// focused note and the page's scroll position are remembered by its file (an e-book's by
// the e-book). When the same file is opened again it still opens at its start note; the
// bar above the page and "Where I Left Off" offer the way back, unless the note is gone
// or locked. A Publication that came from no file is neither remembered nor offered.
// GUI thread only.

#include "navigation/last_place_store.h"

#include <QObject>

#include <optional>

namespace sv {

class ContinueReadingBar;
class MainWindow;

class LastPlaceKeeper : public QObject {
    Q_OBJECT
public:
    explicit LastPlaceKeeper(MainWindow& window);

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

    MainWindow& m_window;
    LastPlaceStore m_store;
    ContinueReadingBar* m_bar = nullptr;
    std::optional<PlaceOffer> m_offer;
};

} // namespace sv
