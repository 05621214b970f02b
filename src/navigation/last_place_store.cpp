/*
 * Reads and rewrites the place list as numbered keys in one ini section. Both public calls
 * normalise the path, ask for the file and open the section, and give up quietly when one of these
 * steps yields nothing. No list is kept between calls: rememberPlace reads the whole list, puts
 * the new place first and writes everything back.
 */
#include "navigation/last_place_store.h"

#include "storage/ini_settings_store.h"
#include "storage/numbered_keys.h"
#include "storage/user_data_files.h"

namespace sv {

namespace {

const QString kSection = QStringLiteral("Last Places");
const QString kCountKey = QStringLiteral("Count");
const QString kFilePrefix = QStringLiteral("File");
const QString kNoteIdPrefix = QStringLiteral("NoteId");
const QString kLastTopRowPrefix = QStringLiteral("LastTopRow");

QList<RememberedPlace> readPlaces(const IniSettingsStore& store) {
    QList<RememberedPlace> places;
    const int count = numberedListCount(store, kCountKey, kMaxRememberedPlaces);
    for (int n = 1; n <= count; ++n) {
        const QString path = pathFromIniValue(store.readString(numberedKey(kFilePrefix, n)));
        // An entry whose path comes out empty is skipped, so the list can be shorter than Count
        // and later places move up.
        if (!path.isEmpty()) {
            places.append({path,
                           {store.readInteger(numberedKey(kNoteIdPrefix, n)),
                            store.readInteger(numberedKey(kLastTopRowPrefix, n))}});
        }
    }
    return places;
}

} // namespace

LastPlaceStore::LastPlaceStore(const QString& appData) : m_appData(appData) {}

QString LastPlaceStore::filePath(bool mayCreateFolder) const {
    return userDataFile(m_appData, kLastPlacesFileName, mayCreateFolder);
}

std::optional<LastPlace> LastPlaceStore::findPlace(const QString& publicationPath) const {
    const QString path = normalisedFilePath(publicationPath);
    // An empty path gives an empty file name, so the one test below covers both cases. A lookup
    // passes false because it must not create the folder.
    const QString file = path.isEmpty() ? QString() : filePath(false);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    IniSettingsStore store(file);
    if (!store.openKey(kSection, false)) {
        return std::nullopt;
    }
    return placeOf(readPlaces(store), path);
}

void LastPlaceStore::rememberPlace(const QString& publicationPath, const LastPlace& place) {
    const QString path = normalisedFilePath(publicationPath);
    const QString file = path.isEmpty() ? QString() : filePath(true);
    if (file.isEmpty()) {
        return;
    }
    IniSettingsStore store(file);
    if (!store.openKey(kSection, true)) {
        return;
    }
    // The list is read again right before it is written, which keeps places that another reader
    // has saved since.
    const QList<RememberedPlace> places = withPlaceFirst(readPlaces(store), path, place);
    writeNumberedList(store, kCountKey, {kFilePrefix, kNoteIdPrefix, kLastTopRowPrefix},
                      int(places.size()), [&](int n) {
                          // n counts from 1 like the keys, the list from 0: File.1 comes from
                          // places[0]. The strings must follow the order of the prefixes above.
                          const RememberedPlace& p = places[n - 1];
                          return QStringList{pathToIniValue(p.path),
                                             QString::number(p.place.noteId),
                                             QString::number(p.place.scrollPosition)};
                      });
    store.flush();
}

} // namespace sv
