#pragma once

// The last place list in "LastPlaces.ini" in the user data folder, its own file (the reader
// settings keep to their own keys):
//
//   [Last Places]
//   Count=1
//   File.1=/home/ann/Books/MyBook.svp
//   NoteId.1=17
//   LastTopRow.1=480
//
// Each call opens, reads or writes, and closes the file, so several readers running at once
// lose at most each other's last change; a write replaces the file at once. Reading never
// creates the folder. Failures are silent.

#include "navigation/last_place_list.h"

namespace sv {

inline const QString kLastPlacesFileName = QStringLiteral("LastPlaces.ini");

class LastPlaceStore : public LastPlaceList {
public:
    // appData: the application data folder that holds the user data folder; empty for the
    // system's.
    explicit LastPlaceStore(const QString& appData = {});

    std::optional<LastPlace> findPlace(const QString& publicationPath) const override;
    // Writes at once.
    void rememberPlace(const QString& publicationPath, const LastPlace& place) override;

    QString filePath(bool mayCreateFolder) const;

private:
    QString m_appData;
};

} // namespace sv
