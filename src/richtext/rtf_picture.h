#pragma once

// Turns the bitmap forms RTF stores without a file header into BMP file images, so the
// picture decoder sees an ordinary file. Both return an empty array when the data does
// not hold what its header or the given sizes claim.

#include <QByteArray>
#include <QByteArrayView>

namespace sv {

// \dibitmap: a BITMAPINFO (header and palette) followed by the pixel rows.
QByteArray bmpFromDib(QByteArrayView dib);

// \wbitmap: a device-dependent bitmap's raw rows, top row first, each `widthBytes` long
// (0: the smallest even length that holds a row).
QByteArray bmpFromDdb(QByteArrayView bits, int width, int height, int bitsPerPixel, int widthBytes);

} // namespace sv
