#include "richtext/render/page_picture.h"

#include "richtext/document.h"

#include <optional>

namespace sv {

namespace {

struct GraphicClass {
    const char* className;
    const char* label;
    // The format of a class whose files have no sure signature of their own.
    std::optional<PageOnlyPictureFormat> format;
};

// The graphic classes pages store, with the name their format goes by.
const GraphicClass kGraphicClasses[] = {
    {"TBitmap", "BMP", {}},
    {"TMetafile", "Metafile", {}},
    {"TIcon", "Icon", {}},
    {"TJPEGImage", "JPEG", {}},
    {"TPngImage", "PNG", {}},
    {"TPNGObject", "PNG", {}},
    {"TPNGGraphic", "PNG", {}},
    {"TGIFImage", "GIF", {}},
    {"TTargaGraphic", "Targa", PageOnlyPictureFormat::Targa},
    {"TTIFFGraphic", "TIFF", PageOnlyPictureFormat::Tiff},
    {"TEPSGraphic", "EPS", {}},
    {"TPCXGraphic", "PCX", {}},
    {"TRLAGraphic", "RLA", {}},
    {"TSGIGraphic", "SGI", {}},
    {"TPSDGraphic", "PSD", {}},
    {"TPPMGraphic", "PPM", PageOnlyPictureFormat::Ppm},
    {"TAutodeskGraphic", "Autodesk", {}},
    {"TPCDGraphic", "PCD", {}},
    {"TPSPGraphic", "PSP", {}},
    {"TCUTGraphic", "CUT", {}},
};

const GraphicClass* findGraphicClass(const QString& className) {
    for (const GraphicClass& g : kGraphicClasses) {
        if (className == QLatin1String(g.className)) {
            return &g;
        }
    }
    return nullptr;
}

} // namespace

PictureResult decodePagePicture(QByteArrayView data, const QString& className) {
    // Class names are not trusted: a signature decides first, so a picture that a page
    // filed under another class still shows, yet only ever through its own decoder.
    if (const std::optional<NotePictureFormat> format = sniffNotePictureFormat(data)) {
        return decodePicture(data, *format);
    }
    if (const GraphicClass* graphic = findGraphicClass(className); graphic && graphic->format) {
        return decodePageOnlyPicture(data, *graphic->format);
    }
    if (sniffPictureFormat(data) == PictureFormat::Tiff) {
        return decodePageOnlyPicture(data, PageOnlyPictureFormat::Tiff);
    }
    if (looksLikeIcon(data)) {
        return decodeIcon(data);
    }
    if (data.isEmpty()) {
        return unexpected(PictureError{QStringLiteral("The picture is empty")});
    }
    return unexpected(PictureError{
        QStringLiteral("%1: the format is not decoded here").arg(pictureFormatLabel(className))});
}

QString pictureFormatLabel(const QString& className) {
    const GraphicClass* graphic = findGraphicClass(className);
    return graphic != nullptr ? QStringLiteral("%1 picture").arg(QLatin1String(graphic->label))
                              : QStringLiteral("Picture");
}

} // namespace sv
