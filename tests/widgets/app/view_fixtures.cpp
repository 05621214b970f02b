/*
 * Builds a small book in memory, writes it to disk and opens it in a real main window.
 * viewBookWriter fills a PublicationWriter with notes whose contents are pages serialised by
 * writeRvf. ViewReader saves that writer into its temporary directory and hands the file to the
 * window's session. From then on a test names notes by id, and indexOf turns an id into the index
 * the navigator takes.
 */
#include "view_fixtures.h"

#include "app/command_states.h"
#include "app/reader_session.h"
#include "app_widgets_test_support.h"
#include "display/widgets/navigator_view.h"
#include "support/rvf_writer.h"

#include <QTest>

namespace sv::test {

namespace {

Item textItem(const QString& text, int style, ItemFlow flow) {
    return Item(TextItem{text, style, false}, flow);
}

// The link continues the first line, so three items make two paragraphs. The characters are 9 + 4
// + 16 = 29, with nothing counted for the paragraph break; changing a text here changes the totals
// listed at CountedPage.
QByteArray countedPage() {
    Document page;
    page.styles = defaultStyleSheet();
    page.items.push_back(textItem(QStringLiteral("Two words"), 0, ItemFlow::StartsParagraph));
    page.items.push_back(textItem(QStringLiteral("link"), 4, ItemFlow::ContinuesLine));
    page.items.push_back(
        textItem(QStringLiteral("don't well-known"), 0, ItemFlow::StartsParagraph));
    return writeRvf(page);
}

QByteArray twentyPages() {
    Document page;
    page.styles = defaultStyleSheet();
    for (int i = 0; i < 20; ++i) {
        Item heading =
            textItem(QStringLiteral("Chapter %1").arg(i + 1), 1, ItemFlow::StartsParagraph);
        // The first heading carries no break: 19 breaks part the 20 chapters.
        heading.pageBreakBefore = i > 0;
        page.items.push_back(heading);
        page.items.push_back(textItem(QStringLiteral("Words on printed page %1.").arg(i + 1), 0,
                                      ItemFlow::StartsParagraph));
    }
    return writeRvf(page);
}

int addNote(PublicationWriter& w, qint32 id, NoteKind kind, const QString& title, int parent = -1) {
    const int index = w.addNote(title, parent);
    w.note(index).NoteId = id;
    w.note(index).setKind(kind);
    return index;
}

} // namespace

PublicationWriter viewBookWriter(const std::function<void(PublicationSettings&)>& adjust) {
    PublicationWriter w(40);
    PublicationSettings settings = defaultPublicationSettings();
    settings.BookTitle = QStringLiteral("Viewed");
    settings.BookAuthor = QStringLiteral("A. Writer");
    settings.BookCopyright = QStringLiteral("Public domain");
    // The default argument is an empty function, and calling one would throw. The callback runs
    // after the titles are set, so it can replace them too.
    if (adjust) {
        adjust(settings);
    }
    w.setSettings(settings);
    // The notes go in by ascending id, which keeps each index at id - 1; a note inserted in
    // between would shift the later ones.
    const int counted = addNote(w, CountedPage, NoteKind::Page, QStringLiteral("Counted"));
    w.note(counted).Content = countedPage();
    const int board = addNote(w, PlainBoard, NoteKind::Notebook, QStringLiteral("Board"));
    w.note(board).BoardColor = 0;
    const int box = addNote(w, BoxPage, NoteKind::Page, QStringLiteral("Box"), board);
    w.note(box).Content = countedPage();
    const int longPage = addNote(w, LongPage, NoteKind::Page, QStringLiteral("Long"));
    w.note(longPage).Content = twentyPages();
    const int locked = addNote(w, LockedPage, NoteKind::Page, QStringLiteral("Locked"));
    w.note(locked).Content = countedPage();
    w.setNotePassword(locked, "key");
    w.setStartNoteId(CountedPage);
    return w;
}

ViewReader::ViewReader(const PublicationWriter& writer, const QString& exeName)
    : mainWindow({QStringLiteral("/x/") + exeName, {}}) {
    const QString path = dir.filePath(QStringLiteral("viewed.svp"));
    // If the write fails, nothing is opened here.
    if (writePublication(writer, path)) {
        mainWindow.session().openFile(path);
    }
}

// Gives -1 both when no book is open and when the id is unknown; focus() passes that -1 on to the
// navigator.
int ViewReader::indexOf(qint32 id) const {
    const Publication* publication = mainWindow.session().publication();
    return publication != nullptr ? publication->notes.findNoteId(id).value_or(-1) : -1;
}

void ViewReader::focus(qint32 id) {
    mainWindow.navigator().setCurrentNote(indexOf(id));
}

bool ViewReader::showActive() {
    mainWindow.show();
    mainWindow.activateWindow();
    return QTest::qWaitForWindowActive(&mainWindow);
}

} // namespace sv::test
