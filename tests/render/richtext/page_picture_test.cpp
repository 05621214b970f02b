/*
 * Feeds raw bytes and a class name to decodePagePicture, then builds a whole page around a picture
 * that the decoder refuses. The first test is a table in which the expected size also says whether
 * the bytes must be accepted. The second reads the character format at the picture's place in the
 * laid out document, so a refusal is followed from the decoder to what the page holds instead.
 */
#include "richtext/render/page_picture.h"

#include "page_fixtures.h"
#include "richtext/render/inline_box_object.h"
#include "richtext/render/page_document.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::gifClaiming;
using test::laidOut;
using test::pageWith;
using test::textItem;

TEST(PagePicture, EveryPictureGoesThroughTheNotePictureChecks) {
    const QByteArray plainPbm("P1\n2 2\n1 0\n0 1\n");
    struct Case {
        const char* name;
        QByteArray data;
        QString className;
        QSize decoded; // empty: refused
    };
    // The two PBM cases pass identical bytes, so the class name alone decides between acceptance
    // and refusal. Literals with NUL bytes are given with their length, as QByteArray would
    // otherwise stop at the first NUL.
    const Case cases[] = {
        {"a PNG under any class", test::pngBytes(8, 6), "TBitmap", {8, 6}},
        {"a GIF of a few bytes that claims 11510 x 11308",
         gifClaiming(11510, 11308),
         "TGIFImage",
         {}},
        {"a GIF of a sane size", gifClaiming(20, 10), "TGIFImage", {20, 10}},
        {"a PBM under its own class", plainPbm, "TPPMGraphic", {2, 2}},
        {"no reader guesses the format of bytes filed under another class",
         plainPbm,
         "TBitmap",
         {}},
        {"a PBM that claims 30000 x 30000",
         QByteArray("P4\n30000 30000\n") + QByteArray(64, '\0'),
         "TPPMGraphic",
         {}},
        {"a Targa that claims 60000 x 60000",
         QByteArray("\0\0\x0a\0\0\0\0\0\0\0\0\0\x60\xea\x60\xea\x18\0", 18) + QByteArray(8, '\0'),
         "TTargaGraphic",
         {}},
        {"a metafile", QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(40, '\0'), "TMetafile", {}},
        {"nothing", QByteArray(), "TBitmap", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureResult picture = decodePagePicture(c.data, c.className);
        // A case written with {} holds QSize(), which is -1 by -1 and counts as empty, so it takes
        // the refusal branch.
        if (c.decoded.isEmpty()) {
            ASSERT_FALSE(picture);
            EXPECT_FALSE(picture.error().message.isEmpty());
        } else {
            ASSERT_TRUE(picture) << picture.error().message.toStdString();
            EXPECT_EQ(picture->size(), c.decoded);
        }
    }
}

TEST(PagePicture, ARefusedPictureIsAnEmptyFrameOfItsStoredSizeAndThePageShows) {
    PictureItem bomb;
    bomb.className = "TGIFImage";
    bomb.data = gifClaiming(11510, 11308);
    bomb.format = PictureFormat::Gif;
    bomb.width = 40;
    bomb.height = 30;
    const auto page = laidOut(pageWith({textItem("Before"), Item(bomb), textItem("After")}));
    // One span per item; the check also guards the index 1 used below for the picture.
    ASSERT_EQ(page->spans().size(), 3u);
    QTextCursor cursor(page->textDocument());
    // charFormat() describes the character before the cursor, so the cursor must stand one past
    // the span's start to read the picture's own format.
    cursor.setPosition(page->spans()[1].start + 1);
    const QTextCharFormat frame = cursor.charFormat();
    EXPECT_EQ(frame.objectType(), InlineBoxObject::kObjectType);
    // 40 x 30 comes from the item's width and height, not from the 11510 x 11308 that the GIF
    // header claims.
    EXPECT_EQ(frame.property(InlineBoxObject::BoxSize).toSizeF(), QSizeF(40, 30));
    EXPECT_EQ(frame.property(InlineBoxObject::BoxLabel).toString(), "GIF picture");
    EXPECT_TRUE(page->animations().empty()) << "a refused GIF must not be played either";
    EXPECT_TRUE(page->textDocument()->toPlainText().contains("After"));
}

} // namespace
} // namespace sv
