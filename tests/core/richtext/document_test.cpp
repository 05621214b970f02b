/*
 * Checks the document model itself: colour conversion, the default style sheet, how items copy and
 * compare, and how picture formats are told apart. Documents nest, since a table cell or a control
 * can hold whole documents, so the copy tests change one side deep down and look at the other. The
 * rule they guard is that copies act as separate values even where they share storage.
 */
#include "richtext/document.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(DocumentColors, ConvertsStoredColoursBothWays) {
    struct Case {
        const char* name;
        qint32 stored;
        quint32 argb;
    };
    // A stored colour holds blue, green and red from the high byte down, so 0x00563412 reads as
    // red 12, green 34, blue 56. Values with FF or 80 in the top byte name a system colour by the
    // low byte, and an unknown one falls back to black. The casts are needed because such
    // constants do not fit a qint32, and braces reject a narrowing conversion.
    const Case cases[] = {
        {"blue", 0x00FF0000, 0xFF0000FF},
        {"red", 0x000000FF, 0xFFFF0000},
        {"web colour", 0x00563412, 0xFF123456},
        {"clNone", 0x1FFFFFFF, kNoColor},
        {"clDefault", 0x20000000, kNoColor},
        {"clWindowText", qint32(0xFF000008), kBlack},
        {"clWindow", qint32(0xFF000005), kWhite},
        {"COLOR_WINDOW in Windows' own form", qint32(0x80000005), kWhite},
        {"unknown system colour", qint32(0xFF0000F0), kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colorFromStored(c.stored), c.argb);
    }
    EXPECT_EQ(storedFromColor(0xFF123456), 0x00563412);
    // Reading maps both clNone and clDefault to no colour, so writing gives clNone for either, and
    // clDefault does not survive a round trip.
    EXPECT_EQ(storedFromColor(kNoColor), 0x1FFFFFFF);
}

TEST(DocumentStyles, DefaultSheetHasTheViewsStylesInVerdana) {
    const StyleSheet sheet = defaultStyleSheet();
    QStringList names;
    for (const TextStyle& s : sheet.textStyles) {
        names << s.styleName;
        EXPECT_EQ(s.fontName, "Verdana");
        EXPECT_EQ(s.jump, s.styleName.startsWith("Jump"));
    }
    EXPECT_EQ(names, QStringList(
                         {"Normal text", "Heading", "Subheading", "Keywords", "Jump 1", "Jump 2"}));
    // Items refer to styles by position, so the two link styles must stay at 4 and 5.
    for (int i : {4, 5}) {
        EXPECT_TRUE(sheet.textStyles[i].underline);
        EXPECT_EQ(sheet.textStyles[i].color, kBlue);
    }
    ASSERT_EQ(sheet.paragraphStyles.size(), 4);
    EXPECT_EQ(sheet.paragraphStyles[3].styleName, "Fulljustify");
    EXPECT_EQ(sheet.paragraphStyles[3].alignment, Alignment::Justify);
    EXPECT_EQ(sheet.paragraphStyles[1].alignment, Alignment::Center);
}

TEST(DocumentItems, NestedDocumentsCopyDeeplyAndCompare) {
    Document cellDoc;
    cellDoc.items.push_back(Item(TextItem{"in cell", 0, false}));
    TableCell cell;
    cell.content = cellDoc;
    TableRow row;
    row.cells.push_back(cell);
    TableItem table;
    table.rows.push_back(row);
    Document doc;
    doc.items.push_back(Item(table));
    Document copy = doc;
    EXPECT_EQ(copy, doc);
    // Changes the copy deep inside its table; the original must keep its item, which it would lose
    // if the table were still shared.
    copy.items[0].edit<TableItem>()->rows[0].cells[0].content.items.clear();
    EXPECT_NE(copy, doc);
    EXPECT_EQ(doc.items[0].kind(), ItemKind::Table);
    ASSERT_EQ(doc.items[0].find<TableItem>()->rows[0].cells[0].content.items.size(), 1u);
}

TEST(DocumentItems, AControlGivesTheFirstDocumentNestedUnderTheProperty) {
    Document first;
    first.items.push_back(Item(TextItem{"first", 0, false}));
    Document second;
    second.items.push_back(Item(TextItem{"second", 0, false}));
    ControlItem control;
    // An entry of the right name that holds no document is passed over, and the lookup goes on to
    // the next one with that name.
    control.documents.push_back(NestedDocument{"ZorvRVAnnotate", {}});
    control.documents.push_back(NestedDocument{"ZorvRVAnnotate", {first}});
    control.documents.push_back(NestedDocument{"ZorvRVAnnotate", {second}});
    control.documents.push_back(NestedDocument{"ZorvRVDocument", {second}});
    ASSERT_NE(control.nestedDocument("ZorvRVAnnotate"), nullptr);
    EXPECT_EQ(*control.nestedDocument("ZorvRVAnnotate"), first);
    EXPECT_EQ(*control.nestedDocument("ZorvRVDocument"), second);
    EXPECT_EQ(control.nestedDocument("zorvrvdocument"), nullptr) << "names are exact";
    EXPECT_EQ(ControlItem().nestedDocument("ZorvRVDocument"), nullptr);
}

// What an item holds out of line (its table, its tag, hint and checkpoint) is shared by
// copies until one changes it; the other copy never sees the change.
TEST(DocumentItems, CopiesOfAnItemChangeApart) {
    Item item(TextItem{"link", 0, false});
    EXPECT_TRUE(item.tag().isEmpty());
    EXPECT_FALSE(item.checkpoint().has_value());
    item.setTag("scrivolo://id.1");
    item.setCheckpoint(Checkpoint{.name = "here"});
    Item copy = item;
    // The copy parts from the shared details here but takes the checkpoint with it.
    copy.setTag("scrivolo://id.2");
    copy.setHint("a hint");
    EXPECT_EQ(item.tag(), "scrivolo://id.1");
    EXPECT_TRUE(item.hint().isEmpty());
    EXPECT_EQ(copy.checkpoint()->name, "here");
    EXPECT_NE(copy, item);
    copy.setTag("scrivolo://id.1");
    copy.setHint(QString());
    EXPECT_EQ(copy, item);

    // No details and empty details compare equal: both read as empty.
    Item plain(TextItem{"plain", 0, false});
    Item cleared = plain;
    cleared.setTag("x");
    cleared.setTag(QString());
    EXPECT_EQ(cleared, plain);

    Item picture(PictureItem{.className = "TBitmap", .width = 5});
    const Item pictureCopy = picture;
    // This time the original changes while the copy is held const, the other way round from the
    // tag above.
    picture.edit<PictureItem>()->width = 9;
    EXPECT_EQ(pictureCopy.find<PictureItem>()->width, 5);
    EXPECT_EQ(picture.kind(), ItemKind::Picture);
    EXPECT_EQ(picture.find<TableItem>(), nullptr);
}

TEST(DocumentPictures, SniffsFormatsByMagicBytes) {
    // A view made from a literal ends at its first zero byte, so this one holds three bytes, still
    // enough to tell a bitmap.
    EXPECT_EQ(sniffPictureFormat("BM\x10\x00"), PictureFormat::Bmp);
    EXPECT_EQ(sniffPictureFormat("\x89PNG\r\n"), PictureFormat::Png);
    EXPECT_EQ(sniffPictureFormat(QByteArrayView("\xFF\xD8\xFF", 3)), PictureFormat::Jpeg);
    EXPECT_EQ(sniffPictureFormat("GIF89a"), PictureFormat::Gif);
    EXPECT_EQ(sniffPictureFormat(QByteArrayView("\xD7\xCD\xC6\x9A", 4)), PictureFormat::Wmf);
    EXPECT_EQ(sniffPictureFormat("text"), PictureFormat::Unknown);
    EXPECT_EQ(sniffPictureFormat(""), PictureFormat::Unknown);
}

} // namespace
} // namespace sv
