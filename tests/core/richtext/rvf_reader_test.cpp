/*
 * Feeds RVF streams in text and binary mode to readRvf and checks the items, the styles and two
 * reports: complete, which turns false when reading had to stop early, and warnings, which tell of
 * parts replaced or skipped. Some streams are put together by hand from header lines, hex digits
 * and length-prefixed blocks; others come from writeRvf. The worked example is read for its own
 * sake and also supplies bytes to the tests for late style records and for truncation. The round
 * trip at the end goes the other way: everything() builds a model, which is written, read back and
 * compared part by part.
 */
#include "richtext/rvf_reader.h"

#include "publication/limits.h"
#include "support/component_stream_writer.h"
#include "support/rvf_writer.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Each line gets its line end, the last one too, and an empty string becomes an empty line, which
// records need where a name is left out. Lines end at their first zero byte, so binary data has to
// be added separately.
QByteArray crlf(std::initializer_list<const char*> lines) {
    QByteArray out;
    for (const char* l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// Four bytes, low byte first, as the lengths in front of binary blocks are stored.
QByteArray i32(qint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// Items without text appear as their kind number in angle brackets, so positions in this list
// match those in doc.items.
QStringList texts(const Document& doc) {
    QStringList out;
    for (const Item& item : doc.items) {
        out << (item.text() ? item.text()->text : QStringLiteral("<%1>").arg(int(item.kind())));
    }
    return out;
}

// The text-mode page of the format notes: style records, four paragraphs, a checkpoint and
// a hyperlink with a quoted tag.
const QByteArray kWorkedExample = crlf({
    "-8 1 3 1",
    "-9 2 0 0 0 0 1",
    "RVStyle1",
    "0E01095374796C654E616D6506064E6F726D616C08466F6E744E616D650605417269616C07556E69636F6465"
    "080001095374796C654E616D6506044C696E6B08466F6E744E616D650605417269616C055374796C650B0B66"
    "73556E6465726C696E650005436F6C6F720706636C426C7565044A756D700907556E69636F6465080001095"
    "374796C654E616D650603556E6908466F6E744E616D650605417269616C07556E69636F6465090000",
    "-9 2 0 0 0 0 2",
    "RVStyle1",
    "0E01095374796C654E616D650604426F64790000",
    "0 1 0 0 0 0",
    "Hello, ",
    "-2 1 0 0 0 0 1 0",
    "intro",
    "1 1 -1 1 0 \"https://example.org/?q=\"\"a\"\"\"",
    "world",
    "0 2 0 0 0 0",
    "Second paragraph.",
    "Third paragraph.",
    "2 1 0 8 3 0",
    "1F0440043804320435044204",
});

TEST(RvfReader, ReadsTheWorkedTextModeExample) {
    // An item's header begins with its text style, or a negative number for other kinds, then the
    // count of lines that follow and the paragraph style, where -1 continues the current line. So
    // "0 2 0 0 0 0" reads two lines as two paragraphs, and "1 1 -1" puts "world" behind "Hello, ".
    const RvfReadResult r = readRvf(kWorkedExample);
    EXPECT_TRUE(r.complete);
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join("; ").toStdString();
    const Document& doc = r.document;

    ASSERT_EQ(doc.styles.textStyles.size(), 3);
    const TextStyle& link = doc.styles.textStyles[1];
    EXPECT_EQ(link.styleName, "Link");
    EXPECT_EQ(link.fontName, "Arial");
    EXPECT_TRUE(link.jump);
    EXPECT_TRUE(link.underline);
    EXPECT_EQ(link.color, kBlue);
    EXPECT_EQ(link.size, 10);
    EXPECT_EQ(doc.styles.textStyles[0].color, kBlack); // absent: window text
    EXPECT_TRUE(doc.styles.textStyles[2].unicode);
    ASSERT_EQ(doc.styles.paragraphStyles.size(), 1);
    EXPECT_EQ(doc.styles.paragraphStyles[0].styleName, "Body");

    // The checkpoint record leaves no entry of its own here. The last text is stored as 24 hex
    // digits, four for each of its six letters.
    EXPECT_EQ(texts(doc), QStringList({"Hello, ", "world", "Second paragraph.", "Third paragraph.",
                                       QString::fromUtf8("Привет")}));
    const std::vector<Item>& items = doc.items;
    EXPECT_EQ(items[0].flow, ItemFlow::StartsParagraph);
    EXPECT_EQ(items[1].flow, ItemFlow::ContinuesLine);
    EXPECT_EQ(items[1].text()->textStyle, 1);
    // The tag is quoted in the header, and a doubled quote inside it stands for one.
    EXPECT_EQ(items[1].tag(), "https://example.org/?q=\"a\"");
    // The checkpoint record comes ahead of the item it marks, so it must be held until "world" is
    // read.
    ASSERT_TRUE(items[1].checkpoint().has_value());
    EXPECT_EQ(items[1].checkpoint()->name, "intro");
    EXPECT_TRUE(items[1].checkpoint()->raiseEvent);
    EXPECT_FALSE(items[0].checkpoint().has_value());
    EXPECT_EQ(items[2].flow, ItemFlow::StartsParagraph);
    EXPECT_EQ(items[3].flow, ItemFlow::StartsParagraph);
    EXPECT_TRUE(items[4].text()->unicode);
    EXPECT_EQ(items[4].text()->textStyle, 2);
}

TEST(RvfReader, ReadsBinaryUnicodeLinesAndPictureBlocks) {
    // The text header has the same 8 as the Unicode line of the worked example but a 0 where that
    // has a 3, and raw UTF-16 follows in place of hex digits.
    QByteArray bytes = "-8 1 3 1\r\n0 1 0 8 0 0\r\n";
    const QString privet = QString::fromUtf8("Привет");
    bytes += QByteArray(reinterpret_cast<const char*>(privet.utf16()), privet.size() * 2);
    // U+2029, low byte first, closes a raw Unicode line. A search for CR or LF bytes would not do,
    // since these can be half of a UTF-16 character.
    bytes += QByteArray("\x29\x20", 2);
    // Picture record from the notes: empty name, class, 12-byte blob.
    const QByteArray bmp = "BM" + QByteArray(10, '\x01');
    // The blob has no line end after it. Its length alone tells where the next header starts, so
    // one byte too many or too few would lose the rest of the page.
    bytes += "-3 3 0 0 2 0 0\r\n\r\nTBitmap\r\n" + i32(12) + bmp;
    bytes += "0 1 -1 1 0 0\r\nafter\r\n";

    const RvfReadResult r = readRvf(bytes);
    EXPECT_TRUE(r.complete);
    ASSERT_EQ(r.document.items.size(), 3u);
    EXPECT_EQ(r.document.items[0].text()->text, privet);
    const auto* picture = r.document.items[1].find<PictureItem>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->className, "TBitmap");
    EXPECT_EQ(picture->data, bmp);
    EXPECT_EQ(picture->format, PictureFormat::Bmp);
    EXPECT_EQ(r.document.items[2].flow, ItemFlow::ContinuesLine);
    // No styles stored: the page view's own sheet applies.
    EXPECT_EQ(r.document.styles, defaultStyleSheet());
}

TEST(RvfReader, AppliesTheLoadSettingsForUnknownParts) {
    const QByteArray bytes = crlf({
        "-8 1 3",
        "9 1 0 0 0 0", // text style 9 of 6: style 0
        "first",
        "0 1 7 0 0 0", // paragraph style 7 of 4: style 0
        "second",
        "-77 2 0 0 0 0", // an unknown record kind with two lines
        "whatever",
        "0 1 0 0 0 0",
        "-3 3 0 0 0 0 0", // picture of an unknown class and unknown bytes
        "",
        "TFancyGraphic",
        "00112233",
        "-3 3 0 0 0 0 0", // unknown class, but the bytes are a PNG
        "",
        "TWhatever",
        "89504E470D0A1A0A",
        "-6 1 0 0 0 0 3 42", // bullet with image index 42 of 10: 0
        "",
        "-4 1 -1 1 0 \"scrivolo://id.3\" 3 4 77", // hotspot: 4 kept, 77 becomes 0
        "",
    });
    // Image numbers are judged against this size: 42 and 77 are out of range, while 4 is kept.
    RvfReadOptions options;
    options.imageListSize = 10;
    const RvfReadResult r = readRvf(bytes, options);
    // Replacing or skipping a part does not stop the reading, so the page is complete and only the
    // warnings tell of it.
    EXPECT_TRUE(r.complete);
    // Two texts, the PNG, the bullet and the hotspot. The record of unknown kind and the picture
    // nobody can recognise leave no item, but their line counts still lead to the next header.
    ASSERT_EQ(texts(r.document).size(), 5);
    EXPECT_EQ(r.document.items[0].text()->textStyle, 0);
    EXPECT_EQ(r.document.items[1].paragraphStyle, 0);
    EXPECT_EQ(r.document.items[2].kind(), ItemKind::Picture);
    // The bytes decide the format here, since the class name is unknown.
    EXPECT_EQ(r.document.items[2].find<PictureItem>()->format, PictureFormat::Png);
    const auto& bullet = std::get<ImageListItem>(r.document.items[3].content);
    EXPECT_EQ(bullet.imageIndex, 0);
    EXPECT_EQ(bullet.imageListTag, 3);
    const auto& hotspot = std::get<ImageListItem>(r.document.items[4].content);
    EXPECT_TRUE(hotspot.hotspot);
    EXPECT_EQ(hotspot.imageIndex, 4);
    EXPECT_EQ(hotspot.hotImageIndex, 0);
    EXPECT_EQ(r.document.items[4].tag(), "scrivolo://id.3");
    EXPECT_EQ(r.document.items[4].flow, ItemFlow::ContinuesLine);
    EXPECT_FALSE(r.warnings.isEmpty());
}

TEST(RvfReader, StyleRecordsAfterItemsLeaveNoStyleNumberOutOfRange) {
    // Found by fuzzing: items read against the default sheet, then a sheet of one style.
    QByteArray bytes = crlf({"-8 1 3 1", "5 1 3 0 0 0", "jump text", "-11 0 0 0 0 0 0 0 1 0"});
    // Cuts the paragraph style record out of the worked example: from its header up to the header
    // of the first item.
    const qsizetype stylesAt = kWorkedExample.indexOf("-9 2 0 0 0 0 2");
    const qsizetype stylesEnd = kWorkedExample.indexOf("0 1 0 0 0 0");
    bytes += kWorkedExample.sliced(stylesAt, stylesEnd - stylesAt); // one paragraph style
    const RvfReadResult r = readRvf(bytes);
    ASSERT_EQ(r.document.items.size(), 2u);
    EXPECT_EQ(r.document.styles.paragraphStyles.size(), 1);
    // Style 3 existed in the default sheet when the item was read. The later sheet has one style,
    // so the number has to fall back to 0.
    EXPECT_EQ(r.document.items[0].paragraphStyle, 0);
    EXPECT_EQ(r.document.items[0].text()->textStyle, 5); // the default sheet stayed
    EXPECT_EQ(std::get<ListMarkerItem>(r.document.items[1].content).listStyle, -1);
}

TEST(RvfReader, ReadsLegacyStreamsWithoutVersionAndOtherLineEnds) {
    // No version record: RVF 1.0, no item-options field; LF and bare CR line ends.
    const QByteArray bytes = "0 2 0 0 7\nOne\rTwo\n1 1 -1 0 0\nthree";
    // The header has five fields instead of six, so the tag "7" is the fifth. A reader that
    // expected the options field would take the tag for something else.
    const RvfReadResult r = readRvf(bytes);
    // The last line has no line end, which does not count as damage.
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(texts(r.document), QStringList({"One", "Two", "three"}));
    EXPECT_EQ(r.document.items[0].tag(), "7");
    EXPECT_EQ(r.document.items[2].flow, ItemFlow::ContinuesLine);
}

TEST(RvfReader, EndsDamagedRecordsWithWhatWasRead) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList texts;
        // False only where reading had to stop. An item left out on the way does not change it.
        bool complete;
    };
    // A valid start with one item. Each case adds its damage behind it, so "kept" has to survive
    // in all of them.
    const QByteArray head = "-8 1 3 1\r\n0 1 0 0 0 0\r\nkept\r\n";
    // The cases fall into two groups. Where the line count still shows the end of a damaged
    // record, as with bad hex, only that item is lost and "next" is read. Where the end cannot be
    // known, as with a broken header or a blob length of -5, reading stops there. Sizes such as
    // two billion lines or a blob of 1 GiB are mere claims and must not be reserved in advance.
    // The number with twenty digits does not even fit 64 bits.
    const Case cases[] = {
        {"line count beyond the end",
         head + "0 2000000000 0 0 0 0\r\na\r\nb\r\n",
         {"kept", "a", "b"},
         false},
        {"blob longer than the rest",
         head + "-3 3 0 0 2 0 0\r\n\r\nTBitmap\r\n" + i32(1 << 30) + "BM",
         {"kept"},
         false},
        {"negative blob length",
         head + "-3 3 0 0 2 0 0\r\n\r\nTBitmap\r\n" + i32(-5) + "BM",
         {"kept"},
         false},
        {"bad hex digit skips the item",
         head + "-3 3 0 0 0 0 0\r\n\r\nTBitmap\r\n424DZZ\r\n0 1 0 0 0 0\r\nnext\r\n",
         {"kept", "next"},
         true},
        {"odd hex length skips the item",
         head + "0 1 0 8 3 0\r\n410\r\n0 1 0 0 0 0\r\nnext\r\n",
         {"kept", "next"},
         true},
        {"unterminated Unicode line", head + "0 1 0 8 0 0\r\nA\0B\0", {"kept"}, false},
        {"unreadable header", head + "zz top\r\n0 1 0 0 0 0\r\nlost\r\n", {"kept"}, false},
        {"huge numbers in a header",
         head + "0 99999999999999999999 0 0 0 0\r\nx\r\n",
         {"kept"},
         false},
        {"control that is not a component stream",
         head + "-5 3 0 0 0 0 0\r\n\r\nTZorvRVE\r\n00FF\r\n0 1 0 0 0 0\r\nnext\r\n",
         {"kept", "next"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RvfReadResult r = readRvf(c.bytes);
        EXPECT_EQ(texts(r.document), c.texts);
        EXPECT_EQ(r.complete, c.complete);
    }
}

TEST(RvfReader, SurvivesEveryTruncationOfAPage) {
    Document doc = readRvf(kWorkedExample).document;
    // The table brings a page within the page, so some of the cuts fall inside a nested stream.
    TableItem table;
    table.columnCount = 1;
    TableRow row;
    TableCell cell;
    cell.content.items.push_back(Item(TextItem{"cell", 0, false}));
    row.cells.push_back(cell);
    table.rows.push_back(row);
    doc.items.push_back(Item(table));
    // Both modes are needed: text mode breaks in lines and hex digits, binary mode in lengths and
    // raw blocks.
    for (bool binary : {false, true}) {
        RvfWriteOptions options;
        options.binary = binary;
        const QByteArray bytes = writeRvf(doc, options);
        // Tries each prefix, from no bytes up to all but the last one. The main check is that
        // every read returns; beyond that, a cut may lose items but must not produce extra ones.
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            const RvfReadResult r = readRvf(bytes.first(n));
            ASSERT_LE(r.document.items.size(), doc.items.size());
        }
    }
}

// Tables nested in tables, written from the innermost outwards in binary mode: each level
// is a page holding one table whose only cell holds the next level.
QByteArray nestedTables(int depth) {
    const QByteArray innermost = crlf({"-8 1 3 1", "0 1 0 0 0 0", "deep"});
    // A short string of a component stream: one length byte, then the characters, so 255 is the
    // longest possible.
    auto sstr = [](const QByteArray& s) {
        return char(s.size()) + s;
    };
    // The head of a table record in binary mode, which a length and a component stream follow.
    const QByteArray rvfHead = crlf({"-8 1 3 1", "-60 3 0 0 2 0 ", "", "1"});
    // The component stream up to the cell's data: signature, class and object name, then the
    // properties. The last byte is the type mark for a binary value, whose length must come next.
    const QByteArray tpfHead = "TPF0" + sstr("TRVTableSW") + sstr("") + sstr("C") +
                               QByteArray("\x02\x01\x02\x01\x01\x02\x01\x02\x01", 9) + sstr("TD") +
                               sstr("") + sstr("C.Data") + '\x0A';
    const QByteArray tail(5, '\0');
    // Sizes from the inside out; then the heads outside in, the tails inside out.
    std::vector<qint64> inner(size_t(depth) + 1);
    // inner[k] is the size in bytes of the page at level k. A page's size depends on the one
    // inside it, so the sizes are worked out from the deepest level up, before any byte is
    // written.
    inner[size_t(depth)] = innermost.size();
    for (int k = depth - 1; k >= 0; --k) {
        // The 8 are two lengths of 4 bytes each, that of the binary value and that of the nested
        // page.
        const qint64 tpf = tpfHead.size() + 8 + inner[size_t(k) + 1] + tail.size();
        // The 4 is the length in front of the component stream.
        inner[size_t(k)] = rvfHead.size() + 4 + tpf;
    }
    QByteArray out;
    // inner[0] is the size of the whole result. Writing straight through into one buffer avoids
    // copying the inner pages once per level, which would be slow at a depth of 10,000.
    out.reserve(inner[0]);
    for (int k = 0; k < depth; ++k) {
        const qint64 l = inner[size_t(k) + 1];
        // Three lengths: the component stream, the same sum as in the size loop above; the binary
        // value; and the nested page, which the value counts along with its own 4 bytes. The
        // innermost page has 29 bytes, so the deepest head ends with 33 and 29.
        out += rvfHead + i32(qint32(tpfHead.size() + 8 + l + tail.size())) + tpfHead +
               i32(qint32(l + 4)) + i32(qint32(l));
    }
    out += innermost;
    for (int k = 0; k < depth; ++k) {
        out += tail;
    }
    return out;
}

// Follows the first cell of the first item from page to page and stops at anything that is not a
// table with a cell. It is a loop, not a recursion, so the depth of the document costs no stack.
int tableDepth(const Document& doc) {
    int depth = 0;
    const Document* d = &doc;
    while (!d->items.empty()) {
        const auto* t = d->items[0].find<TableItem>();
        if (!t || t->rows.empty() || t->rows[0].cells.empty()) {
            break;
        }
        d = &t->rows[0].cells[0].content;
        ++depth;
    }
    return depth;
}

TEST(RvfReader, CutsOffDeeplyNestedTables) {
    // Three levels are within the limit and must give no warning, which ties the warning further
    // down to the cut.
    const RvfReadResult shallow = readRvf(nestedTables(3));
    EXPECT_TRUE(shallow.warnings.isEmpty()) << shallow.warnings.join("; ").toStdString();
    EXPECT_EQ(tableDepth(shallow.document), 3);

    const RvfReadResult deep = readRvf(nestedTables(10000));
    // The outermost table is kept; only what lies too deep inside it is dropped.
    ASSERT_EQ(deep.document.items.size(), 1u);
    EXPECT_LE(tableDepth(deep.document), limits::kMaxNestingDepth);
    // A lower bound as well, or a reader that gave up after the first few levels would pass.
    EXPECT_GT(tableDepth(deep.document), 10);
    EXPECT_FALSE(deep.warnings.isEmpty());
}

TEST(RvfReader, ReadsAControlWithItsStoredPropertiesAndNestedDocument) {
    Document note;
    note.items.push_back(Item(TextItem{"Note text", 0, false}));
    ComponentObject object;
    object.className = "TZorvRVAnnotate";
    object.name = "ZorvRVAnnotate1";
    object.properties.append("Left", ComponentValue::fromInt(8));
    object.properties.append("TitleCaption", ComponentValue::fromString("Remark"));
    object.properties.append("LastWidth", ComponentValue::fromInt(320));
    // Stored with its own size in front, as the control's writer does.
    const QByteArray noteBytes = writeRvf(note);
    // The length counts the document only, without its own four bytes.
    object.properties.append("ZorvRVAnnotate",
                             ComponentValue::fromBinary(i32(qint32(noteBytes.size())) + noteBytes));
    const QByteArray stream = writeComponentStream(object);
    // Four lines follow the header: an empty name, the class, an extra property and the component
    // stream as hex digits.
    const QByteArray bytes =
        crlf({"-8 1 3 1", "-5 4 0 0 0 0 1", "", "TZorvRVAnnotate", "width=16"}) +
        stream.toHex().toUpper() + "\r\n";
    const RvfReadResult r = readRvf(bytes);
    EXPECT_TRUE(r.complete);
    ASSERT_EQ(r.document.items.size(), 1u);
    const auto* control = r.document.items[0].find<ControlItem>();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->className, "TZorvRVAnnotate");
    EXPECT_EQ(control->objectName, "ZorvRVAnnotate1");
    EXPECT_EQ(control->vAlign, VerticalAlign::Middle);
    EXPECT_EQ(control->width, 16);
    // The stream is kept byte for byte beside the decoded properties.
    EXPECT_EQ(control->stream, stream);
    ASSERT_NE(control->findProperty("TitleCaption"), nullptr);
    EXPECT_EQ(control->findProperty("TitleCaption")->toString(), "Remark");
    EXPECT_EQ(control->findProperty("LastWidth")->toInt(), 320);
    // The binary property is also read as a page of its own, filed under the property's name.
    ASSERT_EQ(control->documents.size(), 1u);
    EXPECT_EQ(control->documents[0].property, "ZorvRVAnnotate");
    const Document& nested = control->documents[0].document.front();
    EXPECT_EQ(texts(nested), QStringList({"Note text"}));
    // The note was written without styles, so it gets the default sheet.
    EXPECT_EQ(nested.styles, defaultStyleSheet());

    // The same record with a class the page may not contain is skipped.
    QByteArray unknown = bytes;
    // The line ends in the pattern limit the change to the class line. The component stream still
    // names the old class, so it is the record's own class line that decides.
    unknown.replace("\r\nTZorvRVAnnotate\r\n", "\r\nTDemoControl\r\n");
    EXPECT_TRUE(readRvf(unknown).document.items.empty());
}

// A document with every item kind, style property and document part.
Document everything() {
    // Values are mostly set away from the defaults, because a property lost on the way would
    // otherwise come back equal by chance. The order of the items matters as well: the round trip
    // test finds the control by its position.
    Document doc;
    TextStyle normal;
    normal.styleName = "Normal";
    TextStyle fancy;
    fancy.styleName = "Fancy";
    fancy.fontName = "Courier New";
    fancy.size = 14;
    fancy.color = 0xFF123456;
    fancy.backColor = 0xFFFFFF00;
    fancy.bold = fancy.italic = fancy.underline = fancy.strikeOut = true;
    // The Windows number for the Russian character set. The item "Cyrillic Привет" uses this style
    // without being marked as Unicode, so its letters need a charset that has them.
    fancy.charset = 204;
    fancy.vShift = 30;
    fancy.subSuperScript = 2;
    fancy.hidden = true;
    TextStyle link;
    link.styleName = "Link";
    link.jump = true;
    link.underline = true;
    link.color = kBlue;
    TextStyle uni;
    uni.styleName = "Uni";
    uni.unicode = true;
    // The order fixes the numbers that the items use below: 2 is the link and 3 the Unicode style.
    doc.styles.textStyles = {normal, fancy, link, uni};

    ParagraphStyle body;
    body.styleName = "Body";
    ParagraphStyle boxed;
    boxed.styleName = "Boxed";
    boxed.alignment = Alignment::Justify;
    boxed.firstIndent = -10;
    boxed.leftIndent = 20;
    boxed.rightIndent = 5;
    boxed.spaceBefore = 3;
    boxed.spaceAfter = 4;
    boxed.lineSpacing = 150;
    boxed.lineSpacingType = 2;
    boxed.border.style = 2;
    boxed.border.width = 3;
    boxed.border.internalWidth = 2;
    boxed.border.color = 0xFFFF0000;
    boxed.border.visibleTop = false;
    boxed.border.offsetLeft = 6;
    boxed.backgroundColor = 0xFFEEEEEE;
    boxed.backgroundOffsetBottom = 2;
    boxed.noWrap = true;
    boxed.outlineLevel = 1;
    boxed.defaultTextStyle = 1;
    boxed.tabs = {TabStop{100, 1, "."}, TabStop{200, 0, ""}};
    doc.styles.paragraphStyles = {body, boxed};

    ListStyle bullets;
    bullets.styleName = "Bullets";
    ListLevel level0;
    level0.formatString = QString::fromUtf8("•");
    level0.fontName = "Symbol";
    level0.fontSize = 12;
    level0.fontBold = true;
    ListLevel level1;
    level1.type = ListType::Decimal;
    level1.formatString = "%0:s.%1:s.";
    level1.startFrom = 3;
    level1.leftIndent = 24;
    level1.firstIndent = -12;
    level1.markerIndent = 4;
    level1.markerAlignment = 1;
    level1.continuous = false;
    level1.imageListTag = 5;
    bullets.levels = {level0, level1};
    doc.styles.listStyles = {bullets};

    doc.background.color = 0xFFFFFFF0;
    doc.background.mode = BackgroundMode::Tiled;
    doc.background.pictureClass = "TBitmap";
    doc.background.picture = "BM-background";
    doc.layout.present = true;
    doc.layout.leftMargin = 10;
    doc.layout.rightMargin = 10;
    doc.layout.topMargin = 5;
    doc.layout.maxTextWidth = 600;
    // The line break inside the second property must not split it into two when the page is stored
    // as lines.
    doc.properties = {"Author=Ann", "Line\r\nbreak=yes"};

    // Appends an item, by default one that starts a paragraph in style 0. The pointer is good only
    // until the next add, since the list may move when it grows, so tags and names are set at
    // once.
    auto add = [&](ItemContent content, ItemFlow flow = ItemFlow::StartsParagraph, int para = 0) {
        doc.items.push_back(Item(std::move(content), flow, para));
        return &doc.items.back();
    };
    add(ListMarkerItem{0, 1, 3, true});
    add(TextItem{"Hello ", 0, false}, ItemFlow::ContinuesLine);
    Item* l = add(TextItem{"link", 2, false}, ItemFlow::ContinuesLine);
    // Blanks and quotes in a tag test the quoting in the item header.
    l->setTag("scrivolo://id.12#intro \"quoted\"");
    l->setHint("a hint");
    l->setCheckpoint(Checkpoint{"intro", "cp-tag", true, true});
    add(TextItem{QString::fromUtf8("Ünïcödé – text"), 3, true}, ItemFlow::LineBreak);
    add(TextItem{QString::fromUtf8("Cyrillic Привет"), 1, false}, ItemFlow::StartsParagraph, 1)
        ->pageBreakBefore = true;
    add(TabItem{1}, ItemFlow::ContinuesLine, 1);
    // An empty paragraph has to survive as an item and not vanish for lack of text.
    add(TextItem{"", 0, false}, ItemFlow::StartsParagraph);
    add(BreakItem{0xFF00FF00, 3, 2});
    Item* pic = add(PictureItem{false, "TPNGObject", "\x89PNG-data", PictureFormat::Png,
                                VerticalAlign::AbsMiddle, 32, 24, "alt text"});
    pic->setName("pic1");
    pic->addExtra(ExtraProperty{"spacing", "3"});
    Item* hot = add(PictureItem{true, "TJPEGImage", "\xFF\xD8jpeg", PictureFormat::Jpeg,
                                VerticalAlign::Baseline, 0, 0, ""},
                    ItemFlow::ContinuesLine);
    hot->setTag("https://example.org");
    // No class and no bytes: just a box of 10 by 10, which has to keep its size.
    add(PictureItem{false, "", "", PictureFormat::Unknown, VerticalAlign::Baseline, 10, 10, ""},
        ItemFlow::ContinuesLine);
    add(ImageListItem{false, 7, 2, 2}, ItemFlow::ContinuesLine);
    add(ImageListItem{true, 7, 3, 4}, ItemFlow::ContinuesLine)->setTag("scrivolo://go.Intro");
    add(LabelItem{"label text", 1, 40, 2}, ItemFlow::ContinuesLine);

    ControlItem box;
    box.className = "TZorvRVE";
    box.objectName = "ZorvRVE1";
    box.width = 200;
    box.height = 100;
    box.vAlign = VerticalAlign::AbsTop;
    // One property for each sort of value: number, string, set, boolean and list.
    box.properties = {
        ControlProperty{"Left", qlonglong(4)}, ControlProperty{"Caption", QString("Box")},
        ControlProperty{"Font.Style", QStringList({"fsBold"})}, ControlProperty{"Visible", false},
        ControlProperty{"Lines.Strings", QVariantList({QString("a"), QString("b")})}};
    Document inner;
    inner.styles = defaultStyleSheet();
    // Style 4 exists in the nested document's default sheet but not in the page's own sheet of
    // four, so a mix-up of the two sheets would show.
    inner.items.push_back(Item(TextItem{"inside the box", 4, false}));
    inner.items.back().setTag("scrivolo://id.2");
    box.documents.push_back(NestedDocument{"ZorvRVDocument", {inner}});
    add(box);

    TableItem table;
    table.columnCount = 2;
    table.bestWidth = -100;
    table.borderWidth = 1;
    table.cellBorderWidth = 1;
    table.cellPadding = 4;
    table.color = kNoColor;
    table.headingRowCount = 1;
    table.properties = {ControlProperty{"TextColSeparator", QString(";")}};
    for (int r = 0; r < 2; ++r) {
        TableRow row;
        row.vAlign = r;
        row.pageBreakBefore = r == 1;
        // The first row has one cell that spans both columns, the second row two cells. Together
        // they hold r0c0, r1c0 and r1c1.
        for (int c = 0; c < (r == 0 ? 1 : 2); ++c) {
            TableCell cell;
            cell.colSpan = r == 0 ? 2 : 1;
            cell.color = 0xFFDDDDDD;
            cell.bestWidth = 50;
            cell.vAlign = 1;
            cell.hint = "cell hint";
            // Cells have no sheet of their own; style 2 is the page's link style.
            cell.content.items.push_back(
                Item(TextItem{QStringLiteral("r%1c%2").arg(r).arg(c), 2, false}));
            cell.content.items.back().setTag("scrivolo://id.5");
            row.cells.push_back(cell);
        }
        table.rows.push_back(row);
    }
    add(table);
    add(TextItem{"after table", 0, false});
    doc.endCheckpoint = Checkpoint{"end", "", false, false};
    return doc;
}

TEST(RvfRoundTrip, KeepsEveryItemKindStyleAndPropertyInBothModes) {
    const Document doc = everything();
    // Four runs: both storage modes, each with both string encodings.
    for (bool binary : {false, true}) {
        for (bool utf8 : {true, false}) {
            SCOPED_TRACE(binary ? "binary" : "text");
            SCOPED_TRACE(utf8 ? "utf8" : "ansi");
            RvfWriteOptions options;
            options.binary = binary;
            options.utf8Strings = utf8;
            const RvfReadResult r = readRvf(writeRvf(doc, options));
            EXPECT_TRUE(r.complete);
            EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join("; ").toStdString();
            // A copy, so that the known differences of the control can be taken out before the
            // comparison. The control is item 14, after the fourteen items that everything() adds
            // ahead of it, and the size check guards that index.
            Document read = r.document;
            ASSERT_EQ(read.items.size(), doc.items.size());
            // The reader keeps the control's stored stream; the model had none.
            auto& box = *read.items[14].edit<ControlItem>();
            EXPECT_FALSE(box.stream.isEmpty());
            box.stream.clear();
            // The nested document's binary property is both a property and a document.
            ASSERT_EQ(box.properties.size(), 6);
            EXPECT_EQ(box.properties.back().path, "ZorvRVDocument");
            box.properties.removeLast();
            EXPECT_EQ(read.styles, doc.styles);
            EXPECT_EQ(read.background, doc.background);
            EXPECT_EQ(read.layout, doc.layout);
            EXPECT_EQ(read.properties, doc.properties);
            EXPECT_EQ(read.endCheckpoint, doc.endCheckpoint);
            // Compared one by one so that a failure names the item's number.
            for (size_t i = 0; i < doc.items.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(read.items[i], doc.items[i]);
            }
        }
    }
}

TEST(RvfRoundTrip, WritesEmptyDocumentsAsNothingAndReadsVersionOnlyStreams) {
    // An empty document is written as no bytes at all, without even a version record.
    EXPECT_TRUE(writeRvf(Document{}).isEmpty());
    // In return, an empty stream and one with nothing but its version record are both complete
    // pages without items.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("-8 1 3 1\r\n")}) {
        const RvfReadResult r = readRvf(bytes);
        EXPECT_TRUE(r.complete);
        EXPECT_TRUE(r.document.items.empty());
    }
}

} // namespace
} // namespace sv
