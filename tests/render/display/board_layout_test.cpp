/*
 * Tests how a notebook board places its boxes, computes its scroll range and is filled from a
 * publication. The first tests drive NotebookBoard directly through resize, addBox, arrangeBoxes
 * and updateScrollBars. The later ones build a notebook with child notes, in memory or in a real
 * file, and pass it to fillBoardFromNotebook, which returns an error or nothing. Box fields
 * changed by hand take effect on the layout or scroll range only after the matching update call.
 */
#include "display/render/board_fill.h"
#include "display/render/notebook_board.h"
#include "publication/limits.h"
#include "publication/publication_loader.h"
#include "support/publication_writer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sv {
namespace {

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage solid(int w, int h, QRgb c) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// Left and top default to 0, which the fill treats as a note without a stored position. The title
// size of 8 is below the 500 at which the style's font size takes over.
NoteRecord child(qint32 id, NoteKind kind, int w, int h, int left = 0, int top = 0) {
    NoteRecord r;
    r.NoteId = id;
    r.setKind(kind);
    r.Title = QStringLiteral("Note %1").arg(id);
    r.BoxWidth = w;
    r.BoxHeight = h;
    r.BoxLeft = left;
    r.BoxTop = top;
    r.TitleFontSize = 8;
    return r;
}

TEST(NotebookBoardLayout, ArrangeFlowsRowsAndNeverMovesTheFirstBoxOfARow) {
    NotebookBoard board;
    board.resize(QSize(200, 300));
    for (int i = 0; i < 3; ++i) {
        board.addBox(0, 0);
    }
    board.boxAt(2).width = 400; // wider than the view: alone on its row, not pushed on
    // Boxes start at 100 x 75 with gaps of 10, so rows begin at 10, 95 and 180. At a width of 200
    // the second box would end at 120 + 100 = 220, past the limit of 200 - 30, and drops to the
    // next row. The wide box does not fit either, but at the start of a row it stays where it is.
    board.arrangeBoxes();
    EXPECT_EQ(board.boxAt(0).rect().topLeft(), QPoint(10, 10));
    EXPECT_EQ(board.boxAt(1).rect().topLeft(), QPoint(10, 95));
    EXPECT_EQ(board.boxAt(2).rect().topLeft(), QPoint(10, 180));

    // Two fit in 250 (120 + 100 <= 250 - 30); the wide box then starts a row.
    board.resize(QSize(250, 300));
    EXPECT_EQ(board.boxAt(1).rect().topLeft(), QPoint(120, 10));
    EXPECT_EQ(board.boxAt(2).rect().topLeft(), QPoint(10, 95));

    // Without the arrangement flag a resize leaves the boxes where they are.
    board.setAutoArrange(false);
    // At 2000 wide the three boxes would share one row if they were still arranged, so an
    // unchanged position proves the flag is obeyed.
    board.resize(QSize(2000, 300));
    EXPECT_EQ(board.boxAt(2).rect().topLeft(), QPoint(10, 95));
}

TEST(NotebookBoardLayout, AddBoxNumbersAndCentresAndClearResets) {
    NotebookBoard board;
    board.resize(QSize(301, 200));
    // A left of -1 asks for centring in both directions: the 7 is ignored. Halves are cut off, so
    // 100.5 becomes 100 and 62.5 becomes 62.
    BoardBox& a = board.addBox(-1, 7);
    EXPECT_EQ(a.rect(), QRect(100, 62, 100, 75)); // (301 - 100) / 2, (200 - 75) / 2
    EXPECT_EQ(a.id, 1u);
    EXPECT_EQ(a.caption, QStringLiteral("Cell 1"));
    const BoardBox& b = board.addBox(3, 4);
    // The board still has arranging switched on here, yet the box keeps (3, 4): addBox does not
    // arrange by itself.
    EXPECT_EQ(b.rect().topLeft(), QPoint(3, 4));
    EXPECT_EQ(b.id, 2u);
    EXPECT_EQ(b.caption, QStringLiteral("Cell 2"));
    EXPECT_EQ(b.titleColor, 0xFFFFFF00u);
    EXPECT_FALSE(b.shadow);

    board.setBackgroundColor(0xFF123456);
    board.setBackgroundMode(3);
    board.clearBoard();
    EXPECT_EQ(board.boxCount(), 0);
    EXPECT_EQ(board.backgroundColor(), 0xFFFFFFFFu);
    EXPECT_EQ(board.backgroundMode(), 0);
    // Clearing also restarts the numbering, so the next box is 1 again and not 3.
    EXPECT_EQ(board.addBox(0, 0).id, 1u);
}

TEST(NotebookBoardLayout, ScrollExtentsFromAllBoxes) {
    NotebookBoard board;
    board.setAutoArrange(false);
    board.resize(QSize(300, 200));
    EXPECT_FALSE(board.verticalBar().enabled);
    EXPECT_FALSE(board.horizontalBar().enabled);

    // Content 5 + 105 + 100 = 210 wide, 5 + 80 + 100 = 185 high: no scrolling.
    board.addBox(5, 5);
    board.updateScrollBars();
    EXPECT_EQ(board.horizontalBar(), BoardScrollBar{});
    EXPECT_EQ(board.verticalBar(), BoardScrollBar{});

    // A box far down and one left of the origin: |left| counts into the width.
    board.addBox(-40, 400);
    board.updateScrollBars();
    // The extent is the smallest top, 5, plus the lowest bottom, 400 + 75, plus a margin of 100.
    // The view of 200 is smaller, which switches the bar on.
    EXPECT_EQ(board.verticalBar(), (BoardScrollBar{0, 5 + 475 + 100, 200, true}));
    EXPECT_EQ(board.horizontalBar(), BoardScrollBar{}); // 40 + 105 + 100 < 300

    board.scrollTo(QPoint(50, 10000));
    // The position is clamped to extent minus view, here 380. The 50 asked for sideways becomes 0
    // because the horizontal bar is off.
    EXPECT_EQ(board.scrollPosition(), QPoint(0, 580 - 200));
    // Shrinking the content pulls the position back into range.
    board.boxAt(1).top = 100;
    board.updateScrollBars();
    // The lowest bottom is now 100 + 75 = 175, so the extent is 5 + 175 + 100 = 280 and the old
    // position of 380 is cut to 80.
    EXPECT_EQ(board.scrollPosition(), QPoint(0, 280 - 200));

    EXPECT_EQ(board.verticalBarGeometry(), QRect(284, 1, 16, 200 - 16 - 2));
    // The geometry is given even though this bar is disabled. Both bars are 16 thick and stop
    // short of the corner where they would meet.
    EXPECT_EQ(board.horizontalBarGeometry(), QRect(1, 200 - 16 - 1, 300 - 16 - 2, 16));
}

// Holds the notebook record and the style used by the fill tests. build() copies m_book when it is
// called, so a test must change m_book before building.
class BoardFill : public ::testing::Test {
protected:
    BoardFill() {
        NoteRecord book;
        book.setKind(NoteKind::Notebook);
        book.BoardColor = 0xFF204060;
        m_book = book;
    }
    // A Publication built in memory: its records hold their pictures' bytes.
    Publication build(const std::vector<NoteRecord>& children) {
        Publication pub;
        // The notebook is appended first, which makes it note 0, the index the tests pass to
        // fillBoardFromNotebook.
        const int root = pub.notes.append(m_book, NoteTree::kNoParent);
        for (const NoteRecord& c : children) {
            pub.notes.append(c, root);
        }
        pub.notes.finish();
        return pub;
    }
    NoteRecord m_book;
    // Supplies what a note leaves open: the title font name, its point size, and the board colour
    // when BoardColor is 0.
    BoardFillStyle m_style{QStringLiteral("Navigator Sans"), 11, 0xFFEEEEEE};
};

TEST_F(BoardFill, StoredPositionsAndTheStackingFallback) {
    // This note has a valid stored position, so its missing box can only come from its kind.
    NoteRecord none = child(9, NoteKind::None, 100, 75, 300, 300);
    const Publication pub = build({
        child(1, NoteKind::Page, 100, 75),            // unplaced: (50, 5)
        none,                                         // kind 1: no box, not counted
        child(2, NoteKind::Notebook, 100, 40),        // unplaced: (50, (40 + 10) * 1 + 5)
        child(3, NoteKind::Picture, 120, 90, 0, 300), // left 0: placed by the fallback too
        child(4, NoteKind::Drawing, 80, 60, 400, 250),
        child(5, NoteKind(17), 80, 60, 400, 250), // unknown kind: no box
    });
    NotebookBoard board;
    board.resize(QSize(800, 600));
    ASSERT_FALSE(fillBoardFromNotebook(board, pub, 0, m_style));
    ASSERT_EQ(board.boxCount(), 4);
    EXPECT_EQ(board.boxAt(0).rect(), QRect(50, 5, 100, 75));
    EXPECT_EQ(board.boxAt(1).rect(), QRect(50, 55, 100, 40));
    // The fallback multiplies the box's own height plus 10 by the number of boxes already made,
    // giving 205 here. Earlier heights do not count, so such boxes can overlap: the first one ends
    // at 80 while the second starts at 55.
    EXPECT_EQ(board.boxAt(2).rect(), QRect(50, (90 + 10) * 2 + 5, 120, 90));
    EXPECT_EQ(board.boxAt(3).rect(), QRect(400, 250, 80, 60));
    EXPECT_EQ(board.boxAt(3).id, 4u);
    EXPECT_EQ(board.boxAt(2).picturePlacement, BoardPicturePlacement::Top);
    EXPECT_EQ(board.boxAt(0).picturePlacement, BoardPicturePlacement::Left);
    EXPECT_EQ(board.backgroundColor(), 0xFF204060u);
    // A new board arranges its boxes, so this shows that the fill takes the flag from the notebook
    // record.
    EXPECT_FALSE(board.autoArrange());
}

TEST_F(BoardFill, FontsColoursAndArrangement) {
    m_book.BoardColor = 0;
    m_book.BoardAutoArrange = 1;
    NoteRecord a = child(1, NoteKind::Page, 100, 75, 300, 300);
    // 500 and 499 sit on either side of the limit: from 500 the size is replaced by the style's
    // 11, while 499 is kept as stored.
    a.TitleFontSize = 500;
    a.TitleFontName.clear();
    a.TitleBold = true;
    a.TitleFontColor = 0x000000FF; // red
    NoteRecord b = child(2, NoteKind::Page, 100, 75, 300, 300);
    b.TitleFontSize = 499;
    b.TitleFontName = QStringLiteral("Serif");
    b.BoxShadow = true;
    b.BoxShadowBlur = 7;
    b.Description = QStringLiteral("body");
    const Publication pub = build({a, b});
    NotebookBoard board;
    board.resize(QSize(800, 600));
    ASSERT_FALSE(fillBoardFromNotebook(board, pub, 0, m_style));
    EXPECT_EQ(board.backgroundColor(), 0xFFEEEEEEu); // the theme's window colour
    EXPECT_EQ(board.boxAt(0).titleFont.name, QStringLiteral("Navigator Sans"));
    EXPECT_EQ(board.boxAt(0).titleFont.pointSize, 11);
    EXPECT_TRUE(board.boxAt(0).titleFont.bold);
    EXPECT_EQ(board.boxAt(0).titleFont.color, 0x000000FF);
    EXPECT_EQ(board.boxAt(1).titleFont.pointSize, 499);
    EXPECT_EQ(board.boxAt(1).titleFont.name, QStringLiteral("Serif"));
    EXPECT_TRUE(board.boxAt(1).shadow);
    EXPECT_EQ(board.boxAt(1).shadowBlur, 7);
    EXPECT_EQ(board.boxAt(1).text, QStringLiteral("body"));
    // Arranged: stored positions give way to the flow.
    EXPECT_EQ(board.boxAt(0).rect().topLeft(), QPoint(10, 10));
    // Both notes are stored at (300, 300), so these places can only come from the flow: 10 + 100 +
    // 10 = 120 for the second box.
    EXPECT_EQ(board.boxAt(1).rect().topLeft(), QPoint(120, 10));
}

TEST_F(BoardFill, PicturesAndTheirFailures) {
    NoteRecord good = child(1, NoteKind::Picture, 100, 75, 10, 10);
    good.PictureData = encode(solid(30, 20, 0xFF00FF00), "BMP");
    NoteRecord bad = child(2, NoteKind::Page, 100, 75, 200, 10);
    bad.PictureData = QByteArray("BM not really a bitmap");
    m_book.Content = encode(solid(8, 6, 0xFF0000FF), "PNG");
    m_book.BoardPictureMode = 2;
    NotebookBoard board;
    board.resize(QSize(400, 300));
    ASSERT_FALSE(fillBoardFromNotebook(board, build({good, bad}), 0, m_style));
    ASSERT_EQ(board.boxCount(), 2);
    EXPECT_TRUE(board.boxAt(0).hasPicture);
    EXPECT_EQ(board.boxAt(0).picture.size(), QSize(30, 20));
    EXPECT_FALSE(board.boxAt(1).hasPicture); // a bad preview only costs its own picture
    EXPECT_TRUE(board.hasBackgroundPicture());
    EXPECT_EQ(board.backgroundPicture().size(), QSize(8, 6));
    EXPECT_EQ(board.backgroundMode(), 2);

    // A background that does not decode stops the fill before any box is made.
    m_book.Content = QByteArray("\x89PNG\r\n\x1a\n broken", 16);
    const auto error = fillBoardFromNotebook(board, build({good}), 0, m_style);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->message.isEmpty());
    // The board held two boxes from the first fill, so a count of 0 also shows that a failed fill
    // does not leave the old ones behind.
    EXPECT_EQ(board.boxCount(), 0);
}

// Pictures of a loaded Publication are read from its file when the board is filled.
TEST(BoardFillFromFile, PicturesTheChangedFileNoLongerHoldsStopTheFill) {
    PublicationWriter w(40);
    const int book = w.addNote(QStringLiteral("Book"));
    w.note(book).setKind(NoteKind::Notebook);
    const int page = w.addNote(QStringLiteral("Page"), book);
    w.note(page).setKind(NoteKind::Page);
    w.note(page).PictureData = encode(solid(30, 20, 0xFF00FF00), "BMP");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.svp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && w.write(file));
    // Closing flushes the file, so opening it by path below sees every byte.
    file.close();
    const LoadResult loaded = openPublicationFile(path);
    ASSERT_TRUE(loaded.ok());
    NotebookBoard board;
    board.resize(QSize(400, 300));
    ASSERT_FALSE(fillBoardFromNotebook(board, *loaded.publication, 0, {}));
    ASSERT_EQ(board.boxCount(), 1);
    EXPECT_EQ(board.boxAt(0).picture.size(), QSize(30, 20));

    // The file loses its last byte while the loaded publication stays open. The second fill goes
    // back to the file for the picture and must report the change instead of showing a partly read
    // one.
    ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() - 1));
    const auto error = fillBoardFromNotebook(board, *loaded.publication, 0, {});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "The Publication file has changed on disk");
}

TEST_F(BoardFill, DamagedSizesAreClampedNotAllocated) {
    // Left plus width would overflow a 32-bit int if these values were used as stored.
    NoteRecord huge = child(1, NoteKind::Page, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFF0, 5);
    huge.BoxShadow = true;
    huge.BoxShadowBlur = 0x7FFFFFFF;
    huge.BoxBorder = true;
    huge.BoxBorderWidth = 0x7FFFFFFF;
    // Without a stored position this note goes through the fallback, where (height + 10) x index
    // would overflow. It is added twice so that the index reaches 2.
    NoteRecord next = child(2, NoteKind::Page, 100, 0x7FFFFFFF);
    NotebookBoard board;
    board.resize(QSize(300, 200));
    ASSERT_FALSE(fillBoardFromNotebook(board, build({huge, next, next}), 0, m_style));
    EXPECT_LE(board.boxAt(0).width, limits::kMaxBoardCoordinate);
    EXPECT_LE(board.boxAt(0).left, limits::kMaxBoardCoordinate);
    EXPECT_LE(board.boxAt(2).top, limits::kMaxBoardCoordinate);
    board.updateScrollBars();
    EXPECT_TRUE(board.verticalBar().enabled);
    // Asks for a view around the coordinate limit, so that painting works with the largest values
    // the board accepts.
    board.scrollTo(QPoint(limits::kMaxBoardCoordinate - 150, 0));
    EXPECT_FALSE(board.paintBoard().isNull()); // and it neither hangs nor allocates gigabytes
}

} // namespace
} // namespace sv
