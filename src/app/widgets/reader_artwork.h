#pragma once

// The reader's own pictures for its splash and about windows, drawn rather than stored.

#include <QPixmap>
#include <QSize>

namespace sv {

// An open book on a dark ground, filling `size`.
QPixmap makeReaderArtwork(QSize size);

} // namespace sv
