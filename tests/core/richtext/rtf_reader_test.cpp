/*
 * Feeds small RTF texts to readRtf and checks the Document that comes back: its text, styles,
 * links, bookmarks, tables and pictures, and what is left of broken input. Many tests read through
 * readOrFail and flatten the items with textOf into one string that also shows paragraphs, line
 * breaks, tabs and cells. Where one item matters, findText leads from its text to the item, and
 * styleOf from the item to its style. Items hold only style numbers, so such a lookup needs the
 * Document whose style sheet they count in. The bitmap builders behind the pictures are also
 * called directly, with sizes their data cannot fill.
 */
#include "richtext/rtf_reader.h"

#include "publication/limits.h"
#include "richtext/rtf_picture.h"

#include <QtEndian>

#include <gtest/gtest.h>

// Readable failure messages for texts.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace sv {
namespace {

// A failed read is recorded with its error detail and yields an empty result, so the calling test
// runs on and its own checks then see an empty document.
RtfReadResult readOrFail(const QByteArray& rtf) {
    auto result = readRtf(rtf);
    EXPECT_TRUE(result.hasValue()) << (result ? "" : qPrintable(result.error().detail));
    return result ? std::move(result).value() : RtfReadResult();
}

// Paragraphs end in "\n", soft breaks are "|", tabs "\t", table cells "[...]".
QString textOf(const Document& doc) {
    QString out;
    bool first = true;
    for (const Item& item : doc.items) {
        // The first item adds no line break, though it starts a paragraph too. Each cell is
        // flattened by its own call with its own flag, so cell texts do not begin with a break
        // either.
        if (item.flow == ItemFlow::StartsParagraph && !first) {
            out += u'\n';
        } else if (item.flow == ItemFlow::LineBreak) {
            out += u'|';
        }
        first = false;
        // Kinds without a branch here, such as pictures, add nothing: a picture between "a" and
        // "b" still reads "ab".
        if (const TextItem* t = item.text()) {
            out += t->text;
        } else if (std::holds_alternative<TabItem>(item.content)) {
            out += u'\t';
        } else if (const auto* table = item.find<TableItem>()) {
            // Each row closes with a slash, so one row with the cells a and b reads "[a][b]/", and
            // a table inside a cell shows as brackets within brackets.
            for (const TableRow& row : table->rows) {
                for (const TableCell& cell : row.cells) {
                    out += u'[' + textOf(cell.content) + u']';
                }
                out += u'/';
            }
        }
    }
    return out;
}

QString textOf(const QByteArray& rtf) {
    return textOf(readOrFail(rtf).document);
}

// For text items only, as item.text() is used unchecked. The reference points into the document,
// which must outlive it.
const TextStyle& styleOf(const Document& doc, const Item& item) {
    return doc.styles.textStyles.at(item.text()->textStyle);
}

// Matches the whole text of an item, spaces included: "plain " is found where "plain" is not. It
// looks at top-level items only, not into table cells, and returns the first match. The pointer
// holds as long as the item list is unchanged.
const Item* findText(const Document& doc, const QString& text) {
    for (const Item& item : doc.items) {
        if (item.text() && item.text()->text == text) {
            return &item;
        }
    }
    return nullptr;
}

TEST(RtfReader, DecodesCharactersThroughCodePagesUnicodeAndEscapes) {
    struct Case {
        const char* name;
        QByteArray body;
        QString text;
    };
    const Case cases[] = {
        {"document code page", "\\ansicpg1251 \\'cf\\'f0\\'e8", QString::fromUtf8("При")},
        {"font charset wins over the document's",
         "\\ansicpg1252{\\fonttbl{\\f0\\fcharset238 Arial CE;}}\\f0 \\'b9\\'9c",
         QString::fromUtf8("ąś")},
        {"double-byte characters from two escapes", "\\ansicpg932 \\'82\\'a0\\'82\\'a2",
         QString::fromUtf8("あい")},
        {"Symbol font letters", "{\\fonttbl{\\f3\\fcharset2 Symbol;}}\\f3 \\'b7 ab",
         QString::fromUtf8("• αβ")},
        {"other symbol fonts go to the private area",
         "{\\fonttbl{\\f3\\fcharset2 Wingdings;}}\\f3 J", QString(QChar(0xF04A))},
        {"unicode with its fallback skipped", "\\uc1\\u8364?x\\u8212\\'97y",
         QString::fromUtf8("€x—y")},
        {"negative values and surrogate pairs", "\\u-10179?\\u-9047?", QString::fromUtf8("💩")},
        {"\\uc sets how much is skipped", "\\uc2\\u1078ab!{\\uc0\\u1078}!",
         QString::fromUtf8("ж!ж!")},
        {"a lone surrogate is replaced", "\\u-10179?x", QString::fromUtf8("\uFFFDx")},
        {"special characters",
         "\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\-\\_",
         QString::fromUtf8("—–•‘’“”\u00A0\u00AD\u2011")},
        {"escaped braces and backslash", "\\{a\\}\\\\", QStringLiteral("{a}\\")},
        {"a backslash before a line end ends the paragraph", "a\\\nb", QStringLiteral("a\nb")},
        {"unknown optional destinations are skipped", "a{\\*\\unknown{\\b x}y}b",
         QStringLiteral("ab")},
        {"known destinations are skipped",
         "a{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\header H}{\\footnote F}b",
         QStringLiteral("ab")},
        {"unknown plain control words are ignored", "a\\foo12 b", QStringLiteral("ab")},
        {"the Unicode form of a two-form text", "{\\upr{G}{\\*\\ud{\\uc0\\u915}}}",
         QString::fromUtf8("Γ")},
        {"a picture's stand-in is not read twice",
         "{\\*\\shppict{\\pict\\pngblip 89504e47}}{\\nonshppict{\\pict\\wmetafile8 0100}}x",
         QStringLiteral("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The space ends the control word \ansi and is not text itself. Without it a body starting
        // with a letter would run into the control word.
        EXPECT_EQ(textOf("{\\rtf1\\ansi " + c.body + "}"), c.text);
    }
}

TEST(RtfReader, AddsTextAndParagraphStylesAsNeeded) {
    // \fs counts half points, so \fs20 is 10 points. The colour table opens with an empty entry 0,
    // which makes \cf1 red and \highlight2 blue. The marked and odd styles sit in groups, so they
    // end at the closing brace.
    const auto result = readOrFail("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}"
                                   "{\\f1\\froman Times New Roman;}}"
                                   "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                                   "\\f1\\fs20 plain {\\b\\i\\ul\\strike\\cf1\\highlight2 marked}"
                                   " {\\f0\\fs21 odd}\\par"
                                   "\\pard\\qc\\li720\\ri360\\fi-180\\sb120\\sa240 centred\\par"
                                   "\\pard\\qj\\sl360\\slmult1 {\\plain reset}\\par}");
    const Document& doc = result.document;
    const StyleSheet defaults = defaultStyleSheet();
    // The page view's styles stay in front; what the page needs comes after them.
    ASSERT_GT(doc.styles.textStyles.size(), defaults.textStyles.size());
    EXPECT_EQ(doc.styles.textStyles.first(), defaults.textStyles.first());

    const Item* plain = findText(doc, "plain ");
    const Item* marked = findText(doc, "marked");
    const Item* odd = findText(doc, "odd");
    const Item* reset = findText(doc, "reset");
    // The lookups give null for a missing text, and the lines below use the pointers unchecked.
    ASSERT_TRUE(plain && marked && odd && reset);
    EXPECT_EQ(styleOf(doc, *plain).fontName, "Times New Roman");
    EXPECT_EQ(styleOf(doc, *plain).size, 10);
    EXPECT_FALSE(styleOf(doc, *plain).bold);
    const TextStyle& m = styleOf(doc, *marked);
    EXPECT_TRUE(m.bold && m.italic && m.underline && m.strikeOut);
    // Colours are 0xAARRGGBB and fully opaque: red 255 from the table becomes 0xFFFF0000.
    EXPECT_EQ(m.color, 0xFFFF0000u);
    EXPECT_EQ(m.backColor, 0xFF0000FFu);
    EXPECT_EQ(styleOf(doc, *odd).fontName, "Arial");
    EXPECT_EQ(styleOf(doc, *odd).size, 11);            // 10.5 points round up
    EXPECT_EQ(styleOf(doc, *reset).fontName, "Arial"); // \plain: the default font, 12 points
    EXPECT_EQ(styleOf(doc, *reset).size, 12);

    const ParagraphStyle& centred =
        doc.styles.paragraphStyles.at(findText(doc, "centred")->paragraphStyle);
    EXPECT_EQ(centred.alignment, Alignment::Center);
    // An inch is 1440 twips or 96 pixels, hence the 15: 720 gives 48, and the hanging first line
    // of -180 gives -12.
    EXPECT_EQ(centred.leftIndent, 48); // twips / 15
    EXPECT_EQ(centred.rightIndent, 24);
    EXPECT_EQ(centred.firstIndent, -12);
    EXPECT_EQ(centred.spaceBefore, 8);
    EXPECT_EQ(centred.spaceAfter, 16);
    const ParagraphStyle& justified = doc.styles.paragraphStyles.at(reset->paragraphStyle);
    // \plain resets the character format alone, so the paragraph around "reset" stays justified.
    EXPECT_EQ(justified.alignment, Alignment::Justify);
    EXPECT_EQ(justified.lineSpacingType, 0);
    // With \slmult1 the value of \sl counts 240 to a single line: 360 / 240 is 150 percent.
    EXPECT_EQ(justified.lineSpacing, 150);
    // The first paragraph keeps its own (default) paragraph format.
    EXPECT_EQ(doc.styles.paragraphStyles.at(plain->paragraphStyle).alignment, Alignment::Left);
}

TEST(RtfReader, BuildsParagraphsLineBreaksAndTabsWithTheFormatOfTheirEnd) {
    // \page comes right after \par, so it closes a paragraph without text. That one becomes item
    // 4, and the break goes to the paragraph after it, item 5.
    const auto result = readOrFail("{\\rtf1 one\\line two\\tab three\\par\\page"
                                   "\\pard start \\qr ends right\\par}");
    const Document& doc = result.document;
    EXPECT_EQ(textOf(doc), "one|two\tthree\n\nstart ends right");
    EXPECT_FALSE(doc.items[4].pageBreakBefore);
    EXPECT_TRUE(doc.items[5].pageBreakBefore); // the paragraph after the page break
    // "start " and "ends right" form one item: \qr between them changes the paragraph and not the
    // character format, so the text is not split.
    ASSERT_EQ(doc.items.size(), 6u);
    EXPECT_EQ(doc.items[0].flow, ItemFlow::StartsParagraph);
    EXPECT_EQ(doc.items[1].flow, ItemFlow::LineBreak);
    EXPECT_EQ(doc.items[2].flow, ItemFlow::ContinuesLine);
    EXPECT_EQ(doc.items[2].kind(), ItemKind::Tab);
    EXPECT_EQ(doc.items[4].flow, ItemFlow::StartsParagraph); // the empty paragraph
    // A paragraph's format is the one in force at its end.
    EXPECT_EQ(doc.styles.paragraphStyles.at(doc.items[5].paragraphStyle).alignment,
              Alignment::Right);
}

TEST(RtfReader, TurnsHyperlinkFieldsIntoJumpTextTaggedWithTheTarget) {
    // Four fields: a quoted address with a space in it, a place in the same document, a bare
    // address around a picture, and a page number that is no link. The doubled backslashes are
    // RTF's escape for one, so the field instruction holds \l and \o.
    const auto result = readOrFail(
        "{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a b\"}}"
        "{\\fldrslt{\\ul this {\\b page}}}} and "
        "{\\field{\\*\\fldinst HYPERLINK \\\\l \"intro\" \\\\o \"tip\"}{\\fldrslt there}}"
        "{\\field{\\*\\fldinst{HYPERLINK http://x.org}}{\\fldrslt{\\pict\\pngblip 89504e47}}}"
        "{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}.}");
    const Document& doc = result.document;
    // Only field results become text; instructions do not show, and the result of the PAGE field
    // stays as plain "7".
    EXPECT_EQ(textOf(doc), "see this page and there7.");
    // The bold part splits the link into two items, and each must carry the target, or half of the
    // link would be dead.
    for (const char* text : {"this ", "page"}) {
        const Item* link = findText(doc, text);
        ASSERT_TRUE(link) << text;
        EXPECT_EQ(link->tag(), "https://example.org/a b");
        EXPECT_TRUE(styleOf(doc, *link).jump);
    }
    // \l names a bookmark, which the tag marks with a leading #. The screen tip after \o does not
    // go into the tag.
    EXPECT_EQ(findText(doc, "there")->tag(), "#intro");
    const Item* seven = findText(doc, "7");
    EXPECT_TRUE(seven->tag().isEmpty());
    EXPECT_FALSE(styleOf(doc, *seven).jump);
    EXPECT_FALSE(styleOf(doc, *findText(doc, "see ")).jump);
    // A picture has no text to search for, so it is found by its kind: inside a hyperlink it is a
    // hot picture, not a plain one.
    const auto hot = std::find_if(doc.items.begin(), doc.items.end(),
                                  [](const Item& i) { return i.kind() == ItemKind::HotPicture; });
    ASSERT_NE(hot, doc.items.end());
    EXPECT_EQ(hot->tag(), "http://x.org");
}

TEST(RtfReader, MakesBookmarksCheckpointsOfTheNextItem) {
    // Three places are tried: in the middle of a paragraph, two bookmarks at the same spot, and
    // one after the last paragraph, where no item follows.
    const auto result = readOrFail("{\\rtf1 a{\\*\\bkmkstart intro}{\\*\\bkmkend intro}b\\par"
                                   "{\\*\\bkmkstart one}{\\*\\bkmkstart two}c\\par"
                                   "{\\*\\bkmkstart end}}");
    const Document& doc = result.document;
    EXPECT_EQ(textOf(doc), "ab\nc");
    const Item* b = findText(doc, "b");
    ASSERT_TRUE(b && b->checkpoint());
    EXPECT_EQ(b->checkpoint()->name, "intro");
    // A bookmark belongs to a whole item, so "a" and "b" are separate items on one line although
    // their format is the same.
    EXPECT_FALSE(findText(doc, "a")->checkpoint());
    // Two bookmarks at one place: the first marks an empty item just before.
    const Item* c = findText(doc, "c");
    ASSERT_TRUE(c->checkpoint());
    EXPECT_EQ(c->checkpoint()->name, "two");
    // Items lie in one array, so c - 1 is the item just before. It has no text and leaves the
    // flattened text as it was.
    EXPECT_EQ((c - 1)->checkpoint()->name, "one");
    // With no item left to carry it, the last bookmark is kept by the document itself and adds no
    // empty paragraph.
    ASSERT_TRUE(doc.endCheckpoint);
    EXPECT_EQ(doc.endCheckpoint->name, "end");
}

TEST(RtfReader, ReadsTablesWithMergedCellsAndNestedTables) {
    // \cellx gives a cell's right edge, so widths are differences between edges. Row two merges
    // its first two cells and starts a vertical merge in the third. Row three has one cell
    // reaching to 3000 and one that continues the merge from above; each merged cell still has its
    // own \cell in the text.
    const auto result = readOrFail(
        "{\\rtf1{\\colortbl;\\red0\\green128\\blue0;}before\\par"
        "\\trowd\\trgaph108\\clbrdrt\\brdrs\\clcbpat1\\cellx1500\\cellx3000\\cellx4500"
        "\\pard\\intbl a\\cell b\\cell c\\cell\\row"
        "\\trowd\\clmgf\\cellx1500\\clmrg\\cellx3000\\clvmgf\\cellx4500"
        "\\pard\\intbl wide\\cell\\cell tall\\cell\\row"
        "\\trowd\\cellx3000\\clvmrg\\cellx4500"
        "\\pard\\intbl{\\pard\\intbl\\itap2 in\\nestcell{\\*\\nesttableprops\\trowd\\cellx900"
        "\\nestrow}}\\pard\\intbl after nested\\cell\\cell\\row"
        "\\pard after\\par}");
    const Document& doc = result.document;
    EXPECT_EQ(textOf(doc), "before\n[a][b][c]/[wide][tall]/[[in]/\nafter nested]/\nafter");
    const Item& tableItem = doc.items.at(1);
    ASSERT_EQ(tableItem.kind(), ItemKind::Table);
    EXPECT_EQ(tableItem.flow, ItemFlow::StartsParagraph);
    const auto& table = *tableItem.find<TableItem>();
    EXPECT_EQ(table.columnCount, 3);
    // The border comes from one cell only, yet the width is kept for the cells of the whole table.
    EXPECT_EQ(table.cellBorderWidth, 1);
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].cells[0].color, 0xFF008000u);
    // Twips to pixels again: 1500 / 15.
    EXPECT_EQ(table.rows[0].cells[0].bestWidth, 100);
    EXPECT_EQ(table.rows[1].cells[0].colSpan, 2);
    // The index counts stored cells, not columns: "wide" covers columns 0 and 1, so cells[1] is
    // "tall" in column 2.
    EXPECT_EQ(table.rows[1].cells[1].rowSpan, 2);
    EXPECT_EQ(table.rows[2].cells.size(), 1u); // the merged-away cell is absent
    // No merge mark is given here. The span follows from the edge at 3000, which passes the 1500
    // edge that the first row set.
    EXPECT_EQ(table.rows[2].cells[0].colSpan, 2);
    const Document& nestedCell = table.rows[2].cells[0].content;
    ASSERT_FALSE(nestedCell.items.empty());
    EXPECT_EQ(nestedCell.items[0].kind(), ItemKind::Table);
    // Cells use the page's styles.
    EXPECT_TRUE(nestedCell.styles.textStyles.isEmpty());
}

// Some writers put a nested table's whole rows, cells and text included, inside
// \*\nesttableprops, with each row's definition before its cells while the paragraph is
// still the outer cell's. The definitions are the nested rows'; the outer row keeps its own.
TEST(RtfReader, ReadsNestedRowsWrittenWholeInsideTheirPropertiesGroup) {
    // Only the first outer row has a definition, with edges at 3000 and 6000; the row with "Next"
    // must use it again. If the nested edges at 1200 and 2400 leaked out, the outer cells would be
    // 80 pixels wide instead of 200.
    const auto result =
        readOrFail("{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl Team\\cell"
                   "\\pard\\intbl{\\*\\nesttableprops\\trowd\\cellx1200\\cellx2400"
                   "\\pard\\intbl\\itap2 Ada\\nestcell\\pard\\intbl\\itap2 Bob\\nestcell"
                   "\\pard\\intbl\\itap2\\nestrow\\pard\\trowd\\cellx1200\\cellx2400"
                   "\\pard\\intbl\\itap2 Cy\\nestcell\\pard\\intbl\\itap2 Di\\nestcell"
                   "\\pard\\intbl\\itap2\\nestrow\\pard}"
                   "\\pard\\intbl\\itap1 after\\cell\\row"
                   "\\pard\\intbl Next\\cell row\\cell\\row\\pard end\\par}");
    const Document& doc = result.document;
    EXPECT_EQ(textOf(doc), "[Team][[Ada][Bob]/[Cy][Di]/\nafter]/[Next][row]/\nend");
    ASSERT_EQ(doc.items.at(0).kind(), ItemKind::Table);
    const auto& outer = *doc.items[0].find<TableItem>();
    EXPECT_EQ(outer.columnCount, 2);
    // Both rows are checked, as the second one shows whether the outer definition outlived the
    // nested ones.
    for (const TableRow& row : outer.rows) {
        ASSERT_EQ(row.cells.size(), 2u);
        EXPECT_EQ(row.cells[0].bestWidth, 200); // 3000 twips
        EXPECT_EQ(row.cells[1].bestWidth, 200);
    }
    const Document& holder = outer.rows.at(0).cells.at(1).content;
    ASSERT_EQ(holder.items.at(0).kind(), ItemKind::Table);
    const auto& nested = *holder.items[0].find<TableItem>();
    EXPECT_EQ(nested.columnCount, 2);
    ASSERT_EQ(nested.rows.size(), 2u);
    EXPECT_EQ(nested.rows[1].cells.at(1).bestWidth, 80); // 2400 - 1200 twips

    // A definition whose \\nestrow follows the group still reaches its row.
    const auto after =
        readOrFail("{\\rtf1\\pard\\intbl\\itap2 x\\nestcell"
                   "{\\*\\nesttableprops\\trowd\\cellx900}\\nestrow\\pard\\intbl\\cell\\row}");
    // The outer row has no definition at all here, and its \cell and \row still build a table
    // around the nested one.
    EXPECT_EQ(textOf(after.document), "[[x]/]/");
    const auto* around = after.document.items.at(0).find<TableItem>();
    ASSERT_NE(around, nullptr);
    const auto* inner = around->rows.at(0).cells.at(0).content.items.at(0).find<TableItem>();
    ASSERT_NE(inner, nullptr);
    // 900 / 15, so the definition did reach the row.
    EXPECT_EQ(inner->rows.at(0).cells.at(0).bestWidth, 60);
}

TEST(RtfReader, CapsTableColumnsAndKeepsTheTextOfCellsPastTheCap) {
    QByteArray rtf = "{\\rtf1\\trowd";
    // Taken from the limit rather than written as a number, so the row stays 44 cells too long if
    // the limit changes.
    const int cells = limits::kMaxTableColumns + 44;
    for (int i = 1; i <= cells; ++i) {
        rtf += "\\cellx" + QByteArray::number(i * 100);
    }
    rtf += "\\pard\\intbl ";
    for (int i = 1; i <= cells; ++i) {
        // The space after \cell ends the control word; the next cell's "c" would otherwise become
        // part of it.
        rtf += "c" + QByteArray::number(i) + "\\cell ";
    }
    rtf += "\\row}";
    const Document doc = readOrFail(rtf).document;
    ASSERT_EQ(doc.items.size(), 1u);
    const auto& table = *doc.items[0].find<TableItem>();
    EXPECT_EQ(table.columnCount, limits::kMaxTableColumns);
    ASSERT_EQ(table.rows.at(0).cells.size(), size_t(limits::kMaxTableColumns));
    // The last kept cell collects the text of the cells cut off: it begins with its own text and
    // ends with that of the very last cell.
    const QString last = textOf(table.rows[0].cells.back().content);
    EXPECT_TRUE(last.startsWith("c" + QString::number(limits::kMaxTableColumns)));
    EXPECT_TRUE(last.endsWith("c" + QString::number(cells))) << last.toStdString();
}

// RTF stores picture bytes as hex digits unless \bin announces raw ones.
QByteArray hex(const QByteArray& bytes) {
    return bytes.toHex();
}

TEST(RtfReader, ReadsPicturesAndKeepsMetafilesAsSizedBoxes) {
    // Only the leading signatures are real. The filler shows that the reader hands the bytes on
    // unchanged without needing a whole picture.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, 'p');
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(12, 'j');
    // A 2 x 1 DIB of 24 bits: 40-byte header and one padded row.
    QByteArray dib(40 + 8, '\0');
    // The fields set are header size, width, height, planes and bits per pixel; the rest stay
    // zero, which means no compression and no palette. Two pixels take 6 bytes, padded to 8.
    qToLittleEndian<quint32>(40, dib.data());
    qToLittleEndian<qint32>(2, dib.data() + 4);
    qToLittleEndian<qint32>(1, dib.data() + 8);
    qToLittleEndian<quint16>(1, dib.data() + 12);
    qToLittleEndian<quint16>(24, dib.data() + 14);
    // The line break put in after ten hex digits must be skipped when the digits are read. The
    // JPEG goes in raw: after \bin and its one space, exactly the stated count of bytes belongs to
    // the picture, whatever they contain.
    const auto result = readOrFail(
        "{\\rtf1 a{\\pict\\pngblip\\picw2\\pich2\\picwgoal1500\\pichgoal750\\picscalex50 " +
        hex(png).insert(10, "\r\n ") + "}b{\\pict\\jpegblip\\bin" +
        QByteArray::number(jpeg.size()) + " " + jpeg + "}c{\\pict\\dibitmap0 " + hex(dib) +
        "}{\\pict\\wmetafile8\\picw2540\\pich1270 0100090000}d}");
    const Document& doc = result.document;
    std::vector<const PictureItem*> pictures;
    for (const Item& item : doc.items) {
        if (const auto* p = item.find<PictureItem>()) {
            pictures.push_back(p);
            EXPECT_EQ(item.flow, ItemFlow::ContinuesLine);
        }
    }
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures[0]->data, png);
    EXPECT_EQ(pictures[0]->format, PictureFormat::Png);
    EXPECT_EQ(pictures[0]->width, 50); // 1500 twips at 50 %
    // No vertical scale is given, so 750 / 15 stands as it is.
    EXPECT_EQ(pictures[0]->height, 50);
    EXPECT_EQ(pictures[1]->data, jpeg);
    EXPECT_EQ(pictures[1]->format, PictureFormat::Jpeg);
    EXPECT_EQ(pictures[2]->format, PictureFormat::Bmp);
    // A DIB has no file header. The reader puts 14 bytes in front and leaves the rest alone; the
    // pixels then start at 14 + 40 = 54, the offset stored at byte 10.
    EXPECT_EQ(pictures[2]->data.mid(14), dib);
    EXPECT_EQ(qFromLittleEndian<quint32>(pictures[2]->data.constData() + 10), 54u);
    EXPECT_TRUE(pictures[3]->data.isEmpty());
    EXPECT_EQ(pictures[3]->width, 96); // 25.4 mm
    EXPECT_EQ(pictures[3]->height, 48);
    EXPECT_EQ(textOf(doc), "abcd");
    // A metafile reduced to its size is an expected result and gives no warning.
    EXPECT_TRUE(result.warnings.isEmpty());
}

TEST(RtfPicture, BuildsBitmapFilesAndRefusesWhatTheDataCannotHold) {
    // A 3 x 2 one-bit DDB, rows of 2 bytes: each row becomes 4 bytes after the palette.
    const QByteArray bits("\xA0\x00\x40\x00", 4);
    const QByteArray bmp = bmpFromDdb(bits, 3, 2, 1, 2);
    // File header, info header, two palette entries of 4 bytes and two rows of 4 bytes, 70 in all.
    ASSERT_EQ(bmp.size(), 14 + 40 + 8 + 8);
    EXPECT_TRUE(bmp.startsWith("BM"));
    // A negative height tells a BMP reader that the rows run from the top, so they can stay in the
    // order of the DDB.
    EXPECT_EQ(qFromLittleEndian<qint32>(bmp.constData() + 14 + 8), -2); // top row first
    // The pixels begin at 14 + 40 + 8 = 62: two bytes of the row, then two of padding.
    EXPECT_EQ(bmp.mid(62, 4), QByteArray("\xA0\x00\x00\x00", 4));
    EXPECT_TRUE(bmpFromDdb(bits, 3, 3, 1, 2).isEmpty()); // a row short
    EXPECT_TRUE(bmpFromDdb(bits, 3, 2, 3, 2).isEmpty()); // no such depth
    // Width times height is 2 to the power of 40, more than a 32-bit integer holds, while the data
    // has 4 bytes.
    EXPECT_TRUE(bmpFromDdb(bits, 1 << 20, 1 << 20, 1, 2).isEmpty());
    // The header claims 40 bytes, but only its first field is there.
    EXPECT_TRUE(bmpFromDib(QByteArray("\x28\x00\x00\x00", 4)).isEmpty());
    QByteArray palettePastEnd(40, '\0');
    // A sound header size and 8 bits per pixel with a colour count of zero, which stands for the
    // full palette.
    palettePastEnd[0] = 40;
    palettePastEnd[14] = 8; // 256 palette entries that are not there
    EXPECT_TRUE(bmpFromDib(palettePastEnd).isEmpty());
}

TEST(RtfReader, YieldsTheTextReadSoFarFromBrokenInput) {
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
        bool warns;
    };
    // A reader that called itself for each group would need 100,000 stack frames here. These
    // braces balance, so no warning is due; the skipped variant below leaves its groups open and
    // must warn.
    const QByteArray deep = QByteArray(100000, '{') + "deep" + QByteArray(100000, '}');
    const QByteArray deepSkipped = "{\\*\\x" + QByteArray(100000, '{') + "no";
    // Input that stops inside an open group warns, and so does a picture with bad data, while a
    // brace too many simply ends the document. Whatever came before the damage is kept, such as
    // the single digit of the cut-off escape, which stays as text.
    const Case cases[] = {
        {"groups left open", "{\\rtf1 one\\par{\\b two{\\i three", "one\ntwothree", true},
        {"a closing brace too many ends the document", "{\\rtf1 one}} two}", "one", false},
        {"\\bin longer than the input", "{\\rtf1 one{\\pict\\pngblip\\bin99999 abc", "one", true},
        {"100,000 nested groups", "{\\rtf1 a" + deep + "b}", "adeepb", false},
        {"100,000 nested groups in a skipped destination", "{\\rtf1 a" + deepSkipped, "a", true},
        {"a picture of garbage hex", "{\\rtf1 a{\\pict\\pngblip zz!!qq}b}", "ab", true},
        {"a font table that never closes", "{\\rtf1 a\\par{\\fonttbl{\\f0 Arial;}{\\f1 Ti", "a",
         true},
        {"an escape cut off at the end", "{\\rtf1 a\\'4", "a4", true},
        {"a control word cut off at the end", "{\\rtf1 a\\", "a", true},
        // A nested cell's end is always a nested table's, even with no table around.
        {"cell and row marks outside tables", "{\\rtf1 a\\cell\\row\\nestcell b}",
         "a\n[]/[[]/]/\nb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = readRtf(c.rtf);
        ASSERT_TRUE(result.hasValue());
        EXPECT_EQ(textOf(result->document), c.text);
        EXPECT_EQ(!result->warnings.isEmpty(), c.warns)
            << result->warnings.join("; ").toStdString();
    }
}

TEST(RtfReader, RefusesWhatIsNotRtf) {
    // Unlike broken RTF, which still yields its text, input that does not open with the RTF mark
    // gives an error and no document.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("plain text"), QByteArray("{\\rt"), QByteArray("-8 1 3")}) {
        EXPECT_FALSE(readRtf(bytes).hasValue()) << bytes.constData();
    }
    // A byte order mark and blank space ahead of the opening brace are accepted.
    EXPECT_TRUE(readRtf("\xEF\xBB\xBF \r\n{\\rtf1 ok}").hasValue());
}

} // namespace
} // namespace sv
