#pragma once

// Pictures stored inside pages (picture items, backgrounds): decoded by their content with
// Qt's readers, refused before anything is allocated when they claim too many pixels.

#include <QByteArray>
#include <QImage>

namespace sv {

// A null image when the bytes are empty, too large or not a picture Qt reads.
QImage decodePagePicture(const QByteArray& data);

} // namespace sv
