#include "richtext/render/page_picture.h"

#include "publication/limits.h"

#include <QBuffer>
#include <QImageReader>

namespace sv {

QImage decodePagePicture(const QByteArray& data) {
    if (data.isEmpty()) {
        return {};
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > limits::kMaxPicturePixels) {
        return {};
    }
    reader.setAllocationLimit(int(limits::kMaxPicturePixels * 4 / (1024 * 1024)));
    return reader.read();
}

} // namespace sv
