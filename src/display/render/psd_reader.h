#pragma once

// The composite image of a Photoshop file (PSD, and its large-document variant PSB).
// Beside its layers the file keeps the flattened picture Photoshop rendered; that is all
// a note shows, so nothing else is read.
//
// Our own reader because no Debian package decodes it into Qt 6: Qt has no PSD plugin,
// the KDE image plugins are not packaged for Qt 6 in Debian 12, and ImageMagick would pull
// a whole image-processing stack in for one function.

#include "display/render/picture_decoder.h"

namespace sv {

PictureResult readPsdComposite(QByteArrayView bytes);

} // namespace sv
