/*
 * Checks how PageScroller moves a page whose text is laid out in slices while the event loop keeps
 * turning. Each test shows a fresh view with a page far longer than its window, waits until it is
 * exposed, asks for a position and then reads the view's scroll bar. Between them the tests cover
 * a move to the end, a move past the laid-out part, and moves dropped because something else moved
 * or replaced the page.
 */
#include "richtext/widgets/page_scroller.h"

#include "richtext/document.h"
#include "richtext/render/page_document.h"
#include "richtext/widgets/page_view.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

namespace sv {

namespace {

// About a megabyte of text: Qt lays out a page this long lazily, long after its first screen.
std::unique_ptr<PageDocument> longPage() {
    Document page;
    page.styles = defaultStyleSheet();
    for (int i = 0; i < 20000; ++i) {
        page.items.push_back(Item(TextItem{
            QStringLiteral("Paragraph %1 of a long page, long enough to wrap.").arg(i), 0, true}));
    }
    return PageDocument::build(page);
}

// The scroller's initializer takes the address of view, so view has to stay declared before it.
struct ShownPage {
    PageView view;
    PageScroller* scroller = new PageScroller(&view);

    ShownPage() {
        view.resize(600, 400);
        view.show();
        view.setPage(longPage());
    }
    QScrollBar* bar() { return view.verticalScrollBar(); }
    // Scroll value that puts the last line at the lower edge of the viewport. The test compares
    // with it only after isLayingOut() has turned false.
    int trueBottom() {
        return int(view.document()->documentLayout()->documentSize().height()) -
               view.viewport()->height();
    }
};

} // namespace

class PageScrollerTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode redirects the standard writable folders, so a run leaves the user's own files
    // alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void bottomWaitsForTheLayoutWithoutFreezingTheView() {
        ShownPage shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
        shown.scroller->scrollToBottom();
        // The first slice cannot lay out a megabyte: the page stays where it stands.
        QVERIFY(shown.scroller->isLayingOut());
        QCOMPARE(shown.bar()->value(), 0);
        // The timer can only count when the event loop gets control, so a count above zero shows
        // that events were served while the layout went on.
        int answered = 0;
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, [&answered] { ++answered; });
        heartbeat.start(1);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.scroller->isLayingOut(), 20000);
        QVERIFY(answered > 0);
        QTRY_COMPARE(shown.bar()->value(), shown.trueBottom());
        // Keeps the comparison above from passing on two equally small values: 20000 paragraphs of
        // at least 5 pixels each already give 100000.
        QVERIFY(shown.bar()->value() > 100000);
    }

    void positionAheadOfTheLayoutIsReachedOnceLaidOut() {
        ShownPage shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
        // A plain setValue() would be clamped to the present maximum, so the scroller must hold
        // this request until the range has grown by 5000.
        const int wanted = shown.bar()->maximum() + 5000;
        shown.scroller->scrollTo(wanted);
        QVERIFY(shown.scroller->isFollowing());
        QTRY_COMPARE_WITH_TIMEOUT(shown.bar()->value(), wanted, 20000);
        QVERIFY(!shown.scroller->isFollowing());
    }

    void anotherMoveCancelsAWaitingOne() {
        ShownPage shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
        shown.scroller->scrollToBottom();
        shown.bar()->setValue(120); // the wheel, a drag, auto-scroll
        QVERIFY(!shown.scroller->isLayingOut() && !shown.scroller->isFollowing());
        shown.scroller->scrollToCharacter(shown.view.document()->characterCount() / 2,
                                          [] { return 777; });
        // The move requested just before belongs to the old page. If it survived the change, it
        // would show as a value other than 0 within the wait.
        shown.view.setPage(longPage()); // a new page
        QTest::qWait(200);
        QCOMPARE(shown.bar()->value(), 0);
        QVERIFY(!shown.scroller->isLayingOut());
    }
};

} // namespace sv

QTEST_MAIN(sv::PageScrollerTest)
#include "page_scroller_test.moc"
