#pragma once

// PNG files of the pictures the export paints or decodes (boards, drawings, pictures in
// formats other readers lack), written fast: rows unfiltered and packed by libdeflate,
// several times quicker than Qt's writer (libpng, adaptive filters, zlib) on the flat
// colours of boards, and no larger. Pixels are kept exactly: pictures of up to 256 colours
// with a palette, others as RGB or, when they have an alpha channel, RGBA (straight alpha).
// Reentrant.

#include <QByteArray>

class QImage;

namespace sv {

// The PNG file of image; empty for a null image.
QByteArray writePng(const QImage& image);

} // namespace sv
