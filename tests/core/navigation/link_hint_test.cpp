/*
 * Checks the hint text of an item against what a click on the same link does. The first test
 * builds items by hand, passes them through itemHintText and splitHint, and then compares id links
 * with the result of resolveLink. The second writes a page holding a table, loads it back and
 * finds items by path with findItemHint. Both get their notes from a publication that was written
 * and reloaded.
 */
#include "navigation/link_hint.h"

#include "navigation/link_action.h"
#include "richtext/page_loader.h"
#include "support/rvf_writer.h"
#include "written_publication.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::addNote;

// The style is what makes text a link here: with style 0 the same kind of tag is ignored and the
// item keeps its own hint.
constexpr int kJumpStyle = 4; // "Jump 1" of the default style sheet

Item text(const QString& t, int style = 0) {
    return Item(TextItem{t, style, false});
}

// Takes the item by value and returns the changed copy, so calls can be nested inside the case
// table. Without a third argument the hint is set to a null string.
Item tagged(Item item, const QString& tag, const QString& hint = {}) {
    item.setTag(tag);
    item.setHint(hint);
    return item;
}

Item picture(bool hot, const QString& alt) {
    PictureItem p;
    p.hot = hot;
    p.alt = alt;
    return Item(Shared<PictureItem>(p));
}

// A hotspot needs no link style: its case below gets a launch hint from the tag alone.
Item hotspot() {
    ImageListItem spot;
    spot.hotspot = true;
    return Item(spot);
}

// Members are initialised in the order they stand, so pub must stay last or it would lack the
// notes added after it. Notebook 20 comes before page 20 on purpose: a lookup that took the first
// note with that id would name the notebook. Id 21 belongs to a notebook alone.
struct Notes {
    PublicationWriter w;
    int shared = addNote(w, "Shared notebook", NoteKind::Notebook, 20);
    int intro = addNote(w, "Intro", NoteKind::Page, 12);
    int twenty = addNote(w, "Page twenty", NoteKind::Page, 20);
    int board = addNote(w, "Board only", NoteKind::Notebook, 21);
    Publication pub = test::loadWritten(w);
};

TEST(LinkHint, SaysWhereAHyperlinkLeadsAndShowsPicturesAltText) {
    const Notes n;
    const StyleSheet styles = defaultStyleSheet();
    struct Case {
        const char* name;
        Item item;
        QString shortText;
        QString longText;
    };
    // For a link, the short text puts the target on a second line after any own hint, while the
    // long text leaves the own hint out. An own hint outside a link is cut at the bar, so
    // "Short|Long" gives two parts; without a bar both parts are the whole text.
    const Case cases[] = {
        {"an id link names its note and anchor",
         tagged(text("here", kJumpStyle), "scrivolo://id.12#a"),
         "Left Click to launch \r\nIntro (a)", "Left Click to launch: Intro (a)"},
        {"an id link names the page a click shows, not an earlier note of another kind",
         tagged(text("here", kJumpStyle), "SCRIVOLO://ID.20"),
         "Left Click to launch \r\nPage twenty", "Left Click to launch: Page twenty"},
        {"an id that only a notebook has names nothing: a click finds no page",
         tagged(text("here", kJumpStyle), "scrivolo://id.21"),
         "Left Click to launch this hyperlink", "Left Click to launch: "},
        {"an id that is no number names nothing",
         tagged(text("here", kJumpStyle), "scrivolo://id.x"), "Left Click to launch this hyperlink",
         "Left Click to launch: "},
        {"the item's own hint comes first; without a tag the text is the link",
         tagged(text("http://example.org", kJumpStyle), "", "Site"),
         "Site Left Click to launch \r\nhttp://example.org",
         "Left Click to launch: http://example.org"},
        {"a title link is shown as it stands",
         tagged(text("x", kJumpStyle), "scrivolo://go.Intro#b"),
         "Left Click to launch \r\nscrivolo://go.Intro#b",
         "Left Click to launch: scrivolo://go.Intro#b"},
        {"a link with neither tag nor text", text("", kJumpStyle),
         "Left Click to launch this hyperlink", "Left Click to launch: "},
        {"a hotspot", tagged(hotspot(), "www.example.org"),
         "Left Click to launch \r\nwww.example.org", "Left Click to launch: www.example.org"},
        {"a hot picture shows its alternative text",
         tagged(picture(true, "A map"), "scrivolo://id.12", "own"), "A map", "A map"},
        {"so does a plain picture", tagged(picture(false, "Photo"), "", "own"), "Photo", "Photo"},
        {"text outside a link style keeps its own hint",
         tagged(text("here"), "scrivolo://id.12", "Just text"), "Just text", "Just text"},
        {"an own hint with a bar has both parts", tagged(text("here"), "", "Short|Long"), "Short",
         "Long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemHint hint = splitHint(itemHintText(c.item, styles, n.pub.notes));
        EXPECT_EQ(hint.shortText, c.shortText);
        EXPECT_EQ(hint.longText, c.longText);
    }
    // The hint and the click follow one rule: a named note is the one the click shows.
    for (const char* link : {"scrivolo://id.12", "scrivolo://id.20", "scrivolo://id.21"}) {
        SCOPED_TRACE(link);
        const Item item = tagged(text("here", kJumpStyle), link);
        // Cuts the fixed opening off the long text so that only the note's name is left. For id 20
        // this leaves "Page twenty"; for id 21 nothing is left, which has to go with a click that
        // finds no note.
        const QString named = splitHint(itemHintText(item, styles, n.pub.notes))
                                  .longText.sliced(QStringLiteral("Left Click to launch: ").size());
        const LinkAction action = resolveLink(link, n.pub.notes);
        if (named.isEmpty()) {
            EXPECT_EQ(action.kind, LinkActionKind::NoteNotFound);
        } else {
            // Must stop the test on failure, because an action that found no note carries index
            // -1, which recordAt on the next line cannot use.
            ASSERT_EQ(action.kind, LinkActionKind::ShowNote);
            EXPECT_EQ(n.pub.notes.recordAt(action.note).Title, named);
        }
    }
}

// Runs the whole way from a written page to a hint, so the link style and the tag must survive
// storing and loading for the lookup to succeed.
TEST(LinkHint, FindsTheItemOfAPathInsideTableCells) {
    // A stored page: a link inside the second cell of a table, its style from the page.
    TableCell plain;
    plain.content.items.push_back(text("plain"));
    TableCell linked;
    linked.content.items = {text("see"), tagged(text("intro", kJumpStyle), "scrivolo://id.12")};
    TableRow row;
    row.cells = {plain, linked};
    TableItem table;
    table.rows = {row};
    table.columnCount = 2;
    Document page;
    page.styles = defaultStyleSheet();
    page.items = {text("before"), Item(Shared<TableItem>(table))};

    // Not const, because the writer takes one more note. The publication inside n was loaded
    // before that note existed, so a second one is loaded below.
    Notes n;
    const int note = addNote(n.w, "Page", NoteKind::Page, 30);
    // The content has to be in the writer's note before loadWritten runs, as the page is read back
    // from that publication's stream.
    n.w.note(note).Content = writeRvf(page);
    const Publication pub = test::loadWritten(n.w);
    const NoteRecord& record = pub.notes.recordAt(*pub.notes.findNoteId(30));
    const PageLoadResult loaded =
        loadPageDocument(record.ContentFormat, pub.readStream(record.Content).value());
    ASSERT_FALSE(loaded.error.has_value());
    const Document& read = loaded.document;

    // A path goes item, row, cell, item: {1, 0, 1, 1} is the table at index 1, its row 0, its
    // second cell, and there the second item, "intro".
    EXPECT_EQ(findItemHint(read, {1, 0, 1, 1}, pub.notes),
              (ItemHint{"Left Click to launch \r\nIntro", "Left Click to launch: Intro"}));
    // An item that exists but has nothing to say gives an empty hint, which is kept apart from the
    // nullopt of a path that leads to no item.
    EXPECT_EQ(findItemHint(read, {1, 0, 0, 0}, pub.notes), (ItemHint{}));
    EXPECT_EQ(findItemHint(read, {0}, pub.notes), (ItemHint{}));
    struct Nowhere {
        const char* name;
        QList<int> path;
    };
    // A path is one index, or three more for a step into a table. {1, 0, 1} therefore ends at a
    // cell, and {1, 0, 1, 2} is one past the two items of the linked cell.
    const Nowhere nowheres[] = {
        {"empty", {}},
        {"past the last item", {2}},
        {"negative", {-1}},
        {"into an item that is no table", {0, 0, 0, 0}},
        {"past the last cell", {1, 0, 2, 0}},
        {"past the last row", {1, 1, 0, 0}},
        {"a cell, not an item", {1, 0, 1}},
        {"past the cell's last item", {1, 0, 1, 2}},
    };
    for (const auto& [name, nowhere] : nowheres) {
        SCOPED_TRACE(name);
        EXPECT_EQ(findItemHint(read, nowhere, pub.notes), std::nullopt);
    }
}

} // namespace
} // namespace sv
