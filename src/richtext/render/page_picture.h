#pragma once

// Pictures stored inside pages (picture items, list-marker pictures, backgrounds, and so
// those of the documents that controls and annotations hold) decoded by the same
// decoders, checks and limits as picture notes. The format comes from the bytes' own
// signature or, for formats without a sure one, from the graphic class the page stored;
// no reader ever guesses it.

#include "display/render/picture_decoder.h"

#include <QByteArrayView>
#include <QString>

namespace sv {

// An error for empty bytes, a format nothing here decodes (metafiles, PCX, ...), bytes
// that are damaged or that claim more pixels than their data can fill.
PictureResult decodePagePicture(QByteArrayView data, const QString& className = {});

// What a page calls a picture of a graphic class, for the box that stands in for one
// nothing here decodes: "PCX picture". Unknown classes give "Picture".
QString pictureFormatLabel(const QString& className);

} // namespace sv
