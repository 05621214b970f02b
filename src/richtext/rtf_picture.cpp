/*
 * Puts a BMP file header in front of bitmap data that comes without one, and rebuilds raw device
 * rows as a complete bitmap file. For a DIB, the size of header, colour masks and palette is
 * worked out to find where the pixels begin, and the data itself is copied unchanged. For a DDB, a
 * new info header and grey palette are written and each row is re-padded from its source stride to
 * the four-byte stride BMP needs. Both paths check the claimed sizes against the bytes present
 * before any pixel data is copied.
 */
#include "richtext/rtf_picture.h"

#include "publication/byte_reader.h"
#include "publication/limits.h"

#include <QtEndian>

namespace sv {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kCoreHeaderSize = 12; // the old OS/2 BITMAPCOREHEADER
constexpr quint32 kBiBitfields = 3;

void appendU16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void appendU32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QByteArray fileHeader(qint64 fileSize, qint64 pixelOffset) {
    QByteArray out("BM");
    appendU32(out, quint32(fileSize));
    appendU32(out, 0);
    appendU32(out, quint32(pixelOffset));
    return out;
}

} // namespace

QByteArray bmpFromDib(QByteArrayView dib) {
    ByteReader r(dib);
    const quint32 headerSize = r.readU32Le();
    // The direct reads below rely on this check: a core header reaches byte 12 and an info header
    // byte 40, so both lie within the data.
    if (!r.ok() || headerSize < kCoreHeaderSize || headerSize > quint32(dib.size())) {
        return {};
    }
    qint64 bitCount = 0;
    qint64 colorsUsed = 0;
    qint64 entrySize = 4;
    qint64 masks = 0;
    if (headerSize == kCoreHeaderSize) {
        bitCount = qFromLittleEndian<quint16>(dib.data() + 10);
        entrySize = 3;
    } else {
        if (headerSize < kInfoHeaderSize) {
            return {};
        }
        bitCount = qFromLittleEndian<quint16>(dib.data() + 14);
        const quint32 compression = qFromLittleEndian<quint32>(dib.data() + 16);
        colorsUsed = qFromLittleEndian<quint32>(dib.data() + 32);
        // With a plain 40-byte header the three colour masks follow the header as 12 extra bytes;
        // longer headers hold them inside their own size.
        if (compression == kBiBitfields && headerSize == kInfoHeaderSize) {
            masks = 12;
        }
    }
    // Zero means a full palette for indexed images. With a 40-byte header and 8 bits, 256 entries
    // of 4 bytes put the pixels at 14 + 40 + 1024 = 1078.
    if (colorsUsed == 0 && bitCount <= 8) {
        colorsUsed = qint64(1) << bitCount;
    }
    const qint64 offset = kFileHeaderSize + headerSize + masks + colorsUsed * entrySize;
    if (offset - kFileHeaderSize > dib.size()) {
        return {};
    }
    QByteArray out = fileHeader(kFileHeaderSize + dib.size(), offset);
    out.append(dib.data(), dib.size());
    return out;
}

QByteArray bmpFromDdb(QByteArrayView bits, int width, int height, int bitsPerPixel,
                      int widthBytes) {
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return {};
    }
    if (width <= 0 || height <= 0 || qint64(width) * height > limits::kMaxPicturePixels) {
        return {};
    }
    const qint64 rowBits = qint64(width) * bitsPerPixel;
    const qint64 minSource = (rowBits + 15) / 16 * 2;
    const qint64 sourceStride = widthBytes > 0 ? widthBytes : minSource;
    // A given stride may be odd or wider than needed, but it must hold one whole row.
    if (sourceStride < (rowBits + 7) / 8 || sourceStride * height > bits.size()) {
        return {};
    }
    const qint64 targetStride = (rowBits + 31) / 32 * 4;
    const int paletteSize = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
    const qint64 offset = kFileHeaderSize + kInfoHeaderSize + qint64(paletteSize) * 4;

    QByteArray out = fileHeader(offset + targetStride * height, offset);
    appendU32(out, kInfoHeaderSize);
    appendU32(out, quint32(width));
    appendU32(out, quint32(-height)); // negative height: rows top first, as a DDB has them
    appendU16(out, 1);
    appendU16(out, quint16(bitsPerPixel));
    appendU32(out, 0); // uncompressed
    appendU32(out, quint32(targetStride * height));
    appendU32(out, 0);
    appendU32(out, 0);
    appendU32(out, quint32(paletteSize));
    appendU32(out, 0);
    // A DDB's palette is the device's; a grey ramp (black and white for one bit) is the
    // nearest neutral choice.
    for (int i = 0; i < paletteSize; ++i) {
        const quint8 grey = quint8(paletteSize == 1 ? 0 : i * 255 / (paletteSize - 1));
        const char entry[4] = {char(grey), char(grey), char(grey), 0};
        out.append(entry, 4);
    }
    // For 10 one-bit pixels the source row is 2 bytes and the target row 4, so 2 zero bytes follow
    // each row. A wider source row is cut to the target stride instead.
    const QByteArray padding(targetStride - qMin(targetStride, sourceStride), '\0');
    for (int y = 0; y < height; ++y) {
        out.append(bits.data() + sourceStride * y, qMin(sourceStride, targetStride));
        out.append(padding);
    }
    return out;
}

} // namespace sv
