/*
 * Drives a real main window through bookmarks, the way back to the last place, recent files, drops
 * and the open dialog. Each test writes a small book from bookWriter into a temporary folder,
 * opens it, triggers commands or sends events, and then checks the window, its parts and the
 * stored files. The bookmark store, the remembered places and the settings live in the home that
 * the whole process shares, so what one test stores is still there for the next. Books therefore
 * have different file names from test to test, since the user's bookmarks are kept under the file
 * name.
 */
#include "app/reader_session.h"
#include "app/widgets/bookmark_commands.h"
#include "app/widgets/continue_reading_bar.h"
#include "app/widgets/file_commands.h"
#include "app/widgets/last_place_keeper.h"
#include "app/widgets/main_window.h"
#include "app/widgets/navigator_pane.h"
#include "app/widgets/reader_actions.h"
#include "app_widgets_test_support.h"
#include "display/widgets/navigator_view.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "navigation/bookmark_list.h"
#include "navigation/bookmark_store_file.h"
#include "navigation/last_place_store.h"
#include "navigation/note_navigator.h"
#include "navigation/widgets/bookmark_list_view.h"
#include "publication/page_content.h"
#include "richtext/widgets/page_view.h"
#include "support/publication_writer.h"
#include "support/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace sv;
using sv::test::partOf;

namespace {

// Note indexes of the fixture; each NoteId is its index + 1.
enum Note : int { Welcome, LongPage, Notebook, LockedPage, UnevenPage };

// Makes one short paragraph per line. 300 of them scroll well past the 480 pixels the tests use in
// a window 500 high; the welcome page needs just 3.
QByteArray longRtfPage(int lines) {
    QByteArray rtf("{\\rtf1\\ansi ");
    for (int i = 1; i <= lines; ++i) {
        rtf += "Line " + QByteArray::number(i) + "\\par ";
    }
    return rtf + "}";
}

// Long paragraphs of small type and short ones of very large type by turns, some 600,000
// characters: Qt lays out the first screen only and guesses the page's height far short.
QByteArray unevenRtfPage(int pairs) {
    QByteArray rtf("{\\rtf1\\ansi ");
    for (int i = 1; i <= pairs; ++i) {
        // RTF counts type size in half points, so \fs12 is 6 pt and \fs400 is 200 pt. The repeated
        // words give 14 x 20 = 280 characters, about 310 a pair with the numbered text, and 2000
        // pairs make the 600,000.
        rtf += "\\fs12 Small paragraph " + QByteArray::number(i) +
               QByteArray(" of many words").repeated(20) + "\\par ";
        rtf += "\\fs400 Large " + QByteArray::number(i) + "\\par ";
    }
    return rtf + "}";
}

// A welcome page (the start note), a long page, a notebook, a locked page and an uneven
// page; the Publication stores one bookmark of its own, far below the end of the long page.
PublicationWriter bookWriter(qint32 allowBookmarks = 1) {
    PublicationWriter w(40);
    PublicationSettings settings = defaultPublicationSettings();
    settings.BookTitle = QStringLiteral("Places");
    settings.AllowBookmarks = allowBookmarks;
    w.setSettings(settings);
    // The enumerators of Note index the notes, so the addNote calls have to keep the order of the
    // enum.
    w.addNote(QStringLiteral("Welcome"));
    w.note(Welcome).ContentFormat = kContentFormatRtf;
    w.note(Welcome).Content = longRtfPage(3);
    w.addNote(QStringLiteral("A long page"));
    w.note(LongPage).ContentFormat = kContentFormatRtf;
    w.note(LongPage).Content = longRtfPage(300);
    w.addNote(QStringLiteral("Notebook"));
    w.note(Notebook).setKind(NoteKind::Notebook);
    w.addNote(QStringLiteral("Locked page"));
    w.setNotePassword(LockedPage, "secret");
    w.addNote(QStringLiteral("An uneven page"));
    w.note(UnevenPage).ContentFormat = kContentFormatRtf;
    w.note(UnevenPage).Content = unevenRtfPage(2000);
    // The start note and the bookmark below are given by id, not index: Welcome is index 0 and id
    // 1, LongPage index 1 and id 2.
    w.setStartNoteId(Welcome + 1);
    BookmarkRecord stored;
    stored.NoteId = LongPage + 1;
    stored.Name = QStringLiteral("Far down");
    // Far more than 300 lines can scroll, so going to this bookmark has to stop at the end of the
    // page.
    stored.LastTopRow = 1000000;
    w.addBookmark(stored);
    return w;
}

// Gives the path of the written book, or an empty string when the file cannot be written.
QString writeBook(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    return sv::test::writePublication(bookWriter(), path) ? path : QString();
}

// Gives null when the window does not get exposed in time, which the callers turn into a failure
// with QVERIFY. The first startup field is the program's own path; the appended-book test puts a
// real file there.
std::unique_ptr<MainWindow> shownWindow(const QStringList& params) {
    auto mainWindow =
        std::make_unique<MainWindow>(ReaderStartup{QStringLiteral("/x/svreader"), params});
    // A fixed size keeps the scroll range of a page the same from run to run, so that pixel
    // positions such as 480 and 200 stay within reach.
    mainWindow->resize(700, 500);
    mainWindow->show();
    return QTest::qWaitForWindowExposed(mainWindow.get()) ? std::move(mainWindow) : nullptr;
}

PageView* pageView(const MainWindow& mainWindow) {
    return mainWindow.display().pageArea()->pageView();
}

// The value of the vertical scroll bar, in pixels. It is the same number that a bookmark stores as
// LastTopRow and that LastPlaceStore takes for a place.
int pagePosition(const MainWindow& mainWindow) {
    return pageView(mainWindow)->verticalScrollBar()->value();
}

void scrollPage(const MainWindow& mainWindow, int position) {
    pageView(mainWindow)->verticalScrollBar()->setValue(position);
}

// Names in row order: the Publication's own bookmarks come first, then the user's, so "Far down"
// is row 0 as long as it has not been deleted.
QStringList bookmarkNames(const MainWindow& mainWindow) {
    const BookmarkList& list = partOf<BookmarkCommands>(mainWindow).bookmarks();
    QStringList names;
    for (int row = 0; row < list.count(); ++row) {
        names << list.bookmarkAt(row).Name;
    }
    return names;
}

// The raw bytes of the user's bookmark file, or nothing when it cannot be opened. Comparing them
// before and after a step shows whether the step wrote anything.
QByteArray bookmarkFile() {
    QFile file(FileBookmarkStore().filePath(false));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The in-place editor of the bookmark list takes the keyboard focus, which is how it is found
// here. Gives null when the focus is elsewhere, so callers check the result.
QLineEdit* openEditor() {
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

} // namespace

// QTest runs the private slots in the order of their declaration. A slot ending in _data supplies
// the rows for the test of the same name, which then runs once per row.
class BookmarksAndPlacesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test, failed ones included. A watcher left over from a test that stopped
    // before its modal came up would otherwise answer a modal of a later test.
    void cleanup() { sv::test::stopAnsweringModals(); }
    void bookmarkShowsItsPageAtItsScrollPosition();
    void bookmarksAreRenamedInPlaceAndDeletedForGood();
    void aFullBookmarkListRefusesAddWithAMessage();
    void appendedBookKeepsBookmarksUnderItsOwnName();
    void bookmarkCommandsFollowAllowBookmarks_data();
    void bookmarkCommandsFollowAllowBookmarks();
    void reopenedFileOffersTheWayBack();
    void placeFarDownAnUnevenPageIsReachedInAFreshReader();
    void recentFilesListTheOpenedFiles();
    void droppedPublicationOpensAndAnythingElseIsRefused();
    void openDialogStartsInTheShownBooksFolder_data();
    void openDialogStartsInTheShownBooksFolder();
};

// Bookmarks a page 480 pixels down, checks the list, the view and the stored file, then returns to
// the page by double click and by Enter.
void BookmarksAndPlacesTest::bookmarkShowsItsPageAtItsScrollPosition() {
    QTemporaryDir dir;
    const QString path = writeBook(dir, QStringLiteral("Marked.svp"));
    const auto mainWindow = shownWindow({path});
    QVERIFY(mainWindow);
    BookmarkListView* view = mainWindow->navigatorPane().bookmarks();
    QAbstractItemModel* rows = view->model();
    QCOMPARE(bookmarkNames(*mainWindow), QStringList{"Far down"});
    // The image index tells the two sorts of bookmark apart: -1 for the Publication's,
    // kBookmarkIconIndex for the user's.
    QCOMPARE(rows->index(0, 0).data(int(BookmarkRole::ImageIndex)).toInt(), -1);

    // Only a page can be bookmarked.
    mainWindow->noteNavigator().focusNote(Notebook);
    mainWindow->actions().action(Command::AddBookmark)->trigger();
    QCOMPARE(rows->rowCount(), 1);

    mainWindow->noteNavigator().focusNote(LongPage);
    scrollPage(*mainWindow, 480);
    // A scroll bar clamps what it is given, so this shows that the page is laid out beyond 480
    // pixels before the bookmark is taken.
    QCOMPARE(pagePosition(*mainWindow), 480);
    mainWindow->actions().action(Command::AddBookmarkButton)->trigger();
    QCOMPARE(bookmarkNames(*mainWindow), QStringList({"Far down", "A long page"}));
    QCOMPARE(view->focusedRow(), std::optional<int>(1));
    QCOMPARE(view->selectedRow(), std::optional<int>(1));
    QCOMPARE(rows->index(1, 0).data(int(BookmarkRole::ImageIndex)).toInt(), kBookmarkIconIndex);
    // Adding selects the new row but leaves the Contents tab in front.
    QCOMPARE(mainWindow->navigatorPane().currentIndex(), int(NavigatorPane::Tab::Contents));
    // The file holds the user's bookmarks alone: the new one is row 1 in the view, after "Far
    // down", yet the count is 1. Its NoteId is 2, the index of LongPage plus one.
    const QByteArray ini = bookmarkFile();
    for (const char* line : {"[Marked.svp]", "Bookmarks.Count=1", "Bookmarks.Name.1=A long page",
                             "Bookmarks.NoteId.1=2", "Bookmarks.LastTopRow.1=480"}) {
        QVERIFY2(ini.contains(line), line);
    }

    // Another note, then a double click on the bookmark: the page, 480 pixels down.
    mainWindow->noteNavigator().focusNote(Welcome);
    QVERIFY(mainWindow->navigatorPane().showTab(NavigatorPane::Tab::Bookmarks));
    // visualRect is in viewport coordinates, so the click goes to the viewport rather than to the
    // view. The tab has to be in front by now, or the row would have no place on screen.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       view->visualRect(rows->index(1, 0)).center());
    QCOMPARE(mainWindow->noteNavigator().currentNote(), int(LongPage));
    QCOMPARE(mainWindow->navigator().currentNote(), int(LongPage));
    QCOMPARE(pagePosition(*mainWindow), 480);

    // Enter on the Publication's bookmark: far below the end of the page, so at its end.
    mainWindow->noteNavigator().focusNote(Welcome);
    view->setCurrentIndex(rows->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(mainWindow->noteNavigator().currentNote(), int(LongPage));
    QVERIFY(pagePosition(*mainWindow) > 480);
    // The stored 1000000 is cut down to the largest value the scroll bar has.
    QCOMPARE(pagePosition(*mainWindow), pageView(*mainWindow)->verticalScrollBar()->maximum());
}

// Renames a bookmark in the list, cancels a second rename, and then deletes one bookmark of each
// sort, loading the book again after each deletion.
void BookmarksAndPlacesTest::bookmarksAreRenamedInPlaceAndDeletedForGood() {
    QTemporaryDir dir;
    const QString path = writeBook(dir, QStringLiteral("Renamed.svp"));
    const auto mainWindow = shownWindow({path});
    QVERIFY(mainWindow);
    BookmarkListView* view = mainWindow->navigatorPane().bookmarks();
    mainWindow->noteNavigator().focusNote(LongPage);
    mainWindow->actions().action(Command::AddBookmark)->trigger();

    // Renaming waits for the Bookmarks tab.
    mainWindow->actions().action(Command::RenameBookmark)->trigger();
    // The command was triggered with the Contents tab in front, so it must not open an editor in a
    // list nobody sees.
    QVERIFY(!view->isEditing());
    QVERIFY(mainWindow->navigatorPane().showTab(NavigatorPane::Tab::Bookmarks));
    mainWindow->actions().action(Command::EditBookmarkButton)->trigger();
    QVERIFY(view->isEditing());
    QLineEdit* editor = openEditor();
    QVERIFY(editor);
    QCOMPARE(editor->maxLength(), kBookmarkNameBytes);
    editor->setText(QStringLiteral("Where the roses are"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit is committed once the editor has had the key.
    QTRY_COMPARE(bookmarkNames(*mainWindow), QStringList({"Far down", "Where the roses are"}));

    // A cancelled edit changes and writes nothing.
    const QByteArray before = bookmarkFile();
    mainWindow->actions().action(Command::RenameBookmark)->trigger();
    editor = openEditor();
    QVERIFY(editor);
    editor->setText(QStringLiteral("Something else"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!view->isEditing());
    // Lets queued work run first, so that a commit arriving late would still show up in the two
    // checks below.
    QCoreApplication::processEvents();
    QCOMPARE(bookmarkNames(*mainWindow), QStringList({"Far down", "Where the roses are"}));
    QCOMPARE(bookmarkFile(), before);

    // Deleting the Publication's own bookmark lasts until the next load.
    mainWindow->noteNavigator().focusNote(Welcome);
    mainWindow->actions().action(Command::AddBookmark)->trigger();
    // Delete acts on the row shown here. Row 0 is "Far down", the Publication's own bookmark.
    view->showRow(0);
    mainWindow->actions().action(Command::DeleteBookmarkButton)->trigger();
    QCOMPARE(bookmarkNames(*mainWindow), QStringList({"Where the roses are", "Welcome"}));

    // Loading the same path again reads both sources afresh: "Far down" comes back from the
    // Publication, and the other two come from the user's file.
    partOf<FileCommands>(*mainWindow).openFile(path);
    QCOMPARE(bookmarkNames(*mainWindow),
             QStringList({"Far down", "Where the roses are", "Welcome"}));

    // A deleted bookmark of the user's stays deleted.
    view->showRow(2);
    mainWindow->actions().action(Command::DeleteBookmark)->trigger();
    partOf<FileCommands>(*mainWindow).openFile(path);
    QCOMPARE(bookmarkNames(*mainWindow), QStringList({"Far down", "Where the roses are"}));
}

// Fills the user's store to its limit, then checks that one more bookmark gives a message and
// changes neither the list nor the file.
void BookmarksAndPlacesTest::aFullBookmarkListRefusesAddWithAMessage() {
    QTemporaryDir dir;
    const QString path = writeBook(dir, QStringLiteral("Full.svp"));
    QList<BookmarkRecord> mine;
    for (int i = 0; i < kMaxStoredBookmarks; ++i) {
        mine.append(storedBookmark(LongPage + 1, QString::number(i), 0));
    }
    // Stored under the book's file name, the section its bookmarks are read from, and before the
    // window starts, because the list is read when the book loads.
    FileBookmarkStore().saveBookmarks(QStringLiteral("Full.svp"), mine);
    const auto mainWindow = shownWindow({path});
    QVERIFY(mainWindow);
    const BookmarkList& list = partOf<BookmarkCommands>(*mainWindow).bookmarks();
    // The Publication's own bookmark comes on top of the stored ones, hence one more than the
    // limit.
    QCOMPARE(list.count(), kMaxStoredBookmarks + 1);
    const QByteArray before = bookmarkFile();

    mainWindow->noteNavigator().focusNote(LongPage);
    QString said;
    // Has to come before the trigger, which does not return until the message box is closed. Once
    // it has returned, `said` holds the text.
    sv::test::answerReaderMessage(said);
    mainWindow->actions().action(Command::AddBookmark)->trigger();
    QCOMPARE(said, bookmarksFullMessage());
    QCOMPARE(list.count(), kMaxStoredBookmarks + 1);
    QCOMPARE(bookmarkFile(), before);

    // Anything but a page is still no bookmark, and no message.
    mainWindow->noteNavigator().focusNote(Notebook);
    // No watcher is waiting any more, so a message box here would go unanswered and hold up the
    // test.
    mainWindow->actions().action(Command::AddBookmark)->trigger();
    QCOMPARE(list.count(), kMaxStoredBookmarks + 1);
}

// Starts the reader from a file that carries its book at the end, and checks that a bookmark made
// there is found again at the next start.
void BookmarksAndPlacesTest::appendedBookKeepsBookmarksUnderItsOwnName() {
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("PlacesBook"));
    QFile f(book);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The book follows 1000 bytes in the executable's place. The file is then given as the program
    // path with no parameters, so the reader has to find the book in its own file.
    f.write(PublicationWriter::appendToExecutable(QByteArray(1000, 'x'), bookWriter().bytes(),
                                                  kTrailerMagic));
    // Closing flushes the bytes to disk before the window reads them.
    f.close();
    {
        // This window is gone before the next one starts, so the bookmark can reach the second
        // window through the store alone.
        MainWindow mainWindow({book, {}});
        mainWindow.noteNavigator().focusNote(LongPage);
        mainWindow.actions().action(Command::AddBookmark)->trigger();
        // The section is named after the file that carries the book. The session calls such a book
        // "untitled.svp", as checked below, and under that name different appended books would
        // share their bookmarks.
        QCOMPARE(partOf<BookmarkCommands>(mainWindow).bookmarks().section(),
                 QStringLiteral("PlacesBook"));
    }
    MainWindow again({book, {}});
    QCOMPARE(bookmarkNames(again), QStringList({"Far down", "A long page"}));
    // Row 0 is the Publication's "Far down"; row 1 is the one the first window added.
    QVERIFY(partOf<BookmarkCommands>(again).bookmarks().isUserRow(1));
    QCOMPARE(again.session().currentFileName(), QStringLiteral("untitled.svp"));
}

void BookmarksAndPlacesTest::bookmarkCommandsFollowAllowBookmarks_data() {
    QTest::addColumn<qint32>("allowBookmarks");
    QTest::newRow("allowed") << 1;
    QTest::newRow("forbidden") << 0;
}

// Runs once with AllowBookmarks at 1 and once at 0.
void BookmarksAndPlacesTest::bookmarkCommandsFollowAllowBookmarks() {
    QFETCH(qint32, allowBookmarks);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Allowed.svp"));
    QVERIFY(sv::test::writePublication(bookWriter(allowBookmarks), path));
    MainWindow mainWindow({QStringLiteral("/x/svreader"), {path}});
    mainWindow.show();
    const ReaderActions& a = mainWindow.actions();
    // The commands are judged by whether they are enabled, their button counterparts further down
    // by whether they are visible.
    for (Command c : {Command::AddBookmark, Command::RenameBookmark, Command::DeleteBookmark}) {
        QCOMPARE(a.action(c)->isEnabled(), allowBookmarks == 1);
    }
    for (Command c :
         {Command::AddBookmarkButton, Command::EditBookmarkButton, Command::DeleteBookmarkButton}) {
        QCOMPARE(a.action(c)->isVisible(), allowBookmarks == 1);
    }
}

// Leaves a book by closing the window and by opening another book over it, and checks each time
// that the bar and the command lead back. Then it checks the cases with nothing to offer.
void BookmarksAndPlacesTest::reopenedFileOffersTheWayBack() {
    QTemporaryDir dir;
    const QString path = writeBook(dir, QStringLiteral("Left.svp"));
    const QString other = writeBook(dir, QStringLiteral("Other.svp"));
    {
        const auto mainWindow = shownWindow({path});
        QVERIFY(mainWindow);
        // No place is stored for this path yet, so there is nothing to go back to.
        QVERIFY(!partOf<LastPlaceKeeper>(*mainWindow).bar()->isVisible());
        QVERIFY(!mainWindow->actions().action(Command::WhereILeftOff)->isEnabled());
        mainWindow->noteNavigator().focusNote(LongPage);
        scrollPage(*mainWindow, 480);
        // The place has to be stored by the time this window is gone, since the next window learns
        // of it from the store.
        mainWindow->close();
    }

    const auto mainWindow = shownWindow({path});
    QVERIFY(mainWindow);
    // The start note shows as always; the bar offers the way back.
    QCOMPARE(mainWindow->noteNavigator().currentNote(), int(Welcome));
    ContinueReadingBar* bar = partOf<LastPlaceKeeper>(*mainWindow).bar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->textLabel()->text(), QStringLiteral("Continue where you left off: A long page"));
    QVERIFY(mainWindow->actions().action(Command::WhereILeftOff)->isEnabled());
    bar->continueButton()->click();
    QCOMPARE(mainWindow->noteNavigator().currentNote(), int(LongPage));
    QCOMPARE(pagePosition(*mainWindow), 480);
    // Going back uses up the offer, and the bar hides again.
    QVERIFY(!bar->isVisible());

    // Replacing the Publication remembers its place as well.
    scrollPage(*mainWindow, 200);
    partOf<FileCommands>(*mainWindow).openFile(other);
    QVERIFY(!bar->isVisible());
    QVERIFY(!mainWindow->actions().action(Command::WhereILeftOff)->isEnabled());
    partOf<FileCommands>(*mainWindow).openFile(path);
    QVERIFY(bar->isVisible());
    mainWindow->actions().action(Command::WhereILeftOff)->trigger();
    QCOMPARE(mainWindow->noteNavigator().currentNote(), int(LongPage));
    QCOMPARE(pagePosition(*mainWindow), 200);

    // A locked note is not offered.
    partOf<FileCommands>(*mainWindow).openFile(other);
    // Id 4, the index of LockedPage plus one.
    LastPlaceStore().rememberPlace(path, {LockedPage + 1, 0});
    partOf<FileCommands>(*mainWindow).openFile(path);
    QCOMPARE(mainWindow->noteNavigator().currentNote(), int(Welcome));
    QVERIFY(!bar->isVisible());
    QVERIFY(!mainWindow->actions().action(Command::WhereILeftOff)->isEnabled());

    // Started with no file, the reader opens none.
    MainWindow empty({QStringLiteral("/x/svreader"), {}});
    QVERIFY(empty.session().publication() == nullptr);
    QVERIFY(!empty.actions().action(Command::WhereILeftOff)->isEnabled());
}

// Starts at a place that the first layout of the page does not reach, to check that the reader
// keeps the target and gets there later.
void BookmarksAndPlacesTest::placeFarDownAnUnevenPageIsReachedInAFreshReader() {
    QTemporaryDir dir;
    const QString path = writeBook(dir, QStringLiteral("Uneven.svp"));
    // Within the full height of the page: 2000 large paragraphs of 200 pt come to 400,000 points
    // before line spacing and the small type, and a point is at least a pixel from 72 dpi up.
    const int place = 400000;
    // Written straight to the store, so no window has shown or laid out this page before the one
    // under test.
    LastPlaceStore().rememberPlace(path, {UnevenPage + 1, place});
    const auto mainWindow = shownWindow({path});
    QVERIFY(mainWindow);
    mainWindow->actions().action(Command::WhereILeftOff)->trigger();
    // The note is current at once; the scroll position follows later.
    QCOMPARE(mainWindow->noteNavigator().currentNote(), int(UnevenPage));
    // The page is not laid out that far yet: the place is reached as the layout grows.
    QVERIFY(pageView(*mainWindow)->verticalScrollBar()->maximum() < place);
    // Waits with the event loop running, which the layout needs to go on. The long limit allows
    // for slow machines, and the wait ends as soon as the place is reached.
    QTRY_COMPARE_WITH_TIMEOUT(pagePosition(*mainWindow), place, 30000);
}

// Follows the recent files menu through opening, removing and choosing files, then looks at the
// folders the open dialog offers.
void BookmarksAndPlacesTest::recentFilesListTheOpenedFiles() {
    // Two folders, so that the sidebar has to show both rather than just that of the last file.
    QTemporaryDir first;
    QTemporaryDir second;
    const QString a = writeBook(first, QStringLiteral("RecentA.svp"));
    const QString b = writeBook(second, QStringLiteral("RecentB.svp"));
    const QString c = writeBook(second, QStringLiteral("RecentC.svp"));
    // One file comes from the command line and the next through openFile; both have to be listed.
    MainWindow mainWindow({QStringLiteral("/x/svreader"), {a}});
    partOf<FileCommands>(mainWindow).openFile(b);
    QMenu* recent = mainWindow.actions().menu(CommandPlace::RecentFilesMenu);
    const auto entries = [&] {
        // The menu is never really shown here, so the signal that brings its entries up to date is
        // sent by hand.
        emit mainWindow.actions().menu(CommandPlace::FileMenu)->aboutToShow();
        QStringList texts;
        for (QAction* entry : recent->actions()) {
            texts << entry->text();
        }
        // Earlier tests share the settings and may have left files further down the list, so the
        // first two entries are compared.
        return texts.mid(0, 2);
    };
    // The newest file comes first. The ampersand makes the digit the entry's shortcut key.
    QCOMPARE(entries(), QStringList({"&1 " + QDir::toNativeSeparators(b),
                                     "&2 " + QDir::toNativeSeparators(a)}));

    // A file that has gone is dropped when the menu opens.
    partOf<FileCommands>(mainWindow).openFile(c);
    QVERIFY(QFile::remove(c));
    QCOMPARE(entries(), QStringList({"&1 " + QDir::toNativeSeparators(b),
                                     "&2 " + QDir::toNativeSeparators(a)}));
    // Entry 1, counted from 0, is the older file `a`.
    recent->actions().at(1)->trigger();
    QCOMPARE(mainWindow.session().currentFileName(), a);

    // The open dialog offers their folders.
    QList<QUrl> sidebar;
    partOf<FileCommands>(mainWindow)
        .setFileDialogRunner([&](QFileDialog& dialog) -> std::optional<QString> {
            // The runner takes the place of showing the dialog: it sees the dialog as set up, and
            // an empty result counts as cancelled.
            sidebar = dialog.sidebarUrls();
            return std::nullopt;
        });
    mainWindow.actions().action(Command::Open)->trigger();
    QVERIFY(sidebar.contains(QUrl::fromLocalFile(first.path())));
    QVERIFY(sidebar.contains(QUrl::fromLocalFile(second.path())));
}

// Sends drag and drop events straight to the window: four drops it has to refuse, then one it has
// to open.
void BookmarksAndPlacesTest::droppedPublicationOpensAndAnythingElseIsRefused() {
    QTemporaryDir dir;
    const QString book = writeBook(dir, QStringLiteral("Dropped.svp"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Not a Publication");
    f.close();
    // Started with no file, so that a Publication in the session can come from a drop alone.
    const auto mainWindow = shownWindow({});
    QVERIFY(mainWindow);

    // True when the window took the drag and then the drop.
    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(50, 50), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mainWindow.get(), &enter);
        // Sent even when the drag was refused, so a drop arriving on its own is tried too.
        QDropEvent dropped(QPointF(50, 50), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mainWindow.get(), &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    };
    // Refused in turn: a file of another kind, two books at once, a path with no file, and a web
    // address.
    QVERIFY(!drop({QUrl::fromLocalFile(text)}));
    QVERIFY(!drop({QUrl::fromLocalFile(book), QUrl::fromLocalFile(book)}));
    QVERIFY(!drop({QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.svp")))}));
    QVERIFY(!drop({QUrl(QStringLiteral("https://example.com/Dropped.svp"))}));
    // Opening may happen after the drop event has returned, so pending events run before the check
    // that nothing was opened.
    QCoreApplication::processEvents();
    QVERIFY(mainWindow->session().publication() == nullptr);

    QVERIFY(drop({QUrl::fromLocalFile(book)}));
    QTRY_COMPARE(mainWindow->session().currentFileName(), book);
    // The title is the BookTitle setting of the book, not its file name.
    QCOMPARE(mainWindow->windowTitle(), QStringLiteral("Places"));
    QCOMPARE(partOf<FileCommands>(*mainWindow).dialogFolder(), dir.path());
    QCOMPARE(bookmarkNames(*mainWindow), QStringList{"Far down"});
}

// Each row names the way the book is opened; the test branches on these strings, so they have to
// match there.
void BookmarksAndPlacesTest::openDialogStartsInTheShownBooksFolder_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("command line") << "command line";
    QTest::newRow("recent files") << "recent files";
    QTest::newRow("drop") << "drop";
}

// The open dialog has to start in the folder of the book on show, however it was opened, and not
// in that of the last file the settings remember.
void BookmarksAndPlacesTest::openDialogStartsInTheShownBooksFolder() {
    QFETCH(QString, source);
    QTemporaryDir before;
    QTemporaryDir shelf;
    const QString earlier = writeBook(before, QStringLiteral("Earlier.svp"));
    const QString book = writeBook(shelf, QStringLiteral("Shelved.svp"));
    {
        // The last file the settings remember lies elsewhere.
        MainWindow remembered({QStringLiteral("/x/svreader"), {}});
        partOf<FileCommands>(remembered).openFile(earlier);
        remembered.close();
    }
    const bool fromCommandLine = source == QStringLiteral("command line");
    if (!fromCommandLine) {
        // Listed among the recent files by an earlier reader.
        MainWindow listed({QStringLiteral("/x/svreader"), {book}});
        MainWindow remembered({QStringLiteral("/x/svreader"), {}});
        partOf<FileCommands>(remembered).openFile(earlier);
        remembered.close();
    }
    const auto mainWindow = shownWindow(fromCommandLine ? QStringList{book} : QStringList{});
    QVERIFY(mainWindow);
    if (source == QStringLiteral("recent files")) {
        emit mainWindow->actions().menu(CommandPlace::FileMenu)->aboutToShow();
        // Earlier.svp is entry 0 and the book entry 1. value() gives null when the list is
        // shorter, which the check below catches.
        QAction* entry =
            mainWindow->actions().menu(CommandPlace::RecentFilesMenu)->actions().value(1);
        QVERIFY(entry != nullptr && entry->text().endsWith(QStringLiteral("Shelved.svp")));
        entry->trigger();
    } else if (source == QStringLiteral("drop")) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(book)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(mainWindow.get(), &enter);
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mainWindow.get(), &dropped);
    }
    // Waits, since a dropped book may open after the event has returned.
    QTRY_COMPARE(mainWindow->session().currentFileName(), book);
    QString folder;
    partOf<FileCommands>(*mainWindow).setFileDialogRunner([&folder](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        // An empty result cancels the dialog, so the book stays open and the folder is the one
        // thing taken from it.
        return std::optional<QString>();
    });
    mainWindow->actions().action(Command::Open)->trigger();
    QCOMPARE(folder, QDir(shelf.path()).absolutePath());
}

// Gives the number of failed tests, which main adds to those of the other classes.
int runBookmarksAndPlacesTest(int argc, char** argv) {
    BookmarksAndPlacesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "bookmarks_and_places_test.moc"
