/*
 * Checks the picture decoders, format detection by content, and the drawing of a decoded picture
 * onto a target image. Inputs are made in memory: encode() uses Qt's writers, while bmp32(),
 * psd(), psp() and iconFile() assemble files byte by byte with the little- and big-endian append
 * helpers, which lets a test state wrong sizes or lengths on purpose. The decode functions return
 * either a picture or an error with a message. loadPictureFromStream() instead returns an error or
 * nothing, so EXPECT_FALSE on it means that no error was reported.
 */
#include "display/render/picture_decoder.h"

#include "publication/limits.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace sv {
namespace {

// A failed write, for example for lack of the format's plugin, is recorded here under the format's
// name, and the caller then works with whatever bytes were written.
QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// A 2 x 2 picture: opaque red, half-transparent green, fully transparent, opaque white.
QImage sampleImage() {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 255, 0, 128));
    image.setPixel(0, 1, qRgba(0, 0, 0, 0));
    image.setPixel(1, 1, qRgba(255, 255, 255, 255));
    return image;
}

void appendLe16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xff)).append(char(v >> 8));
}
void appendLe32(QByteArray& out, quint32 v) {
    // Low half first: 0x11223344 becomes 44 33 22 11.
    appendLe16(out, quint16(v & 0xffff));
    appendLe16(out, quint16(v >> 16));
}
void appendBe16(QByteArray& out, quint16 v) {
    out.append(char(v >> 8)).append(char(v & 0xff));
}
void appendBe32(QByteArray& out, quint32 v) {
    // High half first: 0x11223344 becomes 11 22 33 44.
    appendBe16(out, quint16(v >> 16));
    appendBe16(out, quint16(v & 0xffff));
}

// The CRC-32 that PNG chunks carry, worked out bit by bit with the reflected polynomial. It lets a
// test change a PNG header and still store a matching checksum.
quint32 crc32(QByteArrayView bytes) {
    quint32 crc = 0xffffffffu;
    for (char c : bytes) {
        // The cast stops a negative char from being sign-extended into the upper 24 bits.
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k) {
            // 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the
            // polynomial is applied exactly when a 1 is shifted out.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

// A bottom-up 32-bit bitmap with bit masks in a 56-byte header; alphaMask 0 means none.
QByteArray bmp32(int width, int height, quint32 alphaMask, const QList<quint32>& pixels) {
    QByteArray dib;
    // The header's own size: 40 bytes of basic fields and four 4-byte masks.
    appendLe32(dib, 56);
    appendLe32(dib, quint32(width));
    // A positive height is what makes the rows bottom-up.
    appendLe32(dib, quint32(height));
    appendLe16(dib, 1);
    appendLe16(dib, 32);
    appendLe32(dib, 3); // bit fields
    appendLe32(dib, quint32(pixels.size() * 4));
    appendLe32(dib, 0);
    appendLe32(dib, 0);
    appendLe32(dib, 0);
    appendLe32(dib, 0);
    // Masks for red, green, blue and alpha, in that order. With an alpha mask of 0xff000000 the
    // pixel 0x80ff0000 is red at alpha 128.
    appendLe32(dib, 0x00ff0000);
    appendLe32(dib, 0x0000ff00);
    appendLe32(dib, 0x000000ff);
    appendLe32(dib, alphaMask);
    // Four bytes per pixel keep rows aligned, so no padding is needed.
    for (quint32 p : pixels) {
        appendLe32(dib, p);
    }
    QByteArray file("BM");
    appendLe32(file, quint32(14 + dib.size()));
    appendLe32(file, 0);
    // Pixels start after the 14-byte file header and the 56-byte bitmap header.
    appendLe32(file, 14 + 56);
    return file + dib;
}

// Codes 102 and 111 get an empty stream, and 104 is a code without a decoder. All three count as
// nothing to do: no error comes back, and the target keeps its size and pixels.
TEST(loadPictureFromStream, LeavesTargetAloneForEmptyStreamOrUnknownCode) {
    QImage target(3, 2, QImage::Format_ARGB32);
    target.fill(0x12345678);
    const QImage before = target;
    EXPECT_FALSE(loadPictureFromStream(102, {}, target));
    EXPECT_FALSE(loadPictureFromStream(104, QByteArrayView("abc"), target));
    EXPECT_FALSE(loadPictureFromStream(111, {}, target));
    EXPECT_EQ(target, before);
}

TEST(loadPictureFromStream, ReportsDecoderErrorsAndKeepsTarget) {
    QImage target(3, 2, QImage::Format_ARGB32);
    target.fill(0xff102030);
    const QImage before = target;
    const QByteArray png = encode(sampleImage(), "png");
    // Each of these codes leads to a decoder, so bytes that it cannot read must produce an error
    // rather than be skipped silently.
    for (int code : {100, 101, 102, 103, 110, 111}) {
        SCOPED_TRACE(code);
        const auto error = loadPictureFromStream(code, QByteArrayView("not a picture"), target);
        ASSERT_TRUE(error);
        EXPECT_FALSE(error->message.isEmpty());
        // Half a PNG has a valid start. The target must still be untouched, so nothing may be
        // drawn before decoding has succeeded.
        EXPECT_TRUE(loadPictureFromStream(code, png.first(png.size() / 2), target));
        EXPECT_EQ(target, before);
    }
}

TEST(loadPictureFromStream, DrawsPicturesOverTheTargetAndMakesThemOpaque) {
    const QByteArray png = encode(sampleImage(), "png");
    struct Case {
        const char* name;
        QImage target;
        QRgb expected[4]; // (0,0) (1,0) (0,1) (1,1)
    };
    QImage cleared(2, 2, QImage::Format_ARGB32);
    cleared.fill(0);
    QImage blue(2, 2, QImage::Format_ARGB32);
    blue.fill(qRgba(0, 0, 255, 0)); // the target's alpha plays no part
    // The half-transparent green pixel shows the blend. Over blue, green is 255 * 128 / 255 = 128
    // and blue is 255 * 127 / 255 = 127. The fully transparent pixel leaves the target's colour,
    // and qRgb in the expected values stands for alpha 255.
    const Case cases[] = {
        {"cleared target: transparent shows black",
         cleared,
         {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)}},
        {"coloured target shows through",
         blue,
         {qRgb(255, 0, 0), qRgb(0, 128, 127), qRgb(0, 0, 255), qRgb(255, 255, 255)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, as the call changes the target in place.
        QImage target = c.target;
        ASSERT_FALSE(loadPictureFromStream(102, png, target));
        ASSERT_EQ(target.size(), QSize(2, 2));
        EXPECT_EQ(target.format(), QImage::Format_ARGB32);
        EXPECT_EQ(target.pixel(0, 0), c.expected[0]);
        EXPECT_EQ(target.pixel(1, 0), c.expected[1]);
        EXPECT_EQ(target.pixel(0, 1), c.expected[2]);
        EXPECT_EQ(target.pixel(1, 1), c.expected[3]);
    }
}

TEST(loadPictureFromStream, ResizedTargetKeepsItsPixelsAndNewOnesStartEmpty) {
    // A fully transparent picture adds no colour, so what is visible afterwards comes from the
    // target alone.
    QImage transparent(3, 2, QImage::Format_ARGB32);
    transparent.fill(0);
    QImage target(2, 3, QImage::Format_ARGB32);
    target.fill(qRgb(10, 20, 30));
    ASSERT_FALSE(loadPictureFromStream(102, encode(transparent, "png"), target));
    ASSERT_EQ(target.size(), QSize(3, 2));
    // (1,1) lies inside both the old 2 x 3 and the new 3 x 2 area and keeps its colour. (2,0) is
    // in the added column and comes out as opaque black.
    EXPECT_EQ(target.pixel(1, 1), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(2, 0), qRgb(0, 0, 0));
}

TEST(loadPictureFromStream, OnlyA32BitBitmapKeepsItsAlpha) {
    // Starts as a null image, which takes its size from the first picture loaded.
    QImage target;
    // The second pixel has a green value but alpha 0, and that 0 has to survive as well.
    const QByteArray withAlpha = bmp32(2, 1, 0xff000000, {0x80ff0000, 0x0000ff00});
    ASSERT_FALSE(loadPictureFromStream(100, withAlpha, target));
    EXPECT_EQ(target.pixel(0, 0), qRgba(255, 0, 0, 128));
    EXPECT_EQ(qAlpha(target.pixel(1, 0)), 0);

    QImage rgb(2, 1, QImage::Format_RGB888);
    rgb.setPixel(0, 0, qRgb(1, 2, 3));
    rgb.setPixel(1, 0, qRgb(4, 5, 6));
    const QByteArray bmp24 = encode(rgb, "bmp");
    // The target still holds the bitmap with alpha from above, so opaque results show that none of
    // it carries over.
    ASSERT_FALSE(loadPictureFromStream(100, bmp24, target));
    EXPECT_EQ(target.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(target.pixel(1, 0), qRgb(4, 5, 6));

    // Transparent PNG pixels do not survive: every other format ends up opaque.
    ASSERT_FALSE(loadPictureFromStream(102, encode(sampleImage(), "png"), target));
    // This pixel of the sample is fully transparent, the clearest case of alpha being replaced.
    EXPECT_EQ(qAlpha(target.pixel(0, 1)), 255);
}

// Photoshop file with raw planes; layerCount 0 writes no layer section.
QByteArray psd(int width, int height, quint16 mode, const QList<QByteArray>& planes, int layerCount,
               quint16 depth = 8) {
    // Signature, version 1 and six reserved zero bytes, then the channel count. Height comes
    // before width, at offsets 14 and 18, which the oversized-input test relies on when it patches
    // them.
    QByteArray out("8BPS");
    appendBe16(out, 1);
    out.append(6, '\0');
    appendBe16(out, quint16(planes.size()));
    appendBe32(out, quint32(height));
    appendBe32(out, quint32(width));
    appendBe16(out, depth);
    appendBe16(out, mode);
    // Lengths of the colour mode data and the image resources, both left empty.
    appendBe32(out, 0);
    appendBe32(out, 0);
    if (layerCount == 0) {
        appendBe32(out, 0);
    } else {
        // The section holds six bytes: a 4-byte layer info length of 2, then the 2-byte layer
        // count.
        appendBe32(out, 6);
        appendBe32(out, 2);
        // The signed count is stored as its bit pattern, so -1 is written as 0xFFFF.
        appendBe16(out, quint16(qint16(layerCount)));
    }
    // Compression 0: the planes follow uncompressed, one whole channel after another.
    appendBe16(out, 0);
    for (const QByteArray& plane : planes) {
        out += plane;
    }
    return out;
}

TEST(PsdReader, ReadsTheCompositeWithTransparencyOnlyWhenTheLayerCountSaysSo) {
    // Red at half opacity, stored blended with white as Photoshop does.
    const QList<QByteArray> planes = {QByteArray("\xff\x10", 2), QByteArray("\x7f\x20", 2),
                                      QByteArray("\x7f\x30", 2), QByteArray("\x80\xff", 2)};
    struct Case {
        const char* name;
        int layerCount;
        QRgb first;
    };
    // With transparency, the white is taken out again: at alpha 128 white contributes 127, so the
    // stored 127 in green and blue becomes 0 and red stays 255. Without it the stored values stand
    // as they are: 255, 127, 127.
    const Case cases[] = {
        {"negative layer count: extra channel is transparency", -1, qRgba(255, 0, 0, 128)},
        {"positive layer count: extra channel is a selection", 1, qRgb(255, 127, 127)},
        {"no layers", 0, qRgb(255, 127, 127)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image =
            decodePicture(psd(2, 1, 3, planes, c.layerCount), NotePictureFormat::Psd);
        ASSERT_TRUE(image) << image.error().message.toStdString();
        EXPECT_EQ(image->pixel(0, 0), c.first);
        // The fourth channel is 0xff here, so this pixel reads the same in all three cases.
        EXPECT_EQ(image->pixel(1, 0), qRgb(0x10, 0x20, 0x30));
    }
    // CMYK is stored as inverted ink: 255 everywhere is white, K = 0 stored is black.
    const auto cmyk = decodePicture(psd(2, 1, 4,
                                        {QByteArray("\xff\x00", 2), QByteArray("\xff\xff", 2),
                                         QByteArray("\xff\xff", 2), QByteArray("\xff\xff", 2)},
                                        0),
                                    NotePictureFormat::Psd);
    ASSERT_TRUE(cmyk);
    EXPECT_EQ(cmyk->pixel(0, 0), qRgb(255, 255, 255));
    // The stored cyan is 0, which is full ink, and full cyan removes the red.
    EXPECT_EQ(cmyk->pixel(1, 0), qRgb(0, 255, 255));
}

// Colours may be off by the tolerance because of rounding in the conversion; alpha has to be
// exact.
void expectNear(QRgb actual, QRgb expected, int tolerance) {
    EXPECT_NEAR(qRed(actual), qRed(expected), tolerance);
    EXPECT_NEAR(qGreen(actual), qGreen(expected), tolerance);
    EXPECT_NEAR(qBlue(actual), qBlue(expected), tolerance);
    EXPECT_EQ(qAlpha(actual), qAlpha(expected));
}

// Reference colours: the sRGB primaries and middle grey as CIE Lab on a D50 white
// (Bradford adaptation), the values colour-management tables give for them.
TEST(PsdReader, ConvertsLabToSrgbIn8And16Bits) {
    struct Lab {
        double l, a, b;
    };
    struct Sample {
        Lab lab;
        QRgb rgb;
    };
    const QList<Sample> samples = {
        {{54.29, 80.81, 69.89}, qRgb(255, 0, 0)},   {{87.82, -79.29, 80.99}, qRgb(0, 255, 0)},
        {{29.57, 68.30, -112.03}, qRgb(0, 0, 255)}, {{50, 0, 0}, qRgb(119, 119, 119)},
        {{100, 0, 0}, qRgb(255, 255, 255)},         {{0, 0, 0}, qRgb(0, 0, 0)},
    };
    QList<QByteArray> planes16(3);
    for (const Sample& sample : samples) {
        // L from 0 to 100 is spread over 0 to 65535, so L 50 is stored as 32768. The a and b
        // values are offset by 32768 and scaled by 256, so a = 80.81 becomes 53455.
        appendBe16(planes16[0], quint16(std::lround(sample.lab.l / 100 * 65535)));
        appendBe16(planes16[1], quint16(std::lround(32768 + sample.lab.a * 256)));
        appendBe16(planes16[2], quint16(std::lround(32768 + sample.lab.b * 256)));
    }
    const int count = int(samples.size());
    // Mode 9 is Lab. The samples lie side by side in a single row, so x is also the sample's
    // index.
    const auto deep = decodePicture(psd(count, 1, 9, planes16, 0, 16), NotePictureFormat::Psd);
    ASSERT_TRUE(deep) << deep.error().message.toStdString();
    for (int x = 0; x < count; ++x) {
        SCOPED_TRACE(x);
        expectNear(deep->pixel(x, 0), samples[x].rgb, 1);
    }

    // 8 bits: L in 255ths of 100, a and b offset by 128. Grey L 128 is L 50.2.
    const QList<QByteArray> planes8 = {QByteArray("\x00\x80\xff\x8a", 4),
                                       QByteArray("\x80\x80\x80\xd1", 4),
                                       QByteArray("\x80\x80\x80\xc6", 4)};
    const auto shallow = decodePicture(psd(4, 1, 9, planes8, 0), NotePictureFormat::Psd);
    ASSERT_TRUE(shallow) << shallow.error().message.toStdString();
    EXPECT_EQ(shallow->pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shallow->pixel(1, 0), qRgb(119, 119, 119));
    EXPECT_EQ(shallow->pixel(2, 0), qRgb(255, 255, 255));
    // The bytes 0x8a, 0xd1, 0xc6 mean L 54.1, a 81, b 70, close to the red sample above. Whole
    // steps are coarse in 8 bits, hence the wider tolerance.
    expectNear(shallow->pixel(3, 0), qRgb(255, 0, 0), 4);

    // Transparency: black at half opacity, stored blended with white in Lab (L 50); the
    // white comes out before converting, else it would read as grey 119.
    const auto faded = decodePicture(
        psd(1, 1, 9,
            {QByteArray("\x80"), QByteArray("\x80"), QByteArray("\x80"), QByteArray("\x80")}, -1),
        NotePictureFormat::Psd);
    ASSERT_TRUE(faded);
    // A stored L of 128 at alpha 128 gives 255 - 127 * 255 / 128, about 2 of 255, and not exactly
    // 0, so a tolerance is needed here too.
    expectNear(faded->pixel(0, 0), qRgba(0, 0, 0, 128), 4);

    // Lab with 32 bits per channel is turned down with a message, although the planes have the
    // right length of four bytes.
    const auto floats = decodePicture(
        psd(1, 1, 9, {QByteArray(4, '\0'), QByteArray(4, '\0'), QByteArray(4, '\0')}, 0, 32),
        NotePictureFormat::Psd);
    ASSERT_FALSE(floats);
    EXPECT_FALSE(floats.error().message.isEmpty());
}

// Block header of 10 bytes: the 4-byte marker, a 2-byte id and the 4-byte length of the body,
// which does not count the header itself.
QByteArray pspBlock(quint16 id, const QByteArray& body) {
    QByteArray out("~BK\0", 4);
    appendLe16(out, id);
    appendLe32(out, quint32(body.size()));
    return out + body;
}

// Paint Shop Pro file holding only a composite image bank with one full-size composite.
QByteArray psp(int width, int height, quint16 compression, const QList<QByteArray>& packed,
               const QByteArray& packedMask) {
    QByteArray attributes;
    // This chunk length includes its own four bytes: 4 + 4 + 4 + 2 + 2 + 2 + 4 + 2 = 24.
    appendLe32(attributes, 24);
    appendLe32(attributes, quint32(width));
    appendLe32(attributes, quint32(height));
    appendLe16(attributes, 24);
    appendLe16(attributes, compression);
    appendLe16(attributes, 1);
    appendLe32(attributes, 1u << 24);
    appendLe16(attributes, 0);
    QByteArray composite;
    // Counts itself and the two 16-bit counts after it.
    appendLe32(composite, 8);
    appendLe16(composite, 1);
    appendLe16(composite, quint16(packed.size()));
    // Builds one channel block: a 16-byte chunk that counts its own length field, then the packed
    // data. The packed length comes before the unpacked one, which is one byte per pixel.
    const auto channel = [&](const QByteArray& data, quint16 bitmapType, quint16 channelType) {
        QByteArray body;
        appendLe32(body, 16);
        appendLe32(body, quint32(data.size()));
        appendLe32(body, quint32(width * height));
        appendLe16(body, bitmapType);
        appendLe16(body, channelType);
        return pspBlock(5, body + data);
    };
    for (int i = 0; i < packed.size(); ++i) {
        // Channel types 1, 2 and 3 carry red, green and blue, so the order of the list decides the
        // colours.
        composite += channel(packed[i], 8, quint16(i + 1));
    }
    // An empty mask means no mask block at all, and the picture is then expected to be opaque.
    if (!packedMask.isEmpty()) {
        composite += channel(packedMask, 9, 0);
    }
    QByteArray bank;
    appendLe32(bank, 8);
    appendLe32(bank, 1);
    // The attributes come before the composite data that they describe.
    bank += pspBlock(17, attributes) + pspBlock(9, composite);
    // The signature text is filled up with zeros to a fixed 32 bytes; the major and minor version
    // follow.
    QByteArray file("Paint Shop Pro Image File\n\x1a\0\0\0\0\0", 32);
    appendLe16(file, 8);
    appendLe16(file, 0);
    return file + pspBlock(16, bank);
}

TEST(PspReader, ReadsTheFullSizeCompositeInEveryCompression) {
    const QList<QByteArray> planes = {QByteArray("\x01\x02\x03", 3), QByteArray("\x04\x05\x06", 3),
                                      QByteArray("\x07\x08\x09", 3)};
    const QByteArray mask("\xff\x00\x80", 3);
    const auto zlib = [](const QByteArray& raw) {
        // qCompress puts a 4-byte uncompressed size in front of the zlib stream. The file format
        // has no such prefix, so it is cut off.
        return qCompress(raw).mid(4);
    };
    // RLE: a count above 128 repeats the next byte, others copy that many bytes.
    const auto rle = [](const QByteArray& raw) {
        // One literal run: 01 02 03 becomes 03 01 02 03. The count must stay below 128, which
        // three-byte planes do.
        return QByteArray(1, char(raw.size())) + raw;
    };
    struct Case {
        const char* name;
        quint16 compression;
        std::function<QByteArray(const QByteArray&)> pack;
    };
    const Case cases[] = {
        {"none", 0,
         [](const QByteArray& raw) {
             return raw;
         }},
        {"rle", 1, rle},
        {"lz77", 2, zlib},
    };
    // Planes and mask are packed with the same method, since the file states one compression for
    // all of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> packed;
        for (const QByteArray& plane : planes) {
            packed.append(c.pack(plane));
        }
        const auto image =
            decodePicture(psp(3, 1, c.compression, packed, c.pack(mask)), NotePictureFormat::Psp);
        ASSERT_TRUE(image) << image.error().message.toStdString();
        EXPECT_EQ(image->pixel(0, 0), qRgba(1, 4, 7, 255));
        // A mask value of 0 clears the alpha but keeps the colour 2, 5, 8.
        EXPECT_EQ(image->pixel(1, 0), qRgba(2, 5, 8, 0));
        EXPECT_EQ(image->pixel(2, 0), qRgba(3, 6, 9, 128));
    }
    // 0x83 is 131, so the next byte is repeated 131 - 128 = 3 times: 0x2a, or 42, for each pixel
    // of the row.
    const QByteArray runs("\x83\x2a", 2);
    const auto repeated =
        decodePicture(psp(3, 1, 1, {runs, runs, runs}, {}), NotePictureFormat::Psp);
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->pixel(2, 0), qRgb(42, 42, 42));
}

TEST(PictureDecoder, RefusesDamagedAndOversizedInputCleanly) {
    const QByteArray png = encode(sampleImage(), "png");
    const QByteArray bmp = encode(sampleImage(), "bmp");
    const QByteArray jpeg = encode(sampleImage(), "jpeg");
    const QByteArray planes2x1 = QByteArray(2, '\x10');
    const QByteArray psdFile = psd(2, 1, 3, {planes2x1, planes2x1, planes2x1}, 0);

    QByteArray hugeBmp = bmp32(1, 1, 0, {0});
    // Width and height follow the 14-byte file header and the 4-byte header size, at offsets 18
    // and 22. The pixel data stays at four bytes.
    qToLittleEndian<qint32>(100000, hugeBmp.data() + 18);
    qToLittleEndian<qint32>(100000, hugeBmp.data() + 22);
    QByteArray hugePsd = psdFile;
    qToBigEndian<quint32>(30000, hugePsd.data() + 14);
    qToBigEndian<quint32>(30000, hugePsd.data() + 18);
    const auto pngOfSize = [&png](quint32 side) {
        QByteArray out = png;
        // The IHDR data starts after the 8-byte signature, the 4-byte length and the 4-byte type,
        // so width is at 16 and height at 20.
        qToBigEndian<quint32>(side, out.data() + 16);
        qToBigEndian<quint32>(side, out.data() + 20);
        // The checksum covers the 4-byte type and 13 data bytes from offset 12 and is stored right
        // behind them at 29. Without this step the file could be refused for its checksum, and the
        // size check would go untested.
        qToBigEndian<quint32>(crc32(QByteArrayView(out).sliced(12, 17)), out.data() + 29);
        return out;
    };
    QByteArray hugePsp = psp(1, 1, 2, {QByteArray("x"), QByteArray("x"), QByteArray("x")}, {});
    // Looks for the block with id 17 (0x11, low byte first) and steps over its 10-byte header.
    // Width and height then come after the 4-byte chunk length.
    const qsizetype attributesAt = hugePsp.indexOf(QByteArrayView("~BK\0\x11\0", 6)) + 10;
    qToLittleEndian<qint32>(16384, hugePsp.data() + attributesAt + 4);
    qToLittleEndian<qint32>(16384, hugePsp.data() + attributesAt + 8);
    // Both the screen and the frame state 65535 in each direction. The explicit length keeps the
    // zero bytes inside the literal.
    const QByteArray hugeGif("GIF89a\xff\xff\xff\xff\x00\x00\x00,\0\0\0\0\xff\xff\xff\xff\0\x02\x02"
                             "D\x01\0;",
                             29);

    // Read low byte first, f6 2c is a width of 11510 and 2c 2c a height of 11308.
    QByteArray hugeGifScreen("GIF87a\xf6\x2c\x2c\x2c\x2c\x2c\xac\x2c\x2c\x2c", 16);
    hugeGifScreen += QByteArray(104, '\0') + QByteArray("\x28\x00\x26\x00\x00\x05", 6);

    struct Case {
        const char* name;
        QByteArray bytes;
        NotePictureFormat format;
    };
    // Three kinds of input: files cut short, headers stating far more pixels than the data can
    // fill, and bytes that do not belong to the format code they come with. Each has to end in an
    // error with a message.
    const Case cases[] = {
        {"truncated png", png.first(png.size() - 20), NotePictureFormat::Png},
        {"truncated bmp", bmp.first(bmp.size() - 5), NotePictureFormat::Bmp},
        {"truncated jpeg header", jpeg.first(20), NotePictureFormat::Jpeg},
        {"truncated psd", psdFile.first(psdFile.size() - 1), NotePictureFormat::Psd},
        {"bmp claiming 100000 x 100000", hugeBmp, NotePictureFormat::Bmp},
        {"psd claiming 30000 x 30000", hugePsd, NotePictureFormat::Psd},
        {"png claiming 60000 x 60000", pngOfSize(60000), NotePictureFormat::Png},
        {"png claiming 8000 x 8000 from 100 bytes", pngOfSize(8000), NotePictureFormat::Png},
        {"psp claiming 16384 x 16384 from 1 byte", hugePsp, NotePictureFormat::Psp},
        {"gif claiming 65535 x 65535", hugeGif, NotePictureFormat::Gif},
        {"png bytes under the bmp code", png, NotePictureFormat::Bmp},
        // Qt's GIF reader would take these up and fill the whole screen, unchecked.
        {"gif of a 11510 x 11308 screen under the png code", hugeGifScreen, NotePictureFormat::Png},
        {"gif of a 11510 x 11308 screen under the jpeg code", hugeGifScreen,
         NotePictureFormat::Jpeg},
        {"garbage", QByteArray(300, '\xa5'), NotePictureFormat::Gif},
        {"gif with a 65346 x 1278 screen from 46 bytes",
         QByteArray(
             "GIF89aB\xff\xfe\x04\x80\0\0\xff\0\0\0\0\xff!\xf9\x04\x01\0\0\0\0,\0\0\0\0\x02\0"
             "\x02\0\0\x02=\x02\x05\0;\0\0\0",
             46),
         NotePictureFormat::Gif},
        {"gif with a 65282 x 0 screen and a frame below it",
         QByteArray("GIF89a\x02\xff\0\0\0\0\xff,!\x03\x03\x03\x03\x03\x03\x03\x03\x03\x03\x03+"
                    "\x06gif\0\0\0\x02\0\0\0\0\0\0\x01\0\0\xff\xff;\0\0\0",
                    50),
         NotePictureFormat::Gif},
        {"no gif signature, a 11308 x 11308 screen from 129 bytes",
         QByteArray("\x05P") + QByteArray(123, ',') + QByteArray("GIFa"), NotePictureFormat::Gif},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodePicture(c.bytes, c.format);
        // Stops the test when a picture comes back, because error() may be read only when there is
        // none.
        ASSERT_FALSE(image);
        EXPECT_FALSE(image.error().message.isEmpty());
    }
}

TEST(PictureDecoder, SurvivesInputsTheFuzzerFound) {
    struct Case {
        const char* name;
        QByteArray bytes;
        NotePictureFormat format;
    };
    // The extension states a block of 0x38 = 56 bytes, while 11 bytes are left in the file.
    const Case cases[] = {
        {"gif whose graphic control extension is cut off",
         QByteArray("GIF89a\x02\x10\x02\x00\x80\x00\x41\xff\x00\x00\x00\x00\xff\x21\xf9\x38"
                    "\x00\x9f\x32\x64\xc8\x00\x69\x3b\x00\x00\x00",
                    33),
         NotePictureFormat::Gif},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decodePicture(c.bytes, c.format);
        // Either outcome is accepted, but it must be complete: a picture that is not null, or an
        // error that says something.
        if (image) {
            EXPECT_FALSE(image->isNull());
        } else {
            EXPECT_FALSE(image.error().message.isEmpty());
        }
    }
}

TEST(PictureDecoder, ReadsIconsAndPicksFormatsByContent) {
    const QImage picture = sampleImage();
    const QByteArray ico = encode(picture, "ico");
    const auto icon = decodeIcon(ico);
    ASSERT_TRUE(icon) << icon.error().message.toStdString();
    EXPECT_EQ(icon->pixel(0, 0), picture.pixel(0, 0));
    EXPECT_EQ(icon->pixel(1, 0), picture.pixel(1, 0));
    // Only the alpha is compared, as the colour behind a fully transparent pixel carries no
    // meaning.
    EXPECT_EQ(qAlpha(icon->pixel(0, 1)), 0);
    // A bare PNG has no icon directory, so decodeIcon refuses it even though an icon may contain a
    // PNG.
    EXPECT_FALSE(decodeIcon(encode(picture, "png")));

    for (const char* format : {"png", "bmp", "ico"}) {
        SCOPED_TRACE(format);
        const auto image = decodeSniffedPicture(encode(picture, format));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), picture.size());
    }
    EXPECT_EQ(sniffNotePictureFormat(encode(picture, "jpeg")), NotePictureFormat::Jpeg);
    // The four signature bytes are enough to recognise the format; nothing is decoded here.
    EXPECT_EQ(sniffNotePictureFormat(QByteArray("8BPS")), NotePictureFormat::Psd);
    EXPECT_FALSE(decodeSniffedPicture(QByteArray("plain text")));
}

// An icon file with one entry: the directory's stated length and size, then entry.
QByteArray iconFile(quint32 statedLength, const QByteArray& entry, quint8 width = 2,
                    quint8 height = 2) {
    QByteArray out;
    // Reserved 0, type 1 for an icon, and one entry.
    appendLe16(out, 0);
    appendLe16(out, 1);
    appendLe16(out, 1);
    // Width and height take one byte each; the palette size and a reserved byte follow as zeros.
    out.append(char(width)).append(char(height)).append(2, '\0');
    appendLe16(out, 1);
    appendLe16(out, 24);
    // Written as given and not taken from entry.size(), so that tests can make the directory
    // disagree with the data.
    appendLe32(out, statedLength);
    appendLe32(out, 22);
    return out + entry;
}

// 2 x 2, 24 bits: red, green over blue, white, bottom-up; the AND mask hides the red.
QByteArray twoByTwoIconBitmap() {
    QByteArray bitmap;
    appendLe32(bitmap, 40);
    appendLe32(bitmap, 2);
    // An icon bitmap states twice its height: two rows of colour and two rows of AND mask.
    appendLe32(bitmap, 4);
    appendLe16(bitmap, 1);
    appendLe16(bitmap, 24);
    // Fills the header up to its 40 bytes, 16 of which are already written. The zeros include
    // compression 0, plain pixels.
    bitmap.append(24, '\0');
    // Bottom row first and in blue, green, red order: blue, then white. Two pixels take 6 bytes,
    // and rows are padded to a multiple of 4, hence 8.
    bitmap.append("\xff\x00\x00\xff\xff\xff\0\0", 8);
    bitmap.append("\x00\x00\xff\x00\xff\x00\0\0", 8);
    // One mask bit per pixel, each row padded to 4 bytes. The second row is the top one, and its
    // highest bit, 0x80, hides the leftmost pixel.
    bitmap.append("\x00\0\0\0\x80\0\0\0", 8);
    return bitmap;
}

TEST(PictureDecoder, ReadsIconsWhoseDirectoryStatesAWrongLength) {
    const QByteArray bitmap = twoByTwoIconBitmap();
    const quint32 whole = quint32(bitmap.size());
    const QByteArray png = encode(sampleImage(), "png");

    struct Case {
        const char* name;
        QByteArray file;
        bool masked;
    };
    // The bitmap has 64 bytes: 40 of header, 16 of colour and 8 of mask. The stated lengths 0, 40,
    // 56 and 192 must all give the same picture as 64, so the mask is found by what the file
    // really holds.
    const Case cases[] = {
        {"stated length right", iconFile(whole, bitmap), true},
        {"stated length 0", iconFile(0, bitmap), true},
        {"stated length covers the header only", iconFile(40, bitmap), true},
        {"stated length leaves the mask out", iconFile(whole - 8, bitmap), true},
        {"stated length past the end of the file", iconFile(whole * 3, bitmap), true},
        {"no mask in the file", iconFile(whole, bitmap.first(whole - 8)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto icon = decodeIcon(c.file);
        ASSERT_TRUE(icon) << icon.error().message.toStdString();
        ASSERT_EQ(icon->size(), QSize(2, 2));
        // A masked pixel is cleared completely, colour included. Without a mask in the file the
        // red shows as opaque.
        EXPECT_EQ(icon->pixel(0, 0), c.masked ? 0u : qRgb(255, 0, 0));
        EXPECT_EQ(icon->pixel(1, 0), qRgb(0, 255, 0));
        EXPECT_EQ(icon->pixel(0, 1), qRgb(0, 0, 255));
        EXPECT_EQ(icon->pixel(1, 1), qRgb(255, 255, 255));
    }

    // The stated 16 bytes would end inside the PNG's header, so the reader has to go on to the end
    // of the file.
    const auto pngIcon = decodeIcon(iconFile(16, png));
    ASSERT_TRUE(pngIcon) << pngIcon.error().message.toStdString();
    EXPECT_EQ(pngIcon->pixel(1, 1), qRgb(255, 255, 255));

    // Pixels the file really lacks stay an error, whatever length the directory states.
    for (const quint32 stated : {0u, whole}) {
        SCOPED_TRACE(stated);
        // Keeps the header and 10 of the 16 colour bytes. A missing mask can be done without,
        // missing colour cannot.
        const auto cut = decodeIcon(iconFile(stated, bitmap.first(40 + 10)));
        ASSERT_FALSE(cut);
        EXPECT_TRUE(cut.error().message.contains("cut off"));
    }
    // Reading past the stated length does not help when the PNG itself is incomplete.
    ASSERT_FALSE(decodeIcon(iconFile(0, png.first(png.size() - 20))));
}

TEST(PictureDecoder, ReadsTheIconsBitmapWhateverSizeItsDirectoryStates) {
    const QByteArray bitmap = twoByTwoIconBitmap();
    // A directory entry of another size (0 stands for 256) does not make the bitmap's own
    // pixels wrong: the bytes hold a whole 2 x 2 icon, and that is what shows.
    for (const quint8 side : {quint8(0), quint8(1), quint8(16), quint8(32)}) {
        SCOPED_TRACE(int(side));
        // The stated length is 0 as well, so neither directory field describes the bitmap and its
        // own header has to decide.
        const auto icon = decodeIcon(iconFile(0, bitmap, side, side));
        ASSERT_TRUE(icon) << icon.error().message.toStdString();
        ASSERT_EQ(icon->size(), QSize(2, 2));
        EXPECT_EQ(icon->pixel(0, 0), 0u);
        EXPECT_EQ(icon->pixel(1, 0), qRgb(0, 255, 0));
        EXPECT_EQ(icon->pixel(0, 1), qRgb(0, 0, 255));
        EXPECT_EQ(icon->pixel(1, 1), qRgb(255, 255, 255));
    }

    // A header that claims more than the data holds: the directory's size, when the
    // pixels are there for it; otherwise the icon is cut off.
    QByteArray claimsHuge = bitmap;
    // Offsets 4 and 8 in the bitmap header are width and height. The height is doubled for the
    // mask, so the claim is a 60000 x 60000 icon.
    qToLittleEndian<quint32>(60000, claimsHuge.data() + 4);
    qToLittleEndian<quint32>(120000, claimsHuge.data() + 8);
    // The directory says 2 x 2 by default, and the 24 bytes after the header are enough for that.
    const auto byDirectory = decodeIcon(iconFile(0, claimsHuge));
    ASSERT_TRUE(byDirectory) << byDirectory.error().message.toStdString();
    EXPECT_EQ(byDirectory->size(), QSize(2, 2));
    EXPECT_EQ(byDirectory->pixel(1, 1), qRgb(255, 255, 255));
    // With 16 x 16 in the directory, the colour rows alone would need 16 * 48 = 768 bytes, far
    // more than the 24 present, so neither size can be used.
    const auto cut = decodeIcon(iconFile(0, claimsHuge, 16, 16));
    ASSERT_FALSE(cut);
    EXPECT_TRUE(cut.error().message.contains("cut off")) << cut.error().message.toStdString();
}

} // namespace
} // namespace sv
