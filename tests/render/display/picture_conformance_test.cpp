// Every image of the conformance corpus against its reference decode: RGBA bytes,
// straight alpha, rows top to bottom, fully transparent pixels zeroed, hashed with SHA-256.

#include "display/render/picture_decoder.h"
#include "support/test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <iostream>

namespace sv {
namespace {

// One row of the reference table, stored under the picture's path relative to the corpus folder.
struct Reference {
    QByteArray hash; // "ERROR" when the reference decoder refused the file
    QSize size;
};

// Files where the reference decoder is wrong and we are not, or where the decoders
// legitimately differ. Where the suite has the same picture in a plain variant, the
// decode must match that variant's reference; otherwise the test checks the size only.
struct KnownDifference {
    const char* reason;
    // Corpus path of the plain variant whose reference hash must match; null leaves just the size
    // to check.
    const char* sameAs = nullptr;
};
// Keys are spelled as in the reference table. An entry does not excuse a file from checking: once
// its hash equals the reference, the test fails until the entry is removed.
const QMap<QString, KnownDifference> kKnownDifferences = {
    {"bmp/bmpsuite/q/pal8os2v2.bmp",
     {"the reference garbles this OS/2 2.x bitmap; it shows the picture of pal8.bmp",
      "bmp/bmpsuite/g/pal8.bmp"}},
    {"bmp/bmpsuite/q/rgb32fakealpha.bmp",
     {"the reference takes the unused fourth byte of a plain 32-bit bitmap as inverted "
      "opacity; the format leaves it unused, so the picture is rgb32.bmp's",
      "bmp/bmpsuite/g/rgb32.bmp"}},
    {"bmp/bmpsuite/q/rgb16-231.bmp",
     {"channels narrower than 5 bits: the reference shifts them up without repeating their "
      "bits (2-bit 3 becomes 192), we scale them to the full range (255)"}},
    {"bmp/bmpsuite/q/rgba16-1924.bmp", {"as rgb16-231.bmp, for the 1- and 2-bit channels"}},
    {"bmp/bmpsuite/q/rgba16-4444.bmp", {"as rgb16-231.bmp, for 4-bit channels (15 -> 240)"}},
    {"bmp/bmpsuite/q/rgba32-1010102.bmp",
     {"as rgb16-231.bmp, for the 2-bit alpha; the 10-bit colour matches"}},
    {"bmp/bmpsuite/q/rgba32-61754.bmp",
     {"the reference shifts the 6-, 5- and 4-bit channels of 32-bit pixels up without "
      "repeating their bits; the 17-bit green matches"}},
    {"psd/psd-tools/gray0.psd",
     {"the reference's alpha is 1-2 levels below the stored alpha in faint pixels (see the "
      "corpus README), and un-blending from white with it moves their colour"}},
};

// RGBA8888 fixes the byte order as red, green, blue, alpha on any host, whereas ARGB32 bytes
// depend on endianness, so the hash is the same everywhere.
QByteArray referenceHash(const QImage& picture) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    QByteArray bytes;
    // The first factor is widened so that the product is not computed in int.
    bytes.reserve(qsizetype(rgba.width()) * rgba.height() * 4);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            const uchar* p = row + 4 * x;
            // Decoders may leave different colours behind invisible pixels. Zeroing them makes 12
            // 34 56 00 and 00 00 00 00 hash alike.
            if (p[3] == 0) {
                bytes.append(4, '\0');
            } else {
                bytes.append(reinterpret_cast<const char*>(p), 4);
            }
        }
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Returns an empty map when the table cannot be opened; the test asserts on that, since a loop
// over no references would pass without checking anything.
QMap<QString, Reference> readReferences(const QString& corpus) {
    QMap<QString, Reference> refs;
    QFile table(corpus + "/reference-decodes.tsv");
    if (!table.open(QIODevice::ReadOnly)) {
        return refs;
    }
    // Skips the heading row.
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> cols = table.readLine().split('\t');
        // The hash is in column 6, so a shorter line, such as a blank one, cannot be used.
        if (cols.size() < 7) {
            continue;
        }
        // Column 0 is the path, 3 and 4 are width and height. The hash is trimmed because readLine
        // keeps the line break.
        refs.insert(QString::fromUtf8(cols[0]),
                    {cols[6].trimmed(), QSize(cols[3].toInt(), cols[4].toInt())});
    }
    return refs;
}

// The top folder of the path chooses the decoder, so a new corpus folder needs its own entry in
// the table below. Icons have a separate entry point.
PictureResult decodeCorpusFile(const QString& folder, const QByteArray& bytes) {
    if (folder == "ico") {
        return decodeIcon(bytes);
    }
    static const QMap<QString, NotePictureFormat> formats = {
        {"bmp", NotePictureFormat::Bmp}, {"jpeg", NotePictureFormat::Jpeg},
        {"png", NotePictureFormat::Png}, {"gif", NotePictureFormat::Gif},
        {"psd", NotePictureFormat::Psd}, {"psp", NotePictureFormat::Psp},
    };
    return decodePicture(bytes, formats.value(folder));
}

TEST(PictureConformance, MatchesReferenceDecodesOfTheCorpus) {
    const QString corpus = test::corpusDir();
    const QMap<QString, Reference> refs = readReferences(corpus);
    ASSERT_FALSE(refs.isEmpty()) << "no reference-decodes.tsv in " << corpus.toStdString();

    struct Tally {
        int matched = 0;
        int close = 0;
        int decodable = 0;
        int refused = 0;
    };
    QMap<QString, Tally> tallies;
    for (auto it = refs.cbegin(); it != refs.cend(); ++it) {
        const QString& path = it.key();
        SCOPED_TRACE(path.toStdString());
        // "bmp/bmpsuite/g/pal8.bmp" gives "bmp".
        const QString folder = path.section('/', 0, 0);
        QFile file(corpus + '/' + path);
        // A listed file that cannot be opened ends the whole test, whereas a failed decode is
        // recorded and the loop goes on.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto decoded = decodeCorpusFile(folder, file.readAll());
        // Inserts a zeroed tally the first time a folder appears.
        Tally& tally = tallies[folder];
        if (it->hash == "ERROR") {
            // Refused by the reference: a clean error or a sane picture, never a crash.
            ++tally.refused;
            if (decoded) {
                EXPECT_FALSE(decoded->isNull());
            } else {
                EXPECT_FALSE(decoded.error().message.isEmpty());
            }
            continue;
        }
        ++tally.decodable;
        // There is no picture to hash, so the remaining checks are skipped; the file still counts
        // as decodable and shows up as a shortfall in the summary.
        if (!decoded) {
            ADD_FAILURE() << decoded.error().message.toStdString();
            continue;
        }
        // Callers get one pixel format whichever decoder ran.
        EXPECT_EQ(decoded->format(), QImage::Format_ARGB32);
        const QByteArray hash = referenceHash(*decoded);
        const bool same = hash == it->hash;
        if (const auto known = kKnownDifferences.find(path); known != kKnownDifferences.end()) {
            // Adds the recorded reason to the failure messages within this block.
            SCOPED_TRACE(known->reason);
            EXPECT_FALSE(same) << "matches now: take it off the list of known differences";
            EXPECT_EQ(decoded->size(), it->size);
            if (known->sameAs) {
                // Compares with the reference hash of the other file, not with a fresh decode of
                // it, so a shared decoding error cannot hide here.
                EXPECT_EQ(hash, refs.value(QString::fromLatin1(known->sameAs)).hash);
            }
            ++tally.close;
        } else {
            EXPECT_TRUE(same) << "decoded " << decoded->width() << "x" << decoded->height()
                              << ", hash " << hash.toStdString();
            tally.matched += same ? 1 : 0;
        }
    }
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it) {
        std::cout << it.key().toStdString() << ": " << it->matched << "/" << it->decodable
                  << " match the reference exactly, " << it->close << " known differences, "
                  << it->refused << " refused by the reference\n";
    }
}

} // namespace
} // namespace sv
