#include "display/widgets/navigator_view.h"

#include "publication/publication_loader.h"
#include "support/publication_writer.h"

#include <QApplication>
#include <QIcon>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace sv {

namespace {

Publication load(const PublicationWriter& w) {
    LoadResult result = loadPublication(w.bytes());
    return result.publication ? std::move(*result.publication) : Publication{};
}

// Notes in document order: 0 Alpha, 1 Alpha child, 2 Beta, 3 Beta one, 4 Beta two,
// 5 Beta two deep "Zebra", 6 Gamma.
// The branches are notebooks with the blue, red and green stock icons.
Publication sample() {
    PublicationWriter w;
    const auto notebook = [&w](const char* title, int icon, int parent) {
        const int n = w.addNote(QString::fromLatin1(title), parent);
        w.note(n).setKind(NoteKind::Notebook);
        w.note(n).IconIndex = icon;
        return n;
    };
    const int alpha = notebook("Alpha", 0, -1);
    w.addNote("Alpha child", alpha);
    const int beta = notebook("Beta", 1, -1);
    w.addNote("Beta one", beta);
    const int two = notebook("Beta two", 2, beta);
    w.addNote("Zebra", two);
    w.addNote("Gamma");
    return load(w);
}

// The sample in a shown 300 x 300 view (the view goes before the notes it shows).
struct ShownSample {
    Publication pub = sample();
    NavigatorView view;

    ShownSample() {
        view.setPublication(&pub);
        view.resize(300, 300);
        view.show();
    }
};

} // namespace

class NavigatorViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void collapsingMovesTheFocusToTheCollapsedNote() {
        ShownSample shown;
        NavigatorView& view = shown.view;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentNote(5);
        QCOMPARE(view.currentNote(), 5);
        QVERIFY(view.isExpanded(view.noteModel().indexOfNote(4)));

        QSignalSpy changed(&view, &NavigatorView::focusChanged);
        view.collapse(view.noteModel().indexOfNote(2));
        QCOMPARE(view.currentNote(), 2);
        QVERIFY(view.selectionModel()->isSelected(view.noteModel().indexOfNote(2)));
        QCOMPARE(view.selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 2);

        // Collapsing the focused note itself leaves the focus alone.
        view.collapse(view.noteModel().indexOfNote(2));
        view.expand(view.noteModel().indexOfNote(2));
        view.collapse(view.noteModel().indexOfNote(2));
        QCOMPARE(changed.count(), 1);
    }

    void typingFindsNotesInCollapsedBranches() {
        ShownSample shown;
        NavigatorView& view = shown.view;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentNote(0);
        view.setFocus();

        // Keys typed within the interval make one search text.
        QApplication::setKeyboardInputInterval(60000);
        QSignalSpy changed(&view, &NavigatorView::focusChanged);
        QTest::keyClicks(&view, QStringLiteral("ze"));
        QCOMPARE(view.currentNote(), 5);
        QVERIFY(view.isExpanded(view.noteModel().indexOfNote(4)));
        QVERIFY(view.isExpanded(view.noteModel().indexOfNote(2)));
        QCOMPARE(changed.count(), 1);
        // The notebooks opened on the way show their open form.
        const auto iconOf = [&view](int note) {
            return view.noteModel()
                .data(view.noteModel().indexOfNote(note), Qt::DecorationRole)
                .value<QIcon>()
                .cacheKey();
        };
        QCOMPARE(iconOf(2), view.imageList().icon(1 + 8).cacheKey());
        QCOMPARE(iconOf(4), view.imageList().icon(2 + 8).cacheKey());
        QCOMPARE(iconOf(0), view.imageList().icon(0).cacheKey());

        // With no interval every key starts a new search, after the focused note, wrapping
        // round.
        QApplication::setKeyboardInputInterval(0);
        QTest::keyClicks(&view, QStringLiteral("a"));
        QCOMPARE(view.currentNote(), 0);
        QTest::keyClicks(&view, QStringLiteral("a"));
        QCOMPARE(view.currentNote(), 1);
        QTest::keyClicks(&view, QStringLiteral("a"));
        QCOMPARE(view.currentNote(), 0);
    }

    // A focus that moved elsewhere comes back quietly: the focus must not move again.
    void followingTheFocusReportsNothing() {
        ShownSample shown;
        NavigatorView& view = shown.view;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy changed(&view, &NavigatorView::focusChanged);
        const auto selectedOnly = [&view](int note) {
            const QModelIndexList selected = view.selectionModel()->selectedIndexes();
            return view.currentNote() == note && selected.size() == 1 &&
                   NoteTreeModel::noteOf(selected.first()) == note;
        };
        const auto open = [&view](int note) {
            return view.isExpanded(view.noteModel().indexOfNote(note));
        };

        // A load opens its stored branches, focusing nothing.
        view.openBranches({0, 4});
        QVERIFY(open(0));
        QVERIFY(open(4));
        QVERIFY(!open(2));

        // The moves keep the branches: Zebra stays out of sight in closed Beta.
        view.followFocus(5, NavigatorView::Branches::Keep);
        QVERIFY(selectedOnly(5));
        QVERIFY(!open(2));
        // Mirroring the same note changes nothing, not even the branches.
        view.followFocus(5);
        QVERIFY(!open(2));

        // Anything else opens the way to the note.
        view.followFocus(3);
        QVERIFY(selectedOnly(3));
        QVERIFY(open(2));

        // There, but no longer selected: selected again.
        view.clearSelection();
        view.followFocus(3);
        QVERIFY(selectedOnly(3));

        view.followFocus(-1);
        QVERIFY(view.selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(changed.count(), 0);
    }

    void rightClickSelectsAndNothingDrags() {
        ShownSample shown;
        NavigatorView& view = shown.view;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QModelIndex gamma = view.noteModel().indexOfNote(6);
        const QPoint at = view.visualRect(gamma).center();
        QTest::mouseClick(view.viewport(), Qt::RightButton, {}, at);
        QCOMPARE(view.currentNote(), 6);
        QVERIFY(view.selectionModel()->isSelected(gamma));

        QVERIFY(!view.dragEnabled());
        QVERIFY(!view.noteModel().flags(gamma).testFlag(Qt::ItemIsDragEnabled));
        // A press and a long move with the button held starts no drag and changes nothing.
        const QPoint alpha = view.visualRect(view.noteModel().indexOfNote(0)).center();
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, alpha);
        QTest::mouseMove(view.viewport(), alpha + QPoint(0, 80));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, alpha + QPoint(0, 80));
        QCOMPARE(view.noteModel().rowCount(), 3);
        QCOMPARE(view.noteModel().index(0, 0).data().toString(), QStringLiteral("Alpha"));
    }

    void doubleClickTogglesAndRowsAreAtLeast18High() {
        ShownSample shown;
        NavigatorView& view = shown.view;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QModelIndex beta = view.noteModel().indexOfNote(2);
        const QPoint at = view.visualRect(beta).center();
        // The view takes a double click only on the row its press went to.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
        QVERIFY(view.isExpanded(beta));
        QVERIFY(view.noteModel().isExpanded(2));
        QVERIFY(view.visualRect(beta).height() >= kNavigatorMinRowHeight);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!view.isExpanded(beta));
    }
};

} // namespace sv

QTEST_MAIN(sv::NavigatorViewTest)
#include "navigator_view_test.moc"
