#include "display/render/psd_reader.h"

#include "display/render/picture_samples.h"
#include "publication/limits.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace sv {
namespace {

// Colour modes of the file header.
enum PsdMode : quint16 {
    ModeBitmap = 0,
    ModeGrayscale = 1,
    ModeIndexed = 2,
    ModeRgb = 3,
    ModeCmyk = 4,
    ModeDuotone = 8,
    ModeLab = 9,
};

// Header limits: 30000 pixels a side for PSD, 300000 for PSB; 56 channels.
constexpr quint32 kMaxPsdSide = 30000;
constexpr quint32 kMaxPsbSide = 300000;
constexpr quint16 kMaxPsdChannels = 56;

// PackBits turns 2 input bytes into at most 128 output bytes.
constexpr qint64 kPackBitsMaxRatio = 64;

// Big-endian reads with the same sticky failure as ByteReader.
class BigEndianReader {
public:
    explicit BigEndianReader(QByteArrayView bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    const uchar* take(qint64 n) {
        if (!m_ok || n < 0 || n > remaining()) {
            m_ok = false;
            m_pos = m_bytes.size();
            return nullptr;
        }
        const auto* p = reinterpret_cast<const uchar*>(m_bytes.data()) + m_pos;
        m_pos += n;
        return p;
    }
    quint16 u16() {
        const uchar* p = take(2);
        return p ? qFromBigEndian<quint16>(p) : 0;
    }
    quint32 u32() {
        const uchar* p = take(4);
        return p ? qFromBigEndian<quint32>(p) : 0;
    }
    quint64 u64() {
        const uchar* p = take(8);
        return p ? qFromBigEndian<quint64>(p) : 0;
    }
    bool skip(quint64 n) { return n <= quint64(remaining()) ? take(qint64(n)) != nullptr : fail(); }

private:
    bool fail() {
        m_ok = false;
        m_pos = m_bytes.size();
        return false;
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

PictureError psdError(const char* what) {
    return {QStringLiteral("Photoshop picture: %1").arg(QLatin1String(what))};
}

// Unpacks one PackBits row into out (exactly out.size() bytes; a short row leaves zeros,
// extra output is dropped).
void unpackBitsRow(const uchar* in, qsizetype inSize, uchar* out, qsizetype outSize) {
    qsizetype i = 0;
    qsizetype o = 0;
    while (i < inSize && o < outSize) {
        const int n = qint8(in[i++]);
        if (n >= 0) {
            const qsizetype count = qMin<qsizetype>(n + 1, inSize - i);
            const qsizetype copy = qMin(count, outSize - o);
            std::memcpy(out + o, in + i, size_t(copy));
            i += count;
            o += copy;
        } else if (n != -128) {
            if (i >= inSize) {
                break;
            }
            const uchar v = in[i++];
            const qsizetype copy = qMin<qsizetype>(1 - n, outSize - o);
            std::memset(out + o, v, size_t(copy));
            o += copy;
        }
    }
}

// Reads one sample of the composite as a 16-bit quantity, the way the reference does:
// 8-bit samples scaled by 257, 32-bit floats clamped to 0..1.
quint16 sampleAt(const uchar* row, int x, int depth) {
    switch (depth) {
    case 1:
        // Bitmap mode stores ink: a set bit is black.
        return (row[x >> 3] & (0x80 >> (x & 7))) ? 0 : 65535;
    case 8:
        return quint16(row[x] * 257);
    case 16:
        return qFromBigEndian<quint16>(row + 2 * x);
    default: {
        const quint32 bits = qFromBigEndian<quint32>(row + 4 * x);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return clampToQuantum(65535.0 * double(f));
    }
    }
}

// A Lab sample's a or b: stored offset by 128 (8 bits) or by 32768 in steps of 1/256 (16
// bits), so that neutral grey is exactly 0 in both.
double labChroma(quint16 sample, int depth) {
    return depth == 8 ? sample / 257.0 - 128.0 : (sample - 32768.0) / 256.0;
}

// CIE Lab on Photoshop's D50 white to sRGB: Lab to XYZ, XYZ to linear sRGB through the
// Bradford-adapted D50 matrix, then the sRGB transfer curve. Colours outside sRGB clip.
Rgba16 labToRgb(double l, double a, double b) {
    // D50 white and the Bradford-adapted XYZ-to-sRGB matrix, as Lindbloom tabulates them.
    constexpr double kWhiteX = 0.96422;
    constexpr double kWhiteZ = 0.82521;
    constexpr double kToRgb[3][3] = {{3.1338561, -1.6168667, -0.4906146},
                                     {-0.9787684, 1.9161415, 0.0334540},
                                     {0.0719453, -0.2289914, 1.4052427}};
    constexpr double kDelta = 6.0 / 29.0;
    const auto inverseF = [](double t) {
        return t > kDelta ? t * t * t : 3.0 * kDelta * kDelta * (t - 4.0 / 29.0);
    };
    const double fy = (l + 16.0) / 116.0;
    const double xyz[3] = {kWhiteX * inverseF(fy + a / 500.0), inverseF(fy),
                           kWhiteZ * inverseF(fy - b / 200.0)};
    const auto channel = [&](int row) {
        double v = 0.0;
        for (int i = 0; i < 3; ++i) {
            v += kToRgb[row][i] * xyz[i];
        }
        v = std::clamp(v, 0.0, 1.0);
        v = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
        return clampToQuantum(65535.0 * v);
    };
    return {channel(0), channel(1), channel(2), 65535};
}

} // namespace

PictureResult readPsdComposite(QByteArrayView bytes) {
    BigEndianReader r(bytes);
    const uchar* sig = r.take(4);
    if (!sig || std::memcmp(sig, "8BPS", 4) != 0) {
        return unexpected(psdError("not a Photoshop file"));
    }
    const quint16 version = r.u16();
    r.skip(6);
    const quint16 channels = r.u16();
    const quint32 height = r.u32();
    const quint32 width = r.u32();
    const quint16 depth = r.u16();
    const quint16 mode = r.u16();
    if (!r.ok()) {
        return unexpected(psdError("the header is cut off"));
    }
    if (version != 1 && version != 2) {
        return unexpected(psdError("unknown version"));
    }
    const bool large = version == 2;
    const quint32 maxSide = large ? kMaxPsbSide : kMaxPsdSide;
    if (channels < 1 || channels > kMaxPsdChannels || width < 1 || height < 1 || width > maxSide ||
        height > maxSide) {
        return unexpected(psdError("the header is invalid"));
    }
    if (qint64(width) * height > limits::kMaxPicturePixels) {
        return unexpected(psdError("the picture is too large"));
    }
    if (depth != 1 && depth != 8 && depth != 16 && depth != 32) {
        return unexpected(psdError("unsupported sample depth"));
    }

    int colourChannels = 0;
    switch (mode) {
    case ModeBitmap:
        if (depth != 1) {
            return unexpected(psdError("the header is invalid"));
        }
        colourChannels = 1;
        break;
    case ModeGrayscale:
    case ModeDuotone:
    case ModeIndexed:
        colourChannels = 1;
        break;
    case ModeRgb:
        colourChannels = 3;
        break;
    case ModeLab:
        // Photoshop keeps Lab in 8 or 16 bits only.
        if (depth != 8 && depth != 16) {
            return unexpected(psdError("unsupported sample depth"));
        }
        colourChannels = 3;
        break;
    case ModeCmyk:
        colourChannels = 4;
        break;
    default:
        return unexpected(psdError("unsupported colour mode"));
    }
    if ((depth == 1) != (mode == ModeBitmap) || (mode == ModeIndexed && depth != 8) ||
        channels < colourChannels) {
        return unexpected(psdError("the header is invalid"));
    }

    // Colour mode data: the palette of indexed files, duotone curves otherwise.
    const quint32 colourDataSize = r.u32();
    const uchar* colourData = r.take(colourDataSize);
    if (mode == ModeIndexed && (!colourData || colourDataSize < 768)) {
        return unexpected(psdError("the palette is missing"));
    }
    const quint32 resourcesSize = r.u32();
    r.skip(resourcesSize);

    // Of the layer section only its length matters, and the sign of the layer count: a
    // negative count says the first extra channel holds the composite's transparency.
    // Otherwise extra channels are saved selections, not transparency.
    const quint64 layerSectionSize = large ? r.u64() : r.u32();
    const qsizetype layerSectionStart = r.pos();
    bool transparent = false;
    if (layerSectionSize >= (large ? 10u : 6u) && quint64(r.remaining()) >= layerSectionSize) {
        const quint64 layerInfoSize = large ? r.u64() : r.u32();
        if (layerInfoSize >= 2) {
            transparent = qint16(r.u16()) < 0;
        }
    }
    if (!r.ok()) {
        return unexpected(psdError("the file is cut off"));
    }
    BigEndianReader afterLayers(bytes);
    afterLayers.skip(quint64(layerSectionStart));
    if (!afterLayers.skip(layerSectionSize)) {
        return unexpected(psdError("the layer section runs past the end of the file"));
    }
    r = afterLayers;
    transparent = transparent && channels > colourChannels;
    const int usedChannels = colourChannels + (transparent ? 1 : 0);

    const quint16 compression = r.u16();
    if (!r.ok()) {
        return unexpected(psdError("the composite image is missing"));
    }
    const qint64 rowBytes = (qint64(width) * depth + 7) / 8;
    const qint64 planeBytes = rowBytes * height;

    // Every plane is unpacked before the picture is built, and only once the bytes that
    // can fill it are known to be there.
    std::vector<QByteArray> planes(static_cast<size_t>(usedChannels));
    if (compression == 0) {
        if (planeBytes * usedChannels > r.remaining()) {
            return unexpected(psdError("the composite image is cut off"));
        }
        for (auto& plane : planes) {
            plane = QByteArray(reinterpret_cast<const char*>(r.take(planeBytes)), planeBytes);
        }
    } else if (compression == 1) {
        const qint64 countSize = large ? 4 : 2;
        const uchar* counts = r.take(countSize * channels * height);
        if (!counts) {
            return unexpected(psdError("the composite image is cut off"));
        }
        std::vector<quint32> rowSizes(size_t(usedChannels) * height);
        qint64 packedTotal = 0;
        for (size_t i = 0; i < rowSizes.size(); ++i) {
            rowSizes[i] = large ? qFromBigEndian<quint32>(counts + 4 * i)
                                : qFromBigEndian<quint16>(counts + 2 * i);
            packedTotal += rowSizes[i];
        }
        if (packedTotal > r.remaining() ||
            planeBytes * usedChannels > packedTotal * kPackBitsMaxRatio) {
            return unexpected(psdError("the composite image is cut off"));
        }
        size_t row = 0;
        for (auto& plane : planes) {
            plane = QByteArray(planeBytes, '\0');
            auto* out = reinterpret_cast<uchar*>(plane.data());
            for (quint32 y = 0; y < height; ++y, ++row) {
                const uchar* in = r.take(rowSizes[row]);
                unpackBitsRow(in, rowSizes[row], out + y * rowBytes, rowBytes);
            }
        }
    } else {
        return unexpected(psdError("unsupported compression of the composite image"));
    }

    QImage image(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull()) {
        return unexpected(psdError("not enough memory for the picture"));
    }
    std::array<const uchar*, 5> rows{};
    std::array<quint16, 5> s{};
    for (quint32 y = 0; y < height; ++y) {
        for (int c = 0; c < usedChannels; ++c) {
            rows[size_t(c)] =
                reinterpret_cast<const uchar*>(planes[size_t(c)].constData()) + y * rowBytes;
        }
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (quint32 x = 0; x < width; ++x) {
            for (int c = 0; c < usedChannels; ++c) {
                s[size_t(c)] = sampleAt(rows[size_t(c)], int(x), depth);
            }
            Rgba16 p;
            switch (mode) {
            case ModeRgb:
                p = {s[0], s[1], s[2], 65535};
                break;
            case ModeCmyk:
                // Ink is stored inverted: 255 means none.
                p = cmykToRgb(quint16(65535 - s[0]), quint16(65535 - s[1]), quint16(65535 - s[2]),
                              quint16(65535 - s[3]));
                break;
            case ModeLab: {
                const double l = s[0] * (100.0 / 65535.0);
                const double a = labChroma(s[1], depth);
                const double b = labChroma(s[2], depth);
                if (!transparent) {
                    p = labToRgb(l, a, b);
                    break;
                }
                // Blended against white as in the other modes, but in Lab: white is
                // L 100 with no colour, so the blend is undone before converting.
                const double alpha = s[3] / 65535.0;
                p = alpha > 0.0 ? labToRgb(100.0 - (100.0 - l) / alpha, a / alpha, b / alpha)
                                : Rgba16{};
                p.a = s[3];
                break;
            }
            case ModeIndexed: {
                const int index = rows[0][x];
                p = {quint16(colourData[index] * 257), quint16(colourData[256 + index] * 257),
                     quint16(colourData[512 + index] * 257), 65535};
                break;
            }
            default:
                p = {s[0], s[0], s[0], 65535};
                break;
            }
            if (transparent && mode != ModeLab) {
                p.a = s[size_t(colourChannels)];
                // The composite is stored blended against white; take the white out again.
                unblendFromWhite(p);
            }
            out[x] = p.toArgb32();
        }
    }
    return image;
}

} // namespace sv
