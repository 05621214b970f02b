/*
 * Checks what the reader keeps while notes change, Publications are replaced and windows are
 * closed: bookmarks, the last place, the recent files and the folder of the open dialog. The
 * helpers write a small Publication to a temporary folder and open it in a real MainWindow, which
 * the tests drive through actions, menus, keys, clicks and drops. Results are read back from the
 * widgets and from the bookmark file. A later run of the reader is played by a second window in
 * the same process, so whatever it knows about the first must have gone through the stores.
 * Bookmarks are kept under the file's name, so the test functions give their books different
 * names.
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
#include "richtext/widgets/page_view.h"
#include "support/publication_writer.h"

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

namespace {

// Note indexes of the fixture; each NoteId is its index + 1.
enum Note : int { Welcome, LongPage, Notebook, LockedPage, UnevenPage };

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
    // RTF counts font sizes in half points, so \fs12 is 6 points and \fs400 is 200. The size stays
    // in force until it is set again, hence one at the start of each paragraph. A small paragraph
    // has about 300 characters, 280 of them from the repeated words; 2000 pairs make the 600,000.
    QByteArray rtf("{\\rtf1\\ansi ");
    for (int i = 1; i <= pairs; ++i) {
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
    settings.BookTitle = QStringLiteral("Keeping");
    settings.AllowBookmarks = allowBookmarks;
    w.setSettings(settings);
    // The notes must be added in the order of the Note enum: its values serve as indexes here and,
    // plus one, as NoteIds in the tests. A note added in between without its enum value would
    // shift all those behind it.
    w.addNote(QStringLiteral("Welcome"));
    w.note(Welcome).ContentFormat = 35;
    w.note(Welcome).Content = longRtfPage(3);
    w.addNote(QStringLiteral("A long page"));
    w.note(LongPage).ContentFormat = 35;
    w.note(LongPage).Content = longRtfPage(300);
    w.addNote(QStringLiteral("Notebook"));
    w.note(Notebook).setKind(NoteKind::Notebook);
    w.addNote(QStringLiteral("Locked page"));
    w.setNotePassword(LockedPage, "secret");
    w.addNote(QStringLiteral("An uneven page"));
    w.note(UnevenPage).ContentFormat = 35;
    w.note(UnevenPage).Content = unevenRtfPage(2000);
    w.setStartNoteId(Welcome + 1);
    BookmarkRecord stored;
    stored.NoteId = LongPage + 1;
    stored.Name = QStringLiteral("Far down");
    // More than 300 short lines can scroll, so showing this bookmark ends at the scroll bar's
    // maximum.
    stored.LastTopRow = 1000000;
    w.addBookmark(stored);
    return w;
}

QString writeBook(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    // An empty path stands for a failed write.
    return sv::test::writePublication(bookWriter(), path) ? path : QString();
}

std::unique_ptr<MainWindow> shownWindow(const QStringList& params) {
    // The first field is the path of the program, the second its parameters. A Publication to open
    // is named in the parameters, except where it is appended to the program itself.
    auto form = std::make_unique<MainWindow>(ReaderStartup{QStringLiteral("/x/svreader"), params});
    // The size is set before the window shows, as the scroll range of a page depends on it.
    form->resize(700, 500);
    form->show();
    // A window that is not exposed in time is destroyed here and null returned, so callers check
    // the pointer before using it.
    return QTest::qWaitForWindowExposed(form.get()) ? std::move(form) : nullptr;
}

PageView* pageView(const MainWindow& form) {
    return form.display().pageArea()->pageView();
}

int pagePosition(const MainWindow& form) {
    return pageView(form)->verticalScrollBar()->value();
}

void scrollPage(const MainWindow& form, int position) {
    // A scroll bar clamps the value to its present range, so a position past what is laid out is
    // cut short without notice.
    pageView(form)->verticalScrollBar()->setValue(position);
}

QStringList bookmarkNames(const MainWindow& form) {
    const BookmarkList& list = form.bookmarkCommands().bookmarks();
    QStringList names;
    for (int row = 0; row < list.count(); ++row) {
        names << list.bookmarkAt(row).Name;
    }
    return names;
}

QByteArray bookmarkFile() {
    // A missing file reads as empty, so contents can be compared before and after a step even when
    // nothing has been saved yet.
    QFile file(FileBookmarkStore().filePath(false));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QLineEdit* openEditor() {
    // The editor of a list row is found by its keyboard focus. The result is null when the focus
    // is on anything but a line edit, so editing has to have begun.
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

} // namespace

class KeepingPlaceTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test, also after one that a failed check ended early, so an
    // answer left waiting cannot take a later test's message.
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

void KeepingPlaceTest::bookmarkShowsItsPageAtItsScrollPosition() {
    QTemporaryDir dir;
    const QString path = writeBook(dir, QStringLiteral("Marked.svp"));
    const auto form = shownWindow({path});
    QVERIFY(form);
    BookmarkListView* view = form->navigatorPane().bookmarks();
    QAbstractItemModel* rows = view->model();
    QCOMPARE(bookmarkNames(*form), QStringList{"Far down"});
    // The image index tells the two kinds of bookmark apart: -1 for the Publication's own,
    // kBookmarkIconIndex for one that the user adds.
    QCOMPARE(rows->index(0, 0).data(int(BookmarkRole::ImageIndex)).toInt(), -1);

    // Only a page can be bookmarked.
    form->noteNavigator().focusNote(Notebook);
    form->actions().addBookmark()->trigger();
    QCOMPARE(rows->rowCount(), 1);

    form->noteNavigator().focusNote(LongPage);
    scrollPage(*form, 480);
    // Proves that the page is long enough for 480. If the value were clamped, the comparisons
    // further down would be made against the wrong place.
    QCOMPARE(pagePosition(*form), 480);
    form->actions().addBookmarkButton()->trigger();
    QCOMPARE(bookmarkNames(*form), QStringList({"Far down", "A long page"}));
    QCOMPARE(view->focusedRow(), std::optional<int>(1));
    QCOMPARE(view->selectedRow(), std::optional<int>(1));
    QCOMPARE(rows->index(1, 0).data(int(BookmarkRole::ImageIndex)).toInt(), kBookmarkIconIndex);
    // The new row is focused and selected in its list, but the navigator does not change over to
    // the Bookmarks tab.
    QCOMPARE(form->navigatorPane().currentIndex(), int(NavigatorPane::Tab::Contents));
    // Only the user's bookmark is written, so the count is 1 although the list shows two rows.
    // Entries are numbered from 1, and NoteId 2 is LongPage, index 1, plus one.
    const QByteArray ini = bookmarkFile();
    for (const char* line : {"[Marked.svp]", "Bookmarks.Count=1", "Bookmarks.Name.1=A long page",
                             "Bookmarks.NoteId.1=2", "Bookmarks.LastTopRow.1=480"}) {
        QVERIFY2(ini.contains(line), line);
    }

    // Another note, then a double click on the bookmark: the page, 480 pixels down.
    form->noteNavigator().focusNote(Welcome);
    // The click below is aimed at the row's rectangle, so the list is brought into view first.
    QVERIFY(form->navigatorPane().showTab(NavigatorPane::Tab::Bookmarks));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       view->visualRect(rows->index(1, 0)).center());
    QCOMPARE(form->noteNavigator().currentNote(), int(LongPage));
    QCOMPARE(form->navigator().currentNote(), int(LongPage));
    QCOMPARE(pagePosition(*form), 480);

    // Enter on the Publication's bookmark: far below the end of the page, so at its end.
    form->noteNavigator().focusNote(Welcome);
    view->setCurrentIndex(rows->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(form->noteNavigator().currentNote(), int(LongPage));
    // Together the two checks show a real jump to the end: a maximum of 480 or less would satisfy
    // the second one alone.
    QVERIFY(pagePosition(*form) > 480);
    QCOMPARE(pagePosition(*form), pageView(*form)->verticalScrollBar()->maximum());
}

void KeepingPlaceTest::bookmarksAreRenamedInPlaceAndDeletedForGood() {
    QTemporaryDir dir;
    const QString path = writeBook(dir, QStringLiteral("Renamed.svp"));
    const auto form = shownWindow({path});
    QVERIFY(form);
    BookmarkListView* view = form->navigatorPane().bookmarks();
    form->noteNavigator().focusNote(LongPage);
    form->actions().addBookmark()->trigger();

    // Renaming waits for the Bookmarks tab.
    form->actions().renameBookmark()->trigger();
    // The Contents tab is still in front, so the command opens no editor.
    QVERIFY(!view->isEditing());
    QVERIFY(form->navigatorPane().showTab(NavigatorPane::Tab::Bookmarks));
    form->actions().editBookmarkButton()->trigger();
    QVERIFY(view->isEditing());
    QLineEdit* editor = openEditor();
    QVERIFY(editor);
    QCOMPARE(editor->maxLength(), kBookmarkNameBytes);
    editor->setText(QStringLiteral("Where the roses are"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit is committed once the editor has had the key.
    QTRY_COMPARE(bookmarkNames(*form), QStringList({"Far down", "Where the roses are"}));

    // A cancelled edit changes and writes nothing.
    const QByteArray before = bookmarkFile();
    form->actions().renameBookmark()->trigger();
    // A new edit means a new editor; the pointer from the first edit must not be used again.
    editor = openEditor();
    QVERIFY(editor);
    editor->setText(QStringLiteral("Something else"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!view->isEditing());
    // Gives a commit that arrives late the chance to show itself before names and file are
    // compared.
    QCoreApplication::processEvents();
    QCOMPARE(bookmarkNames(*form), QStringList({"Far down", "Where the roses are"}));
    QCOMPARE(bookmarkFile(), before);

    // Deleting the Publication's own bookmark lasts until the next load.
    form->noteNavigator().focusNote(Welcome);
    form->actions().addBookmark()->trigger();
    // The rows are now Far down, Where the roses are and Welcome. Row 0 is the Publication's own,
    // and deleting acts on the row shown here.
    view->showRow(0);
    form->actions().deleteBookmarkButton()->trigger();
    QCOMPARE(bookmarkNames(*form), QStringList({"Where the roses are", "Welcome"}));

    // Loading again reads the Publication's bookmarks anew and puts the user's behind them. Far
    // down is back in row 0, and the user's two have survived its deletion.
    form->fileCommands().openFile(path);
    QCOMPARE(bookmarkNames(*form), QStringList({"Far down", "Where the roses are", "Welcome"}));

    // A deleted bookmark of the user's stays deleted.
    view->showRow(2);
    form->actions().deleteBookmark()->trigger();
    form->fileCommands().openFile(path);
    QCOMPARE(bookmarkNames(*form), QStringList({"Far down", "Where the roses are"}));
}

void KeepingPlaceTest::aFullBookmarkListRefusesAddWithAMessage() {
    QTemporaryDir dir;
    const QString path = writeBook(dir, QStringLiteral("Full.svp"));
    QList<BookmarkRecord> mine;
    for (int i = 0; i < kMaxStoredBookmarks; ++i) {
        mine.append(storedBookmark(LongPage + 1, QString::number(i), 0));
    }
    // The store is filled before the window exists, because the list is read when the book is
    // opened. The section has to be the file name that the book is opened under.
    FileBookmarkStore().saveBookmarks(QStringLiteral("Full.svp"), mine);
    const auto form = shownWindow({path});
    QVERIFY(form);
    const BookmarkList& list = form->bookmarkCommands().bookmarks();
    // The Publication's own bookmark does not use up the user's room: a full store of n bookmarks
    // shows as n + 1 rows.
    QCOMPARE(list.count(), kMaxStoredBookmarks + 1);
    const QByteArray before = bookmarkFile();

    form->noteNavigator().focusNote(LongPage);
    QString said;
    // Has to be set up before the trigger, since a modal message keeps trigger() from returning
    // until it is answered.
    sv::test::answerReaderMessage(said);
    form->actions().addBookmark()->trigger();
    QCOMPARE(said, bookmarksFullMessage());
    QCOMPARE(list.count(), kMaxStoredBookmarks + 1);
    // The refusal leaves the stored bookmarks as they were, byte for byte.
    QCOMPARE(bookmarkFile(), before);

    // Anything but a page is still no bookmark, and no message.
    form->noteNavigator().focusNote(Notebook);
    form->actions().addBookmark()->trigger();
    QCOMPARE(list.count(), kMaxStoredBookmarks + 1);
}

void KeepingPlaceTest::appendedBookKeepsBookmarksUnderItsOwnName() {
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("KeepingBook"));
    QFile f(book);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A thousand bytes take the part of the program, and the Publication follows them. The window
    // is then given this file as its program path and no parameters, so the book can only come
    // from the file's tail.
    f.write(PublicationWriter::appendToExecutable(QByteArray(1000, 'x'), bookWriter().bytes(),
                                                  kTrailerMagic));
    // Closing writes out what is still buffered; the window reads the file through its path.
    f.close();
    {
        MainWindow form({book, {}});
        form.noteNavigator().focusNote(LongPage);
        form.actions().addBookmark()->trigger();
        // The section is the name of the executable, not the untitled.svp that the session reports
        // as the current file. Under that name, books appended to different executables would
        // share one section.
        QCOMPARE(form.bookmarkCommands().bookmarks().section(), QStringLiteral("KeepingBook"));
    }
    // The first window is gone by now, so the added bookmark must come from the store. Row 0 is
    // read from the appended Publication again, row 1 is the user's.
    MainWindow again({book, {}});
    QCOMPARE(bookmarkNames(again), QStringList({"Far down", "A long page"}));
    QVERIFY(again.bookmarkCommands().bookmarks().isUserRow(1));
    QCOMPARE(again.session().currentFileName(), QStringLiteral("untitled.svp"));
}

void KeepingPlaceTest::bookmarkCommandsFollowAllowBookmarks_data() {
    QTest::addColumn<qint32>("allowBookmarks");
    QTest::newRow("allowed") << 1;
    QTest::newRow("forbidden") << 0;
}

void KeepingPlaceTest::bookmarkCommandsFollowAllowBookmarks() {
    QFETCH(qint32, allowBookmarks);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Allowed.svp"));
    QVERIFY(sv::test::writePublication(bookWriter(allowBookmarks), path));
    MainWindow form({QStringLiteral("/x/svreader"), {path}});
    form.show();
    const ReaderActions& a = form.actions();
    // The setting acts in two ways: the menu commands stay visible but are disabled, while the
    // buttons disappear.
    for (QAction* command : {a.addBookmark(), a.renameBookmark(), a.deleteBookmark()}) {
        QCOMPARE(command->isEnabled(), allowBookmarks == 1);
    }
    for (QAction* button :
         {a.addBookmarkButton(), a.editBookmarkButton(), a.deleteBookmarkButton()}) {
        QCOMPARE(button->isVisible(), allowBookmarks == 1);
    }
}

void KeepingPlaceTest::reopenedFileOffersTheWayBack() {
    QTemporaryDir dir;
    const QString path = writeBook(dir, QStringLiteral("Left.svp"));
    const QString other = writeBook(dir, QStringLiteral("Other.svp"));
    {
        const auto form = shownWindow({path});
        QVERIFY(form);
        // Nothing is remembered for this path yet, so there is nothing to offer.
        QVERIFY(!form->lastPlaceKeeper().bar()->isVisible());
        QVERIFY(!form->actions().whereILeftOff()->isEnabled());
        form->noteNavigator().focusNote(LongPage);
        scrollPage(*form, 480);
        // The window is closed and then destroyed at the end of the block, so the next one knows
        // the place only from what was stored.
        form->close();
    }

    const auto form = shownWindow({path});
    QVERIFY(form);
    // The start note shows as always; the bar offers the way back.
    QCOMPARE(form->noteNavigator().currentNote(), int(Welcome));
    ContinueReadingBar* bar = form->lastPlaceKeeper().bar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->textLabel()->text(), QStringLiteral("Continue where you left off: A long page"));
    QVERIFY(form->actions().whereILeftOff()->isEnabled());
    bar->continueButton()->click();
    QCOMPARE(form->noteNavigator().currentNote(), int(LongPage));
    QCOMPARE(pagePosition(*form), 480);
    // Taking up the offer also puts the bar away.
    QVERIFY(!bar->isVisible());

    // Replacing the Publication remembers its place as well.
    scrollPage(*form, 200);
    form->fileCommands().openFile(other);
    QVERIFY(!bar->isVisible());
    QVERIFY(!form->actions().whereILeftOff()->isEnabled());
    form->fileCommands().openFile(path);
    QVERIFY(bar->isVisible());
    // The way back is taken through the action this time, and the bar's button is not needed for
    // it.
    form->actions().whereILeftOff()->trigger();
    QCOMPARE(form->noteNavigator().currentNote(), int(LongPage));
    QCOMPARE(pagePosition(*form), 200);

    // A locked note is not offered.
    form->fileCommands().openFile(other);
    LastPlaceStore().rememberPlace(path, {LockedPage + 1, 0});
    form->fileCommands().openFile(path);
    QCOMPARE(form->noteNavigator().currentNote(), int(Welcome));
    QVERIFY(!bar->isVisible());
    QVERIFY(!form->actions().whereILeftOff()->isEnabled());

    // Started with no file, the reader opens none.
    MainWindow empty({QStringLiteral("/x/svreader"), {}});
    QVERIFY(empty.session().publication() == nullptr);
    QVERIFY(!empty.actions().whereILeftOff()->isEnabled());
}

void KeepingPlaceTest::placeFarDownAnUnevenPageIsReachedInAFreshReader() {
    QTemporaryDir dir;
    const QString path = writeBook(dir, QStringLiteral("Uneven.svp"));
    const int place = 400000;
    // The place is put straight into the store. Scrolling there in a window would first need the
    // page laid out that far, and the point is a reader that has not done so.
    LastPlaceStore().rememberPlace(path, {UnevenPage + 1, place});
    const auto form = shownWindow({path});
    QVERIFY(form);
    form->actions().whereILeftOff()->trigger();
    QCOMPARE(form->noteNavigator().currentNote(), int(UnevenPage));
    // The page is not laid out that far yet: the place is reached as the layout grows.
    QVERIFY(pageView(*form)->verticalScrollBar()->maximum() < place);
    QTRY_COMPARE_WITH_TIMEOUT(pagePosition(*form), place, 30000);
}

void KeepingPlaceTest::recentFilesListTheOpenedFiles() {
    QTemporaryDir first;
    QTemporaryDir second;
    const QString a = writeBook(first, QStringLiteral("RecentA.svp"));
    const QString b = writeBook(second, QStringLiteral("RecentB.svp"));
    const QString c = writeBook(second, QStringLiteral("RecentC.svp"));
    MainWindow form({QStringLiteral("/x/svreader"), {a}});
    form.fileCommands().openFile(b);
    QMenu* recent = form.actions().recentFilesMenu();
    const auto entries = [&] {
        // The list is brought up to date when the File menu is about to show, so sending the
        // signal stands for opening the menu.
        emit form.actions().fileMenu()->aboutToShow();
        QStringList texts;
        for (QAction* entry : recent->actions()) {
            texts << entry->text();
        }
        // Files opened elsewhere may follow further down, so only the two newest entries are
        // compared.
        return texts.mid(0, 2);
    };
    // The newest comes first: a was opened from the command line and b after it, so b is number 1.
    QCOMPARE(entries(), QStringList({"&1 " + QDir::toNativeSeparators(b),
                                     "&2 " + QDir::toNativeSeparators(a)}));

    // A file that has gone is dropped when the menu opens.
    form.fileCommands().openFile(c);
    // Opening c put it at the top. With the file gone, b and a move up and are numbered from 1
    // again.
    QVERIFY(QFile::remove(c));
    QCOMPARE(entries(), QStringList({"&1 " + QDir::toNativeSeparators(b),
                                     "&2 " + QDir::toNativeSeparators(a)}));
    // Index 1 is the second entry, a.
    recent->actions().at(1)->trigger();
    QCOMPARE(form.session().currentFileName(), a);

    // The open dialog offers their folders.
    QList<QUrl> sidebar;
    // The runner takes the place of showing the dialog: it looks at what the dialog was given, and
    // an empty result counts as cancelling, so no file is opened.
    form.fileCommands().setFileDialogRunner([&](QFileDialog& dialog) -> std::optional<QString> {
        sidebar = dialog.sidebarUrls();
        return std::nullopt;
    });
    form.actions().open()->trigger();
    QVERIFY(sidebar.contains(QUrl::fromLocalFile(first.path())));
    QVERIFY(sidebar.contains(QUrl::fromLocalFile(second.path())));
}

void KeepingPlaceTest::droppedPublicationOpensAndAnythingElseIsRefused() {
    QTemporaryDir dir;
    const QString book = writeBook(dir, QStringLiteral("Dropped.svp"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Not a Publication");
    f.close();
    const auto form = shownWindow({});
    QVERIFY(form);

    // True when the window took the drag and then the drop.
    const auto drop = [&](const QList<QUrl>& urls) {
        // The data only has to live through this call, as sendEvent delivers both events before it
        // returns.
        QMimeData data;
        data.setUrls(urls);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(50, 50), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent dropped(QPointF(50, 50), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &dropped);
        // The drop is sent even after a refused drag, and a refusal of either makes the result
        // false.
        return enter.isAccepted() && dropped.isAccepted();
    };
    // Refused in turn: a file that is no Publication, two files at once, a file that does not
    // exist and an address that is not local.
    QVERIFY(!drop({QUrl::fromLocalFile(text)}));
    QVERIFY(!drop({QUrl::fromLocalFile(book), QUrl::fromLocalFile(book)}));
    QVERIFY(!drop({QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.svp")))}));
    QVERIFY(!drop({QUrl(QStringLiteral("https://example.com/Dropped.svp"))}));
    // An accepted drop may open its book only later, which is why the good one below is waited
    // for. Pending events are run here so that a wrongly accepted file would have been loaded by
    // now.
    QCoreApplication::processEvents();
    QVERIFY(form->session().publication() == nullptr);

    QVERIFY(drop({QUrl::fromLocalFile(book)}));
    QTRY_COMPARE(form->session().currentFileName(), book);
    QCOMPARE(form->windowTitle(), QStringLiteral("Keeping"));
    QCOMPARE(form->fileCommands().dialogFolder(), dir.path());
    QCOMPARE(bookmarkNames(*form), QStringList{"Far down"});
}

// Each row brings the same book into view by another way; the dialog has to start in that book's
// folder every time.
void KeepingPlaceTest::openDialogStartsInTheShownBooksFolder_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("command line") << "command line";
    QTest::newRow("recent files") << "recent files";
    QTest::newRow("drop") << "drop";
}

void KeepingPlaceTest::openDialogStartsInTheShownBooksFolder() {
    QFETCH(QString, source);
    QTemporaryDir before;
    QTemporaryDir shelf;
    const QString earlier = writeBook(before, QStringLiteral("Earlier.svp"));
    const QString book = writeBook(shelf, QStringLiteral("Shelved.svp"));
    {
        // The last file the settings remember lies elsewhere.
        MainWindow remembered({QStringLiteral("/x/svreader"), {}});
        remembered.fileCommands().openFile(earlier);
        remembered.close();
    }
    const bool fromCommandLine = source == QStringLiteral("command line");
    if (!fromCommandLine) {
        // Listed among the recent files by an earlier reader.
        MainWindow listed({QStringLiteral("/x/svreader"), {book}});
        MainWindow remembered({QStringLiteral("/x/svreader"), {}});
        remembered.fileCommands().openFile(earlier);
        remembered.close();
    }
    // Only the command line row starts with the book; the others start empty and open it below.
    const auto form = shownWindow(fromCommandLine ? QStringList{book} : QStringList{});
    QVERIFY(form);
    if (source == QStringLiteral("recent files")) {
        emit form->actions().fileMenu()->aboutToShow();
        // Index 1 is the book's place after the two openings above. value() gives null when the
        // list is shorter, and the next check catches that.
        QAction* entry = form->actions().recentFilesMenu()->actions().value(1);
        QVERIFY(entry != nullptr && entry->text().endsWith(QStringLiteral("Shelved.svp")));
        entry->trigger();
    } else if (source == QStringLiteral("drop")) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(book)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &dropped);
    }
    // Waits, because a dropped book need not be open yet when sendEvent returns.
    QTRY_COMPARE(form->session().currentFileName(), book);
    QString folder;
    form->fileCommands().setFileDialogRunner([&folder](QFileDialog& dialog) {
        // Only the folder is noted; the empty result then cancels the dialog.
        folder = dialog.directory().absolutePath();
        return std::optional<QString>();
    });
    form->actions().open()->trigger();
    // Expects the folder of the book on show, not the one where the last remembered file lies.
    // Both sides go through absolutePath(), so they have the same form.
    QCOMPARE(folder, QDir(shelf.path()).absolutePath());
}

int runKeepingPlaceTest(int argc, char** argv) {
    // The tests make widgets, so the caller must have created a QApplication before this runs.
    KeepingPlaceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "keeping_place_test.moc"
