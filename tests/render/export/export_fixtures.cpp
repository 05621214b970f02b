/*
 * Builds an in-memory publication that packs many kinds of content into a few notes, and supplies
 * helpers that check what an exporter made of it. Small builders turn text, links, tables,
 * pictures and embedded controls into items; items gather into documents, which are serialised
 * into note records and handed to one writer that yields the book's bytes. The checking side runs
 * external tools, reads zip entries and follows links between HTML files. Extracted text is meant
 * to be cut into words and matched in order, so spacing and markup do not matter. Links and
 * anchors join the pages, so their ids, titles and checkpoint names must stay in step.
 */
#include "export_fixtures.h"

#include "support/component_stream_writer.h"
#include "support/publication_writer.h"
#include "support/rvf_writer.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unzip.h>

namespace sv::test {

namespace {

// Encodes a single-colour image in memory through a QBuffer. The same format, colour and size give
// the same bytes, which lets two pages carry an identical picture.
QByteArray pictureBytes(const char* format, QColor color, int width = 12, int height = 8) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

Item text(const QString& text, int style = 0, ItemFlow flow = ItemFlow::StartsParagraph,
          int paragraph = 0) {
    return Item(TextItem{text, style, true}, flow, paragraph);
}

// The target travels as the item's tag, while style 4 marks the words as a link. It continues the
// current line, so a text item that opens the paragraph has to come first.
Item link(const QString& text, const QString& target) {
    Item item(TextItem{text, 4, true}, ItemFlow::ContinuesLine, 0);
    item.setTag(target);
    return item;
}

// Both the stream and the class name are taken from the same control object, so the two cannot
// disagree. Width and height become the control's geometry with its origin at 0, 0.
Item controlItem(ControlKind kind, qint64 width, qint64 height) {
    EmbeddedControl control;
    control.geometry = {0, 0, width, height};
    control.kind = std::move(kind);
    ControlItem item;
    item.stream = writeEmbeddedControl(control);
    item.className = QString::fromLatin1(buildControlObject(control).className);
    return Item(Shared<ControlItem>(std::move(item)), ItemFlow::ContinuesLine, 0);
}

// Wraps items without adding a style sheet, so the items should keep to style 0. Besides table
// cells it provides the bodies of the remark, the text box and the locked page.
Document cellDocument(std::vector<Item> items) {
    Document doc;
    doc.items = std::move(items);
    return doc;
}

Item table(std::vector<std::vector<Document>> cells) {
    TableItem t;
    t.cellBorderWidth = 1;
    for (auto& row : cells) {
        TableRow r;
        for (Document& doc : row) {
            TableCell cell;
            cell.content = std::move(doc);
            r.cells.push_back(std::move(cell));
        }
        // The widest row sets the column count, so rows of 1 and 3 cells would give 3. The size is
        // read before the row is moved away on the next line.
        t.columnCount = std::max(t.columnCount, int(r.cells.size()));
        t.rows.push_back(std::move(r));
    }
    return Item(Shared<TableItem>(std::move(t)), ItemFlow::StartsParagraph, 0);
}

Document styledPage() {
    Document doc;
    doc.styles = defaultStyleSheet(); // 4 is "Jump 1", a link style
    // Taken as a copy, so the changes below leave style 0 as it was for the plain text. The index
    // 6 used later holds only while the default sheet has six text styles; adding one there shifts
    // it. The heading's index 4 depends on four default paragraph styles in the same way.
    TextStyle marked = doc.styles.textStyles[0];
    marked.styleName = QStringLiteral("Marked");
    marked.bold = marked.italic = marked.underline = marked.strikeOut = true;
    marked.color = 0xFFCC0000;
    doc.styles.textStyles.append(marked); // 6
    ParagraphStyle heading = doc.styles.paragraphStyles[1];
    heading.styleName = QStringLiteral("Heading");
    heading.border.style = 1;
    heading.backgroundColor = 0xFFFFEECC;
    doc.styles.paragraphStyles.append(heading); // 4
    ListStyle numbers;
    ListLevel level;
    level.type = ListType::Decimal;
    level.formatString = QStringLiteral("%0:s.");
    numbers.levels.append(level);
    doc.styles.listStyles.append(numbers);

    auto& items = doc.items;
    items.push_back(text(QStringLiteral("Tables and lists"), 0, ItemFlow::StartsParagraph, 4));
    items.push_back(text(QStringLiteral("Plain words and ")));
    items.push_back(text(QStringLiteral("marked words"), 6, ItemFlow::ContinuesLine));
    items.push_back(text(QStringLiteral(" with <angle> & ampersand *stars* [brackets]."), 0,
                         ItemFlow::ContinuesLine));
    Item anchored = text(QStringLiteral("Anchored paragraph here."));
    // The near anchor link further down names this checkpoint, so both spellings must change
    // together.
    anchored.setCheckpoint(Checkpoint{QStringLiteral("near place"), {}, false, false});
    items.push_back(std::move(anchored));
    for (const char* entry : {"first entry", "second entry"}) {
        // The marker opens the paragraph and the entry's words continue its line, so each pass
        // makes one list paragraph out of two items.
        items.push_back(Item(ListMarkerItem{0, 0, 1, false}, ItemFlow::StartsParagraph, 0));
        items.push_back(text(QLatin1String(entry), 0, ItemFlow::ContinuesLine));
    }
    // A two by two table whose first cell holds a one-cell table followed by more text. Text order
    // therefore has to go down into the inner table and come back before it reaches the top right
    // cell.
    items.push_back(table(
        {{cellDocument(
              {table({{cellDocument({text("inner cell words")})}}), text("after the inner table")}),
          cellDocument({text("top right cell")})},
         {cellDocument({text("bottom left cell")}), cellDocument({text("bottom right cell")})}}));
    items.push_back(text(QStringLiteral("Links: ")));
    // The link targets differ in form on purpose: a host without a scheme, a script, a local file,
    // a note named by title, and notes named by id with or without an anchor.
    items.push_back(link(QStringLiteral("the web"), QStringLiteral("www.example.org")));
    items.push_back(link(QStringLiteral(" a script"), QStringLiteral("javascript:alert(1)")));
    items.push_back(link(QStringLiteral(" a local file"), QStringLiteral("file:///etc/passwd")));
    // The words after "go." match the title of the picture note in richExportBook except for case,
    // so renaming that note breaks this link.
    items.push_back(
        link(QStringLiteral(" the picture"), QStringLiteral("scrivolo://go.harbour picture")));
    items.push_back(link(QStringLiteral(" the far anchor"),
                         QStringLiteral("scrivolo://id.%1#far anchor").arg(kRichAnchorPage)));
    // The anchor page sets only the checkpoint "far anchor", so this link reaches a real page but
    // no real place on it. Do not add a checkpoint called "nowhere".
    items.push_back(link(QStringLiteral(" a missing anchor"),
                         QStringLiteral("scrivolo://id.%1#nowhere").arg(kRichAnchorPage)));
    items.push_back(link(QStringLiteral(" the near anchor"),
                         QStringLiteral("scrivolo://id.%1#near place").arg(kRichStyledPage)));
    items.push_back(link(QStringLiteral(" the secret"),
                         QStringLiteral("scrivolo://id.%1").arg(kRichLockedPage)));
    items.push_back(text(QStringLiteral("Pictures: ")));
    // Class name and encoding are paired here, while the format field is sniffed from the encoded
    // bytes.
    for (const auto& [format, className] : {std::pair{"BMP", "TBitmap"}, {"PNG", "TPNGObject"}}) {
        PictureItem picture;
        picture.className = QLatin1String(className);
        picture.data = pictureBytes(format, Qt::darkCyan);
        picture.format = sniffPictureFormat(picture.data);
        items.push_back(Item(Shared<PictureItem>(std::move(picture)), ItemFlow::ContinuesLine, 0));
    }
    PaintControl paint;
    // Four bytes for each of the 8 by 4 pixels, 128 in all; a change of size must change the
    // buffer too.
    paint.bitmap = {8, 4, QByteArray(8 * 4 * 4, char(0x7F))};
    items.push_back(controlItem(paint, 8, 4));
    items.push_back(text(QStringLiteral("A remark follows")));
    AnnotationControl remark;
    remark.titleCaption = QStringLiteral("A remark");
    // The remark is a whole document of its own, serialised here, then wrapped in the control's
    // stream, and serialised again with the page. Its words are reached only by unpacking each
    // layer.
    remark.document = writeRvf(cellDocument({text(QStringLiteral("remark words inside"))}));
    items.push_back(controlItem(remark, 16, 16));
    items.push_back(text(QStringLiteral(" and a box"), 0, ItemFlow::ContinuesLine));
    items.push_back(controlItem(
        RichTextBoxControl{writeRvf(cellDocument({text(QStringLiteral("boxed words"))}))}, 200,
        40));
    items.push_back(text(QStringLiteral("A movie: ")));
    items.push_back(controlItem(FlashControl{QByteArray("FWS\x09", 4)}, 100, 80));
    items.push_back(Item(BreakItem{}, ItemFlow::StartsParagraph, 0));
    items.push_back(
        text(QStringLiteral("The last line, second line"), 0, ItemFlow::StartsParagraph));
    items.push_back(text(QStringLiteral("after a soft break."), 0, ItemFlow::LineBreak));
    return doc;
}

Document anchorPage() {
    Document doc;
    doc.styles = defaultStyleSheet();
    doc.items.push_back(text(QStringLiteral("Before the anchor.")));
    Item far = text(QStringLiteral("The far anchor stands here."));
    far.setCheckpoint(Checkpoint{QStringLiteral("far anchor"), {}, false, false});
    doc.items.push_back(std::move(far));
    // The styled page's bitmap once more.
    PictureItem picture;
    picture.className = QStringLiteral("TBitmap");
    // Colour and default size must equal those in styledPage, or the two bitmaps stop being byte
    // for byte the same.
    picture.data = pictureBytes("BMP", Qt::darkCyan);
    picture.format = sniffPictureFormat(picture.data);
    doc.items.push_back(Item(Shared<PictureItem>(std::move(picture)), ItemFlow::ContinuesLine, 0));
    return doc;
}

// The description repeats the title, as in "About Doodle.", so a title's words can turn up twice
// in exported text.
NoteRecord note(qint32 id, const QString& title, NoteKind kind) {
    NoteRecord r;
    r.NoteId = id;
    r.Title = title;
    r.setKind(kind);
    r.BoxWidth = 160;
    r.BoxHeight = 80;
    r.Description = QStringLiteral("About %1.").arg(title);
    return r;
}

} // namespace

// The root notebook goes in first because its returned index is the parent passed for each other
// note. Note ids must stay distinct: 1, 5 and 6 are literals here, the others are constants that
// the links also use.
QByteArray richExportBook() {
    PublicationWriter w(40);
    PublicationSettings settings;
    settings.BookTitle = QStringLiteral("Export Fixture");
    settings.BookAuthor = QStringLiteral("The Tester");
    settings.BookCopyright = QStringLiteral("Free to copy.");
    settings.AllowPrinting = 1;
    w.setSettings(settings);
    w.setSplashPicture(pictureBytes("JPEG", Qt::darkBlue, 60, 80));
    NoteRecord book = note(1, QStringLiteral("Fixture Book"), NoteKind::Notebook);
    book.BoardAutoArrange = 1;
    const int root = w.addNote(book);
    NoteRecord styled = note(kRichStyledPage, QStringLiteral("Styled Page"), NoteKind::Page);
    styled.Content = writeRvf(styledPage());
    w.addNote(styled, root);
    NoteRecord anchors = note(kRichAnchorPage, QStringLiteral("Anchor Page"), NoteKind::Page);
    anchors.Content = writeRvf(anchorPage());
    w.addNote(anchors, root);
    NoteRecord rtf = note(kRichRtfPage, QStringLiteral("Letter Page"), NoteKind::Page);
    // Set because this page holds raw RTF, unlike the other pages, whose content comes from
    // writeRvf.
    rtf.ContentFormat = 35;
    rtf.Content = QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}Dear reader, "
                             "{\\b bold RTF} words.\\par Second RTF line.\\par}");
    w.addNote(rtf, root);
    NoteRecord picture = note(5, QStringLiteral("Harbour Picture"), NoteKind::Picture);
    picture.PictureFormat = 100;
    picture.Content = pictureBytes("BMP", Qt::darkGreen, 30, 20);
    w.addNote(picture, root);
    NoteRecord doodle = note(6, QStringLiteral("Doodle"), NoteKind::Doodle);
    doodle.Content = pictureBytes("PNG", Qt::yellow, 20, 20);
    w.addNote(doodle, root);
    NoteRecord secret = note(kRichLockedPage, QStringLiteral("Secret Page"), NoteKind::Page);
    secret.Content = writeRvf(cellDocument({text(QStringLiteral("secret words within"))}));
    // The password is attached through the index addNote returns, so the note has to be added
    // first.
    w.setNotePassword(w.addNote(secret, root), "pw");
    return w.bytes();
}

// Keeps runs of letters and digits and drops everything else: "*stars* [brackets]." gives "stars"
// and "brackets", and "don't" gives "don" and "t".
QStringList wordsOf(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        words.append(it.next().captured());
    }
    return words;
}

// Extra words between the wanted ones are allowed. The cursor belongs to the caller and is carried
// from call to call, so successive calls also check the order of whole passages. With text a, b,
// c, b and wanted b, b from 0, the matches fall at 1 and 3 and the cursor ends at 4. On failure it
// stays just past the last match, and the missing word is written through the pointer, which must
// not be null.
bool wordsInOrder(const QStringList& text, const QStringList& wanted, qsizetype& from,
                  QString* missing) {
    for (const QString& w : wanted) {
        const qsizetype at = text.indexOf(w, from);
        if (at < 0) {
            *missing = w;
            return false;
        }
        from = at + 1;
    }
    return true;
}

namespace {

// An empty program name means the tool was not found. Then, as after a failed start or a timeout,
// the exit code keeps its default and the output holds the reason.
ToolOutput runTool(const QString& program, const QStringList& args) {
    ToolOutput result;
    if (program.isEmpty()) {
        result.out = QStringLiteral("not installed (tools/install-deps.sh installs it)");
        return result;
    }
    QProcess process;
    // Error messages land in the same output as normal text, so a failing check can show them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // Waits up to five minutes; a program that could not start also ends up in this branch.
    if (!process.waitForFinished(300000)) {
        result.out = process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAll());
    return result;
}

} // namespace

ToolOutput pandocText(const QStringList& args) {
    // Plain text would lay table cells out side by side; HTML keeps document order.
    ToolOutput result = runTool(
        QStandardPaths::findExecutable(QStringLiteral("pandoc")),
        QStringList{QStringLiteral("-t"), QStringLiteral("html"), QStringLiteral("--wrap=none")} +
            args);
    // Each tag becomes a space, not nothing, so words in neighbouring cells do not run together.
    // Entities stay as they are, so an escaped ampersand later yields the extra word "amp", which
    // an in-order match passes over.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    result.out.replace(tag, QStringLiteral(" "));
    return result;
}

ToolOutput epubcheck(const QString& epub) {
    const QString command = QStandardPaths::findExecutable(QStringLiteral("epubcheck"));
    // Symbolic links are resolved because the result goes straight to java as a jar, so the
    // command found must lead to the jar itself.
    const QString jar = command.isEmpty() ? QString() : QFileInfo(command).canonicalFilePath();
    if (jar.isEmpty()) {
        return runTool(QString(), {});
    }
    return runTool(QStandardPaths::findExecutable(QStringLiteral("java")),
                   {QStringLiteral("-jar"), jar, epub});
}

// A missing archive, a missing entry and an empty entry all give an empty array. The entry name is
// matched with case.
QByteArray zipEntry(const QString& zip, const QString& name) {
    unzFile file = unzOpen64(QFile::encodeName(zip).constData());
    if (file == nullptr) {
        return {};
    }
    QByteArray bytes;
    if (unzLocateFile(file, name.toUtf8().constData(), 1) == UNZ_OK &&
        unzOpenCurrentFile(file) == UNZ_OK) {
        char buffer[16384];
        int n = 0;
        // Zero marks the end of the entry and a negative value an error; either ends the loop, and
        // the bytes read so far are kept.
        while ((n = unzReadCurrentFile(file, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, n);
        }
        unzCloseCurrentFile(file);
    }
    unzClose(file);
    return bytes;
}

// Looks only at HTML files directly in the folder, not in subfolders, and only at double-quoted
// attributes. Each broken link is listed as page name and target, so an empty list means nothing
// broken was found.
QStringList brokenLocalLinks(const QString& folder) {
    static const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    QStringList broken;
    QDirIterator files(folder, {QStringLiteral("*.html")}, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = reference.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (target.contains(QLatin1Char(':'))) {
                continue; // an outside address
            }
            const qsizetype hash = target.indexOf(QLatin1Char('#'));
            // For "page.html#top" the hash is at 9, so the file is "page.html" and the anchor
            // "top". For "#top" the file name is empty and the page itself is searched.
            const QString fileName = hash < 0 ? target : target.left(hash);
            const QString targetPath =
                fileName.isEmpty() ? path : QFileInfo(path).dir().filePath(fileName);
            bool ok = QFileInfo::exists(targetPath);
            if (ok && hash >= 0) {
                QFile linked(targetPath);
                linked.open(QIODevice::ReadOnly);
                // The anchor must appear as a double-quoted id, compared as raw bytes with no
                // decoding of escapes on either side.
                ok = linked.readAll().contains(
                    QStringLiteral("id=\"%1\"").arg(target.mid(hash + 1)).toUtf8());
            }
            if (!ok) {
                broken.append(QFileInfo(path).fileName() + QStringLiteral(": ") + target);
            }
        }
    }
    return broken;
}

} // namespace sv::test
