#pragma once

// Pictures as the controls and the page format's graphic classes store them in binary
// properties.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace sv {

// A picture held by a binary property such as "Picture.Data": the graphic class name
// (TBitmap, TJPEGImage, TPngImage, ...) and the graphic's file image.
struct StoredGraphic {
    QByteArray className;
    QByteArray data;

    bool operator==(const StoredGraphic& other) const = default;
};
// Reads "Picture.Data": class name, then the graphic. Nothing for an empty class name (no
// graphic) or a name longer than the bytes.
std::optional<StoredGraphic> readPictureData(QByteArrayView bytes);
// A graphic's own data as graphic classes store it, with or without a 32-bit size in
// front ("Bitmap.Data", "Glyph.Data"): the file image, the size dropped when it matches.
QByteArray unwrapGraphicData(QByteArrayView bytes);

} // namespace sv
