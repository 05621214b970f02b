/*
 * Adapts decodeSniffedPicture() to the page renderer's decoder interface, turning a failed decode
 * into a null QImage and so dropping the error detail.
 */
#include "display/render/note_page_pictures.h"

#include "display/render/picture_decoder.h"

namespace sv {

namespace {

class NotePictureDecoder : public PagePictureDecoder {
public:
    QImage decode(const QByteArray& data) const override {
        PictureResult picture = decodeSniffedPicture(data);
        return picture ? std::move(*picture) : QImage();
    }
};

} // namespace

const PagePictureDecoder& notePagePictureDecoder() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const NotePictureDecoder decoder;
    return decoder;
}

} // namespace sv
