#pragma once

// Where the reader left each Publication: the focused note and the page's scroll position,
// remembered when a Publication is closed or replaced, so that reopening it can offer the
// way back. Kept in "LastPlaces.ini" in the user data folder, its own file (the reader
// settings keep to their own keys); the kMaxRememberedPlaces files left most recently,
// most recent first:
//
//   [Last Places]
//   Count=1
//   File.1=/home/ann/Books/MyBook.svp
//   NoteId.1=17
//   LastTopRow.1=480
//
// A file is named by its absolute path (an e-book by its executable's). Each call opens,
// reads or writes, and closes the file, so several readers running at once lose at most
// each other's last change; a write replaces the file at once. Reading never creates the
// folder. Failures are silent. GUI thread only.

#include "publication/publication.h"

#include <QString>

#include <optional>

namespace sv {

inline const QString kLastPlacesFileName = QStringLiteral("LastPlaces.ini");
constexpr int kMaxRememberedPlaces = 100;

struct LastPlace {
    qint32 noteId = 0;
    qint32 scrollPosition = 0; // pixels; meaningful for pages only

    bool operator==(const LastPlace&) const = default;
};

class LastPlaceStore {
public:
    // appData: the application data folder that holds the user data folder; empty for the
    // system's.
    explicit LastPlaceStore(const QString& appData = {});

    std::optional<LastPlace> findPlace(const QString& publicationPath) const;
    // Puts the file first with this place and writes at once.
    void rememberPlace(const QString& publicationPath, const LastPlace& place);

    QString filePath(bool mayCreateFolder) const;

private:
    QString m_appData;
};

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
