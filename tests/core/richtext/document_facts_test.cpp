/*
 * Checks what is read out of a document without showing it: counts, links, checkpoint positions, a
 * short excerpt and a plain-text export. The tests build documents in memory from items, through
 * one helper that makes a text item and one that adds the default style sheet, and compare results
 * with literals. Style numbers are positions in that sheet, so 4 and 5 mean its two jump styles.
 * Checkpoints and exported pieces are located by paths of indexes counted from zero.
 */
#include "richtext/document_facts.h"

#include "richtext/plain_text.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

// The style is a position in the sheet's text styles. With no flow given, the item opens a new
// paragraph, which matters for the counts and line breaks below.
Item text(const QString& t, int style = 0, ItemFlow flow = ItemFlow::StartsParagraph) {
    return Item(TextItem{t, style, false}, flow);
}

Document withItems(std::vector<Item> items) {
    Document doc;
    doc.styles = defaultStyleSheet();
    doc.items = std::move(items);
    return doc;
}

TEST(countWords, CountsLetterRunsAndSkipsControlWords) {
    struct Case {
        const char* name;
        const char* text;
        int words;
    };
    // A word is a run of letters A to Z with apostrophes and hyphens counted in, so a lone hyphen
    // is a word too. Digits do not start one, and a letter outside that range ends the run, which
    // leaves na and ve. The run after a backslash is a control word and is skipped, so \b bold
    // gives 1.
    const Case cases[] = {
        {"two words", "two words", 2},
        {"apostrophe and hyphen join", "don't well-known", 2},
        {"digit then word", "1 word", 1},
        {"control word", "\\par", 0},
        {"control word then text", "\\b bold", 1},
        {"one letter", "a", 1}, // the last character is examined too
        {"two one-letter words", "a b", 2},
        {"final one-letter word", "see a", 2},
        {"letters outside A to Z split", "na\xC3\xAFve", 2},
        {"empty", "", 0},
        {"lone hyphen", "-", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countWords(QString::fromUtf8(c.text)), c.words);
    }
}

TEST(DocumentCounts, CountsParagraphsWordsCharactersAndLinks) {
    Item link1 = text("scrivolo", 4, ItemFlow::ContinuesLine);
    Item picture(PictureItem{});
    const Document doc = withItems({
        text("  two words  "),
        text("don't well-known", 0, ItemFlow::ContinuesLine),
        text("1 word", 0, ItemFlow::LineBreak),
        link1,
        text("link", 5, ItemFlow::ContinuesLine),
        text("\\par", 0),
        picture,
        Item(TableItem{}),
    });
    const DocumentCounts counts = countDocument(doc);
    EXPECT_EQ(counts.paragraphs, 4); // the line break and continuations do not count
    EXPECT_EQ(counts.words, 2 + 2 + 1 + 1 + 1 + 0);
    // Blanks at the ends are not counted, so the 13 characters of the first item give 9. Unlike
    // the word count, this one takes in the control word, whose four characters are the last term.
    EXPECT_EQ(counts.characters, 9 + 16 + 6 + 8 + 4 + 4);
    EXPECT_EQ(counts.hyperlinks, 2);
}

TEST(DocumentFacts, LinkTextIsTheTagElseTheText) {
    Item tagged = text("shown", 4);
    tagged.setTag("scrivolo://id.3");
    EXPECT_EQ(linkText(tagged), "scrivolo://id.3");
    EXPECT_EQ(linkText(text("https://example.org", 4)), "https://example.org");
    Item hot(PictureItem{.hot = true});
    EXPECT_EQ(linkText(hot), "");
    const StyleSheet sheet = defaultStyleSheet();
    EXPECT_TRUE(isHyperlink(tagged, sheet));
    EXPECT_TRUE(isHyperlink(hot, sheet));
    EXPECT_TRUE(isHyperlink(Item(ImageListItem{.hotspot = true}), sheet));
    EXPECT_FALSE(isHyperlink(Item(ImageListItem{.hotspot = false}), sheet));
    EXPECT_FALSE(isHyperlink(text("plain", 0), sheet));
    EXPECT_FALSE(isHyperlink(text("unknown style", 99), sheet)); // style 0
}

TEST(DocumentFacts, ListsCheckpointsInsideTablesAndAtTheEnd) {
    Item first = text("first");
    first.setCheckpoint(Checkpoint{.name = "top"});
    TableCell plain;
    plain.content.items.push_back(text("a"));
    TableCell marked;
    Item inCell = text("b");
    inCell.setCheckpoint(Checkpoint{.name = "cell"});
    marked.content.items = {text("x"), inCell};
    TableRow row;
    row.cells = {plain, marked};
    TableItem table;
    table.rows = {row};
    Document doc = withItems({first, Item(table), text("last")});
    // The end checkpoint belongs to no item, so its path is the index one past the last: 3 in a
    // document of three items.
    doc.endCheckpoint = Checkpoint{.name = "end"};

    const QList<CheckpointPosition> all = listCheckpoints(doc);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], (CheckpointPosition{"top", {0}}));
    // A path steps down through the nesting: item 1 is the table, then row 0, cell 1 and item 1 of
    // that cell's own content. Results come in document order, with the end checkpoint last.
    EXPECT_EQ(all[1], (CheckpointPosition{"cell", {1, 0, 1, 1}}));
    EXPECT_EQ(all[2], (CheckpointPosition{"end", {3}}));
    EXPECT_EQ(findCheckpoint(doc, "cell")->path, QList<int>({1, 0, 1, 1}));
    EXPECT_FALSE(findCheckpoint(doc, "Cell").has_value()); // names are case-sensitive
}

TEST(AnnotationExcerpt, JoinsCutsTrimsAndWraps) {
    const QString p200a(200, QLatin1Char('a'));
    const QString p200b(200, QLatin1Char('b'));
    // Two paragraphs of 200: cut to 250 before wrapping; no break characters, so no wraps.
    const QString two = annotationExcerpt(withItems({text(p200a), text(p200b)}));
    // The limit of 250 takes in the line break: 200 + 2 + 48.
    EXPECT_EQ(two, p200a + "\r\n" + QString(48, QLatin1Char('b')));
    const QString one = annotationExcerpt(withItems({text(QString(400, QLatin1Char('c')))}));
    EXPECT_EQ(one.size(), 250);
    EXPECT_EQ(annotationExcerpt(withItems({text("  ten chars ")})), "ten chars");
    // Items on one line are joined by a blank, paragraphs by CR LF; pictures add nothing.
    EXPECT_EQ(annotationExcerpt(withItems({text("one"), text("two", 0, ItemFlow::ContinuesLine),
                                           Item(PictureItem{}), text("three")})),
              "one two\r\n\r\nthree");
    EXPECT_EQ(
        annotationExcerpt(withItems({Item(PictureItem{}), text("x", 0, ItemFlow::ContinuesLine)})),
        "x");
    // Wrapped at 50 after a blank, a hyphen or a full stop.
    const QString words = "Lorem ipsum dolor sit amet, consectetur adipiscing elit-sed do "
                          "eiusmod tempor.incididunt ut labore";
    const QString wrapped = annotationExcerpt(withItems({text(words)}));
    // The break character stays at the end of its line. The first line holds 40 characters, as
    // adipiscing and its blank would bring it to 51; the second holds 49, as ut and its blank
    // would bring it to 52.
    EXPECT_EQ(wrapped, "Lorem ipsum dolor sit amet, consectetur \r\n"
                       "adipiscing elit-sed do eiusmod tempor.incididunt \r\nut labore");
    for (const QString& line : wrapped.split("\r\n")) {
        EXPECT_LE(line.size(), 50);
    }
    EXPECT_EQ(annotationExcerpt(Document{}), "");
}

TEST(PlainText, OneLinePerParagraphWithTablesListsAndPictures) {
    Document doc = withItems({});
    ListStyle numbered;
    ListLevel level;
    level.type = ListType::Decimal;
    level.formatString = "%0:s.";
    numbered.levels = {level};
    ListStyle bullets;
    bullets.levels = {ListLevel{}};
    doc.styles.listStyles = {numbered, bullets};
    TextStyle hidden;
    hidden.hidden = true;
    doc.styles.textStyles.append(hidden); // style 6

    TableCell c1;
    c1.content.items = {text("cell one"), text("second para")};
    TableCell c2;
    c2.content.items = {text("cell two")};
    TableRow row;
    row.cells = {c1, c2};
    TableItem table;
    table.rows = {row};

    // Hidden text and a picture inside a line add nothing, while a tab item becomes a tab
    // character. Both numbered markers carry the same values, so the 2 comes from counting markers
    // during the export. A marker's first value picks the list style.
    doc.items = {
        text("Title"),
        text("Hello"),
        text(" world", 0, ItemFlow::ContinuesLine),
        Item(PictureItem{}, ItemFlow::ContinuesLine),
        text("secret", 6, ItemFlow::ContinuesLine),
        Item(TabItem{}, ItemFlow::ContinuesLine),
        text("after tab", 0, ItemFlow::ContinuesLine),
        text("soft break", 0, ItemFlow::LineBreak),
        Item(BreakItem{}),
        Item(ListMarkerItem{0, 0, 1, false}),
        text("first", 0, ItemFlow::ContinuesLine),
        Item(ListMarkerItem{0, 0, 1, false}),
        text("second", 0, ItemFlow::ContinuesLine),
        Item(ListMarkerItem{1, 0, 1, false}),
        text("bullet", 0, ItemFlow::ContinuesLine),
        Item(table),
        text("after table", 0, ItemFlow::ContinuesLine),
        Item(LabelItem{.text = "label"}),
    };
    // Each paragraph of a cell gets its own line. Text that continues the line after a table still
    // starts a fresh one, and the break item leaves an empty line.
    EXPECT_EQ(exportPlainText(doc).split("\r\n"),
              QStringList({"Title", "Hello world\tafter tab", "soft break", "", "1. first",
                           "2. second", QString::fromUtf8("· bullet"), "cell one", "second para",
                           "cell two", "after table", "label"}));
    EXPECT_EQ(exportPlainText(Document{}), "");
}

TEST(PlainText, ATableThatContinuesALineKeepsTheLinesEarlierText) {
    TableCell cell;
    cell.content.items = {text("cell")};
    TableRow row;
    row.cells = {cell};
    TableItem table;
    table.rows = {row};
    const Document doc = withItems({text("Intro"), text("Before the table"),
                                    Item(table, ItemFlow::ContinuesLine), text("After")});
    // Each piece ties a stretch of the exported string to the path of its item. Starts count from
    // the beginning of the whole string, line breaks included: Intro and its break take 7
    // characters, so the second piece starts at 7, runs for 16, and the cell's piece starts at 25.
    std::vector<PlainTextPiece> pieces;
    const QString plain = exportPlainText(doc, pieces);
    EXPECT_EQ(plain.split("\r\n"), QStringList({"Intro", "Before the table", "cell", "After"}));
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[1].path, QList<int>({1}));
    EXPECT_EQ(plain.mid(pieces[1].start, pieces[1].length), "Before the table");
    EXPECT_EQ(pieces[2].path, QList<int>({2, 0, 0, 0}));
    EXPECT_EQ(plain.mid(pieces[2].start, pieces[2].length), "cell");
}

} // namespace
} // namespace sv
