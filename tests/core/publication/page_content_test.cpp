#include "publication/page_content.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace sv {
namespace {

// How the stored RVF documents of Publications begin.
const QByteArray kRvf = "-8 1 3\r\n0 0 0 0 0 0\r\nsome page text\r\n";

QByteArray packed(const QByteArray& plain) {
    TCompAlgo_Zip zip(0);
    QByteArray out;
    EXPECT_TRUE(zip.Encode(plain, out, plain.size()).hasValue());
    return out;
}

TEST(PageContent, TellsPlainDocumentsFromPackedOnes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool packed;
    };
    const Case cases[] = {
        {"RVF document", kRvf, false}, {"three bytes starting -8", "-8x", false},
        {"just -8", "-8", true},       {"empty", QByteArray(), true},
        {"one byte", "-", true},       {"-9", "-9 1", true},
        {"RTF", "{\\rtf1 x}", true},   {"chunk stream", packed(kRvf), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPackedContent(c.bytes), c.packed);
    }
}

TEST(PageContent, UnpacksOrFallsBackToTheExactStoredBytes) {
    const QByteArray doc = kRvf.repeated(5000);
    QByteArray corrupt = packed(doc);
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
        AlgoError why{AlgoErrorKind::TooLarge, {}};
        EXPECT_EQ(UnpackContent(c.source, target, &why), c.unpacked);
        EXPECT_EQ(target, c.result);
        if (!c.unpacked && IsPackedContent(c.source)) {
            EXPECT_EQ(why.kind, c.why);
        }

        QByteArray same = c.source;
        EXPECT_EQ(UnpackContent(same, same), c.unpacked);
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
        PageDocumentKind kind;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"compressed", kContentFormatCompressed, packed(kRvf), PageDocumentKind::Rvf, kRvf},
        {"compressed format holding a plain document", kContentFormatCompressed, kRvf,
         PageDocumentKind::Rvf, kRvf},
        {"compressed that will not unpack", kContentFormatCompressed, garbage,
         PageDocumentKind::Rvf, garbage},
        {"RTF", kContentFormatRtf, rtf, PageDocumentKind::Rtf, rtf},
        {"RVF", 0, kRvf, PageDocumentKind::Rvf, kRvf},
        {"other code is RVF, not unpacked", 26, packed(kRvf), PageDocumentKind::Rvf, packed(kRvf)},
        {"empty compressed", kContentFormatCompressed, {}, PageDocumentKind::None, {}},
        {"empty RTF", kContentFormatRtf, {}, PageDocumentKind::None, {}},
        {"empty RVF", 0, {}, PageDocumentKind::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageDocument doc = preparePageDocument(c.format, c.content);
        EXPECT_EQ(doc.kind, c.kind);
        EXPECT_EQ(doc.bytes, c.bytes);
    }
}

} // namespace
} // namespace sv
