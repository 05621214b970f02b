// Pictures as the reader meets them: the first byte picks the format code, the rest is
// the stream. Every format, the icon reader, the sniffer and the formats only pages store
// see every input.

#include "display/render/picture_decoder.h"
#include "publication/limits.h"

#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    static const int codes[] = {100, 101, 102, 103, 110, 111};
    const int code = codes[data[0] % 6];
    const QByteArrayView stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    QImage target(4, 4, QImage::Format_ARGB32);
    target.fill(0);
    if (!sv::loadPictureFromStream(code, stream, target)) {
        if (qint64(target.width()) * target.height() > sv::limits::kMaxPicturePixels) {
            std::abort();
        }
    }
    if (data[0] & 0x80) {
        (void)sv::decodeIcon(stream);
        (void)sv::decodeSniffedPicture(stream);
    }
    if (data[0] & 0x40) {
        const auto format = sv::PageOnlyPictureFormat((data[0] >> 3) % 3);
        const sv::PictureResult picture = sv::decodePageOnlyPicture(stream, format);
        if (picture &&
            qint64(picture->width()) * picture->height() > sv::limits::kMaxPicturePixels) {
            std::abort();
        }
    }
    return 0;
}
