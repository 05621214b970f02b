/*
 * Builds a set of publication files in memory, sound and broken, and writes them to a folder for
 * the monkey to open. Small helpers make items, items make pages, and richWriter() puts the pages
 * into a book that the restricted, damaged, odd-level and old-version books then alter. Cutting
 * and byte flipping work on the finished bytes of the rich book instead. The note ids, titles,
 * checkpoint name and passwords are shared between the pages, the books and the word lists near
 * the end, so a change to one must be carried through to the others. Noise comes from fixed seeds,
 * which keeps it repeatable.
 */
#include "monkey_books.h"

#include "app/command_states.h"
#include "display/render/picture_decoder.h"
#include "monkey_random.h"
#include "publication/note_record.h"
#include "publication/page_content.h"
#include "support/component_stream_writer.h"
#include "support/publication_writer.h"
#include "support/rvf_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace sv::monkey {

namespace {

constexpr int kJumpStyle = 4; // "Jump 1" of the default style sheet
// The same constants lock the notes and the file and fill monkeyPasswords(), so lock and key
// cannot drift apart.
const QByteArray kNotePassword = "key";
const QByteArray kSecondNotePassword = "second";
const QByteArray kFilePassword = "open sesame";

// The style is an index into the document's text styles, so it only makes sense together with the
// style sheet that page() or longPage() sets up.
Item text(const QString& t, int style = 0, ItemFlow flow = ItemFlow::StartsParagraph) {
    return Item(TextItem{t, style, true}, flow, 0);
}

Item link(const QString& caption, const QString& target) {
    Item item = text(caption, kJumpStyle, ItemFlow::ContinuesLine);
    item.setTag(target);
    return item;
}

// Moves the control to the origin and keeps its size. The class name is taken from the object
// built from the same control, so that it agrees with the stream.
Item control(EmbeddedControl c) {
    c.geometry = {0, 0, c.geometry.width, c.geometry.height};
    ControlItem item;
    item.stream = writeEmbeddedControl(c);
    item.className = QString::fromLatin1(buildControlObject(c).className);
    return Item(Shared<ControlItem>(std::move(item)), ItemFlow::ContinuesLine, 0);
}

EmbeddedControl sized(ControlKind kind, qint64 width, qint64 height) {
    EmbeddedControl c;
    c.geometry = {0, 0, width, height};
    c.kind = std::move(kind);
    return c;
}

// The format is found from the bytes and not from the class name, so the two can disagree, as they
// do for the text passed off as a TJPEGImage.
Item picture(const QByteArray& data, const QString& className, int width = 0, int height = 0) {
    PictureItem p;
    p.className = className;
    p.data = data;
    p.format = sniffPictureFormat(data);
    p.width = width;
    p.height = height;
    return Item(Shared<PictureItem>(std::move(p)), ItemFlow::ContinuesLine, 0);
}

QByteArray imageBytes(int width, int height, const char* format, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// 126 bytes that claim a screen of 11510 x 11308 pixels around a 1 x 1 picture.
QByteArray hugeClaimGif() {
    QByteArray gif("GIF89a");
    gif += QByteArray::fromHex("F62C2C2C"
                               "80"
                               "00"
                               "00");
    gif += QByteArray::fromHex("FF0000"
                               "0000FF");
    gif += QByteArray::fromHex("2C"
                               "00000000"
                               "01000100"
                               "00");
    gif += QByteArray::fromHex("0202440100");
    gif += ';';
    // The parts above come to 35 bytes, so 91 zero bytes follow the closing semicolon. A change to
    // a part alters the padding and not the total.
    gif.append(126 - gif.size(), '\0');
    return gif;
}

Document page(std::vector<Item> items) {
    Document doc;
    doc.styles = defaultStyleSheet();
    doc.items = std::move(items);
    return doc;
}

Document smallNote(const QString& words, const QString& target) {
    return page({text(words), link(QStringLiteral(" (go)"), target)});
}

// Wraps a page inside a control: the small note is first written as RVF bytes, and those become
// the annotation's document. Its link leads to the target, so annotations can point to notes that
// exist or to none.
EmbeddedControl annotation(const QString& title, const QString& target) {
    AnnotationControl note;
    note.titleCaption = title;
    note.lastWidth = 240;
    note.lastHeight = 180;
    note.imageIndexOpen = 3;
    note.document = writeRvf(smallNote(QStringLiteral("Annotated words."), target));
    return sized(note, 16, 16);
}

// A short page with a link and an annotation that links on.
QByteArray annotatedPage(const QString& words, const QString& target) {
    Document doc = smallNote(words, target);
    doc.items.push_back(control(annotation(words, QStringLiteral("scrivolo://go.Long#mark"))));
    return writeRvf(doc);
}

// Links of every kind, annotations, a text box, a table, pictures good and bad.
QByteArray startPage() {
    std::vector<Item> items;
    items.push_back(text(QStringLiteral("Welcome, monkey."), 1));
    items.push_back(text(QStringLiteral("Title links: ")));
    for (const QString& target : monkeyLinkTargets()) {
        items.push_back(link(QStringLiteral(" [") + target + QStringLiteral("]"),
                             QStringLiteral("scrivolo://go.") + target));
    }
    items.push_back(text(QStringLiteral("Id links: ")));
    // Id 3 is Long, which has the checkpoint, 4 is the locked page and 2 a notebook. No note has
    // the id 999 or -1, and the last link names a checkpoint that Long lacks.
    for (const char* target :
         {"scrivolo://id.3#mark", "scrivolo://id.4", "scrivolo://id.999", "scrivolo://id.-1",
          "scrivolo://id.2", "scrivolo://go.Long#nowhere"}) {
        items.push_back(
            link(QStringLiteral(" [%1]").arg(QLatin1String(target)), QLatin1String(target)));
    }
    items.push_back(text(QStringLiteral("Outside: ")));
    // The .invalid domain is reserved and never resolves, so a followed web or mail link cannot
    // reach a real host.
    for (const char* target : {"https://example.invalid/page", "mailto:monkey@example.invalid",
                               "www.example.invalid", "file:///nonexistent/monkey.txt",
                               "monkey@example.invalid", "news:comp.monkey", "relative/file.txt"}) {
        items.push_back(
            link(QStringLiteral(" [%1]").arg(QLatin1String(target)), QLatin1String(target)));
    }
    items.push_back(text(QStringLiteral("Annotations: ")));
    items.push_back(control(annotation(QStringLiteral("A note on the start"),
                                       QStringLiteral("scrivolo://go.Long#mark"))));
    items.push_back(control(
        annotation(QStringLiteral("A missing note"), QStringLiteral("scrivolo://go.Nowhere"))));
    items.push_back(text(QStringLiteral("A box: ")));
    // The box holds a whole page of its own, and its link target is the bare word Board, without a
    // scheme.
    items.push_back(control(sized(RichTextBoxControl{writeRvf(smallNote(
                                      QStringLiteral("Boxed text."), QStringLiteral("Board")))},
                                  220, 60)));

    TableItem table;
    table.columnCount = 2;
    for (int r = 0; r < 3; ++r) {
        TableRow row;
        // The number of cells must match columnCount. The first column links to Box 1 and the
        // second to Box 2, and the text of the second row's second cell, "cell 1.1", is also a
        // search word.
        for (int c = 0; c < 2; ++c) {
            TableCell cell;
            cell.content.items.push_back(text(QStringLiteral("cell %1.%2 ").arg(r).arg(c)));
            cell.content.items.push_back(
                link(QStringLiteral("next"), QStringLiteral("scrivolo://go.Box %1").arg(c + 1)));
            row.cells.push_back(std::move(cell));
        }
        table.rows.push_back(std::move(row));
    }
    items.push_back(Item(Shared<TableItem>(std::move(table)), ItemFlow::StartsParagraph, 0));
    items.push_back(text(QStringLiteral("Pictures: ")));
    items.push_back(
        picture(imageBytes(40, 30, "PNG", Qt::darkGreen), QStringLiteral("TPNGObject")));
    Item hot = picture(imageBytes(24, 24, "BMP", Qt::red), QStringLiteral("TBitmap"));
    hot.edit<PictureItem>()->hot = true;
    hot.setTag(QStringLiteral("scrivolo://go.Board"));
    items.push_back(std::move(hot));
    items.push_back(
        picture(QByteArray("not a picture at all"), QStringLiteral("TJPEGImage"), 50, 40));
    return writeRvf(page(std::move(items)));
}

// Long and uneven: small and very large type by turns, an anchor halfway.
QByteArray longPage() {
    Document doc = page({});
    // A copy of the first style with only name and size changed. It is appended, so its index is
    // the new size less one and the default styles keep their numbers.
    TextStyle big = doc.styles.textStyles.front();
    big.styleName = QStringLiteral("Big");
    big.size = 48;
    doc.styles.textStyles.push_back(big);
    const int bigStyle = int(doc.styles.textStyles.size()) - 1;
    for (int i = 0; i < 160; ++i) {
        Item item = text(QStringLiteral("Paragraph %1 of the long page, light and storm.").arg(i),
                         i % 2 == 0 ? 0 : bigStyle);
        // The only checkpoint in these books: the links that end in "#mark" lead to this
        // paragraph.
        if (i == 80) {
            item.setCheckpoint(Checkpoint{QStringLiteral("mark")});
        }
        doc.items.push_back(std::move(item));
        // True for 39, 79, 119 and 159, which gives four links back and four annotations that
        // point to the locked page.
        if (i % 40 == 39) {
            doc.items.push_back(
                link(QStringLiteral(" back to the start"), QStringLiteral("scrivolo://go.Start")));
            doc.items.push_back(control(
                annotation(QStringLiteral("On the way"), QStringLiteral("scrivolo://go.Locked"))));
        }
    }
    return writeRvf(doc);
}

QByteArray rtfPage() {
    return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 An RTF page. "
                      "{\\field{\\*\\fldinst HYPERLINK \"scrivolo://go.Start\"}{\\fldrslt Start}}"
                      " and {\\field{\\*\\fldinst HYPERLINK \"scrivolo://go.Nowhere\"}"
                      "{\\fldrslt nowhere}}\\par Second line.\\par}");
}

// Bytes of no format at all, the same for every run.
QByteArray noise(quint64 seed, int size) {
    MonkeyRandom random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes) {
        c = char(random.next());
    }
    return bytes;
}

// Returns the writer's index for the note, which is not its id: the parent and the later w.note()
// calls take the index, links and bookmarks the id. The id also places the box in a grid of three
// columns: id 14 has remainder 2 and quotient 4, so it goes to left 440 and top 460. Different ids
// therefore never share a place.
int addNote(PublicationWriter& w, qint32 id, NoteKind kind, const QString& title, int parent = -1) {
    const int index = w.addNote(title, parent);
    NoteRecord& r = w.note(index);
    r.NoteId = id;
    r.setKind(kind);
    r.IconIndex = kind == NoteKind::Notebook ? 0 : 16;
    r.BoxWidth = 190;
    r.BoxHeight = 96;
    r.BoxLeft = 20 + (id % 3) * 210;
    r.BoxTop = 20 + (id / 3) * 110;
    r.BoxShadow = true;
    r.Description = QStringLiteral("The note called ") + title;
    return index;
}

PublicationSettings openSettings(const QString& title) {
    PublicationSettings s = defaultPublicationSettings();
    s.BookTitle = title;
    s.BookAuthor = QStringLiteral("The monkey");
    s.WebAddress = QStringLiteral("https://example.invalid/book");
    s.EmailAddress = QStringLiteral("book@example.invalid");
    s.LogoAction = qint32(LogoAction::DocumentInformation);
    return s;
}

// The book every other one is made from.
PublicationWriter richWriter(const QString& title) {
    // A parent must be added before its children, because they need the index that addNote()
    // returns for it. Board, Inner board and Deep page together give a tree three levels deep.
    PublicationWriter w(40);
    w.setSettings(openSettings(title));
    w.setLogoPicture(imageBytes(32, 32, "BMP", Qt::blue));
    w.setNavigatorBackground(imageBytes(16, 16, "BMP", QColor(250, 245, 230)));
    const int start = addNote(w, 1, NoteKind::Page, QStringLiteral("Start"));
    w.note(start).Content = startPage();
    const int board = addNote(w, 2, NoteKind::Notebook, QStringLiteral("Board"));
    w.note(board).Expanded = true;
    w.note(board).BoardColor = 0xFFF0F0E0;
    for (int i = 1; i <= 2; ++i) {
        const int box = addNote(w, 10 + i, NoteKind::Page, QStringLiteral("Box %1").arg(i), board);
        w.note(box).Content = annotatedPage(QStringLiteral("Box page %1.").arg(i),
                                            QStringLiteral("scrivolo://go.Start"));
    }
    // The two pictures differ in size, format and colour, so it can be seen on screen which of
    // them is drawn.
    const int pictureNote = addNote(w, 13, NoteKind::Picture, QStringLiteral("Picture"), board);
    w.note(pictureNote).PictureFormat = qint32(NotePictureFormat::Png);
    w.note(pictureNote).Content = imageBytes(120, 80, "PNG", Qt::cyan);
    w.note(pictureNote).PictureData = imageBytes(60, 40, "BMP", Qt::yellow);
    const int badPicture = addNote(w, 14, NoteKind::Picture, QStringLiteral("Bad picture"), board);
    w.note(badPicture).PictureFormat = qint32(NotePictureFormat::Png);
    w.note(badPicture).Content = noise(14, 300);
    const int doodle = addNote(w, 15, NoteKind::Doodle, QStringLiteral("Doodle"), board);
    w.note(doodle).Content = imageBytes(50, 50, "PNG", Qt::magenta);
    addNote(w, 16, NoteKind::Drawing, QStringLiteral("Drawing"), board);
    const int inner = addNote(w, 17, NoteKind::Notebook, QStringLiteral("Inner board"), board);
    const int deep = addNote(w, 18, NoteKind::Page, QStringLiteral("Deep page"), inner);
    w.note(deep).Content =
        annotatedPage(QStringLiteral("Deep down."), QStringLiteral("scrivolo://go.Board"));
    const int longNote = addNote(w, 3, NoteKind::Page, QStringLiteral("Long"));
    w.note(longNote).Content = longPage();
    const int locked = addNote(w, 4, NoteKind::Page, QStringLiteral("Locked"));
    w.note(locked).Content =
        annotatedPage(QStringLiteral("Behind a password."), QStringLiteral("scrivolo://go.Start"));
    w.setNotePassword(locked, kNotePassword);
    const int lockedBoard = addNote(w, 5, NoteKind::Notebook, QStringLiteral("Locked board"));
    w.setNotePassword(lockedBoard, kSecondNotePassword);
    // The child has no password of its own; only its board has one, and that differs from the
    // password of the Locked page.
    const int lockedChild =
        addNote(w, 19, NoteKind::Page, QStringLiteral("Inside the locked board"), lockedBoard);
    w.note(lockedChild).Content = writeRvf(smallNote(QStringLiteral("Inside."), {}));
    const int cyrillic = addNote(w, 6, NoteKind::Page, QStringLiteral("Глава первая"));
    w.note(cyrillic).ContentFormat = kContentFormatRtf;
    w.note(cyrillic).Content = rtfPage();
    // The writer is given plain RVF bytes here, with both the content format and setCompressed()
    // marking the note as packed.
    const int packed = addNote(w, 7, NoteKind::Page, QStringLiteral("Packed"));
    w.note(packed).ContentFormat = kContentFormatCompressed;
    w.note(packed).Content = writeRvf(
        smallNote(QStringLiteral("Stored packed."), QStringLiteral("scrivolo://id.3#mark")));
    w.setCompressed(packed, true);
    addNote(w, 8, NoteKind::Page, QStringLiteral("Empty"));
    addNote(w, 9, NoteKind::None, QStringLiteral("Nothing"));

    BookmarkRecord mark;
    mark.NoteId = 3;
    mark.Name = QStringLiteral("Halfway down");
    mark.LastTopRow = 2000;
    w.addBookmark(mark);
    // No note has this id, so the bookmark leads nowhere, while the one before it points into
    // Long.
    BookmarkRecord gone;
    gone.NoteId = 999;
    gone.Name = QStringLiteral("A bookmark to nowhere");
    w.addBookmark(gone);
    w.setStartNoteId(1);
    return w;
}

// Pages of noise in each page format, pictures that do not decode or claim too much,
// and a logo, splash and navigator picture that are not pictures.
PublicationWriter damagedWriter() {
    PublicationWriter w = richWriter(QStringLiteral("Damaged"));
    w.setLogoPicture(noise(1, 200));
    // "BM" is the signature of a BMP file, so the data looks like a bitmap at its start and fails
    // only further on.
    w.setNavigatorBackground(QByteArray("BM") + noise(2, 100));
    // Each page takes its id, title and seed from the format number, so the noise differs from
    // page to page. Ids stay clear of the 130 used below only while the format numbers are under
    // 30. The compressed format is set here without setCompressed(), so the noise is not handed
    // over as content to pack.
    for (int format : {0, int(kContentFormatCompressed), int(kContentFormatRtf), 7}) {
        const int index =
            addNote(w, 100 + format, NoteKind::Page, QStringLiteral("Noise %1").arg(format));
        w.note(index).ContentFormat = format;
        w.note(index).Content = noise(quint64(format) + 10, 2000);
    }
    const int cut = addNote(w, 130, NoteKind::Page, QStringLiteral("Cut page"));
    // The first half of a valid page, so reading starts well and runs out of data midway.
    const QByteArray whole = startPage();
    w.note(cut).Content = whole.left(whole.size() / 2);
    const int claim = addNote(w, 131, NoteKind::Page, QStringLiteral("Huge claim"));
    w.note(claim).Content = writeRvf(page({text(QStringLiteral("A picture that claims a lot: ")),
                                           picture(hugeClaimGif(), QStringLiteral("TGIFImage"))}));
    // The same bytes as in the page above, now as the content of a picture note.
    const int claimNote = addNote(w, 132, NoteKind::Picture, QStringLiteral("Huge claim note"));
    w.note(claimNote).PictureFormat = qint32(NotePictureFormat::Gif);
    w.note(claimNote).Content = hugeClaimGif();
    return w;
}

PublicationWriter restrictedWriter() {
    PublicationWriter w = richWriter(QStringLiteral("Restricted"));
    // setSettings() is given a complete new set in place of the one from richWriter(), so the
    // title has to be passed again.
    PublicationSettings s = openSettings(QStringLiteral("Restricted"));
    s.ShowMainToolbar = 0;
    s.ShowNavigator = 0;
    s.AllowSelection = 0;
    s.AllowPrinting = 0;
    s.AllowNavigatorToggle = 0;
    s.AllowSearch = 0;
    s.AllowBookmarks = 0;
    s.AllowZoom = 0;
    s.LogoAction = qint32(LogoAction::OpenWebAddress);
    w.setSettings(s);
    return w;
}

// Levels that jump and fall, which the tree must take apart sensibly.
PublicationWriter oddLevelsWriter() {
    PublicationWriter w = richWriter(QStringLiteral("Odd levels"));
    // Applied once the tree is built: one level is negative and two lie far deeper than the tree
    // goes. The book also starts at id 12, which is Box 2 inside Board, and not at Start.
    w.setStoredLevel(2, 7);
    w.setStoredLevel(3, -3);
    w.setStoredLevel(5, 40);
    w.setStartNoteId(12);
    return w;
}

PublicationWriter oldWriter(int version) {
    PublicationWriter w = richWriter(QStringLiteral("Version %1").arg(version));
    w.setVersion(version);
    return w;
}

// Replaces an existing file. A write that takes fewer bytes than given counts as a failure, just
// like a file that does not open.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The last word locks nothing in the books built here.
QStringList monkeyPasswords() {
    return {QString::fromLatin1(kNotePassword), QString::fromLatin1(kSecondNotePassword),
            QString::fromLatin1(kFilePassword), QStringLiteral("lantern")};
}

// The list mixes words from the pages with a phrase in quotes, a pattern that can match, one with
// an unclosed bracket, and "zzzz", which none of the page texts contain.
QStringList monkeySearchWords() {
    return {
        QStringLiteral("light"),         QStringLiteral("storm"), QStringLiteral("Paragraph 80"),
        QStringLiteral("box"),           QStringLiteral("Глава"), QStringLiteral("regex:l.*t"),
        QStringLiteral("regex:("),       QStringLiteral("the"),   QStringLiteral("zzzz"),
        QStringLiteral("\"light and\""), QStringLiteral("a"),     QStringLiteral("cell 1.1")};
}

// The titles must match those in richWriter() to the letter. "Nowhere" and "12" are no note's
// title, though 12 is the id of Box 2.
QStringList monkeyLinkTargets() {
    return {
        QStringLiteral("Long"),         QStringLiteral("Board"),   QStringLiteral("Locked"),
        QStringLiteral("Nowhere"),      QStringLiteral("Picture"), QStringLiteral("Глава первая"),
        QStringLiteral("Locked board"), QStringLiteral("Drawing"), QStringLiteral("12"),
        QStringLiteral("Long#mark"),    QStringLiteral("Doodle"),  QStringLiteral("Start")};
}

// Awkward names on purpose: an empty one, a very long one, one with a tab inside, and one made of
// characters that are syntax in an INI file.
QStringList monkeyBookmarkNames() {
    return {QStringLiteral("Глава первая, начало"),
            QStringLiteral("Mark"),
            QString(),
            QStringLiteral("A very long bookmark name that goes on and on past any sensible "
                           "length for a name in a list of bookmarks"),
            QStringLiteral("名前"),
            QStringLiteral("tab\there"),
            QStringLiteral("=;[section]")};
}

// Returns the path and the exact bytes of each book that was written. A failed write leaves its
// book out without a message, so an unusable folder gives an empty list and callers must not count
// on a fixed number or position.
std::vector<MonkeyBook> writeMonkeyBooks(const QString& folder, const QString& samplePath) {
    QDir().mkpath(folder);
    std::vector<std::pair<QString, QByteArray>> books;
    books.emplace_back(QStringLiteral("rich.svp"), richWriter(QStringLiteral("Rich")).bytes());
    PublicationWriter locked = richWriter(QStringLiteral("Locked file"));
    locked.setFilePassword(kFilePassword);
    books.emplace_back(QStringLiteral("locked.svp"), locked.bytes());
    books.emplace_back(QStringLiteral("restricted.svp"), restrictedWriter().bytes());
    books.emplace_back(QStringLiteral("damaged.svp"), damagedWriter().bytes());
    books.emplace_back(QStringLiteral("odd-levels.svp"), oddLevelsWriter().bytes());
    books.emplace_back(QStringLiteral("version-21.svp"), oldWriter(21).bytes());
    books.emplace_back(QStringLiteral("version-10.svp"), oldWriter(10).bytes());
    // Relies on the rich book having been added first. This is a copy, so it stays valid while the
    // vector grows.
    const QByteArray rich = books.front().second;
    books.emplace_back(QStringLiteral("cut-short.svp"), rich.left(rich.size() * 3 / 5));
    books.emplace_back(QStringLiteral("not-a-book.svp"), QByteArray("just some text\n"));
    QByteArray flipped = rich;
    // The first third stays whole and then every 97th byte is changed: in a file of 30000 bytes
    // these are 10000, 10097 and so on up to 29982, 207 in all. XOR with a nonzero value changes
    // every byte it touches, and writing to the copy leaves the rich bytes as they were.
    for (qsizetype i = flipped.size() / 3; i < flipped.size(); i += 97) {
        flipped[i] = char(flipped[i] ^ 0x5A);
    }
    books.emplace_back(QStringLiteral("flipped.svp"), flipped);
    // The sample next to the rich book: the books that open come first.
    QFile sample(samplePath);
    // A sample that is missing or cannot be opened is skipped, and the generated books are still
    // written.
    if (QFileInfo(samplePath).isFile() && sample.open(QIODevice::ReadOnly)) {
        books.emplace(books.begin() + 1, QStringLiteral("sample.svp"), sample.readAll());
    }
    std::vector<MonkeyBook> written;
    for (const auto& [name, bytes] : books) {
        const QString path = QDir(folder).filePath(name);
        if (writeFile(path, bytes)) {
            written.push_back({path, bytes});
        }
    }
    return written;
}

} // namespace sv::monkey
