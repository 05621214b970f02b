#include "display/render/picture_decoder.h"

#include "display/render/bmp_reader.h"
#include "display/render/jpeg_cmyk_reader.h"
#include "display/render/picture_limits.h"
#include "display/render/psd_reader.h"
#include "display/render/psp_reader.h"
#include "publication/byte_reader.h"
#include "publication/limits.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace sv {
namespace {

// Qt refuses to allocate images above this many MiB; a file that claims a larger size is
// refused instead of allocated. Matches the largest picture we decode, at 4 bytes a pixel.
constexpr int kAllocationLimitMiB = int(limits::kMaxPicturePixels * 4 / (1024 * 1024));

PictureError pictureError(const QString& what) {
    return {what};
}

// Whether a reader that cannot tell the size before decoding may go on: the GIF reader
// cannot, and its canvas is checked beforehand.
enum class UnknownSize { Allowed, Refused };

// Qt's readers with the format given, never guessed: the format code says what the bytes
// are meant to be, and a reader that guessed would let any format in under any code, past
// that format's own size checks. The image comes in the reader's own format.
PictureResult readWithQtAsIs(QByteArrayView bytes, const char* format, const QString& formatName,
                             qint64 pixelsPerByte, UnknownSize unknownSize = UnknownSize::Allowed) {
    static std::once_flag limitOnce;
    std::call_once(limitOnce, [] { QImageReader::setAllocationLimit(kAllocationLimitMiB); });

    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false); // else another reader is tried when this one fails
    reader.setAutoTransform(false);
    const QSize claimed = reader.size();
    if (!claimed.isValid() && unknownSize == UnknownSize::Refused) {
        return unexpected(pictureError(
            QStringLiteral("%1 picture: the picture's size cannot be read").arg(formatName)));
    }
    if (claimed.isValid() &&
        !picture_limits::isPlausible(qint64(claimed.width()) * claimed.height(), bytes.size(),
                                     pixelsPerByte)) {
        return unexpected(
            pictureError(QStringLiteral("%1 picture: the picture is too large").arg(formatName)));
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return unexpected(
            pictureError(QStringLiteral("%1 picture: %2").arg(formatName, reader.errorString())));
    }
    return image;
}

PictureResult readWithQt(QByteArrayView bytes, const char* format, const QString& formatName,
                         qint64 pixelsPerByte, UnknownSize unknownSize = UnknownSize::Allowed) {
    auto image = readWithQtAsIs(bytes, format, formatName, pixelsPerByte, unknownSize);
    if (image) {
        *image = image->convertToFormat(QImage::Format_ARGB32);
    }
    return image;
}

struct PngColourKey {
    std::array<quint16, 3> rgb{};
    qsizetype chunkOffset = 0; // of the tRNS chunk's length field
};

// The transparent colour of a 16-bit grey or RGB PNG (its tRNS chunk), in 16-bit samples.
std::optional<PngColourKey> findPng16ColourKey(QByteArrayView bytes) {
    qsizetype pos = 8;
    int colourType = -1;
    while (pos + 12 <= bytes.size()) {
        const auto* chunk = reinterpret_cast<const uchar*>(bytes.data()) + pos;
        const quint32 length = qFromBigEndian<quint32>(chunk);
        const QByteArrayView type = bytes.sliced(pos + 4, 4);
        if (length > quint32(bytes.size() - pos - 12)) {
            return std::nullopt;
        }
        const uchar* data = chunk + 8;
        if (type == QByteArrayView("IHDR") && length >= 10) {
            if (data[8] != 16 || (data[9] != 0 && data[9] != 2)) {
                return std::nullopt;
            }
            colourType = data[9];
        } else if (type == QByteArrayView("tRNS") && colourType >= 0) {
            PngColourKey key;
            key.chunkOffset = pos;
            if (colourType == 0 && length >= 2) {
                const quint16 grey = qFromBigEndian<quint16>(data);
                key.rgb = {grey, grey, grey};
                return key;
            }
            if (colourType == 2 && length >= 6) {
                key.rgb = {qFromBigEndian<quint16>(data), qFromBigEndian<quint16>(data + 2),
                           qFromBigEndian<quint16>(data + 4)};
                return key;
            }
            return std::nullopt;
        } else if (type == QByteArrayView("IDAT")) {
            return std::nullopt;
        }
        pos += 12 + qsizetype(length);
    }
    return std::nullopt;
}

// Qt's PNG reader spoils 16-bit pictures with a transparent colour (it matches reduced
// samples and blackens what it keys out). For those the tRNS chunk is renamed to a private
// chunk that readers skip, and the colour is keyed out here on the full samples.
PictureResult readPng(QByteArrayView bytes) {
    const auto key = findPng16ColourKey(bytes);
    if (!key) {
        return readWithQt(bytes, "png", QStringLiteral("PNG"), picture_limits::kPngPixelsPerByte);
    }
    QByteArray patched = bytes.toByteArray();
    const qsizetype typeAt = key->chunkOffset + 4;
    const quint32 length = qFromBigEndian<quint32>(patched.constData() + key->chunkOffset);
    std::memcpy(patched.data() + typeAt, "svKy", 4);
    const quint32 crc = quint32(libdeflate_crc32(0, patched.constData() + typeAt, 4 + length));
    qToBigEndian(crc, patched.data() + typeAt + 4 + length);

    auto image =
        readWithQtAsIs(patched, "png", QStringLiteral("PNG"), picture_limits::kPngPixelsPerByte);
    if (!image) {
        return image;
    }
    QImage wide = image->convertToFormat(QImage::Format_RGBA64);
    for (int y = 0; y < wide.height(); ++y) {
        auto* row = reinterpret_cast<QRgba64*>(wide.scanLine(y));
        for (int x = 0; x < wide.width(); ++x) {
            const bool keyed = row[x].red() == key->rgb[0] && row[x].green() == key->rgb[1] &&
                               row[x].blue() == key->rgb[2];
            row[x].setAlpha(keyed ? 0 : 65535);
        }
    }
    return wide.convertToFormat(QImage::Format_ARGB32);
}

struct GifFirstFrame {
    int screenWidth = 0;
    int screenHeight = 0;
    QRect frame;
    int transparentIndex = -1;
};

void skipSubBlocks(ByteReader& r) {
    while (r.ok()) {
        const quint8 size = r.readU8();
        if (size == 0) {
            return;
        }
        r.skip(size);
    }
}

// Walks the GIF blocks up to the first image descriptor.
std::optional<GifFirstFrame> findGifFirstFrame(QByteArrayView bytes) {
    ByteReader r(bytes);
    r.skip(6);
    GifFirstFrame f;
    f.screenWidth = r.readU16Le();
    f.screenHeight = r.readU16Le();
    const quint8 flags = r.readU8();
    r.skip(2);
    if (flags & 0x80) {
        r.skip(3 * (2 << (flags & 7)));
    }
    while (r.ok()) {
        const quint8 introducer = r.readU8();
        if (introducer == 0x21) {
            const quint8 label = r.readU8();
            if (label == 0xf9) {
                const quint8 size = r.readU8();
                const QByteArrayView gce = r.readView(size);
                if (r.ok() && size >= 4) {
                    f.transparentIndex = (gce[0] & 1) ? quint8(gce[3]) : -1;
                }
            }
            skipSubBlocks(r);
        } else if (introducer == 0x2c) {
            const int left = r.readU16Le();
            const int top = r.readU16Le();
            const int width = r.readU16Le();
            const int height = r.readU16Le();
            if (!r.ok()) {
                return std::nullopt;
            }
            f.frame = QRect(left, top, width, height);
            return f;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The first frame on a transparent canvas of the logical-screen size. Qt's reader starts
// its canvas with the background colour, so the background index is pointed at the
// frame's transparent index (Qt then fills with transparency) and whatever lies outside
// the frame is cleared.
PictureResult readGif(QByteArrayView bytes) {
    // Qt's reader does not check the signature.
    if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a")) {
        return unexpected(pictureError(QStringLiteral("GIF picture: not a GIF file")));
    }
    // Qt's reader gives no size before decoding, so the canvas is checked here.
    const auto first = findGifFirstFrame(bytes);
    if (!first) {
        return unexpected(pictureError(QStringLiteral("GIF picture: the file holds no image")));
    }
    // Qt grows the canvas to hold a frame that reaches beyond the screen.
    const qint64 canvasWidth = qMax<qint64>(first->screenWidth, first->frame.right() + 1);
    const qint64 canvasHeight = qMax<qint64>(first->screenHeight, first->frame.bottom() + 1);
    if (!picture_limits::isPlausible(canvasWidth * canvasHeight, bytes.size(),
                                     picture_limits::kGifPixelsPerByte)) {
        return unexpected(pictureError(QStringLiteral("GIF picture: the picture is too large")));
    }
    QByteArray patched = bytes.toByteArray();
    if (first->transparentIndex >= 0) {
        patched[11] = char(first->transparentIndex);
    }
    auto image =
        readWithQt(patched, "gif", QStringLiteral("GIF"), picture_limits::kGifPixelsPerByte);
    if (!image) {
        return image;
    }
    const QRect inside = first->frame & image->rect();
    for (int y = 0; y < image->height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
        if (y < inside.top() || y > inside.bottom()) {
            std::fill(row, row + image->width(), 0u);
            continue;
        }
        std::fill(row, row + inside.left(), 0u);
        std::fill(row + inside.right() + 1, row + image->width(), 0u);
    }
    return image;
}

void makeOpaque(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            row[x] |= 0xff000000u;
        }
    }
}

} // namespace

PictureResult decodePicture(QByteArrayView bytes, NotePictureFormat format) {
    if (bytes.isEmpty()) {
        return unexpected(pictureError(QStringLiteral("The picture is empty")));
    }
    switch (format) {
    case NotePictureFormat::Bmp:
        return readBmp(bytes);
    case NotePictureFormat::Jpeg:
        if (auto cmyk = readCmykJpeg(bytes)) {
            return std::move(*cmyk);
        }
        return readWithQt(bytes, "jpeg", QStringLiteral("JPEG"),
                          picture_limits::kJpegPixelsPerByte);
    case NotePictureFormat::Png:
        return readPng(bytes);
    case NotePictureFormat::Gif:
        return readGif(bytes);
    case NotePictureFormat::Psd:
        return readPsdComposite(bytes);
    case NotePictureFormat::Psp:
        return readPspComposite(bytes);
    }
    return unexpected(pictureError(QStringLiteral("Unknown picture format")));
}

PictureResult decodeIcon(QByteArrayView bytes) {
    if (!looksLikeIcon(bytes)) {
        return unexpected(pictureError(QStringLiteral("Icon: not an icon file")));
    }
    // The directory's first entry, in file order: a PNG stream or an icon bitmap.
    ByteReader r(bytes);
    r.skip(6);
    const int width = r.readU8();
    const int height = r.readU8();
    r.skip(6);
    const quint32 size = r.readU32Le();
    const quint32 offset = r.readU32Le();
    if (!r.ok() || offset >= quint32(bytes.size())) {
        return unexpected(pictureError(QStringLiteral("Icon: the directory is damaged")));
    }
    // Icon writers often state a wrong length for the entry, so the entry runs to the end
    // of the file and the stated length is only a hint: a PNG ends itself, and the bitmap
    // reader knows how many bytes its header asks for.
    const QByteArrayView entry = bytes.sliced(offset);
    if (entry.startsWith("\x89PNG\r\n\x1a\n")) {
        return readPng(entry);
    }
    // A size byte of 0 means 256.
    return readIconBitmap(entry, qMin<qsizetype>(size, entry.size()),
                          QSize(width ? width : 256, height ? height : 256));
}

PictureResult decodePageOnlyPicture(QByteArrayView bytes, PageOnlyPictureFormat format) {
    if (bytes.isEmpty()) {
        return unexpected(pictureError(QStringLiteral("The picture is empty")));
    }
    switch (format) {
    case PageOnlyPictureFormat::Targa:
        return readWithQt(bytes, "tga", QStringLiteral("Targa"),
                          picture_limits::kTargaPixelsPerByte, UnknownSize::Refused);
    case PageOnlyPictureFormat::Tiff:
        return readWithQt(bytes, "tiff", QStringLiteral("TIFF"), picture_limits::kTiffPixelsPerByte,
                          UnknownSize::Refused);
    case PageOnlyPictureFormat::Ppm:
        return readWithQt(bytes, "ppm", QStringLiteral("PPM"), picture_limits::kPpmPixelsPerByte,
                          UnknownSize::Refused);
    }
    return unexpected(pictureError(QStringLiteral("Unknown picture format")));
}

std::optional<NotePictureFormat> sniffNotePictureFormat(QByteArrayView bytes) {
    if (bytes.startsWith("BM")) {
        return NotePictureFormat::Bmp;
    }
    if (bytes.startsWith("\xff\xd8\xff")) {
        return NotePictureFormat::Jpeg;
    }
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        return NotePictureFormat::Png;
    }
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) {
        return NotePictureFormat::Gif;
    }
    if (bytes.startsWith("8BPS")) {
        return NotePictureFormat::Psd;
    }
    if (bytes.startsWith("Paint Shop Pro Image File\n\x1a")) {
        return NotePictureFormat::Psp;
    }
    return std::nullopt;
}

bool looksLikeIcon(QByteArrayView bytes) {
    ByteReader r(bytes);
    const quint16 reserved = r.readU16Le();
    const quint16 type = r.readU16Le();
    const quint16 count = r.readU16Le();
    return r.ok() && reserved == 0 && type == 1 && count > 0;
}

PictureResult decodeSniffedPicture(QByteArrayView bytes) {
    if (const auto format = sniffNotePictureFormat(bytes)) {
        return decodePicture(bytes, *format);
    }
    if (looksLikeIcon(bytes)) {
        return decodeIcon(bytes);
    }
    return unexpected(pictureError(QStringLiteral("The picture's format is not known")));
}

void composePictureOnto(const QImage& picture, QImage& target) {
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage old = target.convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_ARGB32);
    result.fill(0);
    const int keepWidth = qMin(old.width(), result.width());
    const int keepHeight = qMin(old.height(), result.height());
    for (int y = 0; y < keepHeight; ++y) {
        std::memcpy(result.scanLine(y), old.constScanLine(y), size_t(keepWidth) * 4);
    }
    // The picture blends into the target's colour; the target's own alpha plays no part.
    for (int y = 0; y < result.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const int a = qAlpha(src[x]);
            const auto mix = [a](int s, int d) {
                return (s * a + d * (255 - a) + 127) / 255;
            };
            dst[x] = qRgb(mix(qRed(src[x]), qRed(dst[x])), mix(qGreen(src[x]), qGreen(dst[x])),
                          mix(qBlue(src[x]), qBlue(dst[x])));
        }
    }
    target = result;
}

std::optional<PictureError> loadPictureFromStream(int formatCode, QByteArrayView stream,
                                                  QImage& target) {
    if (stream.isEmpty()) {
        return std::nullopt;
    }
    switch (formatCode) {
    case int(NotePictureFormat::Bmp): {
        auto image = decodePicture(stream, NotePictureFormat::Bmp);
        if (!image) {
            return image.error();
        }
        if (bmpBitCount(stream) != 32) {
            makeOpaque(*image);
        }
        target = std::move(*image);
        return std::nullopt;
    }
    case int(NotePictureFormat::Jpeg):
    case int(NotePictureFormat::Png):
    case int(NotePictureFormat::Gif):
    case int(NotePictureFormat::Psd):
    case int(NotePictureFormat::Psp): {
        const auto image = decodePicture(stream, NotePictureFormat(formatCode));
        if (!image) {
            return image.error();
        }
        composePictureOnto(*image, target);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace sv
