#pragma once

// CMYK and YCCK JPEGs, read with libjpeg directly. Qt's JPEG reader converts CMYK to RGB
// itself with truncating arithmetic; here the ink is converted without a colour profile
// and rounded, R = (1 - C)(1 - K) and likewise, so pictures match other decoders.

#include "display/render/picture_decoder.h"

#include <optional>

namespace sv {

// The picture, or an error, for a CMYK or YCCK JPEG; nothing for any other JPEG (or bytes
// whose header libjpeg cannot read), which Qt then decodes.
std::optional<PictureResult> readCmykJpeg(QByteArrayView bytes);

} // namespace sv
