/*
 * Checks the navigator's note tree model, the choice of icon index, title matching against typed
 * text, and the tree's image list. Where notes are needed, a test adds them to a PublicationWriter
 * and reads the bytes back through load(), so expected values have also passed through the file
 * format. NoteTreeModel and TreeImageList are then filled from that Publication. The model
 * receives the note tree and the image list by pointer, so both are declared before it and outlive
 * it. In the image list, loadTreeIcons() comes first and appendNoteIcons() adds the notes' own
 * icons from kStockIconCount up.
 */
#include "display/render/navigator_model.h"

#include "display/render/tree_image_list.h"
#include "publication/publication_loader.h"
#include "support/publication_writer.h"

#include <QBrush>
#include <QBuffer>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

namespace sv {
namespace {

// A failed load records a test failure and yields an empty Publication, so the caller goes on with
// no notes rather than dereferencing an empty result. EXPECT is used because ASSERT cannot return
// from a function that has a return value.
Publication load(const PublicationWriter& w) {
    LoadResult result = loadPublication(w.bytes());
    EXPECT_TRUE(result.ok());
    return result.publication ? std::move(*result.publication) : Publication{};
}

// A Windows icon file holding one PNG entry.
QByteArray iconFile(QRgb color) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The lengths are passed explicitly because a plain literal would end at its first zero byte.
    // These six bytes are reserved 0, type 1 (icon) and an entry count of 1.
    QByteArray ico("\0\0\1\0\1\0", 6);
    // First half of the 16-byte entry: 16 x 16, no palette, one plane, 32 bits per pixel.
    ico += QByteArray("\x10\x10\0\0\1\0\x20\0", 8);
    const quint32 size = quint32(png.size());
    // The PNG starts after the 6-byte header and the 16-byte entry: 6 + 8 + 4 + 4 = 22.
    const quint32 offset = 22;
    for (quint32 v : {size, offset}) {
        for (int b = 0; b < 4; ++b) {
            // Lowest byte first: a size of 300 (0x12C) is written as 2C 01 00 00.
            ico += char((v >> (8 * b)) & 0xFF);
        }
    }
    return ico + png;
}

NoteRecord note(const char* title, NoteKind kind, qint32 icon) {
    NoteRecord r;
    r.Title = QString::fromUtf8(title);
    r.setKind(kind);
    r.IconIndex = icon;
    return r;
}

// Averages the pixels with alpha above 128, so transparent surroundings do not pull the colour
// towards black. With no such pixel the result is 0, which a real mean cannot be, since qRgb sets
// alpha to 255; a comparison with 0 therefore detects an empty picture.
QRgb meanColor(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            if (qAlpha(p) > 128) {
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
                ++n;
            }
        }
    }
    return n == 0 ? 0 : qRgb(int(r / n), int(g / n), int(b / n));
}

// The open form lies eight places after the closed one, so index 2 becomes 10. It takes a notebook
// that is expanded and has a child; failing one of these, the note's own index is returned.
TEST(NavigatorIcons, OpenFormOnlyForExpandedNotebooksWithChildren) {
    PublicationWriter w;
    const int book = w.addNote(note("Book", NoteKind::Notebook, 2));
    w.addNote(note("Page", NoteKind::Page, 17), book);
    const int empty = w.addNote(note("Empty book", NoteKind::Notebook, 3));
    const int page = w.addNote(note("Page with child", NoteKind::Page, 16));
    w.addNote(note("Child", NoteKind::Page, 16), page);
    // The record says icon 0, yet the cases expect kStockIconCount: a note with IconData gets its
    // index on loading, counted on from the stock icons.
    NoteRecord own = note("Own icon", NoteKind::Notebook, 0);
    own.IconData = iconFile(qRgb(0, 200, 0));
    const int custom = w.addNote(own);
    w.addNote(note("Child", NoteKind::Picture, 40), custom);
    const Publication pub = load(w);
    const NoteTree& t = pub.notes;

    struct Case {
        const char* name;
        int note;
        bool expanded;
        int image;
    };
    // t.size() is one past the last note, so both ends of the index range are covered, and both
    // must give -1.
    const Case cases[] = {
        {"expanded notebook with a child", book, true, 10},
        {"collapsed notebook", book, false, 2},
        {"expanded notebook without children", empty, true, 3},
        {"expanded page never opens", page, true, 16},
        {"own icon keeps its index", custom, false, kStockIconCount},
        {"own icon opens too", custom, true, kStockIconCount + 8},
        {"no such note", t.size(), false, -1},
        {"negative index", -1, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(navigatorImageIndex(t, c.note, c.expanded), c.image);
    }

    // The model answers with the image list's icon for the index of the current state.
    TreeImageList images;
    images.loadTreeIcons();
    images.appendNoteIcons(pub);
    NoteTreeModel model;
    model.setTree(&pub.notes);
    model.setImageList(&images);
    bool expanded = false;
    // Captures by reference, so flipping the local flag changes the answer without a call to the
    // model.
    model.setExpandedQuery([&](int note) { return note == book && expanded; });
    const QModelIndex bookIndex = model.indexOfNote(book);
    // Copies of a QIcon share their cache key, so equal keys show that the model handed out the
    // list's own icon and not a lookalike.
    const auto iconKey = [&] {
        return model.data(bookIndex, Qt::DecorationRole).value<QIcon>().cacheKey();
    };
    EXPECT_EQ(iconKey(), images.icon(2).cacheKey());
    expanded = true;
    EXPECT_EQ(iconKey(), images.icon(10).cacheKey());
    // Collapsing again must bring back the closed icon, so the model may not hold on to an earlier
    // answer.
    expanded = false;
    EXPECT_EQ(iconKey(), images.icon(2).cacheKey());
}

TEST(NavigatorModel, TreeStructureFollowsTheNoteTree) {
    PublicationWriter w;
    // addNote returns the note's index, which later calls take as the parent, so a parent has to
    // be added before its children.
    const int a = w.addNote("A");
    w.addNote("A.1", a);
    const int a2 = w.addNote("A.2", a);
    w.addNote("A.2.1", a2);
    w.addNote("B");
    const Publication pub = load(w);
    NoteTreeModel model;
    model.setTree(&pub.notes);
    EXPECT_EQ(model.rowCount(), 2);
    const QModelIndex ia2 = model.index(1, 0, model.index(0, 0));
    EXPECT_EQ(ia2.data().toString(), QStringLiteral("A.2"));
    EXPECT_EQ(NoteTreeModel::noteOf(ia2), a2);
    // QModelIndex equality covers row, column, internal id and model, so parent(), index() and
    // indexOfNote() must agree on how they identify a note.
    EXPECT_EQ(model.parent(ia2), model.index(0, 0));
    EXPECT_EQ(model.index(0, 0, ia2).data().toString(), QStringLiteral("A.2.1"));
    EXPECT_EQ(model.indexOfNote(a2), ia2);
    EXPECT_FALSE(model.hasChildren(model.index(1, 0)));
    EXPECT_FALSE(model.flags(ia2).testFlag(Qt::ItemIsDragEnabled));
}

TEST(NavigatorModel, TitleFontsColoursAndRowsFollowTheNote) {
    NavigatorStyle style;
    style.fontName = QStringLiteral("DejaVu Sans");
    style.fontSize = 8;
    style.fontColor = 0x00112233;
    style.bold = true; // each node's style is reset to its own flags
    PublicationWriter w;
    w.setNavigatorStyle(style);

    struct Case {
        const char* name;
        NoteRecord record;
        QString family;
        int pixelSize;
        bool bold, italic, strikeOut;
        QColor color;
        QVariant background;
    };
    // Points to pixels at 96 dpi, rounded to nearest by adding half the divisor: (768 + 36) / 72
    // gives 11.
    const int basePixels = (8 * 96 + 36) / 72;
    // Style colours keep red in the low byte, so 0x00112233 is red 0x33, green 0x22, blue 0x11.
    const QColor baseColor(0x33, 0x22, 0x11);
    std::vector<Case> cases;
    const auto add = [&](const char* name, auto change, QString family, int pixels, bool bold,
                         bool italic, bool strike, QColor color, QVariant background = {}) {
        NoteRecord r = note(name, NoteKind::Page, 16);
        change(r);
        cases.push_back({name, r, family, pixels, bold, italic, strike, color, background});
    };
    const QString base = style.fontName;
    add(
        "plain", [](NoteRecord&) {}, base, basePixels, false, false, false, baseColor);
    add(
        "size 0 keeps the tree's size", [](NoteRecord& r) { r.TitleFontSize = 0; }, base,
        basePixels, false, false, false, baseColor);
    // Together with the cases on either side this fixes the usable sizes: 0 and 100 fall back to
    // the tree's size, 99 is taken.
    add(
        "size 100 keeps the tree's size", [](NoteRecord& r) { r.TitleFontSize = 100; }, base,
        basePixels, false, false, false, baseColor);
    // 99 points are 99 * 96 / 72 = 132 pixels. The height check at the end of the test addresses
    // this case as row 3, so a case inserted before it would shift that row.
    add(
        "size 99 is used", [](NoteRecord& r) { r.TitleFontSize = 99; }, base, 132, false, false,
        false, baseColor);
    add(
        "underline is drawn struck out", [](NoteRecord& r) { r.TitleUnderline = true; }, base,
        basePixels, false, false, true, baseColor);
    add(
        "strike-out alone is plain", [](NoteRecord& r) { r.TitleStrikeOut = true; }, base,
        basePixels, false, false, false, baseColor);
    add(
        "own face, bold italic",
        [](NoteRecord& r) {
            r.TitleFontName = QStringLiteral("DejaVu Serif");
            r.TitleBold = r.TitleItalic = true;
        },
        QStringLiteral("DejaVu Serif"), basePixels, true, true, false, baseColor);
    add(
        "black counts as not set", [](NoteRecord& r) { r.TitleFontColor = 0; }, base, basePixels,
        false, false, false, baseColor);
    add(
        "own colour, red in the low byte", [](NoteRecord& r) { r.TitleFontColor = 0x0000FF; }, base,
        basePixels, false, false, false, QColor(255, 0, 0));
    add(
        "row colour 200 is none", [](NoteRecord& r) { r.RowColor = 200; }, base, basePixels, false,
        false, false, baseColor);
    // The smallest value here that paints the row: 201 sits in the low byte, hence red 201 with no
    // green or blue.
    add(
        "row colour 201 fills", [](NoteRecord& r) { r.RowColor = 201; }, base, basePixels, false,
        false, false, baseColor, QBrush(QColor(201, 0, 0)));
    // The top bit is set, so the value is negative once stored as qint32.
    add(
        "system colour is no background", [](NoteRecord& r) { r.RowColor = qint32(0x80000005u); },
        base, basePixels, false, false, false, baseColor);
    // Read from the low byte up: red 0xC0, green 0xE0, blue 0xFF.
    add(
        "light blue row", [](NoteRecord& r) { r.RowColor = 0x00FFE0C0; }, base, basePixels, false,
        false, false, baseColor, QBrush(QColor(0xC0, 0xE0, 0xFF)));

    // Added without a parent and in order, so row i of the model is cases[i].
    for (const Case& c : cases) {
        w.addNote(c.record);
    }
    const Publication pub = load(w);
    NoteTreeModel model;
    model.setNavigatorStyle(pub.navigatorStyle);
    model.setTree(&pub.notes);
    // Stops here on a wrong count, since the loop would otherwise ask for rows that do not exist.
    ASSERT_EQ(model.rowCount(), int(cases.size()));
    for (int i = 0; i < int(cases.size()); ++i) {
        const Case& c = cases[size_t(i)];
        SCOPED_TRACE(c.name);
        const QModelIndex index = model.index(i, 0);
        const QFont font = index.data(Qt::FontRole).value<QFont>();
        EXPECT_EQ(font.family(), c.family);
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(font.strikeOut(), c.strikeOut);
        EXPECT_FALSE(font.underline());
        EXPECT_EQ(index.data(Qt::ForegroundRole).value<QBrush>().color(), c.color);
        // Cases without a background hold an invalid QVariant, so for them the model has to answer
        // this role with nothing at all.
        EXPECT_EQ(index.data(Qt::BackgroundRole), c.background);
        const int height = index.data(Qt::SizeHintRole).toSize().height();
        EXPECT_EQ(height, navigatorRowHeight(font));
        EXPECT_GE(height, kNavigatorMinRowHeight);
    }
    // A big title makes a taller row; a tiny one never goes below 18.
    EXPECT_GT(model.index(3, 0).data(Qt::SizeHintRole).toSize().height(), 100);
    QFont tiny;
    tiny.setPixelSize(2);
    EXPECT_EQ(navigatorRowHeight(tiny), kNavigatorMinRowHeight);
}

TEST(NavigatorSearch, TypedTextMatchesOverTheShorterLengthIgnoringCase) {
    struct Case {
        const char* title;
        const char* typed;
        bool match;
    };
    // The number of characters compared is the smaller of the two lengths: "Abc notes" with "ab"
    // compares two, "a" with "ab" compares one, and an empty string on either side compares none
    // and so matches.
    const Case cases[] = {
        {"Abc notes", "ab", true},
        {"a", "ab", true},
        {"", "ab", true},
        {"ABC", "abc", true},
        {"b", "ab", false},
        {"Acb", "ab", false},
        {"\xc3\x89t\xc3\xa9", "\xc3\xa9T", true}, // Windows-1252 letters fold too
        {"Ab\xc3\xa9", "ab", true},
        {"ab", "AB\xc3\xa9", true},
        {"\xe2\x82\xac", "\xe2\x82\xac", true}, // the euro sign is one byte in 1252
        {"\xce\xb1", "?", true},                // a letter the code page lacks becomes '?'
        {"\xce\xb1", "b", false},
        {"xyz", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " / " + c.typed);
        EXPECT_EQ(titleMatchesTyped(QString::fromUtf8(c.title), QString::fromUtf8(c.typed)),
                  c.match);
    }
}

TEST(TreeImageList, StockIconsLoadInTheirRowsOfEightColours) {
    TreeImageList images;
    images.loadTreeIcons();
    ASSERT_EQ(images.count(), kStockIconCount);
    for (int i = 0; i < images.count(); ++i) {
        SCOPED_TRACE(i);
        const QImage small = images.image(i);
        ASSERT_EQ(small.size(), QSize(16, 16));
        // Non-zero means that at least one pixel is more than half opaque.
        EXPECT_NE(meanColor(small), 0u);
        EXPECT_FALSE(images.icon(i).pixmap(16, 16).isNull());
    }
    // The four rows of eight: blue, red, green first; each open notebook differs from its
    // closed form.
    for (int row : {0, 8, 16, 24}) {
        SCOPED_TRACE(row);
        const QRgb blue = meanColor(images.image(row));
        const QRgb red = meanColor(images.image(row + 1));
        const QRgb green = meanColor(images.image(row + 2));
        EXPECT_GT(qBlue(blue), qRed(blue));
        EXPECT_GT(qRed(red), qBlue(red));
        EXPECT_GT(qGreen(green), qRed(green));
        // Compares each pair within the row of eight once, so no two colours may share a picture.
        for (int k = 0; k < 8; ++k) {
            for (int j = k + 1; j < 8; ++j) {
                EXPECT_NE(images.image(row + k), images.image(row + j)) << k << " " << j;
            }
        }
    }
    // Closed form k against open form k + 8, the same distance that navigatorImageIndex adds.
    for (int k = 0; k < 8; ++k) {
        EXPECT_NE(images.image(k), images.image(k + 8));
    }
    // Drawn at the size asked for: a 3x screen gets 48 pixels, not a blown-up 16.
    const QPixmap big = images.icon(0).pixmap(QSize(16, 16), 3.0);
    EXPECT_EQ(big.size(), QSize(48, 48));
    // scaled() without a mode repeats pixels, turning each into a 3 x 3 block. Both sides are then
    // converted to one format, so the inequality rests on the pixels and not on the storage.
    const QImage scaledUp = images.image(0).scaled(48, 48);
    EXPECT_NE(big.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              scaledUp.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST(TreeImageList, NoteIconsFollowTheStockOnesAndKeepTheirPlaces) {
    PublicationWriter w;
    NoteRecord bad = note("Broken icon", NoteKind::Page, 0);
    // A valid header promising one entry, followed by text: 6 + 7 = 13 bytes.
    bad.IconData = QByteArray("\0\0\1\0\1\0garbage", 13);
    w.addNote(bad);
    // Has no IconData and takes up no place, which is why the count below is two above the stock
    // icons and not three.
    w.addNote("No icon");
    NoteRecord good = note("Green icon", NoteKind::Page, 0);
    good.IconData = iconFile(qRgb(0, 200, 0));
    w.addNote(good);
    const Publication pub = load(w);
    // The broken icon holds the place kStockIconCount, so the green one gets the next. Dropping
    // undecodable icons from the list would shift the later notes' indices.
    ASSERT_EQ(pub.notes.recordAt(2).IconIndex, kStockIconCount + 1);

    TreeImageList images;
    images.loadTreeIcons();
    images.appendNoteIcons(pub);
    ASSERT_EQ(images.count(), kStockIconCount + 2);
    EXPECT_TRUE(images.image(kStockIconCount).isNull());
    EXPECT_TRUE(images.icon(kStockIconCount).isNull());
    EXPECT_EQ(meanColor(images.image(kStockIconCount + 1)), qRgb(0, 200, 0));
    EXPECT_FALSE(images.icon(kStockIconCount + 1).isNull());
    EXPECT_TRUE(images.icon(-1).isNull());
    // One past the end gives a null image, just as -1 gives a null icon.
    EXPECT_TRUE(images.image(kStockIconCount + 2).isNull());
    // boardIconList() returns a callable that maps an index to its image, using the same
    // numbering.
    EXPECT_EQ(images.boardIconList()(kStockIconCount + 1), images.image(kStockIconCount + 1));

    // A new load drops the previous Publication's icons.
    images.loadTreeIcons();
    EXPECT_EQ(images.count(), kStockIconCount);
}

} // namespace
} // namespace sv
