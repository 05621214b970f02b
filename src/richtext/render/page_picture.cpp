#include "richtext/render/page_picture.h"

#include "publication/limits.h"

#include <QBuffer>
#include <QImageReader>

namespace sv {

namespace {

struct GraphicClass {
    const char* className;
    const char* label;
    const char* qtFormat; // Qt's reader for formats it cannot tell by content; may be empty
};

// The graphic classes pages store, with the name their format goes by.
constexpr GraphicClass kGraphicClasses[] = {
    {"TBitmap", "BMP", ""},
    {"TMetafile", "Metafile", ""},
    {"TIcon", "Icon", ""},
    {"TJPEGImage", "JPEG", ""},
    {"TPngImage", "PNG", ""},
    {"TPNGObject", "PNG", ""},
    {"TPNGGraphic", "PNG", ""},
    {"TGIFImage", "GIF", ""},
    {"TTargaGraphic", "Targa", "tga"},
    {"TTIFFGraphic", "TIFF", "tiff"},
    {"TEPSGraphic", "EPS", ""},
    {"TPCXGraphic", "PCX", ""},
    {"TRLAGraphic", "RLA", ""},
    {"TSGIGraphic", "SGI", ""},
    {"TPSDGraphic", "PSD", ""},
    {"TPPMGraphic", "PPM", "ppm"},
    {"TAutodeskGraphic", "Autodesk", ""},
    {"TPCDGraphic", "PCD", ""},
    {"TPSPGraphic", "PSP", ""},
    {"TCUTGraphic", "CUT", ""},
};

const GraphicClass* findGraphicClass(const QString& className) {
    for (const GraphicClass& g : kGraphicClasses) {
        if (className == QLatin1String(g.className)) {
            return &g;
        }
    }
    return nullptr;
}

QImage readWithQt(const QByteArray& data, const QByteArray& format) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > limits::kMaxPicturePixels) {
        return {};
    }
    reader.setAllocationLimit(int(limits::kMaxPicturePixels * 4 / (1024 * 1024)));
    return reader.read();
}

} // namespace

QImage decodePagePicture(const QByteArray& data, const QString& className,
                         const PagePictureDecoder* more) {
    if (data.isEmpty()) {
        return {};
    }
    QImage image = readWithQt(data, {});
    if (image.isNull()) {
        const GraphicClass* graphic = findGraphicClass(className);
        if (graphic != nullptr && *graphic->qtFormat != '\0') {
            image = readWithQt(data, graphic->qtFormat);
        }
    }
    if (image.isNull() && more != nullptr) {
        image = more->decode(data);
    }
    return image;
}

QString pictureFormatLabel(const QString& className) {
    const GraphicClass* graphic = findGraphicClass(className);
    return graphic != nullptr ? QStringLiteral("%1 picture").arg(QLatin1String(graphic->label))
                              : QStringLiteral("Picture");
}

} // namespace sv
