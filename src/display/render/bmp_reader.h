#pragma once

// Windows and OS/2 device-independent bitmaps: BMP files and the bitmap entries of icon
// files. Depths 1, 2, 4, 8, 16, 24 and 32 bits, uncompressed, RLE4, RLE8 and bit fields.
//
// Our own reader because Qt's disagrees with the reference on valid files: it scales 5-bit
// channels by 8 (white comes out 248), rejects the 52- and 56-byte info headers, misreads
// OS/2 palettes and leaves the pixels an RLE bitmap skips uninitialised.
//
// Alpha comes only from an alpha bit mask; the fourth byte of a plain 32-bit bitmap is
// unused by definition and ignored. Pixels that RLE data skips take palette entry 0.

#include "display/render/picture_decoder.h"

namespace sv {

PictureResult readBmp(QByteArrayView bytes);

// An icon's bitmap: info header, palette, colour pixels of half the stored height, then
// the 1-bit AND mask that makes pixels transparent (only where the colour has no alpha).
// dib runs from the entry's start to the end of the file. statedLength and directorySize
// are what the icon directory gives for the entry (directorySize empty if unknown). The
// stated length bounds the entry when it holds the whole bitmap; when it is too short to,
// the bytes that follow are read as the bitmap's, as other icon decoders read them, and
// only the end of the file cuts the pixels off. The size is the bitmap header's; the
// directory's stands in only when the data does not hold the header's.
PictureResult readIconBitmap(QByteArrayView dib, qsizetype statedLength, QSize directorySize);

// The pixel depth a BMP file declares, 0 when its header cannot be read.
int bmpBitCount(QByteArrayView bytes);

} // namespace sv
