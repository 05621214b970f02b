#pragma once

// A last place list held in memory, for tests and for a reader that keeps nothing on disk.
// It keeps what the file keeps, by the same rules.

#include "navigation/last_place_list.h"

namespace sv {

class MemoryLastPlaceList : public LastPlaceList {
public:
    std::optional<LastPlace> findPlace(const QString& publicationPath) const override;
    void rememberPlace(const QString& publicationPath, const LastPlace& place) override;

private:
    QList<RememberedPlace> m_places; // most recent first
};

} // namespace sv
