/*
 * Drives a real MainWindow over a small generated book and checks the ways of moving through it:
 * menus, shortcuts, history, links, command-line switches, auto scroll and zoom. bookWriter()
 * builds the book in memory, and Reader writes it to a temporary folder and opens it there. The
 * tests then act through keys, mouse, actions or MoveCommands and read back the focused note id,
 * the scroll bar and the indicator text. A test builds its own Reader, so no history or scroll
 * position carries over; the switch test runs the reader binary as separate processes instead.
 * Checks that depend on layout, focus or mouse tracking poll with the QTRY macros, the others
 * compare at once.
 */
#include "app/reader_session.h"
#include "app/widgets/link_follower.h"
#include "app/widgets/main_window.h"
#include "app/widgets/move_commands.h"
#include "app/widgets/navigator_pane.h"
#include "app/widgets/page_auto_scroll.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/reader_message_box.h"
#include "app_widgets_test_support.h"
#include "display/widgets/navigator_view.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "navigation/note_navigator.h"
#include "richtext/render/page_document.h"
#include "richtext/widgets/page_scroller.h"
#include "richtext/widgets/page_view.h"
#include "support/publication_writer.h"
#include "support/rvf_writer.h"
#include "support/window_parts.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

using namespace sv;
using sv::test::partOf;

namespace {

// Note ids of the book; the writer adds them in this order.
enum NoteId : qint32 {
    // Counting starts at 1 and reaches 7 with LastWords. Some values also stand as plain text
    // further down: the link target "id.3" means ChapterOne, and the switch test waits for focused
    // notes 4, 3 and 7. Inserting or reordering an entry means changing those strings too.
    Cover = 1,
    PartOne,    // a collapsed notebook
    ChapterOne, // long, with the anchor "deep" in a table cell far down
    ChapterTwo, // long
    Links,
    Appendix, // a collapsed notebook
    LastWords,
};

// Has to be large enough that the page scrolls well past the view: the tests need the anchor,
// placed before paragraph 300, below 2000 pixels, and a scroll range above 3000.
constexpr int kChapterParagraphs = 400;

// With the default flow an item opens a paragraph of its own, so the index of an item on a page is
// also its place in the reading order, which the item paths below rely on.
Item textItem(const QString& text, int style = 0, ItemFlow flow = ItemFlow::StartsParagraph) {
    return Item(TextItem{text, style, true}, flow);
}

// The target travels in the item's tag and is independent of the visible text. Style 4 is an index
// into the default style sheet that pageOf() gives the page.
Item linkItem(const QString& text, const QString& target) {
    Item item = textItem(text, 4); // "Jump 1"
    item.setTag(target);
    return item;
}

// A table of one row whose cells hold one item each.
Item tableItem(std::vector<Item> cells) {
    TableItem table;
    // The column count follows the number of cells, so the single row fills the table exactly.
    // Moving the items out in the loop leaves the size of the vector as it was.
    table.columnCount = int(cells.size());
    TableRow row;
    for (Item& content : cells) {
        TableCell cell;
        cell.content.items.push_back(std::move(content));
        row.cells.push_back(std::move(cell));
    }
    table.rows.push_back(std::move(row));
    return Item(std::move(table));
}

// Sets the style sheet along with the items, because the items carry style numbers (0 for text, 4
// for links) that mean something only against a sheet.
Document pageOf(std::vector<Item> items) {
    Document page;
    page.styles = defaultStyleSheet();
    page.items = std::move(items);
    return page;
}

// Yields 400 paragraphs, or 401 items with the anchor. The table goes in when i is 400 * 3 / 4 =
// 300, before paragraph 300 is added, so the table is item 300 and the paragraphs from 300 on sit
// one index higher than their number.
Document chapter(const QString& name, bool withAnchor) {
    std::vector<Item> items;
    for (int i = 0; i < kChapterParagraphs; ++i) {
        if (withAnchor && i == kChapterParagraphs * 3 / 4) {
            Item marked = textItem(QStringLiteral("The deep place"));
            // The checkpoint sits on the text in the second cell and not on the table, so jumping
            // to it needs a search that goes into tables. Its item path is {300, 0, 1, 0}.
            marked.setCheckpoint(Checkpoint{.name = QStringLiteral("deep")});
            items.push_back(tableItem({textItem(QStringLiteral("Beside it")), std::move(marked)}));
        }
        items.push_back(textItem(QStringLiteral("%1, paragraph %2.").arg(name).arg(i)));
    }
    return pageOf(std::move(items));
}

// Returns the writer's index of the new note, which is what a child passes as its parent; -1 puts
// the note at the top level. Index and NoteId are different numbers, so an id must not be passed
// as the parent.
int addNote(PublicationWriter& w, qint32 id, const QString& title, NoteKind kind, int parent = -1) {
    const int index = w.addNote(title, parent);
    w.note(index).NoteId = id;
    w.note(index).setKind(kind);
    return index;
}

void addPage(PublicationWriter& w, qint32 id, const QString& title, const Document& page,
             int parent = -1) {
    w.note(addNote(w, id, title, NoteKind::Page, parent)).Content = writeRvf(page);
}

// Pages count for the indicator and notebooks do not: Cover, ChapterOne, ChapterTwo, Links and
// LastWords are pages 1 to 5, which is where the "of 5" in the tests comes from. Adding a page
// here changes those texts.
PublicationWriter bookWriter() {
    PublicationWriter w;
    PublicationSettings settings;
    settings.AllowSelection = 1;
    settings.AllowZoom = 1;
    w.setSettings(settings);
    addPage(w, Cover, QStringLiteral("Cover"), pageOf({textItem(QStringLiteral("The cover"))}));
    // Neither notebook is marked as expanded, and the tests count on finding both collapsed,
    // before and after a move to a page inside them.
    const int partOne = addNote(w, PartOne, QStringLiteral("Part One"), NoteKind::Notebook);
    addPage(w, ChapterOne, QStringLiteral("Chapter One"),
            chapter(QStringLiteral("Chapter One"), true), partOne);
    addPage(w, ChapterTwo, QStringLiteral("Chapter Two"),
            chapter(QStringLiteral("Chapter Two"), false), partOne);
    // The items are 0 the text, 1 the table, 2 the link by title and 3 the outside link; the path
    // constants below follow this order. The outside target ends in a tab and a space, and
    // linksLeadWhereTheySay() expects the opened address without them.
    addPage(w, Links, QStringLiteral("Links"),
            pageOf({
                textItem(QStringLiteral("Where to go:")),
                tableItem({textItem(QStringLiteral("In a cell:")),
                           linkItem(QStringLiteral("the deep place"),
                                    QStringLiteral("scrivolo://id.3#deep"))}),
                linkItem(QStringLiteral("nowhere"), QStringLiteral("scrivolo://go.Nowhere")),
                linkItem(QStringLiteral("outside"), QStringLiteral("https://example.org/out\t ")),
            }));
    const int appendix = addNote(w, Appendix, QStringLiteral("Appendix"), NoteKind::Notebook);
    addPage(w, LastWords, QStringLiteral("Last Words"),
            pageOf({textItem(QStringLiteral("The end"))}), appendix);
    // Opening the book therefore focuses the cover, which becomes the first entry of the history.
    w.setStartNoteId(Cover);
    return w;
}

// Paths of the links page's links.
const ItemPath kCellLink{1, 0, 1, 0};
// A path to a top-level item is its index alone. The path into the cell reads item 1, row 0, cell
// 1, item 0 of that cell.
const ItemPath kTitleLink{2};
const ItemPath kOutsideLink{3};

// A window with the book open, plus short ways to read its state. The folder is declared before
// the window because members are destroyed in reverse order: the window goes first, and the folder
// with the book is removed after it.
struct Reader {
    QTemporaryDir dir;
    MainWindow mainWindow{{QStringLiteral("/x/svreader"), {}}};

    // The book is opened while the window is still hidden, so its start note is focused before
    // showActive() runs. Tests that need keys, focus or real geometry have to call showActive()
    // themselves.
    Reader() {
        const QString path = dir.filePath(QStringLiteral("book.svp"));
        if (sv::test::writePublication(bookWriter(), path)) {
            mainWindow.session().openFile(path);
        }
    }
    // Shown and active: window shortcuts only reach an active window.
    bool showActive() {
        mainWindow.resize(900, 600);
        mainWindow.show();
        mainWindow.activateWindow();
        return QTest::qWaitForWindowActive(&mainWindow);
    }
    // Turns a note id into the index that the navigator and MoveCommands work with. The book must
    // be open and the id must be in it, as the result of the search is used directly.
    int indexOf(qint32 id) const {
        return *mainWindow.session().publication()->notes.findNoteId(id);
    }
    // Asks the note navigator and not the tree, and translates its index back to an id. The answer
    // is -1 while no note is current.
    qint32 focusedId() const {
        const int note = mainWindow.noteNavigator().currentNote();
        return note < 0 ? -1 : mainWindow.session().publication()->notes.recordAt(note).NoteId;
    }
    bool isExpanded(qint32 id) {
        return mainWindow.navigator().isExpanded(
            mainWindow.navigator().noteModel().indexOfNote(indexOf(id)));
    }
    PageView* page() const { return mainWindow.display().pageArea()->pageView(); }
    QScrollBar* bar() const { return page()->verticalScrollBar(); }
    QString indicator() const { return mainWindow.actions().pageIndicator()->text(); }
    QAction* command(Command c) const { return mainWindow.actions().action(c); }
    // Which of First, Previous, Next and Last the status bar offers.
    QString noteButtons() const {
        QString s;
        // The signs follow this order, so "--++" means that First and Previous are off while Next
        // and Last are on, as on the first page.
        for (Command c : {Command::FirstNoteButton, Command::PreviousNoteButton,
                          Command::NextNoteButton, Command::LastNoteButton}) {
            s += command(c)->isEnabled() ? QLatin1Char('+') : QLatin1Char('-');
        }
        return s;
    }
    // The centre of a page item in viewport coordinates.
    QPoint pointOf(const ItemPath& path) const {
        // When no page is shown or the path is not on it, the result is a null point, which QTest
        // takes as the centre of the widget.
        const PageDocument* shown = page()->page();
        const ItemSpan* span = shown ? shown->findSpan(path) : nullptr;
        if (span == nullptr) {
            return {};
        }
        // The rectangle is in document coordinates, so the scroll offsets are taken off. An item
        // centred at y 5010 with the bar at 5000 lies at y 10 in the viewport.
        const QRectF rect = shown->itemRect(*span);
        return rect.center().toPoint() -
               QPoint(page()->horizontalScrollBar()->value(), bar()->value());
    }
    // Does not scroll first, so the item has to be in view already.
    void click(const ItemPath& path) {
        QTest::mouseClick(page()->viewport(), Qt::LeftButton, {}, pointOf(path));
    }
    // The page's true bottom: its whole height less the view's.
    int trueBottom() const {
        // This is the bar value expected at the bottom of a page taller than the view: a document
        // 9000 high in a viewport of 500 gives 8500.
        const qreal height = page()->document()->documentLayout()->documentSize().height();
        return int(height) - page()->viewport()->height();
    }
};

// Has to be called before the step that brings up the message, because a modal box runs its own
// event loop and the step does not return until the box is closed. The text arrives through the
// reference, so the string must live until then. Pressing OK lets the blocked step go on.
void expectReaderMessage(QString& text) {
    sv::test::answerNextModal([&text](QWidget* modal) {
        auto* box = qobject_cast<ReaderMessageBox*>(modal);
        QVERIFY(box);
        text = box->messageLabel()->text();
        box->okButton()->click();
    });
}

// Turns a menu into strings that can be compared in one go: an action with a shortcut becomes
// "Back=Alt+Left", one without stays as its bare text, and separators are left out. The order of
// the menu is kept, so it is checked too.
QStringList texts(const QList<QAction*>& actions) {
    QStringList list;
    for (const QAction* a : actions) {
        if (!a->isSeparator()) {
            list << a->text() + (a->shortcut().isEmpty()
                                     ? QString()
                                     : QLatin1Char('=') + a->shortcut().toString());
        }
    }
    return list;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs a test with the slot of
// the same name ending in _data, so the two names must be changed together.
class MovingTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and data row, failed ones included, so modal
    // answering set up by one test ends with it.
    void cleanup() { sv::test::stopAnsweringModals(); }
    void commandsStandWhereTheReaderLooksForThem();
    void shortcutsWorkWhereverTheFocusIs_data();
    void shortcutsWorkWhereverTheFocusIs();
    void textFieldKeepsItsEditingKeys();
    void pageKeysAndWheelMoveByTheirSteps();
    void backAndForwardRetraceTheShownNotes();
    void linksLeadWhereTheySay();
    void switchesFollowTheirLinkAtStartAndFromALaterReader();
    void autoScrollCarriesThePageAndTurnsIt();
    void autoScrollWaitsBehindModalsAndOffPages();
    void zoomKeepsTheHistoryTheFocusAndTheReadingPlace();
};

void MovingTest::commandsStandWhereTheReaderLooksForThem() {
    Reader r;
    const ReaderActions& a = r.mainWindow.actions();
    // The ten move commands, in the order both the Go To menu and the page's popup must show them.
    const QStringList goTo{
        "Back=Alt+Left",           "Forward=Alt+Right",        "Next Note=Ctrl+PgDown",
        "Previous Note=Ctrl+PgUp", "First Note=Ctrl+Home",     "Last Note=Ctrl+End",
        "Go to Top of Page=Home",  "Go to Bottom of Page=End", "Page Up=PgUp",
        "Page Down=PgDown",
    };
    QCOMPARE(texts(a.menu(CommandPlace::GoToMenu)->actions()),
             goTo + QStringList{"Where I Left Off"});
    // The popup has one entry ahead of the shared ones, which mid() skips. Eleven entries are the
    // ten move commands and the speed submenu after them; what follows is not compared.
    QCOMPARE(texts(a.menu(CommandPlace::PagePopup)->actions()).mid(1, 11),
             goTo + QStringList{QStringLiteral("Auto Scroll Speed")});
    QCOMPARE(texts(a.menu(CommandPlace::PopupAutoScrollMenu)->actions()),
             texts(a.menu(CommandPlace::AutoScrollMenu)->actions()));
    QCOMPARE(texts(a.menu(CommandPlace::AutoScrollMenu)->actions()),
             QStringList({"Stop Scrolling", "Snails Pace", "Very Slow", "Slow", "Medium", "Fast",
                          "Jack Rabbit", "Use Mouse Move Scrolling"}));
    // Speeds are counted without Stop Scrolling: Snails Pace is 0, Medium 3, Fast 4 and Jack
    // Rabbit 5. The auto scroll test finds 8 pixels a tick at index 3 and a step of 16 at index 4,
    // so 32 continues the doubling.
    QCOMPARE(a.scrollSpeeds().at(5)->data().toInt(), 32);
    const QList<QAction*> toolbar = a.mainToolbar()->actions();
    QVERIFY(toolbar.contains(r.command(Command::Back)) &&
            toolbar.contains(r.command(Command::Forward)));

    // findChildren() returns the buttons in the order of the object tree, so this compares the
    // order of the children and not their positions on screen.
    QStringList statusBar;
    for (const QToolButton* b : r.mainWindow.statusBar()->findChildren<QToolButton*>()) {
        statusBar << b->text();
    }
    QCOMPARE(statusBar, QStringList({"A+", "A-", "A", "Auto scroll", "First Note", "Last Note",
                                     "Previous Note", "Next Note", "Top Of Page", "Bottom Of Page",
                                     "Page Up", "Page Down"}));
    // Back and Forward wait for a history, the note buttons for the indicator's rule.
    QVERIFY(!r.command(Command::Back)->isEnabled());
    QVERIFY(!r.command(Command::Forward)->isEnabled());
    QCOMPARE(r.noteButtons(), QStringLiteral("--++")); // the cover, page 1 of 5
}

// The same walk runs once per row with the keyboard focus in a different widget. The tree and the
// page have uses of their own for keys such as Home and Page Down, and the commands must win over
// those.
void MovingTest::shortcutsWorkWhereverTheFocusIs_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("in the navigator") << "navigator";
    QTest::newRow("in the page") << "page";
    QTest::newRow("on the tabs") << "tabs";
}

// One long walk through the book by keyboard, in which each stage starts where the one before left
// the note, the scroll position and the history. A step added in the middle changes what the Back
// and Forward keys find at the end.
void MovingTest::shortcutsWorkWhereverTheFocusIs() {
    QFETCH(QString, where);
    Reader r;
    QVERIFY(r.showActive());
    QWidget* focus = where == u"navigator" ? static_cast<QWidget*>(&r.mainWindow.navigator())
                     : where == u"page"    ? static_cast<QWidget*>(r.page())
                                           : r.mainWindow.navigatorPane().tabBar();
    // Focus can arrive later than the call, so the test waits for it; keys sent earlier would not
    // prove anything about this widget.
    focus->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focus);
    // Keys go to the focused widget and not to the window, so the widget gets the chance to take
    // them for itself.
    const auto press = [focus](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(focus, key, modifiers);
    };
    QCOMPARE(r.focusedId(), Cover);
    QCOMPARE(r.indicator(), QStringLiteral("1 of 5"));

    // The next page lies in a collapsed notebook, which the move leaves collapsed.
    press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(r.focusedId(), ChapterOne);
    QCOMPARE(r.indicator(), QStringLiteral("2 of 5"));
    QCOMPARE(r.noteButtons(), QStringLiteral("++++"));
    QVERIFY(!r.isExpanded(PartOne));
    QCOMPARE(r.mainWindow.navigator().currentNote(), r.indexOf(ChapterOne));

    // The bottom is the page's whole height, laid out or not when the key came.
    press(Qt::Key_End);
    // The layout of a long chapter can go on after the key was handled, so its end and the final
    // bar position are both waited for.
    QTRY_VERIFY(!partOf<MoveCommands>(r.mainWindow).pageScroller().isLayingOut());
    QTRY_COMPARE(r.bar()->value(), r.trueBottom());
    QVERIFY(r.bar()->value() > 2000);
    press(Qt::Key_Home);
    QCOMPARE(r.bar()->value(), 0);
    press(Qt::Key_PageDown);
    // Page Down moves by exactly one viewport height, with no overlap.
    QCOMPARE(r.bar()->value(), r.page()->viewport()->height());
    press(Qt::Key_PageUp);
    // One Page Up already undoes the Page Down; the second has nothing left to scroll and must
    // stop at 0.
    press(Qt::Key_PageUp);
    QCOMPARE(r.bar()->value(), 0);

    press(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(r.focusedId(), LastWords);
    QCOMPARE(r.indicator(), QStringLiteral("5 of 5"));
    QCOMPARE(r.noteButtons(), QStringLiteral("++--"));
    QVERIFY(!r.isExpanded(Appendix));
    // The record just before LastWords is the Appendix notebook, yet Previous lands on Links,
    // because the command steps over notebooks.
    press(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(r.focusedId(), Links);
    press(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(r.focusedId(), Cover);
    QCOMPARE(r.noteButtons(), QStringLiteral("--++"));

    // The history now holds Cover, ChapterOne, LastWords, Links and Cover. Two steps back give
    // Links and LastWords, and one step forward gives Links again.
    press(Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(r.focusedId(), Links);
    press(Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(r.focusedId(), LastWords);
    press(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(r.focusedId(), Links);
    QCOMPARE(r.indicator(), QStringLiteral("4 of 5"));
    // None of the moves may take the keyboard focus from where the reader had it.
    QCOMPARE(QApplication::focusWidget(), focus);
}

// Checks both sides of one rule: Home and Shift+End belong to the field while it has the focus,
// but Ctrl+Page Down still moves to the next note.
void MovingTest::textFieldKeepsItsEditingKeys() {
    Reader r;
    // A field being typed in, as the search box or a bookmark being renamed.
    auto* field = new QLineEdit(QStringLiteral("red roses"), &r.mainWindow);
    r.mainWindow.statusBar()->addWidget(field);
    QVERIFY(r.showActive());
    // The page is scrolled away from the top first. At 0, a Home key that wrongly reached the page
    // would change nothing and go unnoticed.
    partOf<MoveCommands>(r.mainWindow).focusNote(r.indexOf(ChapterOne));
    partOf<MoveCommands>(r.mainWindow).movePage(PageMove::PageDown);
    const int position = r.bar()->value();
    QVERIFY(position > 0);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);

    // A new line edit has its cursor behind the text, here at 9, so 0 shows that the field itself
    // handled the key.
    QTest::keyClick(field, Qt::Key_Home);
    QCOMPARE(field->cursorPosition(), 0);
    QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(field->selectedText(), QStringLiteral("red roses"));
    QCOMPARE(r.bar()->value(), position);
    // Keys that edit no text still reach the window.
    QTest::keyClick(field, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(r.focusedId(), ChapterTwo);
}

// Checks the exact distances: 16 pixels for an arrow key, and for a wheel notch the view's own
// scrolling plus 32. The steps build on each other, from 0 over 32 back to 16, where the notch
// starts.
void MovingTest::pageKeysAndWheelMoveByTheirSteps() {
    Reader r;
    QVERIFY(r.showActive());
    partOf<MoveCommands>(r.mainWindow).focusNote(r.indexOf(ChapterOne));
    r.page()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), r.page());

    QTest::keyClick(r.page(), Qt::Key_Down);
    QTest::keyClick(r.page(), Qt::Key_Down);
    QCOMPARE(r.bar()->value(), 32);
    QTest::keyClick(r.page(), Qt::Key_Up);
    QCOMPARE(r.bar()->value(), 16);

    // A notch down: the view's own lines and the extra step on top.
    const QPoint inside = r.page()->viewport()->rect().center();
    // An angle delta of 120 is one notch, negative towards the reader. The pixel delta is empty,
    // so the distance has to come from the angle.
    QWheelEvent notch(inside, r.page()->viewport()->mapToGlobal(inside), {}, QPoint(0, -120),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(r.page()->viewport(), &notch);
    // The number of lines per notch is a system setting, so it is read and not written down. With
    // 3 lines the sum is 16 + 3 * kWheelLinePixels + 32.
    QCOMPARE(r.bar()->value(),
             16 + QApplication::wheelScrollLines() * PageView::kWheelLinePixels + 32);

    // Up at the top stays at the top.
    partOf<MoveCommands>(r.mainWindow).movePage(PageMove::Top);
    QTest::keyClick(r.page(), Qt::Key_Up);
    QCOMPARE(r.bar()->value(), 0);

    // ChapterOne is at its top with most of it unread, yet Space goes to the next note and does
    // not scroll a screen down.
    QTest::keyClick(r.page(), Qt::Key_Space);
    QCOMPARE(r.focusedId(), ChapterTwo);
    QCOMPARE(r.bar()->value(), 0);
}

void MovingTest::backAndForwardRetraceTheShownNotes() {
    Reader r;
    QAction* back = r.command(Command::Back);
    QAction* forward = r.command(Command::Forward);
    // Opened from the navigator: the cover (the start note), two chapters, the links.
    for (qint32 id : {ChapterOne, ChapterTwo, Links}) {
        r.mainWindow.navigator().setCurrentNote(r.indexOf(id));
    }
    // The history is Cover, ChapterOne, ChapterTwo, Links with Links current, so two steps back
    // reach ChapterOne.
    back->trigger();
    back->trigger();
    QCOMPARE(r.focusedId(), ChapterOne);
    QVERIFY(forward->isEnabled());
    // Opening a note in the middle of the history drops what lay ahead: ChapterTwo and Links go,
    // and Cover, ChapterOne, LastWords remain. With nothing ahead, Forward is off.
    r.mainWindow.navigator().setCurrentNote(r.indexOf(LastWords));
    QVERIFY(!forward->isEnabled());
    back->trigger();
    QCOMPARE(r.focusedId(), ChapterOne);
    back->trigger();
    QCOMPARE(r.focusedId(), Cover);
    QVERIFY(!back->isEnabled());
    forward->trigger();
    forward->trigger();
    QCOMPARE(r.focusedId(), LastWords);
    QCOMPARE(partOf<MoveCommands>(r.mainWindow).history().entries(),
             QList<qint32>({Cover, ChapterOne, LastWords}));

    // Every load starts a new history with its start note.
    QVERIFY(r.mainWindow.session().openFile(r.dir.filePath(QStringLiteral("book.svp"))));
    QCOMPARE(partOf<MoveCommands>(r.mainWindow).history().entries(), QList<qint32>({Cover}));
    QVERIFY(!back->isEnabled() && !forward->isEnabled());
}

void MovingTest::linksLeadWhereTheySay() {
    Reader r;
    QVERIFY(r.showActive());
    QList<QUrl> opened;
    // The hook collects the addresses in a list and reports success, so the test can compare what
    // would have been opened. It has to be set before the click on the outside link.
    partOf<LinkFollower>(r.mainWindow)
        .setExternalLinkHooks({[&opened](const QUrl& url) {
                                   opened << url;
                                   return true;
                               },
                               {}});
    r.mainWindow.navigator().setCurrentNote(r.indexOf(Links));

    // The hint says where a link leads: short in the tooltip, long in the status bar.
    QTest::mouseMove(r.page()->viewport(), r.pointOf(kCellLink));
    // The target names the note by id 3, and the hint shows that note's title with the anchor in
    // brackets.
    QTRY_COMPARE(r.mainWindow.actions().linkHint()->text(),
                 QStringLiteral("Left Click to launch: Chapter One (deep)"));
    QCOMPARE(r.page()->viewport()->toolTip(),
             QStringLiteral("Left Click to launch \nChapter One (deep)"));
    // The lower right corner of this short page holds no link, so moving there must clear the
    // hint.
    QTest::mouseMove(r.page()->viewport(),
                     QPoint(r.page()->viewport()->width() - 5, r.page()->viewport()->height() - 5));
    QTRY_COMPARE(r.mainWindow.actions().linkHint()->text(), QString());

    // A link in a table cell opens its page with the anchor's line at the top.
    r.click(kCellLink);
    QCOMPARE(r.focusedId(), ChapterOne);
    QCOMPARE(r.mainWindow.actions().linkHint()->text(), QString()); // the old page's hint went
    QCOMPARE(r.page()->viewport()->toolTip(), QString());
    QVERIFY(!r.isExpanded(PartOne));
    // The bar holds whole pixels, so the position is cut to an int before the two are compared.
    const int anchorTop = int(*r.page()->page()->findCheckpointScrollY(QStringLiteral("deep")));
    QVERIFY(anchorTop > 2000);
    QTRY_COMPARE(r.bar()->value(), anchorTop);
    // Finds the marked text through its path, independent of the checkpoint search. Its centre
    // must lie within the first 30 pixels of the viewport, which shows that the line itself is on
    // top and not only the bar value right.
    const int anchorLine = r.pointOf({kChapterParagraphs * 3 / 4, 0, 1, 0}).y();
    QVERIFY2(anchorLine > 0 && anchorLine < 30, qPrintable(QString::number(anchorLine)));

    // The next two links are on the links page, so the test has to return there before it can
    // click them.
    r.command(Command::Back)->trigger();
    QCOMPARE(r.focusedId(), Links);
    QString warning;
    // Registered before the click, which does not return while the message is open.
    expectReaderMessage(warning);
    r.click(kTitleLink);
    QCOMPARE(warning, QStringLiteral("scrivolo://go.Nowhere\r\n\r\nUnable to find the item where "
                                     "this Hyperlink links to."));
    QCOMPARE(r.focusedId(), Links);

    r.click(kOutsideLink);
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/out"))});
    QCOMPARE(r.focusedId(), Links);
}

// Runs the real program twice over: a first reader that stays open, and later ones that pass their
// switch on to it and exit. Progress is read from the lines the first process prints.
void MovingTest::switchesFollowTheirLinkAtStartAndFromALaterReader() {
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("book.svp"));
    QVERIFY(sv::test::writePublication(bookWriter(), book));
    QProcess first;
    first.setProcessEnvironment(sv::test::isolatedEnvironment());
    // The title is "Chapter Two" in the book, so finding note 4 also shows that upper and lower
    // case do not matter.
    first.start(QStringLiteral(SVREADER_BINARY),
                {book, QStringLiteral("-nosplash"), QStringLiteral("-goto"),
                 QStringLiteral("chapter TWO")});
    QVERIFY(first.waitForStarted());
    QString seen;
    // A later reader's first word is never a switch: it names a file, here not opened.
    const auto later = [&book](const QString& key, const QString& value) {
        // A later reader counts as successful when it ends by itself within 20 seconds with exit
        // code 0.
        QProcess second;
        second.setProcessEnvironment(sv::test::isolatedEnvironment());
        second.start(QStringLiteral(SVREADER_BINARY), {book, key, value});
        return second.waitForFinished(20000) && second.exitCode() == 0;
    };
    // The stages are collected in flags joined by && and not checked on the spot, because a failed
    // QVERIFY leaves the function at once and would skip the kill below. Waiting for the listening
    // line comes before any later reader is started, as that one needs a listener to hand its
    // switch to.
    const bool started =
        sv::test::waitForOutput(first, QStringLiteral("focused note: 4\n"), seen, 20000) &&
        sv::test::waitForOutput(first, QStringLiteral("listening for later instances"), seen,
                                20000);
    const bool byId =
        started && later(QStringLiteral("-id"), QStringLiteral("3")) &&
        sv::test::waitForOutput(first, QStringLiteral("focused note: 3\n"), seen, 20000);
    const bool byTitle =
        byId && later(QStringLiteral("-goto"), QStringLiteral("Last Words")) &&
        sv::test::waitForOutput(first, QStringLiteral("focused note: 7\n"), seen, 20000);
    // Ends the first reader whatever the outcome; the checks come after it and print the output
    // seen so far.
    first.kill();
    first.waitForFinished();
    QVERIFY2(started, qPrintable(seen));
    QVERIFY2(byId, qPrintable(seen));
    QVERIFY2(byTitle, qPrintable(seen));
}

void MovingTest::autoScrollCarriesThePageAndTurnsIt() {
    Reader r;
    QVERIFY(r.showActive());
    PageAutoScroll& autoScroll = partOf<PageAutoScroll>(r.mainWindow);
    AutoScroller& scroller = autoScroll.scroller();
    quint32 now = 0;
    // Time is a plain number of seconds that the test moves forward itself. The clock must be in
    // place before the next note is shown, because the time of showing is taken from it.
    autoScroll.setClock([&now] { return now; });
    QVERIFY(scroller.isTimerActive()); // armed by the start note's show

    partOf<MoveCommands>(r.mainWindow).focusNote(r.indexOf(ChapterTwo));
    QCOMPARE(autoScroll.shownAt(), now);
    r.mainWindow.actions().scrollSpeeds().at(3)->trigger(); // "Medium"
    QVERIFY(scroller.isScrolling());
    // Ticks are called by hand, so the distance is exact: two at 8 pixels make 16.
    scroller.tick();
    scroller.tick();
    QCOMPARE(r.bar()->value(), 16);

    // At the end of the page the next one waits for more than two whole seconds.
    partOf<MoveCommands>(r.mainWindow).movePage(PageMove::Bottom);
    QTRY_COMPARE(r.bar()->value(), r.trueBottom());
    // The page was shown at 0. At 2 the elapsed time is not yet more than two seconds and the note
    // stays; at 3 the tick turns the page.
    now += 2;
    scroller.tick();
    QCOMPARE(r.focusedId(), ChapterTwo);
    now += 1;
    scroller.tick();
    QCOMPARE(r.focusedId(), Links);
    QCOMPARE(r.bar()->value(), 0);

    // The last page ends it; a speed starts it again.
    partOf<MoveCommands>(r.mainWindow).focusNote(r.indexOf(LastWords));
    // The last page is short and so already at its end, and three seconds are enough to turn. With
    // no page after it, the tick stops the scrolling.
    now = autoScroll.shownAt() + 3;
    scroller.tick();
    QCOMPARE(r.focusedId(), LastWords);
    QVERIFY(!scroller.isScrolling());
    r.mainWindow.actions().scrollSpeeds().at(4)->trigger();
    QCOMPARE(scroller.step(), 16);
    r.mainWindow.actions().action(Command::StopScrolling)->trigger();
    QVERIFY(!scroller.isScrolling());

    // Mouse-move mode: the lower third of the page scrolls down a pixel a tick.
    partOf<MoveCommands>(r.mainWindow).focusNote(r.indexOf(ChapterOne));
    r.mainWindow.actions().action(Command::MouseMoveScrolling)->trigger();
    QVERIFY(scroller.mouseMoveMode());
    const int height = r.page()->viewport()->height();
    // The point lies a sixth of the height above the bottom, in the middle of the lower third:
    // with a height of 600 it is at 500, and the third starts at 400.
    QTest::mouseMove(r.page()->viewport(), QPoint(50, height - height / 6));
    QTRY_VERIFY(scroller.isScrolling());
    QCOMPARE(scroller.step(), 1);
    scroller.tick();
    QCOMPARE(r.bar()->value(), 1);
    // The same command switches the mode off again, which must stop the scrolling and clear the
    // check mark.
    r.mainWindow.actions().action(Command::MouseMoveScrolling)->trigger();
    QVERIFY(!scroller.isScrolling());
    QVERIFY(!r.mainWindow.actions().action(Command::MouseMoveScrolling)->isChecked());

    r.mainWindow.close();
    QVERIFY(!scroller.isTimerActive());
}

// Covers the cases in which a tick must do nothing although scrolling is on and the waiting time
// is over: a modal window, a page shown again by zooming, and a board in place of the page.
void MovingTest::autoScrollWaitsBehindModalsAndOffPages() {
    Reader r;
    QVERIFY(r.showActive());
    PageAutoScroll& autoScroll = partOf<PageAutoScroll>(r.mainWindow);
    AutoScroller& scroller = autoScroll.scroller();
    quint32 now = 0;
    autoScroll.setClock([&now] { return now; });
    partOf<MoveCommands>(r.mainWindow).focusNote(r.indexOf(ChapterTwo));
    r.mainWindow.actions().scrollSpeeds().at(3)->trigger();
    partOf<MoveCommands>(r.mainWindow).movePage(PageMove::Bottom);
    QTRY_COMPARE(r.bar()->value(), r.trueBottom());
    // The waiting time is over from here on, so only the modal window can be what keeps the page
    // from turning.
    now += 3;

    // A modal window (a note password prompt, a message) holds the ticks.
    {
        // Shown with show() and not exec(), so the test goes on running while the dialog is modal.
        // The block ends its life and with it the modal state.
        QDialog modal(&r.mainWindow);
        modal.setModal(true);
        modal.show();
        QVERIFY(QApplication::activeModalWidget() == &modal);
        scroller.tick();
        QCOMPARE(r.focusedId(), ChapterTwo);
    }

    // A zoom step shows the page again, and the wait starts again.
    r.mainWindow.actions().action(Command::DecreaseFontSize)->trigger();
    // The show time moves from 0 to 3. The tick at 3 therefore sees no time elapsed and stays, and
    // the one at 6 turns the page.
    QCOMPARE(autoScroll.shownAt(), now);
    // The zoom lays the text out anew and changes the height of the page, so the bottom has to be
    // reached again before a turn can be expected.
    partOf<MoveCommands>(r.mainWindow).movePage(PageMove::Bottom);
    QTRY_COMPARE(r.bar()->value(), r.trueBottom());
    scroller.tick();
    QCOMPARE(r.focusedId(), ChapterTwo);
    now += 3;
    scroller.tick();
    QCOMPARE(r.focusedId(), Links);

    // A board in sight: the hidden page neither moves nor turns.
    partOf<MoveCommands>(r.mainWindow).focusNote(r.indexOf(PartOne));
    const int hiddenPosition = r.bar()->value();
    now += 3;
    for (int i = 0; i < 3; ++i) {
        scroller.tick();
    }
    QCOMPARE(r.focusedId(), PartOne);
    QCOMPARE(r.bar()->value(), hiddenPosition);
    // Scrolling is held here and not ended, unlike on the last page of the book.
    QVERIFY(scroller.isScrolling());
}

// Zooming shows the page again internally, but it must not count as a move: no noteShown signal,
// no new history entry and no lost place in the text.
void MovingTest::zoomKeepsTheHistoryTheFocusAndTheReadingPlace() {
    Reader r;
    QVERIFY(r.showActive());
    QSignalSpy shown(&r.mainWindow.display(), &NoteDisplay::noteShown);
    // Going back from ChapterTwo leaves an entry ahead, so a zoom that wrongly recorded a visit
    // would cut it off and switch Forward off.
    partOf<MoveCommands>(r.mainWindow).focusNote(r.indexOf(ChapterOne));
    partOf<MoveCommands>(r.mainWindow).focusNote(r.indexOf(ChapterTwo));
    partOf<MoveCommands>(r.mainWindow).goBack();
    QCOMPARE(r.focusedId(), ChapterOne);
    // A scroll bar limits values to its range, so the range has to have grown past 3000 before the
    // value is set.
    QTRY_VERIFY(r.bar()->maximum() > 3000);
    r.bar()->setValue(3000);
    // Character positions stay the same when the font size changes, whereas pixel offsets do not,
    // so the place is remembered as a character.
    const int firstTop = r.page()->cursorForPosition(QPoint(0, 0)).position();
    QVERIFY(firstTop > 0);
    shown.clear();
    for (const Qt::Key key : {Qt::Key_F9, Qt::Key_F9, Qt::Key_F8, Qt::Key_F7}) {
        // The line of the character at the top of the view comes to the top again.
        const int top = r.page()->cursorForPosition(QPoint(0, 0)).position();
        QTest::keyClick(&r.mainWindow, key);
        QTRY_COMPARE(r.bar()->value(), int(r.page()->page()->lineTop(top)));
        // The top character is taken afresh for each key, so small shifts could add up. The line
        // that was first at the start must still be within the view after every step.
        const qreal firstLine = r.page()->page()->lineTop(firstTop);
        QVERIFY(firstLine >= r.bar()->value());
        QVERIFY(firstLine < r.bar()->value() + r.page()->viewport()->height());
    }
    QCOMPARE(shown.count(), 0);
    QVERIFY(r.command(Command::Forward)->isEnabled());

    // On a board there is no text to zoom: it is not shown again.
    partOf<MoveCommands>(r.mainWindow).focusNote(r.indexOf(PartOne));
    shown.clear();
    QTest::keyClick(&r.mainWindow, Qt::Key_F9);
    QCOMPARE(shown.count(), 0);
    QCOMPARE(r.focusedId(), PartOne);

    // Back and Forward retrace the moves as if no zoom had been.
    partOf<MoveCommands>(r.mainWindow).goBack();
    // Opening PartOne from ChapterOne dropped ChapterTwo, so the history is Cover, ChapterOne,
    // PartOne. Two steps back reach Cover and two forward return to PartOne.
    QCOMPARE(r.focusedId(), ChapterOne);
    partOf<MoveCommands>(r.mainWindow).goBack();
    QCOMPARE(r.focusedId(), Cover);
    partOf<MoveCommands>(r.mainWindow).goForward();
    partOf<MoveCommands>(r.mainWindow).goForward();
    QCOMPARE(r.focusedId(), PartOne);
}

// Runs the tests of this class and returns the result of qExec(), which is 0 when all of them
// pass. The caller must have created the QApplication, as the tests build widgets.
int runMovingTest(int argc, char** argv) {
    MovingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "moving_test.moc"
