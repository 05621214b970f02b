#include "export/render/png_writer.h"

#include <QImage>
#include <QtEndian>

#include <libdeflate.h>

#include <memory>

namespace sv {

namespace {

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

// One per thread: a compressor's tables cost more to set up than a small board to pack.
libdeflate_compressor* compressor() {
    // Level 2 is libdeflate's quickest on boards and packs them a little smaller than 1.
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> made(
        libdeflate_alloc_compressor(2));
    return made.get();
}

void appendU32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char* type, const char* data, qsizetype size) {
    appendU32(out, quint32(size));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data, size);
    appendU32(out, quint32(libdeflate_crc32(0, out.constData() + start, size_t(size) + 4)));
}

// A picture of up to 256 colours (boards, drawings, diagrams) is written with a palette:
// one byte a pixel, a third of what the packer reads otherwise. Fills rows (each with its
// filter byte) and palette; false as soon as a 257th colour shows.
bool indexColours(const QImage& image, QByteArray& rows, std::vector<QRgb>& palette) {
    constexpr int kSlots = 1024; // open addressing, at most a quarter full
    std::array<QRgb, kSlots> colours{};
    std::array<qint16, kSlots> indices;
    indices.fill(-1);
    const auto indexOf = [&](QRgb colour) -> int {
        quint32 slot = (colour * 2654435761u) >> 22;
        while (indices[slot] >= 0) {
            if (colours[slot] == colour) {
                return indices[slot];
            }
            slot = (slot + 1) & (kSlots - 1);
        }
        if (palette.size() == 256) {
            return -1;
        }
        colours[slot] = colour;
        indices[slot] = qint16(palette.size());
        palette.push_back(colour);
        return indices[slot];
    };
    const int width = image.width();
    rows.resize((qsizetype(width) + 1) * image.height());
    auto* out = reinterpret_cast<uchar*>(rows.data());
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        *out++ = 0;
        QRgb last = pixel[0];
        int index = indexOf(last);
        for (int x = 0; x < width; ++x) {
            if (pixel[x] != last) {
                last = pixel[x];
                index = indexOf(last);
            }
            if (index < 0) {
                return false;
            }
            *out++ = uchar(index);
        }
    }
    return true;
}

} // namespace

QByteArray writePng(const QImage& source) {
    if (source.isNull() || compressor() == nullptr) {
        return {};
    }
    const bool alpha = source.hasAlphaChannel();
    const QImage image =
        source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();

    QByteArray rows;
    std::vector<QRgb> palette;
    const bool indexed = indexColours(image, rows, palette);
    if (!indexed) {
        // Each row: filter type 0 (none), then the pixels as R, G, B[, A].
        const int channels = alpha ? 4 : 3;
        rows.resize((1 + qsizetype(width) * channels) * height);
        auto* out = reinterpret_cast<uchar*>(rows.data());
        for (int y = 0; y < height; ++y) {
            const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            *out++ = 0;
            for (int x = 0; x < width; ++x) {
                *out++ = uchar(qRed(pixel[x]));
                *out++ = uchar(qGreen(pixel[x]));
                *out++ = uchar(qBlue(pixel[x]));
                if (alpha) {
                    *out++ = uchar(qAlpha(pixel[x]));
                }
            }
        }
    }
    QByteArray packed(qsizetype(libdeflate_zlib_compress_bound(compressor(), size_t(rows.size()))),
                      Qt::Uninitialized);
    packed.resize(
        qsizetype(libdeflate_zlib_compress(compressor(), rows.constData(), size_t(rows.size()),
                                           packed.data(), size_t(packed.size()))));
    if (packed.isEmpty()) {
        return {};
    }
    rows = QByteArray();

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(packed.size() + 2048);
    char header[13] = {};
    qToBigEndian(quint32(width), header);
    qToBigEndian(quint32(height), header + 4);
    header[8] = 8;                           // bits per sample or index
    header[9] = indexed ? 3 : alpha ? 6 : 2; // palette, RGBA or RGB
    appendChunk(png, "IHDR", header, sizeof header);
    if (indexed) {
        QByteArray colours;
        QByteArray opacities;
        for (const QRgb colour : palette) {
            colours.append(char(qRed(colour)))
                .append(char(qGreen(colour)))
                .append(char(qBlue(colour)));
            opacities.append(char(qAlpha(colour)));
        }
        appendChunk(png, "PLTE", colours.constData(), colours.size());
        if (std::any_of(palette.begin(), palette.end(),
                        [](QRgb colour) { return qAlpha(colour) != 255; })) {
            appendChunk(png, "tRNS", opacities.constData(), opacities.size());
        }
    }
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        char density[9] = {};
        qToBigEndian(quint32(image.dotsPerMeterX()), density);
        qToBigEndian(quint32(image.dotsPerMeterY()), density + 4);
        density[8] = 1; // per metre
        appendChunk(png, "pHYs", density, sizeof density);
    }
    // A chunk holds less than 2 GB; pictures this large come in pieces.
    constexpr qsizetype kMaxChunk = qsizetype(1) << 30;
    for (qsizetype at = 0; at < packed.size(); at += kMaxChunk) {
        appendChunk(png, "IDAT", packed.constData() + at, std::min(kMaxChunk, packed.size() - at));
    }
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}

} // namespace sv
