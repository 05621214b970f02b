/*
 * Tests finding in the reader, both the search tab, which lists hits from the whole book, and the
 * page search window, which looks only at the shown page. A Reader writes a book built by
 * lampWriter to a temporary folder, opens it in a real main window and offers short ways to type a
 * search and read the list, the shown note and the selected text. Searches run on worker threads,
 * so results are awaited with QTRY checks. Where nothing may happen, settleSearches lets the work
 * end before the test looks. Exact texts and positions in the book are relied on throughout.
 */
#include "app/reader_session.h"
#include "app/widgets/finding_commands.h"
#include "app/widgets/main_window.h"
#include "app/widgets/navigator_pane.h"
#include "app/widgets/page_search_window.h"
#include "app/widgets/reader_actions.h"
#include "app_widgets_test_support.h"
#include "display/widgets/navigator_view.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "navigation/note_navigator.h"
#include "navigation/search_runner.h"
#include "navigation/widgets/search_tab.h"
#include "richtext/widgets/page_view.h"
#include "support/publication_writer.h"
#include "support/rvf_writer.h"
#include "support/window_parts.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QThreadPool>
#include <QToolBar>

using namespace sv;
using sv::test::partOf;

namespace {

// Builds the stored form of a page with one text item per string, each starting a paragraph of its
// own. The tests count cursor positions in these strings.
QByteArray rvfPage(const QStringList& paragraphs) {
    Document page;
    page.styles = defaultStyleSheet();
    for (const QString& text : paragraphs) {
        page.items.push_back(Item(TextItem{text, 0, true}, ItemFlow::StartsParagraph, 0));
    }
    return writeRvf(page);
}

// The values run from 1 to 4 and are note ids, not indexes into the book's notes; Reader::focus
// and Reader::shownNote translate between the two.
enum NoteId : qint32 { Keepers = 1, Colours, Shelf, Board };

// Shared by the page and by the test that locates "lamplight" in it, so the two cannot drift
// apart.
const QString kKeepersSecondLine = QStringLiteral("Keepers of the lamplight keep the keeper.");

// Three notes hold the words "lamp" and "keeper": a page with four hits, a page with two
// and a notebook by its title alone.
PublicationWriter lampWriter(qint32 allowSearch = 1) {
    PublicationWriter w(40);
    PublicationSettings settings = defaultPublicationSettings();
    settings.AllowSearch = allowSearch;
    w.setSettings(settings);
    int note = w.addNote(QStringLiteral("Keepers"));
    w.note(note).NoteId = Keepers;
    w.note(note).Content =
        rvfPage({QStringLiteral("The lamp keeper lit a lamp."), kKeepersSecondLine});
    note = w.addNote(QStringLiteral("Colours"));
    w.note(note).NoteId = Colours;
    w.note(note).Content =
        rvfPage({QStringLiteral("The cat saw the dog, a catalogue cat and the keeper's lamp."),
                 QStringLiteral("The color and the colour. Plain Regex:colou?r here."),
                 QStringLiteral("A keeper.")});
    note = w.addNote(QStringLiteral("Lamp keeper shelf"));
    w.note(note).NoteId = Shelf;
    w.note(note).setKind(NoteKind::Notebook);
    note = w.addNote(QStringLiteral("Board"));
    // Has neither page text nor a searched word in its title, so it never turns up in a result
    // list and serves as a place away from the hits.
    w.note(note).NoteId = Board;
    w.note(note).setKind(NoteKind::Notebook);
    // Makes Keepers the note that shows on opening.
    w.setStartNoteId(Keepers);
    return w;
}

struct Reader {
    // Must stay above mainWindow: members are built in the order they are declared, and the
    // window's arguments may already call path(), which writes into this folder.
    QTemporaryDir dir;
    MainWindow mainWindow;

    // Without switches the book is opened through the session. With them, the path and the
    // switches are handed over as the program's arguments, so the window opens the book itself as
    // on a start from the command line.
    explicit Reader(const PublicationWriter& writer, QStringList switches = {})
        : mainWindow({QStringLiteral("/x/svreader"),
                      switches.isEmpty() ? QStringList() : QStringList{path(writer)} + switches}) {
        if (switches.isEmpty()) {
            mainWindow.session().openFile(path(writer));
        }
        mainWindow.resize(900, 600);
        mainWindow.show();
        // Key clicks and focus checks need an active window. A failure only warns here, and the
        // checks that depend on it then fail by themselves.
        if (!QTest::qWaitForWindowActive(&mainWindow)) {
            qWarning("the reader did not become active");
        }
    }
    QString path(const PublicationWriter& writer) {
        const QString file = dir.filePath(QStringLiteral("lamps.svp"));
        // The file is written once for each Reader. Later calls return that first file even when
        // given a different writer, so a second book needs a name of its own.
        if (!QFile::exists(file)) {
            sv::test::writePublication(writer, file);
        }
        return file;
    }

    SearchTab& tab() const { return partOf<FindingCommands>(mainWindow).searchTab(); }
    SearchResultsView& list() const { return *tab().resultsView(); }
    PageView& page() const { return *mainWindow.display().pageArea()->pageView(); }
    // Without a parent this reads a note's row; with a note's index as parent it reads one of that
    // note's hit rows.
    QString cell(int row, int column, const QModelIndex& parent = {}) const {
        return list().model()->index(row, column, parent).data().toString();
    }
    int shownNote() const {
        const int note = mainWindow.noteNavigator().currentNote();
        // The navigator speaks in indexes, so the index is turned into the note's id; -1 means
        // that no note is current.
        return note < 0 ? -1 : mainWindow.session().publication()->notes.recordAt(note).NoteId;
    }
    void focus(qint32 id) {
        // The lookup result is used unchecked, so the id must exist in the open book.
        mainWindow.navigator().setCurrentNote(
            *mainWindow.session().publication()->notes.findNoteId(id));
    }
    QString selected() const { return page().textCursor().selectedText(); }
    // Searches as a user would, by typing into the emptied box and pressing Return. It comes back
    // without waiting for the result.
    void search(const QString& text) {
        mainWindow.navigatorPane().showTab(NavigatorPane::Tab::Search);
        tab().searchBox()->clear();
        QTest::keyClicks(tab().searchBox(), text);
        QTest::keyClick(tab().searchBox(), Qt::Key_Return);
    }
};

// Until every search, also a dropped one, has ended and told what it had to.
void settleSearches() {
    // waitForDone() holds this thread without running its events, so results of finished workers
    // are still queued afterwards and need the second step.
    QThreadPool::globalInstance()->waitForDone();
    // The watchers' finished signals come as posted events.
    QCoreApplication::sendPostedEvents();
}

using sv::test::answerReaderMessage;

// Presses a button of the page search window and waits for its find to end.
void press(PageSearchWindow& window, QPushButton* button) {
    button->click();
    QTRY_VERIFY(!window.isSearching());
}

QImage painted(PageView& view) {
    // RGB32 has no transparency, so images compare by colour alone and a pixel can equal an opaque
    // QColor exactly.
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel of `color`; empty when there is none.
QRect boundsOf(const QImage& image, QColor color) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color) {
                // Joining with an empty rectangle gives the other one, so the first match needs no
                // special case. Matches at (4, 10) and (14, 12) give a rectangle 11 wide and 3
                // high. Blended shades at an edge do not count.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

} // namespace

class FindingTest : public QObject {
    Q_OBJECT
private slots:
    // An answer that was armed but not used must not reach a window of the next test.
    void cleanup() { sv::test::stopAnsweringModals(); }
    void searchListsRanksAndShowsTheChosenOccurrence();
    void firstSearchShowsProgressAndIsDroppedByEscapeOrALoad();
    void highlightingFollowsTheBoxAndTheCheckBox();
    void pageSearchWindowFindsOnTheShownPageOnly();
    void pageSearchSaysWhenAnExpressionCannotFinish();
    void instantResultsFollowTheBox();
    void forbiddingBookDropsTheMarksAndThePageSearch();
    void aResultShowsItsOwnNoteWhenNoteIdsRepeat();
    void searchSwitchAndCommandsFollowAllowSearch_data();
    void searchSwitchAndCommandsFollowAllowSearch();
};

void FindingTest::searchListsRanksAndShowsTheChosenOccurrence() {
    Reader r(lampWriter());
    SearchTab& tab = r.tab();
    QCOMPARE(tab.caption()->text(), QStringLiteral("Results"));
    QVERIFY(tab.highlightCheckBox()->isChecked());
    QVERIFY(!tab.instantResultsCheckBox()->isChecked());
    r.mainWindow.navigatorPane().showTab(NavigatorPane::Tab::Search);
    // Showing a tab also moves the keyboard focus: to the box for Search, to the navigator for
    // Contents.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tab.searchBox()));
    r.mainWindow.navigatorPane().showTab(NavigatorPane::Tab::Contents);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&r.mainWindow.navigator()));

    // The two spaces are deliberate: the words are searched, not the gap between them.
    r.search(QStringLiteral("lamp  keeper"));
    QTRY_COMPARE(tab.caption()->text(), QStringLiteral("6 results."));
    // The tool tip repeats the count and adds the time with four decimals, as in "6 results.
    // (0.0123 second/s)".
    QVERIFY(QRegularExpression(QStringLiteral("^6 results\\. \\(\\d+\\.\\d{4} second/s\\)$"))
                .match(tab.caption()->toolTip())
                .hasMatch());
    // Ranked by hits; the notebook matched by its title alone and has no hit rows.
    const QAbstractItemModel& rows = *r.list().model();
    QCOMPARE(rows.rowCount(), 3);
    // The third column holds the hits of each note; 4 + 2 + 0 makes the 6 of the caption.
    const QStringList expected[] = {
        {"1.", "Keepers", "4"}, {"2.", "Colours", "2"}, {"3.", "Lamp keeper shelf", "0"}};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE((QStringList{r.cell(row, 0), r.cell(row, 1), r.cell(row, 2)}), expected[row]);
    }
    const QModelIndex keepers = rows.index(0, 0);
    QCOMPARE(rows.rowCount(keepers), 4);
    QVERIFY(r.list().isExpanded(keepers));
    QCOMPARE(r.cell(0, 1, keepers),
             QStringLiteral("...lamp keeper lit a lamp. Keepers of the lamplight..."));
    QCOMPARE(r.cell(2, 1, keepers), QStringLiteral("...lamplight keep the keeper...."));
    // Only note rows carry an icon; hit rows have none.
    QVERIFY(!rows.index(0, 1, keepers).data(Qt::DecorationRole).isValid());
    QVERIFY(!rows.index(0, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(r.list().visualRect(keepers).height(), SearchResultsView::kRowHeight);

    // The first row is chosen: its note shows with its first occurrence selected.
    QCOMPARE(r.list().currentIndex().row(), 0);
    QCOMPARE(r.shownNote(), int(Keepers));
    QCOMPARE(r.selected(), QStringLiteral("lamp"));
    // "The " takes up positions 0 to 3, so the first "lamp" starts at 4.
    QCOMPARE(r.page().textCursor().selectionStart(), 4);

    // The third hit is the "lamp" inside "lamplight", which no whole-word search finds.
    r.list().setCurrentIndex(rows.index(2, 1, keepers));
    QCOMPARE(r.selected(), QStringLiteral("lamp"));
    const QTextCursor third = r.page().textCursor();
    QCOMPARE(third.block().text(), kKeepersSecondLine);
    // Cursor positions count from the start of the page, so the block's own position is taken off.
    // "Keepers of the " has 15 characters, which puts "lamplight" at 15 in its line.
    QCOMPARE(third.selectionStart() - third.block().position(),
             int(kKeepersSecondLine.indexOf(QStringLiteral("lamplight"))));
    // The second hit row below the second note, so the page has to change as well as the
    // selection.
    r.list().setCurrentIndex(rows.index(1, 1, rows.index(1, 0)));
    QCOMPARE(r.shownNote(), int(Colours));
    QCOMPARE(r.selected(), QStringLiteral("keeper"));

    // A click on "Name" sorts by name, descending as before; "Num" counts the new order.
    QHeaderView& header = *r.list().header();
    // The point lies 20 pixels inside the "Name" section, away from the border where a press would
    // resize the column.
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(1) + 20, header.height() / 2));
    QCOMPARE(header.sortIndicatorSection(), 1);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(r.cell(row, 0), QStringLiteral("%1.").arg(row + 1));
    }
    QCOMPARE((QStringList{r.cell(0, 1), r.cell(1, 1), r.cell(2, 1)}),
             QStringList({"Lamp keeper shelf", "Keepers", "Colours"}));
    // Keepers has moved from row 0 to row 1 and must have taken its four hit rows along.
    QCOMPARE(rows.rowCount(rows.index(1, 0)), 4);
    // A valid parent means that the current row is still a hit row after the sort.
    QVERIFY(r.list().currentIndex().parent().isValid());

    // A search that finds nothing, and a new load, leave an empty list under "Results".
    r.search(QStringLiteral("nowhere"));
    QTRY_COMPARE(tab.caption()->text(), QStringLiteral("Results"));
    QCOMPARE(rows.rowCount(), 0);
    // A search with results comes before the load, as otherwise an empty list would prove nothing.
    r.search(QStringLiteral("keeper"));
    QTRY_COMPARE(tab.caption()->text(), QStringLiteral("4 results."));
    // The same file is opened again: even an unchanged book drops the results of the earlier load.
    QVERIFY(r.mainWindow.session().openFile(r.path(lampWriter())));
    QCOMPARE(rows.rowCount(), 0);
    QCOMPARE(tab.caption()->text(), QStringLiteral("Results"));
}

void FindingTest::firstSearchShowsProgressAndIsDroppedByEscapeOrALoad() {
    PublicationWriter w = lampWriter();
    for (int i = 0; i < 400; ++i) {
        const int note = w.addNote(QStringLiteral("Page %1").arg(i));
        w.note(note).Content = rvfPage({QStringLiteral("A lamp keeper wrote page %1.").arg(i)});
    }
    Reader r(w);
    SearchTab& tab = r.tab();
    // Kept to show that a dropped search does not move the reader to its first hit.
    const int shown = r.shownNote();

    // Nothing of the search is told before the event loop runs again.
    r.search(QStringLiteral("lamp keeper"));
    QVERIFY(tab.isSearching());
    QCOMPARE(tab.caption()->text(), QStringLiteral("Searching..."));
    QVERIFY(tab.progressBar()->isVisible());
    QVERIFY(r.mainWindow.actions().action(Command::CancelSearch)->isEnabled());
    QTest::keyClick(tab.searchBox(), Qt::Key_Escape);
    QVERIFY(!tab.isSearching());
    QCOMPARE(tab.caption()->text(), QStringLiteral("Results"));
    QVERIFY(!tab.progressBar()->isVisible());
    QVERIFY(!r.mainWindow.actions().action(Command::CancelSearch)->isEnabled());
    // Without this wait the empty list could merely mean that the dropped search had not delivered
    // yet.
    settleSearches();
    QCOMPARE(r.list().model()->rowCount(), 0);
    QCOMPARE(r.shownNote(), shown);

    r.search(QStringLiteral("lamp keeper"));
    QVERIFY(tab.isSearching());
    // Opening a book drops the running search at once, before its worker has ended.
    QVERIFY(r.mainWindow.session().openFile(r.path(w)));
    QVERIFY(!tab.isSearching());
    settleSearches();
    QCOMPARE(r.list().model()->rowCount(), 0);

    // Searched to its end, the next search only scans the kept texts.
    QVERIFY(!tab.runner().hasAllPageTexts());
    r.search(QStringLiteral("lamp keeper"));
    // The 6 hits of the basic book and two from each of the 400 added pages: 6 + 400 * 2 = 806.
    QTRY_COMPARE(tab.caption()->text(), QStringLiteral("806 results."));
    QVERIFY(tab.runner().hasAllPageTexts());

    // Ticked, "Show Instant Results" lists as the user types, without moving the page.
    r.focus(Board);
    tab.instantResultsCheckBox()->setChecked(true);
    tab.searchBox()->clear();
    // No Return follows: the typing alone has to fill the list, and no row becomes current.
    QTest::keyClicks(tab.searchBox(), QStringLiteral("lit"));
    QTRY_COMPARE(tab.caption()->text(), QStringLiteral("1 result."));
    QCOMPARE(r.shownNote(), int(Board));
    QVERIFY(!r.list().currentIndex().isValid());
}

void FindingTest::highlightingFollowsTheBoxAndTheCheckBox() {
    Reader r(lampWriter());
    r.focus(Colours);
    r.mainWindow.navigatorPane().showTab(NavigatorPane::Tab::Search);
    PageView& page = r.page();
    // The unmarked page is the reference for later comparisons. It holds no pure red, so red
    // pixels found afterwards belong to a mark.
    const QImage plain = painted(page);
    const QColor red(255, 0, 0);
    const QColor green(0, 128, 0);
    QVERIFY(boundsOf(plain, red).isEmpty());

    // The first word is marked in red and the second in green, which lets the marks be told apart
    // by colour.
    QTest::keyClicks(r.tab().searchBox(), QStringLiteral("cat dog"));
    QTRY_VERIFY(painted(page) != plain);
    const QImage marked = painted(page);
    // One mark per word and run, under the first "cat" and the "dog" of the first line:
    // a bracket a word wide, 3 pixels high and 3 thick at the line's foot.
    const QRect cat = boundsOf(marked, red);
    const QRect dog = boundsOf(marked, green);
    QVERIFY2(cat.width() > 10 && cat.width() < 40 && cat.height() <= 6,
             qPrintable(QStringLiteral("%1x%2").arg(cat.width()).arg(cat.height())));
    QVERIFY2(dog.width() > 10 && dog.width() < 40 && dog.height() <= 6,
             qPrintable(QStringLiteral("%1x%2").arg(dog.width()).arg(dog.height())));
    QCOMPARE(cat.bottom(), dog.bottom());
    QVERIFY(cat.right() < dog.left());

    r.tab().highlightCheckBox()->click();
    // Comparing whole images shows that the marks go without a trace and come back exactly as they
    // were.
    QTRY_COMPARE(painted(page), plain);
    r.tab().highlightCheckBox()->click();
    QTRY_COMPARE(painted(page), marked);
    r.tab().searchBox()->clear();
    QTRY_COMPARE(painted(page), plain);
}

void FindingTest::pageSearchWindowFindsOnTheShownPageOnly() {
    Reader r(lampWriter());
    r.focus(Colours);
    QToolBar* toolbar = r.mainWindow.actions().mainToolbar();
    QVERIFY(
        toolbar->actions().contains(r.mainWindow.actions().action(Command::SearchOnPageButton)));
    QCOMPARE(r.mainWindow.actions().action(Command::SearchOnPage)->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+F")));
    QTest::keyClick(&r.mainWindow, Qt::Key_F, Qt::ControlModifier);
    // The pointer turns null when the window is destroyed, which the end of this test waits for.
    QPointer<PageSearchWindow> window = partOf<FindingCommands>(r.mainWindow).pageSearchWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Page Text Search"));
    // At the page's top right, away from the text that starts at its left.
    const QWidget* area = r.mainWindow.display().pageArea();
    // A window's frame is given in screen coordinates, so the page area is mapped to them first.
    const QRect page(area->mapToGlobal(QPoint(0, 0)), area->size());
    QVERIFY(page.contains(window->frameGeometry().topRight()));
    QVERIFY(window->frameGeometry().center().x() > page.center().x());
    QVERIFY(window->textBox()->text().isEmpty());
    QVERIFY(!window->caseSensitiveCheckBox()->isChecked());
    QVERIFY(window->wholeWordsCheckBox()->isChecked());
    QVERIFY(!window->findButton()->isEnabled());
    QVERIFY(!window->findNextButton()->isEnabled());
    QVERIFY(window->closeButton()->isEnabled());
    // The second command must bring back the open window and not make another.
    r.mainWindow.actions().action(Command::SearchOnPageButton)->trigger();
    QCOMPARE(partOf<FindingCommands>(r.mainWindow).pageSearchWindow(), window.data());

    // Enter finds from the top; Find next goes on; "catalogue" is no whole word.
    QTest::keyClicks(window->textBox(), QStringLiteral("cat"));
    QVERIFY(window->findButton()->isEnabled());
    QTest::keyClick(window->textBox(), Qt::Key_Return);
    // The find runs off the GUI thread: its buttons rest meanwhile.
    QVERIFY(window->isSearching());
    QVERIFY(!window->findButton()->isEnabled());
    QTRY_COMPARE(r.selected(), QStringLiteral("cat"));
    QCOMPARE(r.page().textCursor().selectionStart(), 4);
    QVERIFY(window->findNextButton()->isEnabled());
    press(*window, window->findNextButton());
    // In "The cat saw the dog, a catalogue cat" the second whole word starts at 33. "catalogue" at
    // 23 is passed over because whole words are ticked.
    QCOMPARE(r.page().textCursor().selectionStart(), 33);
    QString message;
    answerReaderMessage(message);
    press(*window, window->findNextButton());
    QTRY_COMPARE(message, QStringLiteral("No more results found."));
    QCOMPARE(r.page().textCursor().selectionStart(), 33);
    // Running out of hits sets the count back to 0, so the next Find starts from the top and
    // selects position 4 again.
    QCOMPARE(window->findCount(), 0);
    press(*window, window->findButton());
    QCOMPARE(r.page().textCursor().selectionStart(), 4);

    struct Find {
        const char* text;
        QStringList selected; // one per press of Find; empty: the message below
        QString message;
    };
    const Find finds[] = {
        {"dog", {"dog"}, {}},
        {"DOG", {"DOG"}, {}},
        {"horse", {}, QStringLiteral("No results were found in this current document.")},
        {"regex:colou?r", {"color", "colour"}, {}},
        {"Regex:colou?r", {"Regex:colou?r"}, {}},
        {"regex:a(b",
         {},
         QStringLiteral("There is an error in the regular expression search syntax.")},
    };
    for (const Find& f : finds) {
        window->textBox()->setText(QString::fromUtf8(f.text));
        // A new text starts the count afresh, so the first Find of each row looks from the top of
        // the page.
        QCOMPARE(window->findCount(), 0);
        for (const QString& expected : f.selected) {
            press(*window, window->findButton());
            // The case is levelled because "DOG" finds the page's "dog" while case does not
            // matter.
            QCOMPARE(r.selected().toUpper(), expected.toUpper());
        }
        if (!f.message.isEmpty()) {
            // A find without a hit has to leave the earlier selection where it was.
            const int selectionBefore = r.page().textCursor().selectionStart();
            message.clear();
            answerReaderMessage(message);
            press(*window, window->findButton());
            QTRY_COMPARE(message, f.message);
            QCOMPARE(r.page().textCursor().selectionStart(), selectionBefore);
        }
    }
    window->caseSensitiveCheckBox()->setChecked(true);
    // The same text was found above with the box unticked, so only the case can stop it now.
    window->textBox()->setText(QStringLiteral("DOG"));
    message.clear();
    answerReaderMessage(message);
    press(*window, window->findButton());
    QTRY_COMPARE(message, QStringLiteral("No results were found in this current document."));

    // A notebook in sight: the page view still holds the page, but nothing is searched.
    r.focus(Board);
    window->textBox()->setText(QStringLiteral("cat"));
    message.clear();
    answerReaderMessage(message);
    press(*window, window->findButton());
    QTRY_COMPARE(message, QStringLiteral("No results were found in this current document."));

    r.mainWindow.close();
    // The destruction may come later than the close, so it is awaited.
    QTRY_VERIFY(window.isNull());
}

void FindingTest::pageSearchSaysWhenAnExpressionCannotFinish() {
    // Paragraphs of words without one-letter words, one where "(a+)+b" meets the engine's
    // match limit before it reaches "ab", and one of 220,000 characters.
    QStringList paragraphs;
    for (int i = 0; i < 40; ++i) {
        paragraphs << QStringLiteral("word%1 and another thing ").arg(i).repeated(60) + "end.";
    }
    // No "b" follows the 30 letters, so "(a+)+b" can split them in 2^29 ways from the first letter
    // alone before it may give up there. The plain "ab" after them is what the first row finds.
    paragraphs << QString(30, u'a') + QStringLiteral(" ab");
    // "abc " is 4 characters, and 55,000 of them make 220,000. The closing "x" is the page's only
    // one-letter word, placed at the far end.
    paragraphs << QStringLiteral("abc ").repeated(55000) + QStringLiteral("x");
    PublicationWriter w = lampWriter();
    const int note = w.addNote(QStringLiteral("Long"));
    // An id outside NoteId, so it does not clash with the notes of lampWriter.
    w.note(note).NoteId = 77;
    w.note(note).Content = rvfPage(paragraphs);
    Reader r(w);
    r.focus(77);
    r.mainWindow.actions().action(Command::SearchOnPage)->trigger();
    QPointer<PageSearchWindow> window = partOf<FindingCommands>(r.mainWindow).pageSearchWindow();
    QVERIFY(window);
    const QString tooComplex =
        QStringLiteral("The search was stopped: the expression is too complex for this page.");

    struct Find {
        const char* text;
        int budgetMs;
        QString selected; // empty: the message below
        QString message;
    };
    const Find finds[] = {
        {"ab", 3000, QStringLiteral("ab"), {}},
        {"regex:\\w", 3000, QStringLiteral("x"), {}},
        {"regex:(a+)+b", 3000, {}, tooComplex},
        {"regex:(\\w+\\s?)+$", 200, {}, tooComplex},
        {"regex:nowhere\\d",
         3000,
         {},
         QStringLiteral("No results were found in this current document.")},
    };
    for (const Find& f : finds) {
        const QString text = QString::fromUtf8(f.text);
        window->setTimeBudget(f.budgetMs);
        window->textBox()->setText(text);
        const int selectionBefore = r.page().textCursor().selectionStart();
        QString message;
        // Armed for each row, also those that expect no message, so that an unexpected one is
        // closed and cannot block the test.
        answerReaderMessage(message);
        press(*window, window->findButton());
        if (f.message.isEmpty()) {
            QVERIFY2(r.selected() == f.selected, qPrintable(text));
        } else {
            QTRY_VERIFY2(message == f.message, qPrintable(text + ": " + message));
            QCOMPARE(r.page().textCursor().selectionStart(), selectionBefore);
        }
        // Takes back an answer left unused by a row that found something, before the next row arms
        // its own.
        sv::test::stopAnsweringModals();
    }

    // While an expression works, the window answers; a new text drops the find unheard.
    window->setTimeBudget(PageSearchWindow::kTimeBudgetMs);
    window->textBox()->setText(QStringLiteral("regex:(\\w+\\s?)+$"));
    window->findButton()->click();
    QVERIFY(window->isSearching());
    // Changing the note in the middle of a find works only because the find does not hold the GUI
    // thread.
    r.focus(Colours);
    QCOMPARE(r.shownNote(), int(Colours));
    window->textBox()->setText(QStringLiteral("cat"));
    // The find counts as ended at once, though its worker may still be running.
    QVERIFY(!window->isSearching());
    QVERIFY(window->findButton()->isEnabled());
    QString message;
    // Armed only to catch a message that should not come: if the dropped find still spoke, its
    // text would land here.
    answerReaderMessage(message);
    // The dropped search has ended and told what it had to: nothing.
    settleSearches();
    QVERIFY(message.isEmpty());
}

void FindingTest::instantResultsFollowTheBox() {
    PublicationWriter w = lampWriter();
    for (int i = 0; i < 1500; ++i) {
        const int note = w.addNote(QStringLiteral("Page %1").arg(i));
        w.note(note).Content = rvfPage({QStringLiteral("A lamp keeper wrote page %1.").arg(i)});
    }
    Reader r(w);
    SearchTab& tab = r.tab();
    tab.instantResultsCheckBox()->setChecked(true);
    // Typing while the first search runs: the list catches up with it afterwards.
    r.search(QStringLiteral("lamp"));
    QVERIFY(tab.isSearching());
    tab.searchBox()->setText(QStringLiteral("lit"));
    QTRY_COMPARE(tab.caption()->text(), QStringLiteral("1 result."));
    QCOMPARE(r.list().model()->rowCount(), 1);
    // An emptied box empties the list.
    tab.searchBox()->clear();
    QTRY_COMPARE(r.list().model()->rowCount(), 0);
    QCOMPARE(tab.caption()->text(), QStringLiteral("Results"));
    // Typing after the box was emptied fills the list again, still without Return.
    QTest::keyClicks(tab.searchBox(), QStringLiteral("lit"));
    QTRY_COMPARE(r.list().model()->rowCount(), 1);
}

void FindingTest::forbiddingBookDropsTheMarksAndThePageSearch() {
    Reader r(lampWriter());
    const QColor red(255, 0, 0);
    r.mainWindow.navigatorPane().showTab(NavigatorPane::Tab::Search);
    QTest::keyClicks(r.tab().searchBox(), QStringLiteral("lamp"));
    // The marks must be there first, or their absence after the next load would mean nothing.
    QTRY_VERIFY(!boundsOf(painted(r.page()), red).isEmpty());
    r.mainWindow.actions().action(Command::SearchOnPage)->trigger();
    QPointer<PageSearchWindow> window = partOf<FindingCommands>(r.mainWindow).pageSearchWindow();
    QVERIFY(window);

    // A separate name is needed: path() would hand back the book already written, which allows
    // searching.
    const QString forbidding = r.dir.filePath(QStringLiteral("forbidding.svp"));
    QVERIFY(sv::test::writePublication(lampWriter(0), forbidding));
    QVERIFY(r.mainWindow.session().openFile(forbidding));
    QTRY_VERIFY(window.isNull());
    // Waits until the new book's page is in the view. On a page without "lamp" the missing red
    // would prove nothing.
    QTRY_VERIFY(r.page().page() != nullptr &&
                r.page().page()->rawText().contains(QStringLiteral("lamp")));
    QVERIFY(boundsOf(painted(r.page()), red).isEmpty());

    // A book that allows searching marks the words again.
    QVERIFY(r.mainWindow.session().openFile(r.path(lampWriter())));
    // The box has kept "lamp" through both loads, so the marks return without any typing.
    QTRY_VERIFY(!boundsOf(painted(r.page()), red).isEmpty());
}

void FindingTest::aResultShowsItsOwnNoteWhenNoteIdsRepeat() {
    PublicationWriter w = lampWriter();
    const int twin = w.addNote(QStringLiteral("Twin"));
    // Two notes now share one id, so a result that kept only the id could lead to Colours instead.
    w.note(twin).NoteId = Colours;
    w.note(twin).Content = rvfPage({QStringLiteral("A twin of the colours page.")});
    Reader r(w);
    r.search(QStringLiteral("twin"));
    QTRY_COMPARE(r.tab().caption()->text(), QStringLiteral("1 result."));
    // The index is compared here because shownNote() would give the same id for both notes.
    const int shown = r.mainWindow.noteNavigator().currentNote();
    QCOMPARE(r.mainWindow.session().publication()->notes.recordAt(shown).Title,
             QStringLiteral("Twin"));
    QCOMPARE(r.selected(), QStringLiteral("twin"));
}

void FindingTest::searchSwitchAndCommandsFollowAllowSearch_data() {
    // Each row runs the test below once, with searching allowed and with it forbidden.
    QTest::addColumn<qint32>("allowSearch");
    QTest::newRow("allowed") << qint32(1);
    QTest::newRow("forbidden") << qint32(0);
}

void FindingTest::searchSwitchAndCommandsFollowAllowSearch() {
    QFETCH(qint32, allowSearch);
    const bool allowed = allowSearch == 1;
    Reader r(lampWriter(allowSearch), {QStringLiteral("-search"), QStringLiteral("keeper")});
    // The book is opened from the program's arguments, possibly after the constructor has
    // returned, so it is awaited.
    QTRY_COMPARE(r.mainWindow.session().publication() != nullptr, true);
    QCOMPARE(r.mainWindow.actions().action(Command::SearchOnPage)->isEnabled(), allowed);
    QCOMPARE(r.mainWindow.actions().action(Command::SearchOnPageButton)->isVisible(), allowed);
    QCOMPARE(r.mainWindow.navigatorPane().isTabVisible(int(NavigatorPane::Tab::Search)), allowed);
    if (allowed) {
        // The switch has to fill the box, run the search, bring the search tab to the front and
        // select the first hit.
        QTRY_COMPARE(r.tab().caption()->text(), QStringLiteral("4 results."));
        QCOMPARE(r.tab().searchBox()->text(), QStringLiteral("keeper"));
        QCOMPARE(r.mainWindow.navigatorPane().currentIndex(), int(NavigatorPane::Tab::Search));
        QCOMPARE(r.shownNote(), int(Keepers));
        QCOMPARE(r.selected(), QStringLiteral("keeper"));
    } else {
        // A search started against the rule would have ended by now, so the checks below cannot
        // pass merely by being early.
        settleSearches();
        QVERIFY(!r.tab().isSearching());
        QVERIFY(r.tab().searchBox()->text().isEmpty());
        QCOMPARE(r.mainWindow.navigatorPane().currentIndex(), int(NavigatorPane::Tab::Contents));
        // The shortcut is tried as well, since a disabled action must not open the window that way
        // either.
        QTest::keyClick(&r.mainWindow, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(partOf<FindingCommands>(r.mainWindow).pageSearchWindow() == nullptr);
    }
}

int runFindingTest(int argc, char** argv) {
    FindingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "finding_test.moc"
