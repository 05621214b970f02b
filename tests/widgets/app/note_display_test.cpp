/*
 * Opens generated Publications in a MainWindow and checks what the page area shows for the
 * different kinds of note, when a password is asked for, and how failures reach the reader.
 * everyKindWriter() builds the book most tests use, and Reader writes it to a temporary folder and
 * opens it with PromptDouble answering the password prompts. Tests focus notes through the
 * navigator and compare the visible panel, the page text, the captions asked under and the signals
 * of NoteDisplay. Answers to message boxes must be registered before the step that causes them,
 * since that step blocks until the box is closed.
 */
#include "display/widgets/note_display.h"

#include "app/reader_session.h"
#include "app/widgets/main_window.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/reader_message_box.h"
#include "app_widgets_test_support.h"
#include "display/widgets/board_view.h"
#include "display/widgets/navigator_view.h"
#include "display/widgets/page_area.h"
#include "display/widgets/picture_view.h"
#include "navigation/note_navigator.h"
#include "publication/page_content.h"
#include "richtext/widgets/page_view.h"
#include "support/publication_writer.h"
#include "support/rvf_writer.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace sv;

namespace {

// Answers password prompts from a list, one answer per prompt (nothing = cancel), and keeps
// the captions it was asked under.
struct PromptDouble {
    // Taken from the front, so the order here is the order of the prompts. A test may refill the
    // list between two steps.
    QList<std::optional<QByteArray>> answers;
    QStringList captions;

    // The returned function refers back to this object, so answers set after it was installed
    // still count. For the same reason the object must stay in place for as long as the window can
    // ask.
    PasswordPrompt prompt() {
        return [this](const QString& caption) -> std::optional<QByteArray> {
            // Recorded before the answer is looked up, so a cancelled prompt is counted as well.
            captions << caption;
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
    }
};

using sv::test::answerReaderMessage;

// Expects the application's error report next: gives its text through `text`, accepts it.
void acceptErrorReport(QString& text) {
    sv::test::answerNextModal([&text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        text = box->text();
        box->accept();
    });
}

using Panel = PageArea::Panel;

// The text goes into the RTF as it is, so it must not contain braces or backslashes.
QByteArray rtfPage(const char* text) {
    return QByteArray("{\\rtf1\\ansi ") + text + "\\par}";
}

// Encodes a picture of one colour in memory. Its size is what tells it apart in the tests, as the
// bitmap shown must come out with the same width and height.
QByteArray pngBytes(QSize size, QColor color) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A page in the other content format, built as a document with one paragraph and then written out.
QByteArray rvfPage(const QString& text) {
    Document page;
    page.styles = defaultStyleSheet();
    page.items.push_back(Item(TextItem{text, 0, true}, ItemFlow::StartsParagraph, 0));
    return writeRvf(page);
}

// Note ids of the every-kind Publication; the writer's index of a note is its id - 1.
enum NoteId : qint32 {
    // The order has to match the calls in everyKindWriter(), because passwords are set by index as
    // id - 1, and a shift by one would lock the wrong note.
    FirstPage = 1,
    Board,
    BoxPage,
    BoxPicture,
    BoxNone,
    Picture,
    Doodle,
    Drawing,
    NoView,
    LockedA,
    LockedB,
    LockedOther,
    BrokenPicture,
};

// Titles come from the id ("Note 2" for Board). The returned index serves as the parent of notes
// inside, with -1 for the top level.
int addNote(PublicationWriter& w, qint32 id, NoteKind kind, int parent = -1) {
    const int index = w.addNote(QStringLiteral("Note %1").arg(id), parent);
    w.note(index).NoteId = id;
    w.note(index).setKind(kind);
    return index;
}

// Marks the content as RTF explicitly, since the format is stored apart from the bytes.
void addPage(PublicationWriter& w, qint32 id, const char* text, int parent = -1) {
    const int index = addNote(w, id, NoteKind::Page, parent);
    w.note(index).ContentFormat = kContentFormatRtf;
    w.note(index).Content = rtfPage(text);
}

// Holds five pages: FirstPage, BoxPage and the three locked ones, which gives the "of 5" in the
// indicator texts. No start note is set, so a test chooses what is shown first or sets one itself.
PublicationWriter everyKindWriter() {
    PublicationWriter w(40);
    PublicationSettings settings;
    settings.AllowSelection = 1;
    w.setSettings(settings);
    addPage(w, FirstPage, "The first page");
    const int board = addNote(w, Board, NoteKind::Notebook);
    w.note(board).Expanded = true;
    addPage(w, BoxPage, "A page on the board", board);
    // The page was added right after the notebook, so its index is board + 1. Adding a note
    // between the two would size the wrong box.
    w.note(board + 1).BoxWidth = 120;
    w.note(board + 1).BoxHeight = 75;
    const int boxPicture = addNote(w, BoxPicture, NoteKind::Picture, board);
    w.note(boxPicture).BoxWidth = 120;
    w.note(boxPicture).BoxHeight = 40;
    addNote(w, BoxNone, NoteKind::None, board);
    const int picture = addNote(w, Picture, NoteKind::Picture);
    w.note(picture).PictureFormat = qint32(NotePictureFormat::Png);
    w.note(picture).Content = pngBytes({30, 20}, Qt::red);
    addNote(w, Doodle, NoteKind::Doodle);
    addNote(w, Drawing, NoteKind::Drawing);
    addNote(w, NoView, NoteKind::None);
    // LockedA and LockedB share a password and LockedOther has its own, so the tests can tell a
    // remembered password from one that must be asked for again.
    addPage(w, LockedA, "Behind the first lock");
    w.setNotePassword(LockedA - 1, "secret");
    addPage(w, LockedB, "Behind the same lock");
    w.setNotePassword(LockedB - 1, "secret");
    addPage(w, LockedOther, "Behind another lock");
    w.setNotePassword(LockedOther - 1, "other");
    const int broken = addNote(w, BrokenPicture, NoteKind::Picture);
    w.note(broken).PictureFormat = qint32(NotePictureFormat::Png);
    // The bytes begin with the PNG signature and go on as plain text, so the content looks like a
    // PNG at its start but cannot be decoded.
    w.note(broken).Content = QByteArray("\x89PNG\r\n\x1a\n but no picture");
    return w;
}

struct Reader {
    QTemporaryDir dir;
    MainWindow mainWindow{{QStringLiteral("/x/svreader"), {}}};
    PromptDouble prompts;

    explicit Reader(const PublicationWriter& writer,
                    QList<std::optional<QByteArray>> answers = {}) {
        // Answers and prompt are installed before the file is opened, because a locked start note
        // asks for its password during the opening itself.
        prompts.answers = std::move(answers);
        mainWindow.setPasswordPrompt(prompts.prompt());
        const QString path = dir.filePath(QStringLiteral("every-kind.svp"));
        if (sv::test::writePublication(writer, path)) {
            mainWindow.session().openFile(path);
        }
    }
    // The book must be open and must contain the id, as the result of the search is used directly.
    int indexOf(qint32 id) const {
        return *mainWindow.session().publication()->notes.findNoteId(id);
    }
    // Goes the way of a selection in the tree, so password prompt, panel switch and signals run as
    // they do for the reader.
    void focus(qint32 id) { mainWindow.navigator().setCurrentNote(indexOf(id)); }
    std::optional<Panel> panel() const { return mainWindow.display().pageArea()->visiblePanel(); }
    // Reads the page view even when another panel is in sight or none is, which lets a test make
    // sure that no text of a refused note was left there.
    QString pageText() const {
        return mainWindow.display().pageArea()->pageView()->document()->toPlainText();
    }
};

// Locks the file as a whole, not a single note, so the password is needed before anything in it
// can be read.
PublicationWriter protectedWriter(int version) {
    PublicationWriter w(version);
    w.setFilePassword("Sesame");
    w.addNote(QStringLiteral("Inside"));
    w.setStartNoteId(1);
    return w;
}

} // namespace

class NoteDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { sv::test::stopAnsweringModals(); }
    void protectedFileAsksOnceUnderTheCaptionOfItsVersion_data();
    void protectedFileAsksOnceUnderTheCaptionOfItsVersion();
    void showsEachNoteKindInItsPanel();
    void everyVersionShowsItsPagesAndBoards_data();
    void everyVersionShowsItsPagesAndBoards();
    void lockedNotesShowOnlyOnceOpened();
    void everyLoadForgetsTheNotePassword();
    void lockedStartNoteAsksBeforeItShows();
    void boardClickFocusesTheBoxNote();
    void pageShowsTheReadersMenu();
    void navigatorPictureFollowsEachLoad();
    void showsAreToldUnlessThePictureFails();
    void aFileCutAfterItWasOpenedIsToldPerNoteUntilLoadedAgain();
};

// The rows cover the right password, a cancelled prompt (an empty optional) and a wrong one,
// across several file versions. Only the wrong one expects a message: cancelling fails silently.
void NoteDisplayTest::protectedFileAsksOnceUnderTheCaptionOfItsVersion_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<std::optional<QByteArray>>("typed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    const QString file = QStringLiteral("Zorv zOvir Erivov - File Password");
    const QString note = QStringLiteral("Zorv zOvir Erivov - Note Password");
    const QString wrong = QStringLiteral("The password you entered was incorrect.");
    QTest::newRow("3.0 right") << 30 << std::optional<QByteArray>("Sesame") << file << true
                               << QString();
    QTest::newRow("4.0 cancel") << 40 << std::optional<QByteArray>() << file << false << QString();
    // Differs from the real password only in the first letter, so the row also shows that case
    // matters.
    QTest::newRow("3.6 wrong case")
        << 36 << std::optional<QByteArray>("sesame") << file << false << wrong;
    // Version 2.5 asks under the note caption although it is the file password that is wanted; the
    // versions from 3.0 on in these rows use the file caption.
    QTest::newRow("2.5 right") << 25 << std::optional<QByteArray>("Sesame") << note << true
                               << QString();
}

// Only one answer is supplied and the captions are compared as a whole list, so a second prompt
// would fail the test even if the file opened.
void NoteDisplayTest::protectedFileAsksOnceUnderTheCaptionOfItsVersion() {
    QFETCH(int, version);
    QFETCH(std::optional<QByteArray>, typed);
    QFETCH(QString, caption);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.svp"));
    QVERIFY(sv::test::writePublication(protectedWriter(version), path));

    MainWindow mainWindow({QStringLiteral("/x/svreader"), {}});
    PromptDouble prompts;
    prompts.answers = {typed};
    mainWindow.setPasswordPrompt(prompts.prompt());
    QString shown;
    // An answer is registered only where a message is expected. In the other rows the text stays
    // empty and equals the empty expected message.
    if (!message.isEmpty()) {
        answerReaderMessage(shown);
    }
    QCOMPARE(mainWindow.session().openFile(path), opens);
    QCOMPARE(prompts.captions, QStringList{caption});
    QCOMPARE(shown, message);
    // A refused file must leave no publication behind in this window, which had none before.
    QCOMPARE((mainWindow.session().publication() != nullptr), opens);
}

void NoteDisplayTest::showsEachNoteKindInItsPanel() {
    Reader r(everyKindWriter());
    QVERIFY((r.mainWindow.session().publication() != nullptr));
    // No note has been focused yet. The total of 5 appears once the first page is shown.
    QCOMPARE(r.mainWindow.actions().pageIndicator()->text(), QStringLiteral("1 of 1"));

    r.focus(FirstPage);
    QCOMPARE(r.panel(), Panel::Page);
    QVERIFY(r.pageText().contains(QStringLiteral("The first page")));
    QVERIFY(r.mainWindow.display().pageArea()->pageView()->selectionAllowed());
    QCOMPARE(r.mainWindow.actions().pageIndicator()->text(), QStringLiteral("1 of 5"));
    // Showing a note stamps its record with the time it was viewed.
    QVERIFY(r.mainWindow.session().publication()->notes.recordAt(r.indexOf(FirstPage)).ViewedDate >
            0);

    r.focus(Board);
    QCOMPARE(r.panel(), Panel::Board);
    const NotebookBoard& board = r.mainWindow.display().pageArea()->board()->board();
    QCOMPARE(board.boxCount(), 2); // the note of no view gets no box
    QCOMPARE(board.boxAt(0).id, quint32(BoxPage));
    QCOMPARE(board.boxAt(1).id, quint32(BoxPicture));

    r.focus(Picture);
    QCOMPARE(r.panel(), Panel::Picture);
    // The size is that of the encoded picture, so the content was decoded and not replaced by a
    // blank sheet.
    QCOMPARE(r.mainWindow.display().pageArea()->pictureView()->bitmap().size(), QSize(30, 20));

    r.focus(Doodle);
    QCOMPARE(r.panel(), Panel::Picture);
    // This doodle has no content at all and still gives a bitmap, 400 by 400.
    QCOMPARE(r.mainWindow.display().pageArea()->pictureView()->bitmap().size(), QSize(400, 400));

    r.focus(Drawing);
    QCOMPARE(r.panel(), Panel::Drawing);
    // A note of no view leaves the area as it was, but its page number shows.
    r.focus(NoView);
    QCOMPARE(r.panel(), Panel::Drawing);
    // The number counts the pages up to the note: FirstPage and BoxPage come before it and the
    // locked pages after it, hence 2.
    QCOMPARE(r.mainWindow.actions().pageIndicator()->text(), QStringLiteral("2 of 5"));
}

// Each number is a file version times ten, so 36 stands for 3.6.
void NoteDisplayTest::everyVersionShowsItsPagesAndBoards_data() {
    QTest::addColumn<int>("version");
    for (int version : {10, 20, 21, 25, 30, 36, 40}) {
        QTest::newRow(qPrintable(QString::number(version))) << version;
    }
}

// Writes the same small book, a notebook with one page in it, in each version and checks that both
// notes still find their panel. The start note is the page inside the notebook, so the board is
// reached only by the second selection.
void NoteDisplayTest::everyVersionShowsItsPagesAndBoards() {
    QFETCH(int, version);
    PublicationWriter w(version);
    const int book = w.addNote(QStringLiteral("Book"));
    w.note(book).setKind(NoteKind::Notebook);
    w.note(book).NoteId = 1;
    const int page = w.addNote(QStringLiteral("Page"), book);
    w.note(page).setKind(NoteKind::Page);
    w.note(page).NoteId = 2;
    w.note(page).Content = rvfPage(QStringLiteral("Written as version %1").arg(version));
    w.setStartNoteId(2);
    Reader r(w);
    QVERIFY((r.mainWindow.session().publication() != nullptr));
    // Version 1.0 has no start note: nothing shows until the reader picks a note.
    if (version == 10) {
        QCOMPARE(r.mainWindow.navigator().currentNote(), -1);
        r.mainWindow.navigator().setCurrentNote(page);
    }
    QCOMPARE(r.panel(), Panel::Page);
    // No settings block: selecting text is not allowed, from the start note on.
    QVERIFY(!r.mainWindow.display().pageArea()->pageView()->selectionAllowed());
    // Versions 1.0 and 1.5 never read a page's body.
    const bool hasBody = version > 20;
    // Versions 10 and 20 show the page panel without the text, and those from 21 on show it with
    // the text.
    QCOMPARE(r.pageText().contains(QStringLiteral("Written as version %1").arg(version)), hasBody);
    r.mainWindow.navigator().setCurrentNote(book);
    QCOMPARE(r.panel(), Panel::Board);
    QCOMPARE(r.mainWindow.display().pageArea()->board()->board().boxCount(), 1);
}

// Follows one remembered password through several locked notes. The prompt count shows when it was
// used again and when the reader was asked anew.
void NoteDisplayTest::lockedNotesShowOnlyOnceOpened() {
    Reader r(everyKindWriter());
    r.focus(FirstPage);

    // The real password is "secret", so the capital letter makes this a wrong answer.
    r.prompts.answers = {QByteArray("Secret")};
    QString message;
    answerReaderMessage(message);
    r.focus(LockedA);
    QCOMPARE(message, QStringLiteral("The password you entered was incorrect."));
    QCOMPARE(r.prompts.captions, QStringList{QStringLiteral("Zorv zOvir Erivov - Password")});
    // The locked note keeps the focus, and nothing of it or of the page before shows.
    QCOMPARE(r.mainWindow.navigator().currentNote(), r.indexOf(LockedA));
    QVERIFY(r.mainWindow.noteNavigator().refusedLock());
    QCOMPARE(r.panel(), std::nullopt);

    r.focus(FirstPage);
    // Moving on to an open note clears the refusal; otherwise it would still be set when the
    // locked note is tried again.
    QVERIFY(!r.mainWindow.noteNavigator().refusedLock());
    r.prompts.answers = {QByteArray("secret")};
    r.focus(LockedA);
    QCOMPARE(r.panel(), Panel::Page);
    QVERIFY(r.pageText().contains(QStringLiteral("Behind the first lock")));
    // The same password opens the next note without asking; another asks again.
    r.prompts.captions.clear();
    r.focus(LockedB);
    QVERIFY(r.pageText().contains(QStringLiteral("Behind the same lock")));
    QCOMPARE(r.prompts.captions.size(), 0);
    // Opening this note puts "other" in the place of "secret" as the remembered password, so going
    // back to LockedA has to ask again.
    r.prompts.answers = {QByteArray("other")};
    r.focus(LockedOther);
    QVERIFY(r.pageText().contains(QStringLiteral("Behind another lock")));
    QCOMPARE(r.prompts.captions.size(), 1);
    // Cancelling says nothing and shows nothing.
    r.focus(LockedA);
    // One prompt for LockedOther and one for LockedA since the captions were cleared. The answer
    // list is empty by now, which counts as cancelling.
    QCOMPARE(r.prompts.captions.size(), 2);
    QCOMPARE(r.panel(), std::nullopt);
}

// Opens one lock and then loads twice. After the failed load LockedB still opens without a prompt;
// after the successful one it asks again.
void NoteDisplayTest::everyLoadForgetsTheNotePassword() {
    Reader r(everyKindWriter());
    r.prompts.answers = {QByteArray("secret")};
    r.focus(LockedA);
    QCOMPARE(r.panel(), Panel::Page);
    r.focus(FirstPage);

    // A load that fails leaves the shown book as it was, its opened lock included.
    const QString junk = r.dir.filePath(QStringLiteral("junk.svp"));
    QFile file(junk);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sixty-four equal bytes are no Publication, so opening the file must fail.
    file.write(QByteArray(64, 'x'));
    file.close();
    QVERIFY(!r.mainWindow.session().openFile(junk));
    r.prompts.captions.clear();
    r.focus(LockedB);
    QCOMPARE(r.prompts.captions.size(), 0);
    QCOMPARE(r.panel(), Panel::Page);

    // A load that succeeds forgets it.
    QVERIFY(r.mainWindow.session().openFile(r.dir.filePath(QStringLiteral("every-kind.svp"))));
    r.focus(LockedB);
    // No answer is left, so this prompt is cancelled and the note refused. A password kept from
    // before the load would have opened it without asking.
    QCOMPARE(r.prompts.captions.size(), 1);
    QVERIFY(r.mainWindow.noteNavigator().refusedLock());
}

// The prompt comes up while the file is being opened, so the answer has to be handed to the
// constructor. The first reader gets none and so cancels, yet the locked note is still the current
// one.
void NoteDisplayTest::lockedStartNoteAsksBeforeItShows() {
    PublicationWriter writer = everyKindWriter();
    writer.setStartNoteId(LockedA);
    Reader cancelled(writer);
    QCOMPARE(cancelled.prompts.captions.size(), 1);
    QCOMPARE(cancelled.mainWindow.navigator().currentNote(), cancelled.indexOf(LockedA));
    QVERIFY(cancelled.mainWindow.noteNavigator().refusedLock());
    QVERIFY(cancelled.pageText().isEmpty());

    writer.setStartNoteId(LockedB);
    Reader opened(writer, {QByteArray("secret")});
    QCOMPARE(opened.panel(), Panel::Page);
    QVERIFY(opened.pageText().contains(QStringLiteral("Behind the same lock")));
}

// The window has to be on screen, as the click goes to a position inside the board.
void NoteDisplayTest::boardClickFocusesTheBoxNote() {
    Reader r(everyKindWriter());
    r.mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.mainWindow));
    r.focus(Board);
    BoardView* view = r.mainWindow.display().pageArea()->board();
    const BoardBox& box = view->board().boxAt(1);
    // Unplaced boxes stack by their own height: the second (40 high) at (50, 50 + 5).
    QCOMPARE(QPoint(box.left, box.top), QPoint(50, 55));
    // The box is 120 wide and 40 high at (50, 55), so the click at (70, 80) falls inside it.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(box.left + 20, box.top + 25));
    QCOMPARE(r.mainWindow.navigator().currentNote(), r.indexOf(BoxPicture));
    QCOMPARE(r.panel(), Panel::Picture);
}

void NoteDisplayTest::pageShowsTheReadersMenu() {
    Reader r(everyKindWriter());
    r.mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.mainWindow));
    r.focus(FirstPage);
    // Mouse and context menu events of a scrolling view arrive at its viewport, so the event is
    // sent there and its position is given in viewport coordinates.
    QWidget* page = r.mainWindow.display().pageArea()->pageView()->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                            page->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(page, &click);
    QTRY_VERIFY(r.mainWindow.actions().menu(CommandPlace::PagePopup)->isVisible());
    QCOMPARE(r.mainWindow.actions().menu(CommandPlace::PagePopup)->pos(),
             page->mapToGlobal(QPoint(20, 20)));
    // An open popup holds mouse and keyboard, so it is closed before the window goes away.
    r.mainWindow.actions().menu(CommandPlace::PagePopup)->hide();
}

// Loads four files one after another into the same window, because what is checked is whether the
// picture of the previous file stays, goes or is replaced.
void NoteDisplayTest::navigatorPictureFollowsEachLoad() {
    QImage green(20, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    green.save(&buffer, "BMP");
    // No value leaves the picture block unset, while an empty array sets an empty one. The two
    // must be kept apart, as the first keeps the old picture and the second removes it.
    const auto writerWith = [](int version, std::optional<QByteArray> picture) {
        PublicationWriter w(version);
        w.addNote(QStringLiteral("Only"));
        w.setStartNoteId(1);
        if (picture) {
            w.setNavigatorBackground(*picture);
        }
        return w;
    };
    QTemporaryDir dir;
    MainWindow mainWindow({QStringLiteral("/x/svreader"), {}});
    const auto open = [&](const PublicationWriter& writer) {
        // The file name carries the version, so loads of different versions do not overwrite each
        // other.
        const QString path = dir.filePath(QStringLiteral("n%1.svp").arg(writer.version()));
        return sv::test::writePublication(writer, path) && mainWindow.session().openFile(path);
    };
    QVERIFY(open(writerWith(40, bitmap)));
    QCOMPARE(mainWindow.navigator().backgroundPicture().size(), QSize(20, 10));
    // A version-2.5 file has no picture block: the previous picture stays.
    QVERIFY(open(writerWith(25, std::nullopt)));
    QCOMPARE(mainWindow.navigator().backgroundPicture().size(), QSize(20, 10));
    // An empty block turns it off.
    QVERIFY(open(writerWith(30, QByteArray())));
    QVERIFY(mainWindow.navigator().backgroundPicture().isNull());

    // A picture that is no bitmap is reported: the notes are in the tree, the start note is
    // not shown.
    QString reported;
    acceptErrorReport(reported);
    // Opening still counts as successful: the bad picture is reported, but the notes are loaded.
    QVERIFY(open(writerWith(36, QByteArray("BM not a bitmap"))));
    QVERIFY(!reported.isEmpty());
    QCOMPARE(mainWindow.session().publication()->notes.size(), 1);
    QCOMPARE(mainWindow.session().publication()->version, 36);
    QCOMPARE(mainWindow.navigator().model()->rowCount(), 1);
    QCOMPARE(mainWindow.noteNavigator().currentNote(), -1);
}

void NoteDisplayTest::showsAreToldUnlessThePictureFails() {
    Reader r(everyKindWriter());
    // Created after the book was opened, so only the shows caused below are counted.
    QSignalSpy shown(&r.mainWindow.display(), &NoteDisplay::noteShown);
    r.focus(FirstPage);
    r.focus(NoView);
    // The note of no view counts as shown although the panel does not change for it.
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.at(1).at(0).toInt(), r.indexOf(NoView));

    QString reported;
    acceptErrorReport(reported);
    r.focus(BrokenPicture);
    QVERIFY(!reported.isEmpty());
    // The panel switch stays; the note counts as not shown.
    QCOMPARE(r.panel(), Panel::Picture);
    QCOMPARE(shown.count(), 2);
}

// Shows that note content is read from the file when the note is focused and not when the file is
// opened: after the cut, notes fail one by one while the list of notes stays usable.
void NoteDisplayTest::aFileCutAfterItWasOpenedIsToldPerNoteUntilLoadedAgain() {
    Reader r(everyKindWriter());
    const QString path = r.dir.filePath(QStringLiteral("every-kind.svp"));
    r.focus(FirstPage);
    QCOMPARE(r.pageText(), QStringLiteral("The first page"));
    // Another program rewrites the file in place: it is cut in the middle of its notes.
    QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2));

    // Both spies start after the first page was shown, so its show is not part of the counts
    // below.
    QSignalSpy shown(&r.mainWindow.display(), &NoteDisplay::noteShown);
    QSignalSpy failed(&r.mainWindow.display(), &NoteDisplay::showFailed);
    const QString changed = QStringLiteral("The Publication file has changed on disk");
    struct Step {
        qint32 id;
        Panel panel;
    };
    // The broken picture would fail to decode, but it is never read: the message says why.
    for (const Step& step : {Step{Picture, Panel::Picture}, Step{BoxPage, Panel::Page},
                             Step{BrokenPicture, Panel::Picture}}) {
        QString reported;
        acceptErrorReport(reported);
        r.focus(step.id);
        // Takes the signal out of the list, so each round looks at the failure it caused itself.
        QCOMPARE(failed.takeLast().at(0).toString(), changed);
        // As every error of a shown note: through the application's error report.
        QCOMPARE(reported, errorReportText(changed));
        QCOMPARE(r.panel(), step.panel);
    }
    // A page that could not be read leaves an empty view, not the text of the page shown before
    // it.
    QVERIFY(r.pageText().isEmpty());
    // A notebook without pictures of its own needs nothing from the file.
    r.focus(Board);
    QCOMPARE(r.panel(), Panel::Board);
    // The board is the one show that succeeded; the three failed notes emitted showFailed and not
    // noteShown.
    QCOMPARE(shown.count(), 1);

    // Loading again shows the file as it is now.
    PublicationWriter now = everyKindWriter();
    // The changed text tells the newly written file from the one opened at the start.
    now.note(FirstPage - 1).Content = rtfPage("The page as saved again");
    QVERIFY(sv::test::writePublication(now, path));
    QVERIFY(r.mainWindow.session().openFile(path));
    r.focus(BoxPage);
    r.focus(FirstPage);
    QCOMPARE(r.pageText(), QStringLiteral("The page as saved again"));
    // The board and the two pages after the new load make three. The load adds none, as the book
    // has no start note.
    QCOMPARE(shown.count(), 3);
}

// Like the other runner, returns the result of qExec(), which is 0 when all tests pass, and needs
// a QApplication made by the caller.
int runNoteDisplayTest(int argc, char** argv) {
    NoteDisplayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "display/render/picture_decoder.h"
#include "note_display_test.moc"
