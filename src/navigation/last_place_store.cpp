#include "navigation/last_place_store.h"

#include "app/ini_settings_store.h"
#include "app/user_data_files.h"

#include <QList>

#include <algorithm>

namespace sv {

namespace {

const QString kSection = QStringLiteral("Last Places");
const QString kCountKey = QStringLiteral("Count");
const QString kFilePrefix = QStringLiteral("File");
const QString kNoteIdPrefix = QStringLiteral("NoteId");
const QString kLastTopRowPrefix = QStringLiteral("LastTopRow");

struct Entry {
    QString path;
    LastPlace place;
};

QList<Entry> readEntries(const IniSettingsStore& store) {
    QList<Entry> entries;
    const int count = std::clamp(store.readInteger(kCountKey), 0, kMaxRememberedPlaces);
    for (int n = 1; n <= count; ++n) {
        const QString path = pathFromIniValue(store.readString(numberedKey(kFilePrefix, n)));
        if (!path.isEmpty()) {
            entries.append({path,
                            {store.readInteger(numberedKey(kNoteIdPrefix, n)),
                             store.readInteger(numberedKey(kLastTopRowPrefix, n))}});
        }
    }
    return entries;
}

} // namespace

LastPlaceStore::LastPlaceStore(const QString& appData) : m_appData(appData) {}

QString LastPlaceStore::filePath(bool mayCreateFolder) const {
    return userDataFile(m_appData, kLastPlacesFileName, mayCreateFolder);
}

std::optional<LastPlace> LastPlaceStore::findPlace(const QString& publicationPath) const {
    const QString path = normalisedFilePath(publicationPath);
    const QString file = path.isEmpty() ? QString() : filePath(false);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    IniSettingsStore store(file);
    if (!store.openKey(kSection, false)) {
        return std::nullopt;
    }
    for (const Entry& e : readEntries(store)) {
        if (isSameFilePath(e.path, path)) {
            return e.place;
        }
    }
    return std::nullopt;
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
    QList<Entry> entries = readEntries(store);
    entries.removeIf([&](const Entry& e) { return isSameFilePath(e.path, path); });
    entries.prepend({path, place});
    const int count = int(std::min<qsizetype>(entries.size(), kMaxRememberedPlaces));
    store.writeInteger(kCountKey, count);
    for (int n = 1; n <= count; ++n) {
        const Entry& e = entries[n - 1];
        store.writeString(numberedKey(kFilePrefix, n), pathToIniValue(e.path));
        store.writeInteger(numberedKey(kNoteIdPrefix, n), e.place.noteId);
        store.writeInteger(numberedKey(kLastTopRowPrefix, n), e.place.scrollPosition);
    }
    removeNumberedKeysAbove(store, {kFilePrefix, kNoteIdPrefix, kLastTopRowPrefix}, count);
    store.flush();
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
