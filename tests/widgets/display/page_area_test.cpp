/*
 * Checks that PageArea, given a note, switches to the panel for its kind and fills it with the
 * right text, picture or boxes. One Publication holding every sort of note is written to bytes and
 * read back once, and the tests look its notes up by title; tests that need special content build
 * a small Publication of their own. Each test then makes a fresh PageArea, calls showNote and
 * inspects the panels, document, bitmap or grabbed pixels. showNote returns an optional
 * PictureError, so a negated call in QVERIFY means that the note was shown without one.
 */
#include "display/widgets/page_area.h"

#include "display/widgets/board_view.h"
#include "display/widgets/picture_view.h"
#include "page_area_fixtures.h"
#include "publication/publication_loader.h"
#include "richtext/widgets/page_view.h"
#include "support/publication_writer.h"

#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

namespace sv {

namespace {

QByteArray imageBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// ARGB32 is not premultiplied, so a colour with alpha 0 keeps its red, green and blue. The doodle
// test needs this for its invisible green.
QImage filled(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The one format argument goes into both ContentFormat and PictureFormat, so the same helper
// serves pages and pictures.
NoteRecord note(const QString& title, NoteKind kind, QByteArray content = {}, qint32 format = 0) {
    NoteRecord r;
    r.Title = title;
    r.setKind(kind);
    r.Content = std::move(content);
    r.ContentFormat = format;
    r.PictureFormat = format;
    return r;
}

// Builds on note() and adds the fields a notebook needs to lay out a child. The width is fixed at
// 150; the notebook test depends on left, top and height, where a left of 0 means that the box has
// no position yet.
NoteRecord box(const QString& title, NoteKind kind, int left, int top, int height) {
    NoteRecord r = note(title, kind);
    r.BoxLeft = left;
    r.BoxTop = top;
    r.BoxWidth = 150;
    r.BoxHeight = height;
    r.Description = QStringLiteral("About ") + title;
    r.BoxTitleColor = 0xFFB0C4DE;
    r.BoxBodyColor = 0xFFFFFFF0;
    r.BoxBorderColor = 0xFF404040;
    r.BoxBorderWidth = 1;
    r.BoxBorder = true;
    r.BoxShadow = true;
    r.BoxShadowColor = 0xFF606060;
    r.BoxShadowOffsetX = 4;
    r.BoxShadowOffsetY = 4;
    r.BoxShadowBlur = 4;
    r.BoxShadowAlpha = 96;
    r.TitleFontColor = 0x00000000; // black, as a Windows colour
    return r;
}

const QByteArray kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Rich text page\\par}";

// Every kind of note, written and read back as the reader gets them. Notes are found by
// title.
Publication everyKind() {
    PublicationWriter w;
    qint32 id = 0;
    // Numbers the notes 1, 2, 3 and so on in the order of the calls. The value returned comes from
    // the writer and is not the NoteId; it is what setCompressed and the parent argument take.
    auto add = [&](NoteRecord r, int parent = -1) {
        r.NoteId = ++id;
        return w.addNote(std::move(r), parent);
    };
    add(note("RVF page", NoteKind::Page, test::rvfPage("Plain page")));
    const int packed = add(note("Packed page", NoteKind::Page, test::rvfPage("Packed page"), 25));
    w.setCompressed(packed, true);
    add(note("RTF page", NoteKind::Page, kRtf, 35));
    add(note("Empty page", NoteKind::Page));
    add(note("Long page", NoteKind::Page, test::rvfLongPage(300)));
    // The order of the four children matters: the notebook test expects boxes 0, 1 and 2 to be the
    // tall, the short and the placed one, with the viewless note between them skipped.
    const int book = add(note("Notebook", NoteKind::Notebook));
    add(box("Unplaced tall", NoteKind::Page, 0, 0, 75), book);
    add(note("No view", NoteKind::None), book);
    add(box("Unplaced short", NoteKind::Picture, 0, 300, 40), book);
    add(box("Placed", NoteKind::Drawing, 200, 120, 60), book);
    add(note("PNG picture", NoteKind::Picture, imageBytes(filled(30, 20, Qt::blue), "PNG"), 102));
    add(note("BMP picture", NoteKind::Picture, imageBytes(filled(12, 9, Qt::green), "BMP"), 100));
    add(note("Empty picture", NoteKind::Picture, {}, 102));
    // The content starts with the PNG signature but has no image after it, so it is recognisable
    // as a PNG and still cannot be decoded.
    add(note("Broken picture", NoteKind::Picture, "\x89PNG\r\n\x1a\nnot really", 102));
    add(note("Empty doodle", NoteKind::Doodle));
    QImage doodle = filled(64, 32, Qt::transparent);
    // A single opaque dot on a clear ground lets the drawing test tell a painted pixel from a
    // transparent one.
    doodle.setPixelColor(1, 1, Qt::red);
    add(note("PNG doodle", NoteKind::Doodle, imageBytes(doodle, "PNG")));
    add(note("Broken doodle", NoteKind::Doodle, "garbage"));
    add(note("Drawing", NoteKind::Drawing));
    add(note("Kind one", NoteKind::None));
    // The board gets a child as well as its bad background. Without the child, a box count of 0
    // would not prove that the show stopped before the boxes were made.
    const int broken = add(note("Broken board", NoteKind::Notebook, "garbage"));
    add(box("Lost box", NoteKind::Page, 10, 10, 50), broken);

    LoadResult loaded = loadPublication(w.bytes());
    // Every test that uses the shared notes would be meaningless without them, so a failed load
    // aborts the whole program instead of failing one test.
    if (!loaded.ok() || !loaded.publication) {
        qFatal("fixture Publication does not load");
    }
    return std::move(*loaded.publication);
}

// Returns the index of the first match, which is what showNote takes, so titles in the fixture
// must stay unique. A title that is not there aborts through qFatal, which does not return; that
// is why nothing follows it.
int find(const Publication& pub, const QString& title) {
    for (int i = 0; i < pub.notes.size(); ++i) {
        if (pub.notes.recordAt(i).Title == title) {
            return i;
        }
    }
    qFatal("no note titled %s", qPrintable(title));
}

int visibleCount(const PageArea& area) {
    int count = 0;
    for (auto p : {PageArea::Panel::Page, PageArea::Panel::Board, PageArea::Panel::Picture,
                   PageArea::Panel::Drawing}) {
        // isHidden() tells whether the panel itself was hidden. isVisible() would be false for all
        // panels while the window is not shown, and some tests never show it.
        count += area.panel(p)->isHidden() ? 0 : 1;
    }
    return count;
}

// The point size the page view uses for the character at `position` of its document.
qreal pointSizeAt(PageView& rv, int position) {
    // A cursor's charFormat() describes the character before it, so the cursor goes one past the
    // wanted character: for position 0 it stands at 1.
    QTextCursor cursor(rv.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontPointSize();
}

} // namespace

// Qt Test runs initTestCase first and then the other slots in the order declared. A slot ending in
// _data is not a test: it supplies the rows for the slot of the same name without the suffix.
class PageAreaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachKindShowsInItsPanel_data();
    void eachKindShowsInItsPanel();
    void zoomScalesPageTextNeverBelowFourPoints_data();
    void zoomScalesPageTextNeverBelowFourPoints();
    void notebookStacksUnplacedBoxesByTheirOwnHeights();
    void doodleAndPictureViewsDrawOpaquely();
    void kindOneAndTheLockLeaveTheOtherPanelsAlone();
    void undecodablePictureStopsTheShowWithThePanelSwitched_data();
    void undecodablePictureStopsTheShowWithThePanelSwitched();
    void pageLoadingIsSetOnlyWhileThePageLoads();
    void pageViewScrollsByPixelsAndStartsAtTheTop();
    void linksShowTheHandAndReportTheirStoredTarget();
    void selectionFollowsThePublicationSetting();
    void storedBackgroundIsPainted();
    void picturesQtCannotReadAreDecodedByTheNoteDecoders();

private:
    // Filled once by initTestCase and shared by the tests, so a test that changed it would affect
    // those that run after it.
    Publication m_pub;
};

void PageAreaTest::initTestCase() {
    // Sends QStandardPaths to test locations, so it has to come before anything that might look up
    // the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    m_pub = everyKind();
}

// The text column is compared in Page rows only and the picture column in Picture rows only;
// elsewhere they are fillers. The panel travels as an int and is cast back in the test.
void PageAreaTest::eachKindShowsInItsPanel_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("picture");
    using P = PageArea::Panel;
    QTest::newRow("rvf page") << "RVF page" << int(P::Page) << "Plain page" << QSize();
    QTest::newRow("packed page") << "Packed page" << int(P::Page) << "Packed page" << QSize();
    QTest::newRow("rtf page") << "RTF page" << int(P::Page) << "Rich text page" << QSize();
    QTest::newRow("page without content") << "Empty page" << int(P::Page) << "" << QSize();
    QTest::newRow("notebook") << "Notebook" << int(P::Board) << "" << QSize();
    QTest::newRow("png picture") << "PNG picture" << int(P::Picture) << "" << QSize(30, 20);
    QTest::newRow("bmp picture") << "BMP picture" << int(P::Picture) << "" << QSize(12, 9);
    QTest::newRow("empty doodle") << "Empty doodle" << int(P::Picture) << "" << QSize(400, 400);
    QTest::newRow("doodle takes the png's size")
        << "PNG doodle" << int(P::Picture) << "" << QSize(64, 32);
    QTest::newRow("drawing") << "Drawing" << int(P::Drawing) << "" << QSize();
}

void PageAreaTest::eachKindShowsInItsPanel() {
    QFETCH(QString, title);
    QFETCH(int, panel);
    QFETCH(QString, text);
    QFETCH(QSize, picture);
    PageArea area;
    area.resize(640, 480);
    area.show();
    // Start from another kind, so that every switch is a real one.
    QVERIFY(!area.showNote(m_pub, find(m_pub, "BMP picture"), {}));
    QVERIFY(!area.showNote(m_pub, find(m_pub, title), {}));

    QCOMPARE(area.visiblePanel(), std::optional(PageArea::Panel(panel)));
    QCOMPARE(visibleCount(area), 1);
    QVERIFY(area.panel(PageArea::Panel(panel))->isVisible());
    // An override cursor left behind would stay over the whole application, so none may remain
    // once the show is done.
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!area.pageLoading());
    if (PageArea::Panel(panel) == PageArea::Panel::Page) {
        QVERIFY(area.pageView()->page() != nullptr);
        QCOMPARE(area.pageView()->document()->toPlainText().trimmed(), text);
    }
    if (PageArea::Panel(panel) == PageArea::Panel::Picture) {
        QCOMPARE(area.pictureView()->bitmap().size(), picture);
        // The bitmap is expected in ARGB32 whatever the note held: a PNG, a BMP or nothing at all.
        QCOMPARE(area.pictureView()->bitmap().format(), QImage::Format_ARGB32);
    }
}

// The shown size is stored * zoom / 100, cut to a whole number and then raised to at least 4. For
// example 9 * 110 / 100 is 9.9 and gives 9, while 10 * 30 / 100 is 3 and gives 4.
void PageAreaTest::zoomScalesPageTextNeverBelowFourPoints_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("100 % keeps the size") << 100 << 10 << 10;
    QTest::newRow("30 % raises 3 to 4") << 30 << 10 << 4;
    QTest::newRow("110 % truncates 9.9") << 110 << 9 << 9;
    QTest::newRow("150 %") << 150 << 10 << 15;
}

void PageAreaTest::zoomScalesPageTextNeverBelowFourPoints() {
    QFETCH(int, zoom);
    QFETCH(int, stored);
    QFETCH(int, shown);
    Publication pub;
    pub.notes.append(note("Sized", NoteKind::Page, test::rvfPage("Sized text", stored)),
                     NoteTree::kNoParent);
    // The publications built by hand in these tests call finish() after the last append and before
    // the first show.
    pub.notes.finish();
    PageArea area;
    NoteShowContext context;
    context.zoom = zoom;
    // The area is never put on the screen here: the size is read from the document's formats, not
    // from painted pixels.
    QVERIFY(!area.showNote(pub, 0, context));
    QCOMPARE(pointSizeAt(*area.pageView(), 0), qreal(shown));
}

void PageAreaTest::notebookStacksUnplacedBoxesByTheirOwnHeights() {
    PageArea area;
    area.resize(640, 480);
    area.show();
    QVERIFY(!area.showNote(m_pub, find(m_pub, "Notebook"), {}));
    const NotebookBoard& board = area.board()->board();
    QVERIFY(board.viewerMode());
    // The kind-1 child gets no box and does not count; a top of 300 with a left of 0 is
    // not a position.
    QCOMPARE(board.boxCount(), 3);
    QCOMPARE(board.boxAt(0).caption, QStringLiteral("Unplaced tall"));
    QCOMPARE(board.boxAt(0).rect().topLeft(), QPoint(50, 5));
    QCOMPARE(board.boxAt(1).caption, QStringLiteral("Unplaced short"));
    // The top of 55 fits 5 + 40 + 10, which uses this box's own height of 40. Clearing the tall
    // box above it, which starts at 5 and is 75 high, would give 80 or more.
    QCOMPARE(board.boxAt(1).rect().topLeft(), QPoint(50, 55));
    QCOMPARE(board.boxAt(2).rect().topLeft(), QPoint(200, 120));

    // A second show starts from an empty board.
    QVERIFY(!area.showNote(m_pub, find(m_pub, "Notebook"), {}));
    QCOMPARE(board.boxCount(), 3);
}

// Pixels are read from grabs of the view at logical positions, so the numbers hold for a device
// pixel ratio of 1.
void PageAreaTest::doodleAndPictureViewsDrawOpaquely() {
    PageArea area;
    area.resize(640, 480);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    PictureView* view = area.pictureView();
    // A colour that is neither black nor used in any of the pictures shows where the bitmap ends
    // and the view's own ground begins.
    view->setColor(QColor(200, 10, 10));

    QVERIFY(!area.showNote(m_pub, find(m_pub, "Empty doodle"), {}));
    QImage shot = view->grab().toImage();
    const QPoint origin = view->bitmapOrigin();
    QCOMPARE(view->bitmap().pixel(0, 0), 0u);                       // ARGB 0 ...
    QCOMPARE(shot.pixel(origin + QPoint(200, 200)), qRgb(0, 0, 0)); // ... shows black
    QCOMPARE(shot.pixel(origin + QPoint(399, 0)), qRgb(0, 0, 0));
    // The blank area is 400 pixels wide, so its last column is 399 and 400 is the first one
    // outside. The next check looks just outside the opposite corner.
    QCOMPARE(shot.pixel(origin + QPoint(400, 0)), qRgb(200, 10, 10)); // the view's colour
    QCOMPARE(shot.pixel(origin - QPoint(1, 1)), qRgb(200, 10, 10));

    // A transparent PNG over the empty area: its clear parts show black, its dot red.
    QVERIFY(!area.showNote(m_pub, find(m_pub, "PNG doodle"), {}));
    shot = view->grab().toImage();
    QCOMPARE(shot.pixel(view->bitmapOrigin() + QPoint(1, 1)), qRgb(255, 0, 0));
    QCOMPARE(shot.pixel(view->bitmapOrigin() + QPoint(5, 5)), qRgb(0, 0, 0));

    // A 32-bit bitmap's alpha is kept in the bitmap but not used for display.
    view->setBitmap(filled(10, 10, QColor(0, 255, 0, 0)));
    QCOMPARE(qAlpha(view->bitmap().pixel(0, 0)), 0);
    QCOMPARE(view->grab().toImage().pixel(view->bitmapOrigin()), qRgb(0, 255, 0));

    // A picture note without content empties the view.
    QVERIFY(!area.showNote(m_pub, find(m_pub, "PNG picture"), {}));
    // Makes sure that there is a picture to lose; otherwise the null check after the next show
    // would prove nothing.
    QVERIFY(!view->bitmap().isNull());
    QVERIFY(!area.showNote(m_pub, find(m_pub, "Empty picture"), {}));
    QVERIFY(view->bitmap().isNull());
    QCOMPARE(view->grab().toImage().pixel(320, 240), qRgb(200, 10, 10));
}

void PageAreaTest::kindOneAndTheLockLeaveTheOtherPanelsAlone() {
    PageArea area;
    QCOMPARE(area.visiblePanel(), std::optional(PageArea::Panel::Page));
    QVERIFY(!area.showNote(m_pub, find(m_pub, "PNG picture"), {}));
    // The cache key changes when an image is replaced or its pixels are altered, so an equal key
    // later shows that the bitmap was not touched, not merely that it looks the same.
    const qint64 key = area.pictureView()->bitmap().cacheKey();
    QVERIFY(!area.showNote(m_pub, find(m_pub, "Kind one"), {}));
    QCOMPARE(area.visiblePanel(), std::optional(PageArea::Panel::Picture));
    QCOMPARE(area.pictureView()->bitmap().cacheKey(), key);
    // Indexes outside the tree change nothing either.
    QVERIFY(!area.showNote(m_pub, m_pub.notes.size(), {}));
    QVERIFY(!area.showNote(m_pub, -1, {}));
    QCOMPARE(area.visiblePanel(), std::optional(PageArea::Panel::Picture));

    // The lock check hides the page panel alone: after a page, nothing is left visible.
    QVERIFY(!area.showNote(m_pub, find(m_pub, "RVF page"), {}));
    area.hidePagePanel();
    QCOMPARE(visibleCount(area), 0);
    QCOMPARE(area.visiblePanel(), std::nullopt);
    // A note without a view must not bring a panel back either, so the count stays at 0.
    QVERIFY(!area.showNote(m_pub, find(m_pub, "Kind one"), {}));
    QCOMPARE(visibleCount(area), 0);
}

void PageAreaTest::undecodablePictureStopsTheShowWithThePanelSwitched_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QSize>("picture");
    using P = PageArea::Panel;
    // A null QImage has the size 0 x 0, which differs from a default QSize of -1 x -1. The board
    // row below can use the default because its picture column is not read.
    QTest::newRow("picture: emptied first") << "Broken picture" << int(P::Picture) << QSize(0, 0);
    QTest::newRow("doodle: the empty area stays")
        << "Broken doodle" << int(P::Picture) << QSize(400, 400);
    QTest::newRow("board background") << "Broken board" << int(P::Board) << QSize();
}

void PageAreaTest::undecodablePictureStopsTheShowWithThePanelSwitched() {
    QFETCH(QString, title);
    QFETCH(int, panel);
    QFETCH(QSize, picture);
    PageArea area;
    // These three shows leave a 30 x 20 picture, three boxes and a visible page behind. Had the
    // failing show kept old content or the old panel, the size, the box count or the visible panel
    // would give it away.
    QVERIFY(!area.showNote(m_pub, find(m_pub, "PNG picture"), {}));
    QVERIFY(!area.showNote(m_pub, find(m_pub, "Notebook"), {}));
    QVERIFY(!area.showNote(m_pub, find(m_pub, "RVF page"), {}));

    const std::optional<PictureError> error = area.showNote(m_pub, find(m_pub, title), {});
    QVERIFY(error.has_value());
    QVERIFY(!error->message.isEmpty());
    QCOMPARE(area.visiblePanel(), std::optional(PageArea::Panel(panel)));
    QCOMPARE(visibleCount(area), 1);
    if (PageArea::Panel(panel) == PageArea::Panel::Picture) {
        QCOMPARE(area.pictureView()->bitmap().size(), picture);
    } else {
        QCOMPARE(area.board()->board().boxCount(), 0); // stopped before the boxes
    }
}

void PageAreaTest::pageLoadingIsSetOnlyWhileThePageLoads() {
    PageArea area;
    area.resize(400, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QList<bool> seen;
    // The callback runs when the page asks for an image-list picture and notes the loading flag at
    // that moment. It holds references to seen and area, so the probe is declared after both and
    // goes away before them.
    const auto probe =
        test::imageListProbe(QColor(255, 0, 255), [&] { seen << area.pageLoading(); });
    Publication pub;
    pub.notes.append(note("Bullet", NoteKind::Page, test::rvfImageListPage("Bulleted")),
                     NoteTree::kNoParent);
    pub.notes.finish();
    NoteShowContext context;
    context.imageLists = probe.get();
    QVERIFY(!area.showNote(pub, 0, context));
    // An empty list would pass the next check too, so this first proves that the picture was asked
    // for during the load.
    QVERIFY(!seen.isEmpty());
    QVERIFY(!seen.contains(false));
    QVERIFY(!area.pageLoading());

    // The inline picture draws through the page's handler in the view.
    seen.clear();
    // Grabbing paints the view after the load has ended, so the flag recorded now must include a
    // false.
    const QImage shot = area.pageView()->viewport()->grab().toImage();
    QVERIFY(seen.contains(false));
    bool found = false;
    // Looks for the probe's magenta anywhere in the top-left 60 x 40 pixels, which leaves the
    // exact place of the bullet open.
    for (int y = 0; y < 40 && !found; ++y) {
        for (int x = 0; x < 60 && !found; ++x) {
            found = shot.pixel(x, y) == qRgb(255, 0, 255);
        }
    }
    QVERIFY2(found, "the image-list picture was not drawn");
}

void PageAreaTest::pageViewScrollsByPixelsAndStartsAtTheTop() {
    PageArea area;
    area.resize(400, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    PageView* rv = area.pageView();
    QVERIFY(!area.showNote(m_pub, find(m_pub, "Long page"), {}));
    QScrollBar* bar = rv->verticalScrollBar();
    // The range may grow while the layout settles, hence the waiting check. More than 1000 pixels
    // leave room for the later moves from 700, so that the end of the range does not cut them
    // short.
    QTRY_VERIFY(bar->maximum() > 1000);
    QCOMPARE(bar->singleStep(), 1);
    bar->setValue(700);
    QTest::keyClick(rv, Qt::Key_Down);
    QCOMPARE(bar->value(), 701);
    // The wheel moves whole lines, not three pixels a notch; with Control it leaves the
    // text size to the window's zoom.
    const auto wheel = [rv](Qt::KeyboardModifiers modifiers) {
        // An angle of -120 is one notch downwards, and the empty pixel delta makes it an ordinary
        // mouse wheel. sendEvent delivers at once, so the bar can be read straight after the call.
        QWheelEvent event(QPointF(50, 50), rv->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(rv->viewport(), &event);
    };
    const QFont font = rv->document()->defaultFont();
    wheel(Qt::NoModifier);
    // One notch moves the system's line count times kWheelLinePixels; with a setting of 3 lines
    // that is 3 * kWheelLinePixels below 701.
    QCOMPARE(bar->value(), 701 + QApplication::wheelScrollLines() * PageView::kWheelLinePixels);
    wheel(Qt::ControlModifier);
    QCOMPARE(rv->document()->defaultFont(), font);
    // Nor does a font given to the window reach the page.
    area.setFont(QFont(QStringLiteral("Courier New"), 20));
    QCOMPARE(rv->document()->defaultFont(), font);

    // The next page shows from its top, also when it is the same one.
    QVERIFY(!area.showNote(m_pub, find(m_pub, "Long page"), {}));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->singleStep(), 1);
    // The page's own margins: the text starts 10 pixels in.
    QCOMPARE(qRound(rv->document()->rootFrame()->frameFormat().leftMargin()), 10);
    QCOMPARE(qRound(rv->document()->rootFrame()->frameFormat().rightMargin()), 10);
}

void PageAreaTest::linksShowTheHandAndReportTheirStoredTarget() {
    const QString target = QStringLiteral("scrivolo://go.Some Title#Part");
    Publication pub;
    pub.notes.append(note("Links", NoteKind::Page,
                          test::rvfLinkPage(QStringLiteral("Before the link "),
                                            QStringLiteral("LINKLINKLINK"), target)),
                     NoteTree::kNoParent);
    pub.notes.finish();
    PageArea area;
    area.resize(500, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QVERIFY(!area.showNote(pub, 0, {}));
    PageView* rv = area.pageView();

    const int at = rv->document()->toPlainText().indexOf(QStringLiteral("LINKLINKLINK"));
    QVERIFY(at > 0);
    QTextCursor cursor(rv->document());
    // Four characters into a link of twelve, well away from both of its ends.
    cursor.setPosition(at + 4);
    const QPoint onLink = rv->cursorRect(cursor).center();
    QPoint onText = onLink;
    // Keeps the link's height and moves to x = 15, just inside the 10 pixel margin, so the point
    // lies on the plain text at the start of the same line.
    onText.setX(15);

    QSignalSpy hovered(rv, &PageView::hoveredItemChanged);
    QSignalSpy activated(rv, &PageView::linkActivated);
    QTest::mouseMove(rv->viewport(), onText);
    QTRY_COMPARE(hovered.count(), 1);
    // A path holds the item's index in the page: 0 is the text before the link and 1 is the link.
    QCOMPARE(hovered.last().at(0).value<ItemPath>(), ItemPath{0});
    QCOMPARE(rv->viewport()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(rv->viewport(), onLink);
    QTRY_COMPARE(hovered.count(), 2);
    QCOMPARE(hovered.last().at(0).value<ItemPath>(), ItemPath{1});
    QCOMPARE(rv->viewport()->cursor().shape(), Qt::PointingHandCursor);

    // The target comes as stored: spaces and case are not touched by any URL parsing.
    QTest::mouseClick(rv->viewport(), Qt::LeftButton, {}, onLink);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toString(), target);
    QVERIFY(!rv->textCursor().hasSelection()); // the edit control's link mark is gone
    QTest::mouseClick(rv->viewport(), Qt::LeftButton, {}, onText);
    // The count stays at 1 because a click on plain text reports no link.
    QCOMPARE(activated.count(), 1);

    // A new page forgets the item under the mouse; leaving the view then tells nothing.
    QVERIFY(!area.showNote(pub, 0, {}));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rv, &leave);
    // Still 2: neither loading the page again nor the leave event sent a signal.
    QCOMPARE(hovered.count(), 2);
}

void PageAreaTest::selectionFollowsThePublicationSetting() {
    PageArea area;
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    NoteShowContext context;
    context.selectionAllowed = false;
    QVERIFY(!area.showNote(m_pub, find(m_pub, "RVF page"), context));
    PageView* rv = area.pageView();
    // Key events need the focus; without it, Ctrl+A could fail to select for a reason that has
    // nothing to do with the setting.
    rv->setFocus();
    QTest::keyClick(rv, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!rv->textCursor().hasSelection());
    // A double click normally selects a word. The point lies on the first line, past the left
    // margin, so there is text under it to select.
    QTest::mouseDClick(rv->viewport(), Qt::LeftButton, {}, QPoint(30, 12));
    QVERIFY(!rv->textCursor().hasSelection());

    context.selectionAllowed = true;
    // The same page is shown again with the other setting, so the permission has to be applied at
    // every show and not only when the note changes.
    QVERIFY(!area.showNote(m_pub, find(m_pub, "RVF page"), context));
    QTest::keyClick(rv, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(rv->textCursor().selectedText(), QStringLiteral("Plain page"));
}

void PageAreaTest::storedBackgroundIsPainted() {
    const QColor tile(10, 200, 30);
    Publication pub;
    // 0xFFFFEE80 is alpha FF, red FF, green EE and blue 80, the qRgb(255, 238, 128) expected
    // below.
    pub.notes.append(note("Coloured", NoteKind::Page, test::rvfBackgroundPage(0xFFFFEE80u, {}, 0)),
                     NoteTree::kNoParent);
    // Mode 2: tiled, fixed to the view.
    pub.notes.append(
        note("Tiled", NoteKind::Page,
             test::rvfBackgroundPage(0xFFFFEE80u, imageBytes(filled(8, 8, tile), "PNG"), 2)),
        NoteTree::kNoParent);
    pub.notes.finish();
    PageArea area;
    area.resize(400, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QVERIFY(!area.showNote(pub, 0, {}));
    QImage shot = area.pageView()->viewport()->grab().toImage();
    QCOMPARE(shot.pixel(3, 3), qRgb(255, 238, 128));
    QCOMPARE(shot.pixel(390, 280), qRgb(255, 238, 128));
    QVERIFY(!area.showNote(pub, 1, {}));
    shot = area.pageView()->viewport()->grab().toImage();
    QCOMPARE(shot.pixel(3, 3), tile.rgb());
    // With tiles of 8 pixels, this point far from the corner has the tile's colour only if the
    // picture is repeated over the view, not drawn once.
    QCOMPARE(shot.pixel(390, 280), tile.rgb());
}

void PageAreaTest::picturesQtCannotReadAreDecodedByTheNoteDecoders() {
    // A 2 x 1 Photoshop file, 8-bit RGB, raw planes, no layers.
    QByteArray psd("8BPS\0\x01\0\0\0\0\0\0\0\x03\0\0\0\x01\0\0\0\x02\0\x08\0\x03", 26);
    // Three length fields of 4 bytes, all zero, stand for the three sections before the pixels,
    // here left empty.
    psd += QByteArray(4 + 4 + 4, '\0');
    psd += QByteArray("\0\0", 2);
    // One plane after another, two bytes each: red FF 00, green 00 FF, blue 00 00. The left pixel
    // is therefore red and the right one green.
    psd += QByteArray("\xff\x00\x00\xff\x00\x00", 6);
    Publication pub;
    pub.notes.append(note("Photoshop", NoteKind::Page, test::rvfPicturePage("TPSDGraphic", psd)),
                     NoteTree::kNoParent);
    pub.notes.append(note("Unknown", NoteKind::Page,
                          test::rvfPicturePage("TPSDGraphic", QByteArray("8BPS not really"))),
                     NoteTree::kNoParent);
    pub.notes.finish();
    PageArea area;
    area.resize(400, 300);
    area.show();
    QVERIFY(!area.showNote(pub, 0, {}));
    QCOMPARE(test::shownPictureSize(*area.pageView()->document()), QSize(2, 1));
    // A picture inside a page that cannot be decoded does not make showNote return an error,
    // unlike a picture note with bad content. The page is shown, and the helper reports an invalid
    // size for the picture.
    QVERIFY(!area.showNote(pub, 1, {}));
    QCOMPARE(test::shownPictureSize(*area.pageView()->document()), QSize());
}

} // namespace sv

// Creates the application object that widgets need and runs the slots. The include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(sv::PageAreaTest)
#include "page_area_test.moc"
