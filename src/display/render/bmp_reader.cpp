#include "display/render/bmp_reader.h"

#include "display/render/picture_limits.h"
#include "display/render/picture_samples.h"
#include "publication/byte_reader.h"
#include "publication/limits.h"

#include <bit>
#include <vector>

namespace sv {
namespace {

constexpr quint32 kRgb = 0;
constexpr quint32 kRle8 = 1;
constexpr quint32 kRle4 = 2;
constexpr quint32 kBitFields = 3;
constexpr quint32 kAlphaBitFields = 6;

constexpr qsizetype kFileHeaderSize = 14;
constexpr quint32 kCoreHeaderSize = 12;  // OS/2 1.x: 16-bit sizes, 3-byte palette entries
constexpr quint32 kInfoHeaderSize = 40;  // bit masks, when used, follow the header
constexpr quint32 kV2HeaderSize = 52;    // colour masks inside the header
constexpr quint32 kV3HeaderSize = 56;    // alpha mask too
constexpr quint32 kOs2V2HeaderSize = 64; // its compression 3 and 4 mean Huffman and RLE24
constexpr quint32 kMaxHeaderSize = 4096;

PictureError bmpError(const char* what) {
    return {QStringLiteral("Bitmap picture: %1").arg(QLatin1String(what))};
}

// One channel of a bit-field pixel, scaled to 8 bits: narrower channels repeat their bits
// (5-bit 31 becomes 255, as 0b11111 -> 0b11111111); wider ones are taken as the top bits
// of a 16-bit sample and rounded to 8 bits like any 16-bit sample.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(quint32 m = 0) : mask(m) {
        if (m != 0) {
            shift = std::countr_zero(m);
            bits = 32 - std::countl_zero(m >> shift);
        }
    }
    int value(quint32 pixel, int none) const {
        if (mask == 0) {
            return none;
        }
        const quint32 v = (pixel & mask) >> shift;
        if (bits == 8) {
            return int(v);
        }
        if (bits > 8) {
            const quint32 v16 = bits <= 16 ? v << (16 - bits) : v >> (bits - 16);
            return reduceTo8(quint16(v16));
        }
        quint32 out = 0;
        for (int filled = 0; filled < 8; filled += bits) {
            out = (out << bits) | v;
        }
        return int(out >> ((8 + bits - 1) / bits * bits - 8));
    }
};

struct Dib {
    quint32 headerSize = 0;
    qint64 width = 0;
    qint64 height = 0; // of the colour bitmap; icons store twice that
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = kRgb;
    quint32 masks[4] = {};
    std::vector<QRgb> palette;
};

// Reads the info header, bit masks and palette of a bitmap starting at dibStart. For a
// file, dataStart bounds the palette; for an icon the pixels follow the palette, and a
// directorySize given replaces the size the header states.
Expected<Dib, PictureError> readDibHeader(QByteArrayView bytes, qsizetype dibStart,
                                          qsizetype dataStart, bool icon,
                                          QSize directorySize = {}) {
    ByteReader r(bytes);
    r.seek(dibStart);
    Dib dib;
    dib.headerSize = r.readU32Le();
    quint32 colorsUsed = 0;
    bool os2v2 = false;
    if (dib.headerSize == kCoreHeaderSize) {
        dib.width = r.readU16Le();
        dib.height = r.readU16Le();
        r.readU16Le();
        dib.bitCount = r.readU16Le();
    } else if (dib.headerSize >= 16 && dib.headerSize <= kMaxHeaderSize) {
        os2v2 = dib.headerSize == 16 || dib.headerSize == kOs2V2HeaderSize;
        dib.width = r.readI32Le();
        const qint32 height = r.readI32Le();
        dib.topDown = height < 0;
        dib.height = height < 0 ? -qint64(height) : height;
        r.readU16Le();
        dib.bitCount = r.readU16Le();
        if (dib.headerSize >= 20) {
            dib.compression = r.readU32Le();
        }
        if (dib.headerSize >= 36) {
            r.skip(12);
            colorsUsed = r.readU32Le();
        }
    } else {
        return unexpected(bmpError("unknown header"));
    }
    if (!r.ok()) {
        return unexpected(bmpError("the header is cut off"));
    }
    if (icon) {
        dib.height /= 2;
        if (!directorySize.isEmpty() &&
            (dib.width != directorySize.width() || dib.height != directorySize.height())) {
            dib.width = directorySize.width();
            dib.height = directorySize.height();
        }
    }
    if (dib.width < 1 || dib.height < 1 || dib.width * dib.height > limits::kMaxPicturePixels) {
        return unexpected(bmpError("invalid picture size"));
    }
    switch (dib.bitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return unexpected(bmpError("unsupported pixel depth"));
    }
    const bool rle = dib.compression == kRle8 || dib.compression == kRle4;
    const bool fields = dib.compression == kBitFields || dib.compression == kAlphaBitFields;
    if ((os2v2 && dib.compression > kRle4) || (rle && dib.topDown && icon) ||
        (dib.compression == kRle8 && dib.bitCount != 8) ||
        (dib.compression == kRle4 && dib.bitCount != 4) ||
        (fields && dib.bitCount != 16 && dib.bitCount != 32) ||
        (!rle && !fields && dib.compression != kRgb)) {
        return unexpected(bmpError("unsupported compression"));
    }

    // Bit masks: inside headers of 52 bytes and more, else right after the header.
    r.seek(dibStart + dib.headerSize);
    if (fields) {
        const int count = dib.compression == kAlphaBitFields ? 4 : 3;
        if (dib.headerSize >= kV2HeaderSize) {
            ByteReader m(bytes);
            m.seek(dibStart + kInfoHeaderSize);
            for (int i = 0; i < (dib.headerSize >= kV3HeaderSize ? 4 : 3); ++i) {
                dib.masks[i] = m.readU32Le();
            }
        } else {
            for (int i = 0; i < count; ++i) {
                dib.masks[i] = r.readU32Le();
            }
        }
    } else if (dib.bitCount == 16) {
        dib.masks[0] = 0x7c00;
        dib.masks[1] = 0x03e0;
        dib.masks[2] = 0x001f;
    } else if (dib.bitCount == 32) {
        dib.masks[0] = 0xff0000;
        dib.masks[1] = 0x00ff00;
        dib.masks[2] = 0x0000ff;
    }

    if (dib.bitCount <= 8) {
        const quint32 maxColors = 1u << dib.bitCount;
        if (colorsUsed > maxColors) {
            return unexpected(bmpError("the palette is too large"));
        }
        qint64 count = colorsUsed ? colorsUsed : maxColors;
        const int entrySize = dib.headerSize == kCoreHeaderSize ? 3 : 4;
        // A palette shorter than its depth allows ends where the pixels start.
        if (dataStart > r.pos()) {
            count = qMin<qint64>(count, (dataStart - r.pos()) / entrySize);
        }
        if (count < 1 || count * entrySize > r.remaining()) {
            return unexpected(bmpError("the palette is cut off"));
        }
        dib.palette.resize(size_t(count));
        for (QRgb& c : dib.palette) {
            const QByteArrayView e = r.readView(entrySize);
            c = qRgb(quint8(e[2]), quint8(e[1]), quint8(e[0]));
        }
    }
    if (!r.ok()) {
        return unexpected(bmpError("the header is cut off"));
    }
    return dib;
}

QRgb paletteColor(const Dib& dib, int index) {
    return size_t(index) < dib.palette.size() ? dib.palette[size_t(index)] : qRgb(0, 0, 0);
}

// Unpacks RLE8 or RLE4 data into palette indexes, one row of width per line, rows in file
// order (bottom-up unless the height was negative). Damaged data is read as the reference
// decoder reads it: a run that leaves its row goes on in the next one, and once a delta
// has moved the position past the end, decoding stops.
std::vector<quint8> unpackRle(QByteArrayView data, const Dib& dib) {
    const qint64 width = dib.width;
    const qint64 height = dib.height;
    std::vector<quint8> indexes(size_t(width * height), 0);
    const auto* p = reinterpret_cast<const quint8*>(data.data());
    const qsizetype size = data.size();
    const bool four = dib.compression == kRle4;
    const qint64 total = width * height;
    qint64 x = 0;
    qint64 y = 0;
    qsizetype i = 0;
    const auto put = [&](int index) {
        if (y * width + x < total) {
            indexes[size_t(y * width + x)] = quint8(index);
        }
        ++x;
    };
    while (i + 1 < size && y < height && y * width + x <= total) {
        const int count = p[i];
        const int value = p[i + 1];
        i += 2;
        if (count > 0) {
            for (int n = 0; n < count; ++n) {
                put(four ? ((n & 1) ? value & 0x0f : value >> 4) : value);
            }
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (i + 1 >= size) {
                break;
            }
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else {
            const qsizetype bytes = four ? (value + 1) / 2 : value;
            if (bytes > size - i) {
                break;
            }
            for (int n = 0; n < value; ++n) {
                put(four ? ((n & 1) ? p[i + n / 2] & 0x0f : p[i + n / 2] >> 4) : p[i + n]);
            }
            i += bytes + (bytes & 1);
        }
    }
    return indexes;
}

Expected<QImage, PictureError> decodePixels(QByteArrayView bytes, const Dib& dib,
                                            qsizetype dataStart) {
    if (dataStart < 0 || dataStart > bytes.size()) {
        return unexpected(bmpError("the pixel data is missing"));
    }
    const QByteArrayView data = bytes.sliced(dataStart);
    const qint64 width = dib.width;
    const qint64 height = dib.height;
    const bool rle = dib.compression == kRle8 || dib.compression == kRle4;
    const qint64 stride = (width * dib.bitCount + 31) / 32 * 4;
    if (rle) {
        if (!picture_limits::isPlausible(width * height, data.size(),
                                         picture_limits::kBmpRlePixelsPerByte)) {
            return unexpected(bmpError("the pixel data is cut off"));
        }
    } else if (stride * (height - 1) + (width * dib.bitCount + 7) / 8 > data.size()) {
        return unexpected(bmpError("the pixel data is cut off"));
    }

    QImage image(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull()) {
        return unexpected(bmpError("not enough memory for the picture"));
    }
    if (rle) {
        const std::vector<quint8> indexes = unpackRle(data, dib);
        for (qint64 row = 0; row < height; ++row) {
            auto* out =
                reinterpret_cast<QRgb*>(image.scanLine(int(dib.topDown ? row : height - 1 - row)));
            for (qint64 x = 0; x < width; ++x) {
                out[x] = paletteColor(dib, indexes[size_t(row * width + x)]);
            }
        }
        return image;
    }

    const Channel red(dib.masks[0]);
    const Channel green(dib.masks[1]);
    const Channel blue(dib.masks[2]);
    const Channel alpha(dib.masks[3]);
    const auto* base = reinterpret_cast<const quint8*>(data.data());
    for (qint64 row = 0; row < height; ++row) {
        const quint8* in = base + row * stride;
        auto* out =
            reinterpret_cast<QRgb*>(image.scanLine(int(dib.topDown ? row : height - 1 - row)));
        for (qint64 x = 0; x < width; ++x) {
            switch (dib.bitCount) {
            case 1:
            case 2:
            case 4:
            case 8: {
                const int bits = dib.bitCount;
                const qint64 bit = x * bits;
                const int index = (in[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
                out[x] = paletteColor(dib, index);
                break;
            }
            case 24:
                out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
                break;
            default: {
                const quint32 pixel = dib.bitCount == 16
                                          ? quint32(in[2 * x] | in[2 * x + 1] << 8)
                                          : quint32(in[4 * x]) | quint32(in[4 * x + 1]) << 8 |
                                                quint32(in[4 * x + 2]) << 16 |
                                                quint32(in[4 * x + 3]) << 24;
                out[x] = qRgba(red.value(pixel, 0), green.value(pixel, 0), blue.value(pixel, 0),
                               alpha.value(pixel, 255));
                break;
            }
            }
        }
    }
    return image;
}

} // namespace

int bmpBitCount(QByteArrayView bytes) {
    ByteReader r(bytes);
    r.skip(kFileHeaderSize);
    const quint32 headerSize = r.readU32Le();
    r.skip(headerSize == kCoreHeaderSize ? 4 : 8);
    r.readU16Le();
    const quint16 bits = r.readU16Le();
    return r.ok() ? bits : 0;
}

PictureResult readBmp(QByteArrayView bytes) {
    ByteReader r(bytes);
    const QByteArrayView magic = r.readView(2);
    r.skip(8);
    const quint32 dataOffset = r.readU32Le();
    if (!r.ok() || magic != QByteArrayView("BM")) {
        return unexpected(bmpError("not a Windows bitmap"));
    }
    const auto dib = readDibHeader(bytes, kFileHeaderSize, qsizetype(dataOffset), false, {});
    if (!dib) {
        return unexpected(dib.error());
    }
    return decodePixels(bytes, *dib, qsizetype(dataOffset));
}

namespace {

qsizetype iconDataStart(const Dib& header) {
    qsizetype dataStart = header.headerSize + qsizetype(header.palette.size()) * 4;
    if (header.compression == kBitFields && header.headerSize < kV2HeaderSize) {
        dataStart += 12;
    }
    return dataStart;
}

// The entry holds the colour pixels of a header of this size (the mask may be missing).
bool holdsColourPixels(const Dib& header, QByteArrayView entry) {
    if (header.compression == kRle8 || header.compression == kRle4) {
        return true; // the pixel reader bounds packed data itself
    }
    const qint64 stride = (header.width * header.bitCount + 31) / 32 * 4;
    const qint64 last = (header.width * header.bitCount + 7) / 8;
    return iconDataStart(header) + stride * (header.height - 1) + last <= entry.size();
}

} // namespace

PictureResult readIconBitmap(QByteArrayView entry, qsizetype statedLength, QSize directorySize) {
    // What the bitmap's own header says, as other icon decoders read it; the directory's
    // size stands in only for a header whose size the data cannot hold (one that claims a
    // huge picture), and the pixels must then be there for the directory's size.
    auto header = readDibHeader(entry, 0, -1, true);
    if (!header || !holdsColourPixels(*header, entry)) {
        auto byDirectory = readDibHeader(entry, 0, -1, true, directorySize);
        if (byDirectory && (!header || holdsColourPixels(*byDirectory, entry))) {
            header = std::move(byDirectory);
        }
    }
    if (!header) {
        return unexpected(header.error());
    }
    const qsizetype dataStart = iconDataStart(*header);
    const qint64 colorStride = (header->width * header->bitCount + 31) / 32 * 4;
    const qint64 maskStride = (header->width + 31) / 32 * 4;
    const qsizetype maskStart = dataStart + colorStride * header->height;
    const qsizetype wholeLength = maskStart + maskStride * header->height;
    const QByteArrayView dib = statedLength >= wholeLength ? entry.first(statedLength) : entry;
    // A 32-bit icon keeps alpha in the fourth byte.
    if (header->bitCount == 32 && header->compression == kRgb) {
        header->masks[3] = 0xff000000u;
    }
    auto image = decodePixels(dib, *header, dataStart);
    if (!image) {
        return image;
    }
    // Colour with alpha of its own decides transparency by itself; otherwise the AND mask
    // that follows the colour bitmap (bottom-up, rows padded to 32 bits) does.
    bool hasAlpha = false;
    for (int y = 0; y < image->height() && !hasAlpha; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image->constScanLine(y));
        for (int x = 0; x < image->width(); ++x) {
            hasAlpha = hasAlpha || qAlpha(row[x]) != 0;
        }
    }
    if (header->masks[3] != 0 && hasAlpha) {
        return image;
    }
    for (int y = 0; y < image->height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = 0; x < image->width(); ++x) {
            row[x] |= 0xff000000u;
        }
    }
    if (wholeLength > dib.size()) {
        return image; // no mask: the icon is opaque
    }
    const auto* mask = reinterpret_cast<const quint8*>(dib.data()) + maskStart;
    for (int y = 0; y < image->height(); ++y) {
        const quint8* in = mask + y * maskStride;
        auto* row = reinterpret_cast<QRgb*>(image->scanLine(image->height() - 1 - y));
        for (int x = 0; x < image->width(); ++x) {
            if (in[x / 8] & (0x80 >> (x % 8))) {
                row[x] = 0;
            }
        }
    }
    return image;
}

} // namespace sv
