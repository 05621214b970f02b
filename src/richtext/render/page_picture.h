#pragma once

// Pictures stored inside pages (picture items, backgrounds): decoded by their content with
// Qt's readers, refused before anything is allocated when they claim too many pixels.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace sv {

// Decoders for what Qt's readers do not know (Photoshop and Paint Shop Pro composites,
// CMYK JPEG): the display layer has them, the page only asks.
class PagePictureDecoder {
public:
    virtual ~PagePictureDecoder() = default;
    // A null image when the bytes are not a picture this decoder reads.
    virtual QImage decode(const QByteArray& data) const = 0;
};

// A null image when the bytes are empty, too large or not a picture Qt reads. The graphic
// class the page stored (TTargaGraphic, ...) names formats Qt cannot tell by content;
// `more` is asked when Qt's readers give up.
QImage decodePagePicture(const QByteArray& data, const QString& className = {},
                         const PagePictureDecoder* more = nullptr);

// What a page calls a picture of a graphic class, for the box that stands in for one
// nothing here decodes: "PCX picture". Unknown classes give "Picture".
QString pictureFormatLabel(const QString& className);

} // namespace sv
