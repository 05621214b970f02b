#pragma once

#include <QString>

namespace sv {

// A byte count for people: "512 bytes", "1.5 kb", "2.0 MB", "1.0 GB", one decimal in the
// user's locale; empty for a negative count. Counts are 32-bit, as the document
// information window reports them.
QString formatByteSize(qint32 bytes);

} // namespace sv
