#pragma once

// Where the reader left each Publication: the focused note and the page's scroll position,
// remembered when a Publication is closed or replaced, so that reopening it can offer the
// way back. A list of the kMaxRememberedPlaces files left most recently, most recent first,
// each named by its absolute, cleaned path (an e-book by its executable's); names compare as
// the file system does. The list lives in a file (LastPlaceStore) or in memory
// (MemoryLastPlaceList). GUI thread only.

#include "publication/publication.h"

#include <QList>
#include <QString>

#include <optional>

namespace sv {

constexpr int kMaxRememberedPlaces = 100;

struct LastPlace {
    qint32 noteId = 0;
    qint32 scrollPosition = 0; // pixels; meaningful for pages only

    bool operator==(const LastPlace&) const = default;
};

class LastPlaceList {
public:
    virtual ~LastPlaceList() = default;

    // The place left in the file; nothing for an empty path.
    virtual std::optional<LastPlace> findPlace(const QString& publicationPath) const = 0;
    // Puts the file first with this place; nothing happens for an empty path.
    virtual void rememberPlace(const QString& publicationPath, const LastPlace& place) = 0;
};

// A file and its place, as the list keeps them.
struct RememberedPlace {
    QString path;
    LastPlace place;
};

// The list's rules, for every kind of list: the place of the file (a normalised path) in
// places, and places with the file put first at place, once, cut to kMaxRememberedPlaces.
std::optional<LastPlace> placeOf(const QList<RememberedPlace>& places, const QString& path);
QList<RememberedPlace> withPlaceFirst(QList<RememberedPlace> places, const QString& path,
                                      const LastPlace& place);

// The way back offered when a Publication is reopened.
struct PlaceOffer {
    int note = 0; // index in the NoteTree
    qint32 scrollPosition = 0;
    QString title;

    bool operator==(const PlaceOffer&) const = default;
};

// Offered only for a note that is still there (the first in document order with the id)
// and not locked, and not when it is where the Publication opens anyway: its start note
// at the top. The scroll position is kept for a page only.
std::optional<PlaceOffer> findPlaceToOffer(const Publication& publication,
                                           const std::optional<LastPlace>& place);

// "Continue where you left off: <title>"
QString continueReadingText(const PlaceOffer& offer);

} // namespace sv
