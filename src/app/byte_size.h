#pragma once

#include <QString>

namespace sv {

// A byte count for people: "512 bytes", "1.5 kb", "2.0 MB", "1.0 GB", one decimal in the
// user's locale; empty for a negative count. Gigabytes are the largest unit, so a memory
// of several terabytes reads "4096.0 GB".
QString formatByteSize(qint64 bytes);

} // namespace sv
