/*
 * Normalises each path before it applies the shared list rules to m_places, so lookups and updates
 * compare the same form.
 */
#include "navigation/last_place_list_memory.h"

#include "storage/user_data_files.h"

namespace sv {

std::optional<LastPlace> MemoryLastPlaceList::findPlace(const QString& publicationPath) const {
    const QString path = normalisedFilePath(publicationPath);
    return path.isEmpty() ? std::nullopt : placeOf(m_places, path);
}

void MemoryLastPlaceList::rememberPlace(const QString& publicationPath, const LastPlace& place) {
    const QString path = normalisedFilePath(publicationPath);
    if (!path.isEmpty()) {
        // withPlaceFirst takes its list by value; moving m_places in avoids a copy, and the result
        // refills it.
        m_places = withPlaceFirst(std::move(m_places), path, place);
    }
}

} // namespace sv
