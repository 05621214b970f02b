/*
 * Checks how controls embedded in a page are turned from stored bytes into typed values and back.
 * Some tests send a control through the writer and then the reader; others build a component
 * object by hand and pass it straight to the builder, which lets them store values the writer
 * would not produce. Damage inside a control is expected to leave a usable control with a default
 * in place of the bad value, often with a warning, while bytes that hold no control at all make
 * the read fail.
 */
#include "richtext/embedded_controls.h"

#include "publication/limits.h"
#include "support/component_stream_writer.h"

#include <gtest/gtest.h>

#include <limits>

namespace sv {
namespace {

// The start of a stored page, enough to tell a nested document from other bytes.
const QByteArray kPage("-8 1 3\r\n0 0 0 0 0 0\r\nHello\r\n");

// Two pixels of four bytes each, so the eight bytes match 2 by 1. The blank in the hex text is
// skipped by fromHex.
PaintBitmap twoPixels() {
    return {2, 1, QByteArray::fromHex("0000FFFF 00FF0080")};
}

// The class name is left unset; the writer takes it from the kind, which is why a known class can
// be expected on reading back.
EmbeddedControl control(QByteArray name, ControlKind kind) {
    EmbeddedControl c;
    c.name = std::move(name);
    c.geometry = {4, 5, 120, 16};
    c.kind = std::move(kind);
    return c;
}

TEST(EmbeddedControls, EveryClassKeepsItsPropertiesThroughTheWriter) {
    const EmbeddedControl controls[] = {
        control("Note1", AnnotationControl{QStringLiteral("T\u00EDtulo"), "cap", 320, 240, 3,
                                           kColorBtnFace, kPage}),
        control("Box", RichTextBoxControl{kPage}),
        control("Canvas", PaintControl{twoPixels(), 0.5, 0x00563412}),
        control("Movie", FlashControl{QByteArray("FWS\x09", 4)}),
        control("Bar", RangeBarControl{"sbVertical", 500, 20, 16}),
        control("Ole", OleContainerControl{"aaGetFocus", "smStretch", "bsNone", false, true,
                                           "Sheet", QByteArray("\xD0\xCF\x11\xE0", 4)}),
    };
    for (const EmbeddedControl& written : controls) {
        const auto read = readEmbeddedControl(writeEmbeddedControl(written));
        ASSERT_TRUE(read) << read.error().detail.toStdString();
        SCOPED_TRACE(read->className.toStdString());
        EXPECT_TRUE(read->isKnown());
        EXPECT_TRUE(read->warnings.isEmpty()) << read->warnings.join('\n').toStdString();
        EXPECT_EQ(read->name, written.name);
        EXPECT_EQ(read->geometry, written.geometry);
        EXPECT_TRUE(read->kind == written.kind);
    }
}

TEST(EmbeddedControls, AbsentPropertiesTakeTheClassDefaults) {
    auto bare = [](const char* className) {
        ComponentObject object;
        object.className = className;
        return buildEmbeddedControl(object);
    };
    // Kept in a variable because the reference taken next points into its kind and would dangle if
    // the object were a temporary.
    const EmbeddedControl annotation = bare(kAnnotationClass);
    const auto& a = std::get<AnnotationControl>(annotation.kind);
    EXPECT_EQ(a.lastWidth, 200);
    EXPECT_EQ(a.lastHeight, 200);
    EXPECT_EQ(a.imageIndexOpen, -1);
    EXPECT_TRUE(a.titleCaption.isEmpty());
    EXPECT_FALSE(a.color.has_value());
    EXPECT_TRUE(a.document.isEmpty());
    EXPECT_EQ(annotation.geometry, (ControlGeometry{0, 0, 16, 10}));
    EXPECT_TRUE(annotation.visible);

    const EmbeddedControl paint = bare(kPaintClass);
    EXPECT_EQ(std::get<PaintControl>(paint.kind).scale, 1.0);
    EXPECT_TRUE(std::get<PaintControl>(paint.kind).bitmap.isEmpty());
    EXPECT_EQ(paint.geometry, ControlGeometry());
    EXPECT_TRUE(std::get<FlashControl>(bare(kFlashClass).kind).movie.isEmpty());
    EXPECT_TRUE(std::get<RichTextBoxControl>(bare(kRichTextBoxClass).kind).document.isEmpty());
    EXPECT_TRUE(std::get<RangeBarControl>(bare(kRangeBarClass).kind) == RangeBarControl());
    EXPECT_TRUE(std::get<OleContainerControl>(bare(kOleContainerClass).kind) ==
                OleContainerControl());
    for (const char* className : {kAnnotationClass, kPaintClass, kFlashClass}) {
        EXPECT_TRUE(bare(className).warnings.isEmpty()) << className;
    }
}

// A length byte stands before each name: 0F is 15, for the class name. The note carries two
// lengths. The outer one is 10, for the four bytes of the inner length and the six of text; the
// inner one is 6 and counts the text alone.
TEST(EmbeddedControls, ReadsAnAnnotationWrittenByHand) {
    // TZorvRVAnnotate "A1": Width 16, TitleCaption 'Tip', ImageIndexOpen 3, and the note
    // behind a 32-bit length.
    const QByteArray bytes =
        QByteArray::fromHex("54504630 0F") + "TZorvRVAnnotate" + QByteArray::fromHex("02") + "A1" +
        QByteArray::fromHex("05") + "Width" + QByteArray::fromHex("02 10 0C") + "TitleCaption" +
        QByteArray::fromHex("06 03") + "Tip" + QByteArray::fromHex("0E") + "ImageIndexOpen" +
        QByteArray::fromHex("02 03 0E") + "ZorvRVAnnotate" +
        QByteArray::fromHex("0A 0A000000 06000000") + "-8 1 3" + QByteArray::fromHex("00 00");
    const auto read = readEmbeddedControl(bytes);
    ASSERT_TRUE(read) << read.error().detail.toStdString();
    EXPECT_TRUE(read->warnings.isEmpty());
    const auto& a = std::get<AnnotationControl>(read->kind);
    EXPECT_EQ(a.titleCaption, "Tip");
    EXPECT_EQ(a.imageIndexOpen, 3);
    EXPECT_EQ(a.lastWidth, 200);
    EXPECT_EQ(a.document, QByteArray("-8 1 3"));
    EXPECT_EQ(read->geometry.width, 16);
    EXPECT_EQ(read->geometry.height, 10);
}

// The rule the page reader reads nested documents by, and the controls' own fields with it.
TEST(EmbeddedControls, ANestedDocumentIsTheStoredPageWithoutTheLengthThatCountsIt) {
    // A length is accepted when it counts exactly the bytes after it and these start like a page.
    // kPage is 28 bytes, so with xx added 30 bytes follow a length of 28. FF claims 255 where 2
    // follow, FFFFFFFF reads as -1, and abc has the right length but no page start.
    const QByteArray sized = wrapSizedBytes(kPage);
    const QByteArray leavesBytesOver = sized + "xx";
    const QByteArray lengthBeyond = QByteArray::fromHex("FF000000") + "-8";
    const QByteArray negativeLength = QByteArray::fromHex("FFFFFFFF") + "-8";
    const QByteArray notAPage = wrapSizedBytes("abc");
    const QByteArray tooShort = QByteArray::fromHex("02000000") + "-";
    struct Case {
        const char* name;
        QByteArray stored;
        QByteArray document;
    };
    // Whatever is not a page behind its length is taken as a bare page, which the page
    // reader then reads as far as it can.
    const Case cases[] = {
        {"behind the length of the rest", sized, kPage},
        {"bare", kPage, kPage},
        {"a length that leaves bytes over", leavesBytesOver, leavesBytesOver},
        {"a length beyond the bytes", lengthBeyond, lengthBeyond},
        {"a negative length", negativeLength, negativeLength},
        {"a length before what is no page", notAPage, notAPage},
        {"too short to hold a length and a page", tooShort, tooShort},
        {"empty", QByteArray(), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nestedDocumentBytes(c.stored).toByteArray(), c.document);
        ComponentObject object;
        object.className = kRichTextBoxClass;
        object.properties.append(kRichTextBoxDocumentProperty,
                                 ComponentValue::fromBinary(c.stored));
        // The same rule must hold through the builder, and a length that is not accepted is no
        // cause for a warning.
        const EmbeddedControl box = buildEmbeddedControl(object);
        EXPECT_EQ(std::get<RichTextBoxControl>(box.kind).document, c.document);
        EXPECT_TRUE(box.warnings.isEmpty());
    }
    ComponentObject notBinary;
    notBinary.className = kAnnotationClass;
    // A value of the wrong type, unlike odd bytes, gives an empty document and a warning.
    notBinary.properties.append(kAnnotationDocumentProperty, ComponentValue::fromString("-8"));
    const EmbeddedControl annotation = buildEmbeddedControl(notBinary);
    EXPECT_TRUE(std::get<AnnotationControl>(annotation.kind).document.isEmpty());
    EXPECT_FALSE(annotation.warnings.isEmpty());
}

TEST(EmbeddedControls, FlashMovieLengthDecidesWhetherThereIsAMovie) {
    struct Case {
        const char* name;
        QByteArray stored;
        QByteArray movie;
        bool warns;
    };
    // Unlike a nested document, a movie is not taken bare when its length is no good. Zero, a
    // negative length (FEFFFFFF is -2) or fewer than four bytes mean no movie and no warning; a
    // length of 16 with 3 bytes behind it gives no movie and a warning.
    const Case cases[] = {
        {"movie", wrapSizedBytes("FWS"), "FWS", false},
        {"zero length", QByteArray::fromHex("00000000") + "FWS", {}, false},
        {"negative length", QByteArray::fromHex("FEFFFFFF") + "FWS", {}, false},
        {"length beyond the bytes", QByteArray::fromHex("10000000") + "FWS", {}, true},
        {"too short for a length", QByteArray("FW"), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentObject object;
        object.className = kFlashClass;
        object.properties.append(kFlashMovieProperty, ComponentValue::fromBinary(c.stored));
        const EmbeddedControl flash = buildEmbeddedControl(object);
        EXPECT_EQ(std::get<FlashControl>(flash.kind).movie, c.movie);
        EXPECT_EQ(!flash.warnings.isEmpty(), c.warns);
    }
}

TEST(EmbeddedControls, DrawingBitmapIsCheckedAgainstItsBytes) {
    auto header = [](qint32 width, qint32 height) {
        return writePaintBitmap({width, height, {}});
    };
    struct Case {
        const char* name;
        QByteArray stored;
        bool usable;
        qint32 width;
    };
    // Each pixel takes four bytes, so 2 by 2 needs 16 and 12 are too few. 65536 by 65536 is 2 to
    // the power 32, which wraps to 0 in 32 bits and would pass for an empty picture, so the
    // product must not be taken in that width. A zero side gives an empty bitmap of width 0
    // without a warning.
    const Case cases[] = {
        {"two pixels", writePaintBitmap(twoPixels()), true, 2},
        {"extra bytes after the pixels", writePaintBitmap(twoPixels()) + "zz", true, 2},
        {"no pixels", header(0, 0), true, 0},
        {"zero height", header(7, 0), true, 0},
        {"pixels missing", header(2, 2) + QByteArray(12, '\0'), false, 0},
        {"negative width", header(-1, 1) + QByteArray(4, '\0'), false, 0},
        {"over the picture limit", header(65536, 65536), false, 0},
        {"product beyond 32 bits", header(std::numeric_limits<qint32>::max(), 3), false, 0},
        {"shorter than its sizes", QByteArray("\x02\x00\x00", 3), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentObject object;
        object.className = kPaintClass;
        object.properties.append(kPaintBitmapProperty, ComponentValue::fromBinary(c.stored));
        const EmbeddedControl paint = buildEmbeddedControl(object);
        const PaintBitmap& bitmap = std::get<PaintControl>(paint.kind).bitmap;
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(paint.warnings.isEmpty(), c.usable);
        // Width 2 marks the cases that keep their pixels; the equality also shows that the extra
        // zz is dropped.
        if (c.width == 2) {
            EXPECT_EQ(bitmap, twoPixels());
        }
    }
}

TEST(EmbeddedControls, DrawingScaleIsAPositiveSaneNumberOrOne) {
    struct Case {
        const char* name;
        ComponentValue stored;
        double scale;
        bool warns;
    };
    // NaN needs care because every ordered comparison with it is false: a check for a scale below
    // zero or above the limit would let it through. A string is ignored without a warning, while a
    // number out of range falls back to 1 with one. The limit itself is still allowed.
    const Case cases[] = {
        {"single", ComponentValue::fromSingle(0.25f), 0.25, false},
        {"extended", ComponentValue::fromExtended(2.0), 2.0, false},
        {"integer", ComponentValue::fromInt(3), 3.0, false},
        {"not a number", ComponentValue::fromSingle(std::numeric_limits<float>::quiet_NaN()), 1.0,
         true},
        {"infinite", ComponentValue::fromExtended(std::numeric_limits<double>::infinity()), 1.0,
         true},
        {"a string", ComponentValue::fromString("2"), 1.0, false},
        {"zero", ComponentValue::fromSingle(0.0f), 1.0, true},
        {"negative", ComponentValue::fromSingle(-2.0f), 1.0, true},
        {"huge", ComponentValue::fromSingle(1e30f), 1.0, true},
        {"largest kept", ComponentValue::fromSingle(float(limits::kMaxDrawingScale)),
         limits::kMaxDrawingScale, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentObject object;
        object.className = kPaintClass;
        object.properties.append("Scale", c.stored);
        const EmbeddedControl paint = buildEmbeddedControl(object);
        EXPECT_EQ(std::get<PaintControl>(paint.kind).scale, c.scale);
        EXPECT_EQ(!paint.warnings.isEmpty(), c.warns);
    }
}

TEST(EmbeddedControls, ADrawingsShownSizeStaysWithinAnInt) {
    struct Case {
        const char* name;
        QSize picture;
        double scale;
        ScaledDrawing shown;
    };
    // 3 by 1 at 0.5 is 1.5 by 0.5, and both halves round up. 40,000,000 at scale 64 is
    // 2,560,000,000, above the largest int, 2,147,483,647, so the scale is lowered until the
    // longer side meets the limit. The same lower scale serves both sides: the 2 rows come to
    // about 0.84 and round to 1. With no picture the scale is left alone.
    const Case cases[] = {
        {"an ordinary drawing", {300, 200}, 1.5, {{450, 300}, 1.5}},
        {"rounded to whole pixels", {3, 1}, 0.5, {{2, 1}, 0.5}},
        {"no picture", {0, 0}, 64, {{0, 0}, 64}},
        {"a wide bitmap at scale 64 is held at the largest side",
         {40'000'000, 2},
         64,
         {{kMaxScaledDrawingSide, 1}, double(kMaxScaledDrawingSide) / 40'000'000}},
        {"so is a tall one, its proportions kept",
         {1'000, 1'000'000},
         64,
         {{16777, kMaxScaledDrawingSide}, double(kMaxScaledDrawingSide) / 1'000'000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScaledDrawing shown = scaleDrawing(c.picture, c.scale);
        EXPECT_EQ(shown.size, c.shown.size);
        // The returned scale is the one the size was made with, which may be below the one asked
        // for, so positions in the shown drawing go by this value.
        EXPECT_DOUBLE_EQ(shown.scale, c.shown.scale);
        // Every scroll position inside the picture, and the centre, is an int.
        EXPECT_LE(c.picture.width() / 2.0 * shown.scale, double(kMaxScaledDrawingSide));
    }
}

TEST(EmbeddedControls, UnknownClassesKeepTheirObjectForTheCaller) {
    EmbeddedControl written;
    // The class name is set by hand, since no kind stands for it; its own properties travel in the
    // object.
    written.className = "TMysteryGadget";
    written.name = "G";
    written.geometry = {1, 2, 30, 40};
    written.object.properties = {{"Flavour", ComponentValue::fromIdent("mgSour")}};
    const auto read = readEmbeddedControl(writeEmbeddedControl(written));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->isKnown());
    EXPECT_EQ(read->className, "TMysteryGadget");
    EXPECT_EQ(read->geometry, written.geometry);
    EXPECT_EQ(read->object.properties.identValue("Flavour"), "mgSour");

    // A signature with nothing after it is an error, not an empty control.
    EXPECT_FALSE(readEmbeddedControl(QByteArray("TPF0")));
    EXPECT_FALSE(readEmbeddedControl(QByteArray("not a control")));
}

TEST(EmbeddedControls, ACutControlKeepsWhatWasReadAndSaysSo) {
    EmbeddedControl written = control("Note", AnnotationControl{"T", {}, 300, 200, 2, {}, kPage});
    const QByteArray bytes = writeEmbeddedControl(written);
    // The cut takes the end of the note, whose length then counts more bytes than are left. The
    // values read before it stay, and the result is a control with a warning, not an error.
    const auto read = readEmbeddedControl(bytes.left(bytes.size() - 10));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->warnings.isEmpty());
    const auto& a = std::get<AnnotationControl>(read->kind);
    EXPECT_EQ(a.lastWidth, 300);
    EXPECT_EQ(a.imageIndexOpen, 2);
    EXPECT_TRUE(a.document.isEmpty()) << "the cut document is dropped, not half-read";
}

} // namespace
} // namespace sv
