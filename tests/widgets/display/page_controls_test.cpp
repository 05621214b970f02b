// The controls a page embeds, shown by the page view from pages the project's writers make:
// every control class in one page, the annotation's hover, balloon and pop-up, links in
// notes and text boxes, dragging a drawing, and moving pictures.

#include "richtext/widgets/page_controls.h"

#include "app/widgets/annotation_popup.h"
#include "publication/limits.h"
#include "richtext/embedded_controls.h"
#include "richtext/render/annotation_icons.h"
#include "richtext/render/inline_box_object.h"
#include "richtext/render/page_document.h"
#include "richtext/widgets/annotation_balloon.h"
#include "richtext/widgets/annotation_hover.h"
#include "richtext/widgets/annotation_icon.h"
#include "richtext/widgets/drawing_canvas.h"
#include "richtext/widgets/page_view.h"
#include "support/component_stream_writer.h"
#include "support/rvf_writer.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace sv {

namespace {

Item text(const QString& t, int style = 0, ItemFlow flow = ItemFlow::StartsParagraph) {
    return Item(TextItem{t, style, true}, flow, 0);
}

// "See " and a link (style "Jump 1") to target.
Document linkDocument(const QString& target) {
    Document doc;
    doc.styles = defaultStyleSheet();
    doc.items.push_back(text(QStringLiteral("See ")));
    Item jump = text(QStringLiteral("the other note"), 4, ItemFlow::ContinuesLine);
    jump.setTag(target);
    doc.items.push_back(std::move(jump));
    return doc;
}

Item controlItem(EmbeddedControl control, ItemFlow flow = ItemFlow::ContinuesLine) {
    ControlItem item;
    item.stream = writeEmbeddedControl(control);
    item.className = QString::fromLatin1(control.className);
    if (item.className.isEmpty()) {
        item.className = QString::fromLatin1(buildControlObject(control).className);
    }
    return Item(Shared<ControlItem>(std::move(item)), flow, 0);
}

EmbeddedControl sized(ControlKind kind, qint64 width, qint64 height) {
    EmbeddedControl control;
    control.geometry = {0, 0, width, height};
    control.kind = std::move(kind);
    return control;
}

EmbeddedControl annotation(const QString& title, const Document& note, int height = 16) {
    AnnotationControl a;
    a.titleCaption = title;
    a.lastWidth = 240;
    a.lastHeight = 180;
    a.imageIndexOpen = 3;
    a.document = writeRvf(note);
    return sized(a, 16, height);
}

EmbeddedControl richTextBox(const Document& content) {
    return sized(RichTextBoxControl{writeRvf(content)}, 220, 60);
}

// A drawing of width x height pixels, a colour per column so that its place shows.
EmbeddedControl drawing(int width, int height, double scale, QSize box) {
    PaintControl paint;
    paint.bitmap.width = width;
    paint.bitmap.height = height;
    paint.bitmap.pixels.resize(qsizetype(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            char* p = paint.bitmap.pixels.data() + (qsizetype(y) * width + x) * 4;
            p[0] = char(x % 256);
            p[1] = char(y % 256);
            p[2] = char(0x80);
            p[3] = char(0xFF);
        }
    }
    paint.scale = scale;
    return sized(paint, box.width(), box.height());
}

Item pictureItem(const QString& className, const QByteArray& data, int width = 0, int height = 0) {
    PictureItem picture;
    picture.className = className;
    picture.data = data;
    picture.format = sniffPictureFormat(data);
    picture.width = width;
    picture.height = height;
    return Item(Shared<PictureItem>(std::move(picture)), ItemFlow::ContinuesLine, 0);
}

QByteArray pageOf(std::vector<Item> items) {
    Document doc;
    doc.styles = defaultStyleSheet();
    doc.items.push_back(text(QStringLiteral("Page: ")));
    for (Item& item : items) {
        doc.items.push_back(std::move(item));
    }
    return writeRvf(doc);
}

// An uncompressed 24-bit Targa file (version 2), which Qt reads but does not write.
QByteArray greenTarga(int width, int height) {
    QByteArray tga(18, '\0');
    tga[2] = 2; // true colour
    tga[12] = char(width);
    tga[14] = char(height);
    tga[16] = 24;
    tga[17] = 0x20; // rows from the top
    for (int i = 0; i < width * height; ++i) {
        tga += QByteArray::fromHex("00C000");
    }
    // Qt reads only files with the version 2 footer.
    tga += QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 17) + '\0';
    return tga;
}

// A GIF of two 1 x 1 frames, red then blue, looping, 100 ms each. Qt writes no GIFs, so it
// is written here: each frame's pixel is the code sequence clear, index, end in 3 bits.
QByteArray twoFrameGif() {
    QByteArray gif("GIF89a");
    gif += QByteArray::fromHex("01000100"
                               "80"
                               "00"
                               "00"); // 1 x 1, 2-colour table
    gif += QByteArray::fromHex("FF0000"
                               "0000FF"); // red, blue
    gif += QByteArray::fromHex("21FF0B") + "NETSCAPE2.0" +
           QByteArray::fromHex("030100"
                               "0000");
    for (const char* pixel : {"4401", "4C01"}) { // index 0, index 1
        gif += QByteArray::fromHex("21F904"
                                   "000A0000"
                                   "00"); // 100 ms
        gif += QByteArray::fromHex("2C"
                                   "00000000"
                                   "01000100"
                                   "00");
        gif += QByteArray::fromHex("02"
                                   "02") +
               QByteArray::fromHex(pixel) + '\0';
    }
    gif += ';';
    return gif;
}

class ManualClock : public HoverClock {
public:
    qint64 now() const override { return m_now; }
    void start(int intervalMs, std::function<void()> tick) override {
        m_interval = intervalMs;
        m_tick = std::move(tick);
        m_next = m_now + intervalMs;
        m_running = true;
    }
    void stop() override { m_running = false; }
    bool running() const { return m_running; }
    void advance(qint64 ms) {
        const qint64 until = m_now + ms;
        while (m_running && m_next <= until) {
            m_now = m_next;
            m_next += m_interval;
            m_tick();
        }
        m_now = until;
    }

private:
    qint64 m_now = 1000;
    qint64 m_next = 0;
    int m_interval = 0;
    bool m_running = false;
    std::function<void()> m_tick;
};

// Shows page in view at size and waits until it is on the screen.
bool showPage(PageView& view, const QByteArray& page, QSize size) {
    view.resize(size);
    view.show();
    view.loadPage(0, page, 100, nullptr);
    return QTest::qWaitForWindowExposed(&view);
}

template <typename T> QList<T*> controlsOf(const PageView& view) {
    QList<T*> out;
    for (QWidget* w : view.controls()->widgets()) {
        if (auto* t = qobject_cast<T*>(w)) {
            out.append(t);
        }
    }
    return out;
}

// The centre of item `path`'s text in view's viewport.
QPoint itemCentre(const PageView& view, const ItemPath& path) {
    const ItemSpan* span = view.page()->findSpan(path);
    Q_ASSERT(span != nullptr);
    const QRectF rect = view.page()->itemRect(*span);
    return rect.center().toPoint() -
           QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
}

QTextCharFormat formatOfItem(const PageView& view, const ItemPath& path) {
    const ItemSpan* span = view.page()->findSpan(path);
    Q_ASSERT(span != nullptr);
    const QTextBlock block = view.document()->findBlock(span->start);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().contains(span->start)) {
            return it.fragment().charFormat();
        }
    }
    return {};
}

} // namespace

class PageControlsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void everyClassTakesItsPlaceAtItsStoredSize();
    void lyingSizesGiveAnEmptyBox();
    void controlsPaintAsTheyLookForPrinting();
    void iconsComeFromTheListForTheirHeight();
    void hoverShowsTheBalloonUntilTheMouseLeaves();
    void oneAnnotationIsHoveredAtATime();
    void clickOpensThePopupAndClosesItAtItsNewSize();
    void linksInNotesAndBoxesAreFollowedAfterTheClick_data();
    void linksInNotesAndBoxesAreFollowedAfterTheClick();
    void popupsGoWithTheirPage();
    void popupClosedByEscapeOrWithItsPageIsClosedAsByAClick();
    void drawingsCentreScrollAndPan();
    void animatedPicturesMoveOnceShown();

private:
    ManualClock m_clock;
};

void PageControlsTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    installAnnotationPopups();
    AnnotationHover::instance().setClock(&m_clock);
}

void PageControlsTest::cleanup() {
    AnnotationHover::instance().setWidgetUnderMouse({});
}

void PageControlsTest::everyClassTakesItsPlaceAtItsStoredSize() {
    RangeBarControl range;
    range.kind = "sbHorizontal";
    range.range = 200;
    range.position = 50;
    EmbeddedControl unknown;
    unknown.className = "TSomethingElse";
    FlashControl flash{QByteArray("FWS\x09 not a real movie")};
    std::vector<Item> items;
    items.push_back(controlItem(annotation(QStringLiteral("Remark"), linkDocument("x"))));
    items.push_back(controlItem(richTextBox(linkDocument("y"))));
    items.push_back(controlItem(drawing(40, 30, 1.0, QSize(120, 90))));
    items.push_back(controlItem(sized(flash, 160, 120)));
    items.push_back(controlItem(sized(range, 150, 17)));
    items.push_back(controlItem(sized(OleContainerControl{}, 100, 50)));
    items.push_back(controlItem(unknown));
    items.push_back(pictureItem(QStringLiteral("TPCXGraphic"), QByteArray(128, '\x0A'), 64, 48));
    items.push_back(pictureItem(QStringLiteral("TTargaGraphic"), greenTarga(8, 6)));
    PageView view;
    QVERIFY(showPage(view, pageOf(std::move(items)), QSize(900, 600)));

    QCOMPARE(controlsOf<AnnotationIcon>(view).size(), 1);
    QCOMPARE(controlsOf<AnnotationIcon>(view).front()->size(), QSize(16, 16));
    const QList<PageView*> boxes = controlsOf<PageView>(view);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front()->size(), QSize(220, 60));
    QVERIFY(boxes.front()->document()->toPlainText().contains(QStringLiteral("the other note")));
    QCOMPARE(controlsOf<DrawingCanvas>(view).size(), 1);
    QCOMPARE(controlsOf<DrawingCanvas>(view).front()->size(), QSize(120, 90));
    const QList<QScrollBar*> bars = controlsOf<QScrollBar>(view);
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars.front()->orientation(), Qt::Horizontal);
    QCOMPARE(bars.front()->maximum(), 200);
    QCOMPARE(bars.front()->value(), 50);
    // Four widgets; the movie, the object and the unknown class have none.
    QCOMPARE(view.controls()->widgets().size(), 4);

    // Each widget stands over its own box, which holds the place in the text.
    for (QWidget* widget : view.controls()->widgets()) {
        const QRect onPage = widget->geometry();
        QVERIFY2(view.viewport()->rect().contains(onPage), qPrintable(widget->objectName()));
        const ItemSpan* span = view.page()->findItemAt(onPage.center());
        QVERIFY(span != nullptr);
        QCOMPARE(span->kind, ItemKind::Control);
    }

    // The unknown class was skipped when the page was read: eight items follow the text.
    QCOMPARE(view.pageModel()->items.size(), size_t(9));
    QCOMPARE(formatOfItem(view, {4}).stringProperty(InlineBoxObject::BoxLabel),
             QStringLiteral("Flash movie"));
    QCOMPARE(formatOfItem(view, {4}).property(InlineBoxObject::BoxSize).toSizeF(),
             QSizeF(160, 120));
    QCOMPARE(formatOfItem(view, {6}).stringProperty(InlineBoxObject::BoxLabel),
             QStringLiteral("Embedded object"));
    QCOMPARE(formatOfItem(view, {7}).stringProperty(InlineBoxObject::BoxLabel),
             QStringLiteral("PCX picture"));
    QCOMPARE(formatOfItem(view, {7}).property(InlineBoxObject::BoxSize).toSizeF(), QSizeF(64, 48));
    // Targa has no magic bytes: Qt's reader is chosen by the stored class.
    QVERIFY(formatOfItem(view, {8}).isImageFormat());
    QCOMPARE(formatOfItem(view, {8}).toImageFormat().width(), 8.0);

    // Scrolling carries the controls along with the text.
    view.resize(300, 120);
    QTRY_VERIFY(view.verticalScrollBar()->maximum() > 0);
    AnnotationIcon* icon = controlsOf<AnnotationIcon>(view).front();
    const QPoint before = icon->pos();
    view.verticalScrollBar()->setValue(10);
    QCOMPARE(icon->pos(), before - QPoint(0, 10));
}

void PageControlsTest::controlsPaintAsTheyLookForPrinting() {
    std::vector<Item> items;
    items.push_back(text(QStringLiteral("Before")));
    items.push_back(controlItem(richTextBox(linkDocument("y"))));
    PageView view;
    QVERIFY(showPage(view, pageOf(std::move(items)), QSize(600, 300)));
    const int box = int(view.document()->toPlainText().indexOf(QChar::ObjectReplacementCharacter));
    QVERIFY(box > 0);

    // Twice the size, as on a printer of finer resolution than the screen.
    QImage printed(440, 120, QImage::Format_ARGB32);
    printed.fill(Qt::white);
    QPainter painter(&printed);
    QVERIFY(view.controls()->paintControl(painter, QRectF(0, 0, 440, 120), box));
    QVERIFY(!view.controls()->paintControl(painter, QRectF(0, 0, 440, 120), box - 1));
    painter.end();
    // The box's text is there, drawn by the box itself.
    int dark = 0;
    for (int y = 0; y < printed.height(); ++y) {
        for (int x = 0; x < printed.width(); ++x) {
            dark += qGray(printed.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
}

void PageControlsTest::lyingSizesGiveAnEmptyBox() {
    const qint64 huge = qint64(limits::kMaxPageBoxSide) * 1000;
    std::vector<Item> items;
    items.push_back(controlItem(drawing(4, 4, 1.0, QSize(int(huge), 50))));
    items.push_back(controlItem(sized(RichTextBoxControl{}, 100, huge)));
    items.push_back(controlItem(sized(AnnotationControl{}, 0, 16)));
    PageView view;
    QVERIFY(showPage(view, pageOf(std::move(items)), QSize(400, 300)));
    QCOMPARE(view.controls()->widgets().size(), 0);
    QCOMPARE(formatOfItem(view, {1}).property(InlineBoxObject::BoxSize).toSizeF(),
             QSizeF(limits::kMaxPageBoxSide, 50));

    // A pop-up size no window system gives is read as a new annotation's.
    AnnotationControl lying;
    lying.lastWidth = qint64(limits::kMaxPopupSide) + 1;
    lying.lastHeight = -5;
    AnnotationIcon icon(lying, Document{}, {});
    QCOMPARE(icon.popupSize(), QSize(200, 200));
}

void PageControlsTest::iconsComeFromTheListForTheirHeight() {
    PageView view;
    QVERIFY(showPage(view,
                     pageOf({controlItem(annotation(QStringLiteral("Large"), Document{})),
                             controlItem(annotation(QStringLiteral("Small"), Document{}, 12))}),
                     QSize(400, 300)));
    const QList<AnnotationIcon*> icons = controlsOf<AnnotationIcon>(view);
    QCOMPARE(icons.size(), 2);
    // The icon's picture at its top-left corner, as big as the list's pictures.
    const auto shows = [](AnnotationIcon* icon, AnnotationIconSet set, int index) {
        const QImage expected =
            annotationIcon(set, index).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage shot(icon->size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        icon->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        return shot.copy(QRect(QPoint(0, 0), expected.size())) == expected;
    };
    // Index 3 closed; 13 once opened. An icon 12 pixels high takes the small list.
    QVERIFY(shows(icons[0], AnnotationIconSet::Large, 3));
    QVERIFY(!shows(icons[0], AnnotationIconSet::Large, 13));
    QVERIFY(shows(icons[1], AnnotationIconSet::Small, 3));
    icons[0]->toggle();
    QVERIFY(shows(icons[0], AnnotationIconSet::Large, 13));
    icons[0]->toggle();
}

void PageControlsTest::hoverShowsTheBalloonUntilTheMouseLeaves() {
    Document note;
    note.items = {text(QStringLiteral("A short remark")), text(QStringLiteral("on two lines"))};
    PageView view;
    QVERIFY(showPage(view, pageOf({controlItem(annotation(QStringLiteral("Remark"), note))}),
                     QSize(500, 300)));
    AnnotationIcon* icon = controlsOf<AnnotationIcon>(view).front();
    QWidget* under = icon;
    AnnotationHover::instance().setWidgetUnderMouse([&under] { return under; });

    QTest::mouseMove(icon, QPoint(5, 5));
    QCOMPARE(AnnotationHover::instance().hovered(), icon);
    QVERIFY(icon->isHovered());
    AnnotationBalloon* balloon = icon->balloon();
    QVERIFY(balloon != nullptr && balloon->isVisible());
    QCOMPARE(balloon->title(), QStringLiteral("Remark"));
    QCOMPARE(balloon->text(), QStringLiteral("A short remark\non two lines..."));
    // Above the icon's corner moved by (4, 4); near the screen's left edge it opens rightwards.
    const QPoint anchor = icon->mapToGlobal(QPoint(4, 4));
    QCOMPARE(balloon->geometry().bottom() + 1, anchor.y());
    QVERIFY(anchor.x() < balloon->width());
    QCOMPARE(balloon->x(), anchor.x());

    // The check keeps the hover while the mouse stays; the balloon goes after 30 seconds.
    m_clock.advance(29000);
    QVERIFY(icon->isHovered());
    QVERIFY(balloon->isVisible());
    m_clock.advance(1000);
    QVERIFY(icon->isHovered());
    QVERIFY(!balloon->isVisible());

    // The mouse went elsewhere: the next check ends the hover.
    under = nullptr;
    m_clock.advance(AnnotationHover::kHoverCheckMs);
    QVERIFY(!icon->isHovered());
    QCOMPARE(AnnotationHover::instance().hovered(), nullptr);
    QVERIFY(!m_clock.running());

    // An annotation without a title shows its balloon with none.
    view.loadPage(0, pageOf({controlItem(annotation(QString(), note))}), 100, nullptr);
    icon = controlsOf<AnnotationIcon>(view).front();
    under = icon;
    QTest::mouseMove(icon, QPoint(3, 3));
    QVERIFY(icon->balloon()->isVisible());
    QCOMPARE(icon->balloon()->title(), QString());
}

void PageControlsTest::oneAnnotationIsHoveredAtATime() {
    Document note;
    note.items = {text(QStringLiteral("Note"))};
    PageView view;
    QVERIFY(showPage(view,
                     pageOf({controlItem(annotation(QStringLiteral("First"), note)),
                             controlItem(annotation(QStringLiteral("Second"), note, 12))}),
                     QSize(500, 300)));
    const QList<AnnotationIcon*> icons = controlsOf<AnnotationIcon>(view);
    QCOMPARE(icons.size(), 2);
    QWidget* under = icons[0];
    AnnotationHover::instance().setWidgetUnderMouse([&under] { return under; });
    QTest::mouseMove(icons[0], QPoint(2, 2));
    under = icons[1];
    QTest::mouseMove(icons[1], QPoint(2, 2));
    QVERIFY(!icons[0]->isHovered());
    QVERIFY(!icons[0]->balloon()->isVisible());
    QVERIFY(icons[1]->isHovered());
    QCOMPARE(icons[1]->balloon()->title(), QStringLiteral("Second"));
    // Leaving with the button held ends the hover at once.
    QMouseEvent drag(QEvent::MouseMove, QPointF(40, 40), icons[1]->mapToGlobal(QPointF(40, 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(icons[1], &drag);
    QVERIFY(!icons[1]->isHovered());
}

void PageControlsTest::clickOpensThePopupAndClosesItAtItsNewSize() {
    Document note;
    note.items = {text(QStringLiteral("The whole note"))};
    PageView view;
    QVERIFY(showPage(view, pageOf({controlItem(annotation(QStringLiteral("Remark"), note))}),
                     QSize(500, 300)));
    AnnotationIcon* icon = controlsOf<AnnotationIcon>(view).front();
    QWidget* under = icon;
    AnnotationHover::instance().setWidgetUnderMouse([&under] { return under; });
    QTest::mouseMove(icon, QPoint(5, 5));
    QVERIFY(icon->balloon()->isVisible());

    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(icon->isOpen());
    auto* popup = dynamic_cast<AnnotationPopup*>(icon->popup());
    QVERIFY(popup != nullptr);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->size(), QSize(240, 180));
    QCOMPARE(popup->titleBox()->text(), QStringLiteral("Remark"));
    QCOMPARE(popup->noteView()->document()->toPlainText(), QStringLiteral("The whole note"));
    // The balloon stays for now, but is not shown again while the note is open.
    QVERIFY(icon->balloon()->isVisible());
    under = nullptr;
    m_clock.advance(AnnotationHover::kHoverCheckMs);
    under = icon;
    QTest::mouseMove(icon, QPoint(6, 6));
    QVERIFY(icon->isHovered());
    QVERIFY(!icon->balloon()->isVisible());

    // Closed at a new size, it opens at that size.
    popup->resize(310, 260);
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!icon->isOpen());
    QVERIFY(!popup->isVisible());
    QCOMPARE(icon->popupSize(), QSize(310, 260));
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->size(), QSize(310, 260));

    // Its own close button acts as a click on the icon; the title typed in is kept.
    QTest::keyClicks(popup->titleBox(), QStringLiteral(" again"));
    popup->resize(280, 200);
    QVERIFY(popup->close() == false);
    QVERIFY(!popup->isVisible());
    QVERIFY(!icon->isOpen());
    QCOMPARE(icon->popupSize(), QSize(280, 200));
    QCOMPARE(icon->control().titleCaption, QStringLiteral("Remark again"));
}

void PageControlsTest::linksInNotesAndBoxesAreFollowedAfterTheClick_data() {
    QTest::addColumn<bool>("inAnnotation");
    QTest::newRow("annotation's note") << true;
    QTest::newRow("rich text box") << false;
}

void PageControlsTest::linksInNotesAndBoxesAreFollowedAfterTheClick() {
    QFETCH(bool, inAnnotation);
    const QString target = QStringLiteral("scrivolo://go.Chapter two");
    const Document inner = linkDocument(target);
    PageView view;
    view.setSelectionAllowed(false);
    QVERIFY(showPage(view,
                     pageOf({controlItem(inAnnotation ? annotation(QStringLiteral("T"), inner)
                                                      : richTextBox(inner))}),
                     QSize(600, 400)));
    PageView* inside = nullptr;
    if (inAnnotation) {
        AnnotationIcon* icon = controlsOf<AnnotationIcon>(view).front();
        icon->toggle();
        inside = icon->popup()->noteView();
        QVERIFY(QTest::qWaitForWindowExposed(icon->popup()->widget()));
    } else {
        inside = controlsOf<PageView>(view).front();
    }
    // A Publication that forbids selecting its page forbids it in what the page holds.
    QVERIFY(!inside->selectionAllowed());
    QSignalSpy followed(&view, &PageView::linkActivated);
    QSignalSpy clicked(inside, &PageView::linkActivated);
    const QPoint at = itemCentre(*inside, {1});
    QTest::mouseClick(inside->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(clicked.size(), 1);
    // Not from inside the click: the page that holds the control may go when it is followed.
    QCOMPARE(followed.size(), 0);
    QTRY_COMPARE(followed.size(), 1);
    QCOMPARE(followed.front().front().toString(), target);
}

void PageControlsTest::popupsGoWithTheirPage() {
    Document note;
    note.items = {text(QStringLiteral("Note"))};
    PageView view;
    QVERIFY(showPage(view, pageOf({controlItem(annotation(QStringLiteral("T"), note))}),
                     QSize(400, 300)));
    AnnotationIcon* icon = controlsOf<AnnotationIcon>(view).front();
    icon->toggle();
    QPointer<QWidget> popup = icon->popup()->widget();
    QVERIFY(popup->isVisible());
    view.loadPage(0, pageOf({}), 100, nullptr);
    QVERIFY(popup.isNull());

    // And with the window they stay with, whichever goes first.
    auto* window = new QWidget;
    auto* page = new PageView(window);
    window->resize(400, 300);
    window->show();
    page->loadPage(0, pageOf({controlItem(annotation(QStringLiteral("T"), note))}), 100, nullptr);
    controlsOf<AnnotationIcon>(*page).front()->toggle();
    popup = controlsOf<AnnotationIcon>(*page).front()->popup()->widget();
    QCOMPARE(popup->parentWidget(), window);
    delete window;
    QVERIFY(popup.isNull());
}

void PageControlsTest::popupClosedByEscapeOrWithItsPageIsClosedAsByAClick() {
    Document note;
    note.items = {text(QStringLiteral("Note"))};
    QWidget window;
    auto* page = new PageView(&window);
    window.resize(400, 300);
    page->resize(400, 300);
    window.show();
    page->loadPage(0, pageOf({controlItem(annotation(QStringLiteral("T"), note))}), 100, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    AnnotationIcon* icon = controlsOf<AnnotationIcon>(*page).front();

    // Escape: the icon is back in its closed form, and the next click opens the note again.
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(5, 5));
    QWidget* popup = icon->popup()->widget();
    popup->resize(260, 210);
    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    QVERIFY(!icon->isOpen());
    QCOMPARE(icon->popupSize(), QSize(260, 210));
    QWidget* under = icon;
    AnnotationHover::instance().setWidgetUnderMouse([&under] { return under; });
    QTest::mouseMove(icon, QPoint(5, 5));
    QVERIFY(icon->balloon()->isVisible());
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(icon->isOpen());
    QVERIFY(popup->isVisible());

    // The page goes out of sight (a notebook shown in its place): the note and the balloon
    // close with it, and stay closed when it comes back.
    QVERIFY(icon->balloon()->isVisible());
    page->hide();
    QVERIFY(!popup->isVisible());
    QVERIFY(!icon->isOpen());
    QVERIFY(!icon->balloon()->isVisible());
    page->show();
    QVERIFY(!popup->isVisible());
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(icon->isOpen());
}

void PageControlsTest::drawingsCentreScrollAndPan() {
    PageView view;
    QVERIFY(showPage(view,
                     pageOf({controlItem(drawing(100, 80, 1.0, QSize(300, 200))),
                             controlItem(drawing(1000, 800, 1.0, QSize(300, 200))),
                             controlItem(drawing(1000, 800, 0.5, QSize(300, 200)))}),
                     QSize(700, 500)));
    const QList<DrawingCanvas*> canvases = controlsOf<DrawingCanvas>(view);
    QCOMPARE(canvases.size(), 3);
    DrawingCanvas* small = canvases[0];
    DrawingCanvas* large = canvases[1];
    DrawingCanvas* half = canvases[2];

    // Smaller than its box: in the middle, no bars, dragging changes nothing.
    QCOMPARE(small->pictureOffset(), QPointF(100, 60));
    QVERIFY(!small->horizontalBar()->isVisible() && !small->verticalBar()->isVisible());
    QTest::mousePress(small, Qt::LeftButton, {}, QPoint(150, 100));
    QTest::mouseMove(small, QPoint(190, 100));
    QTest::mouseRelease(small, Qt::LeftButton, {}, QPoint(190, 100));
    QCOMPARE(small->pictureOffset(), QPointF(100, 60));

    // Larger: centred on its middle, with both bars.
    QCOMPARE(large->scrollPosition(), QPoint(350, 300));
    QCOMPARE(large->pictureOffset(), QPointF(-350, -300));
    QVERIFY(large->horizontalBar()->isVisible() && large->verticalBar()->isVisible());
    QCOMPARE(half->scaledSize(), QSize(500, 400));
    QCOMPARE(half->scrollPosition(), QPoint(100, 100));

    // Dragging 40 pixels to the right moves the picture 40 pixels to the right.
    QTest::mousePress(large, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(large, QPoint(120, 100));
    QTest::mouseMove(large, QPoint(140, 100));
    QTest::mouseRelease(large, Qt::LeftButton, {}, QPoint(140, 100));
    QCOMPARE(large->pictureOffset(), QPointF(-310, -300));
    QCOMPARE(large->horizontalBar()->value(), 310);

    // Line and page steps of 8 and 32 whatever the size; start and end go there.
    QScrollBar* bar = large->horizontalBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(large->scrollPosition().x(), 318);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(large->scrollPosition().x(), 286);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(large->scrollPosition().x(), 700);
    QCOMPARE(large->pictureOffset().x(), -700.0);
    large->verticalBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(large->scrollPosition().y(), 0);
}

void PageControlsTest::animatedPicturesMoveOnceShown() {
    PageView view;
    QVERIFY(showPage(view, pageOf({}), QSize(400, 300)));
    view.loadPage(0, pageOf({pictureItem(QStringLiteral("TGIFImage"), twoFrameGif(), 32, 32)}), 100,
                  nullptr);
    QCOMPARE(view.page()->animations().size(), size_t(1));
    // Started once the page is shown, not while it is built.
    QCOMPARE(view.controls()->animationCount(), 0);
    QTRY_COMPARE(view.controls()->animationCount(), 1);
    const QUrl resource(view.page()->animations().front().resource);
    QTRY_COMPARE(view.controls()->animationFrame(0), 1);
    const QImage frame =
        view.document()->resource(QTextDocument::ImageResource, resource).value<QImage>();
    QCOMPARE(frame.pixelColor(0, 0), QColor(Qt::blue));
    QTRY_COMPARE(view.controls()->animationFrame(0), 0);

    // A page without moving pictures stops the previous one's.
    view.loadPage(0, pageOf({}), 100, nullptr);
    QCOMPARE(view.controls()->animationCount(), 0);
}

} // namespace sv

QTEST_MAIN(sv::PageControlsTest)
#include "page_controls_test.moc"
