#pragma once

// The full-size composite image of a Paint Shop Pro file (format version 5 and later).
// Beside its layers the file keeps, in its composite image bank, the flattened picture
// Paint Shop Pro rendered; that is all a note shows, so nothing else is read.
//
// Our own reader because no Debian package decodes it into Qt 6: Qt has no plugin for it,
// and GIMP's reader rebuilds the picture from the layers (dropping vector layers, showing
// hidden ones), which is not the picture the author saw.

#include "display/render/picture_decoder.h"

namespace sv {

PictureResult readPspComposite(QByteArrayView bytes);

} // namespace sv
