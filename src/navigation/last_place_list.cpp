/*
 * Works out the list rules on plain values and turns a remembered place into an offer. A place
 * enters through withPlaceFirst and is found again through placeOf; findPlaceToOffer then checks
 * it against the opened Publication.
 */
#include "navigation/last_place_list.h"

#include "storage/user_data_files.h"

#include <algorithm>

namespace sv {

std::optional<LastPlace> placeOf(const QList<RememberedPlace>& places, const QString& path) {
    for (const RememberedPlace& p : places) {
        if (isSameFilePath(p.path, path)) {
            return p.place;
        }
    }
    return std::nullopt;
}

QList<RememberedPlace> withPlaceFirst(QList<RememberedPlace> places, const QString& path,
                                      const LastPlace& place) {
    // Removing before prepending keeps the file in the list once; when 100 other files are already
    // there, the last one drops off.
    places.removeIf([&](const RememberedPlace& p) { return isSameFilePath(p.path, path); });
    places.prepend({path, place});
    return places.mid(0, kMaxRememberedPlaces);
}

std::optional<PlaceOffer> findPlaceToOffer(const Publication& publication,
                                           const std::optional<LastPlace>& place) {
    if (!place) {
        return std::nullopt;
    }
    const std::optional<int> note = publication.notes.findNoteId(place->noteId);
    if (!note) {
        return std::nullopt;
    }
    const NoteRecord& record = publication.notes.recordAt(*note);
    if (record.isLocked()) {
        return std::nullopt;
    }
    // A negative position counts as the top: -5 becomes 0, so nothing is offered if that page is
    // the start note.
    const qint32 scroll = record.isPage() ? std::max(place->scrollPosition, 0) : 0;
    if (publication.startNote == note && scroll == 0) {
        return std::nullopt;
    }
    return PlaceOffer{*note, scroll, record.Title};
}

QString continueReadingText(const PlaceOffer& offer) {
    return QStringLiteral("Continue where you left off: ") + offer.title;
}

} // namespace sv
