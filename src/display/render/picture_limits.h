#pragma once

// How many pixels a picture's data can plausibly fill. Decoders allocate the whole image
// from the size in the header before reading any pixel data, so a few bytes claiming a
// large size would cost a large allocation. Above a size that is cheap anyway, a picture
// must bring at least one byte of data for so many pixels as its coding can fill at best.

#include "publication/limits.h"

#include <QtGlobal>

namespace sv::picture_limits {

// 4096 x 4096 pixels (64 MiB in ARGB) are decoded whatever the data size.
constexpr qint64 kFreePixels = qint64(4096) * 4096;

// Best cases of each coding, rounded up: deflate expands at most 1032 times and a PNG
// pixel takes at least 1 bit; an LZW code of 12 bits yields at most a few thousand pixels;
// a JPEG block of 64 pixels takes at least a fraction of a bit with arithmetic coding; an
// RLE bitmap can skip 255 x 255 pixels with 4 bytes.
constexpr qint64 kPngPixelsPerByte = 1032 * 8;
constexpr qint64 kGifPixelsPerByte = 4096;
constexpr qint64 kJpegPixelsPerByte = 16384;
constexpr qint64 kBmpRlePixelsPerByte = 16384;
// Formats only pages store: a Targa RLE packet of 2 bytes repeats a pixel 128 times; a
// TIFF strip is deflated at best like PNG (fax coding does better, but a real fax page
// brings its data or stays within the free size); a raw PBM packs 8 pixels in a byte.
constexpr qint64 kTargaPixelsPerByte = 64;
constexpr qint64 kTiffPixelsPerByte = kPngPixelsPerByte;
constexpr qint64 kPpmPixelsPerByte = 8;

inline bool isPlausible(qint64 pixels, qint64 dataBytes, qint64 pixelsPerByte) {
    return pixels <= limits::kMaxPicturePixels &&
           (pixels <= kFreePixels || pixels / pixelsPerByte <= dataBytes);
}

} // namespace sv::picture_limits
