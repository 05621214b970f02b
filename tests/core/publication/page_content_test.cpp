/*
 * Checks how stored page bytes become something a page can load. isPackedContent looks at the
 * first bytes, unpackContent unpacks or hands back the source unchanged, and preparePage uses the
 * note's content format to choose between RTF, RVF and nothing. Bytes that fail to unpack are kept
 * exactly, so page data is not lost on the way.
 */
#include "publication/page_content.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace sv {
namespace {

// How the stored RVF documents of Publications begin.
const QByteArray kRvf = "-8 1 3\r\n0 0 0 0 0 0\r\nsome page text\r\n";

QByteArray packed(const QByteArray& plain) {
    ZlibChunkCodec zip(0);
    QByteArray out;
    EXPECT_TRUE(zip.encode(plain, out, plain.size()).hasValue());
    return out;
}

TEST(PageContent, TellsPlainDocumentsFromPackedOnes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool packed;
    };
    // Plain means starting with "-8" and having at least three bytes; anything else counts as
    // packed. That includes RTF and empty input, so a true result does not prove that the bytes
    // will unpack.
    const Case cases[] = {
        {"RVF document", kRvf, false}, {"three bytes starting -8", "-8x", false},
        {"just -8", "-8", true},       {"empty", QByteArray(), true},
        {"one byte", "-", true},       {"-9", "-9 1", true},
        {"RTF", "{\\rtf1 x}", true},   {"chunk stream", packed(kRvf), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isPackedContent(c.bytes), c.packed);
    }
}

TEST(PageContent, UnpacksOrFallsBackToTheExactStoredBytes) {
    // 37 bytes repeated 5000 times make 185000, enough to spread over several chunks.
    const QByteArray doc = kRvf.repeated(5000);
    QByteArray corrupt = packed(doc);
    // Damages the zlib data of the first chunk, behind its 4-byte header.
    corrupt[20] = char(corrupt[20] ^ 0x5a);
    QByteArray zeroHeader(4, '\0');
    struct Case {
        const char* name;
        QByteArray source;
        bool unpacked;
        QByteArray result;
        AlgoErrorKind why;
    };
    const Case cases[] = {
        {"packed document", packed(doc), true, doc, {}},
        {"plain document", doc, false, doc, {}},
        {"two bytes", "ab", false, "ab", AlgoErrorKind::Truncated},
        {"corrupted chunk", corrupt, false, corrupt, AlgoErrorKind::CannotUncompress},
        {"header of zero", zeroHeader, false, zeroHeader, AlgoErrorKind::CannotUncompress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray target = "previous";
        // Starts with a kind that no case expects, so an error left unset is noticed.
        AlgoError why{AlgoErrorKind::TooLarge, {}};
        EXPECT_EQ(unpackContent(c.source, target, &why), c.unpacked);
        EXPECT_EQ(target, c.result);
        // A plain document also returns false, but that is not a failure, so no reason is checked
        // for it.
        if (!c.unpacked && isPackedContent(c.source)) {
            EXPECT_EQ(why.kind, c.why);
        }

        // Repeats the call with one array as source and target and without the optional error
        // argument; the fallback must still give back the original bytes.
        QByteArray same = c.source;
        EXPECT_EQ(unpackContent(same, same), c.unpacked);
        EXPECT_EQ(same, c.result);
    }
}

TEST(PageContent, ChoosesHowAPageLoadsByItsFormat) {
    const QByteArray rtf = "{\\rtf1\\ansi hello}";
    const QByteArray garbage("\x07\x00\x00\x00xyz", 7);
    struct Case {
        const char* name;
        qint32 format;
        QByteArray content;
        PreparedPageKind kind;
        QByteArray bytes;
    };
    // Unpacking is attempted for the compressed format alone, so code 26 passes its packed bytes
    // through untouched. The garbage case announces 7 bytes but has 3; it falls back to the stored
    // bytes and is still treated as RVF. Empty content gives None whatever the format.
    const Case cases[] = {
        {"compressed", kContentFormatCompressed, packed(kRvf), PreparedPageKind::Rvf, kRvf},
        {"compressed format holding a plain document", kContentFormatCompressed, kRvf,
         PreparedPageKind::Rvf, kRvf},
        {"compressed that will not unpack", kContentFormatCompressed, garbage,
         PreparedPageKind::Rvf, garbage},
        {"RTF", kContentFormatRtf, rtf, PreparedPageKind::Rtf, rtf},
        {"RVF", 0, kRvf, PreparedPageKind::Rvf, kRvf},
        {"other code is RVF, not unpacked", 26, packed(kRvf), PreparedPageKind::Rvf, packed(kRvf)},
        {"empty compressed", kContentFormatCompressed, {}, PreparedPageKind::None, {}},
        {"empty RTF", kContentFormatRtf, {}, PreparedPageKind::None, {}},
        {"empty RVF", 0, {}, PreparedPageKind::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PreparedPage doc = preparePage(c.format, c.content);
        EXPECT_EQ(doc.kind, c.kind);
        EXPECT_EQ(doc.bytes, c.bytes);
    }
}

} // namespace
} // namespace sv
