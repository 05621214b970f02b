/*
 * Writes a Publication's notes as an EPUB, a folder of HTML pages or a folder of Markdown files.
 * BookExporter's constructor settles which notes go out and what the book is called; run() then
 * opens the output, writes the fixed files, the notes in tree order, and last the navigation and
 * package or the index, and commits. The package has to follow the notes, because it lists the
 * pictures stored while they were written. Each note becomes an ExportPage of blocks, which is
 * turned into XHTML or Markdown. The first failure's message stays in m_result, and the write
 * methods return false to end the run.
 */
#include "export/book_export.h"

#include "export/export_links.h"
#include "export/export_output.h"
#include "export/markdown_page.h"
#include "export/page_blocks.h"
#include "export/xhtml_page.h"
#include "publication/publication.h"
#include "richtext/embedded_controls.h"
#include "richtext/page_loader.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringEncoder>
#include <QUuid>

namespace sv {

namespace {

// The look every page shares; each page adds the classes of its own styles.
const char kBaseCss[] = R"(body { margin: 1em; }
p, li, h1, h2, h3, h4, h5, h6 { white-space: pre-wrap; }
p, li { margin: 0; }
ul.list { list-style: none; padding-left: 0; margin: 0; }
.box { border: 1px solid #888; padding: 0.5em; margin: 0.5em 0; }
.placeholder { border: 1px dashed #888; padding: 0 0.3em; color: #555; }
.footnote { font-size: smaller; }
.footnote-title { margin-top: 0.5em; }
.left-out { color: #555; }
img { max-width: 100%; height: auto; }
nav.pager { font-size: smaller; margin-bottom: 1em; }
)";

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Blanks alone count as no title, but a real title comes back as it was, with its outer blanks.
QString untitled(const QString& title) {
    return title.trimmed().isEmpty() ? QStringLiteral("Untitled") : title;
}

// The default listLevel of -1 is for plain paragraphs; list entries pass 0. An empty href leaves
// the run without a link, as for locked notes.
ExportBlock textBlock(const QString& text, const QString& href = {}, int listLevel = -1) {
    ExportBlock block;
    block.listLevel = listLevel;
    ExportRun run;
    run.text = text;
    run.href = href;
    block.runs.push_back(std::move(run));
    return block;
}

// Writes a file in pieces of about 64 KB, so that long lists never sit whole in memory.
class PieceWriter {
public:
    explicit PieceWriter(ExportOutput& output) : m_output(output) {}
    // The size counts UTF-16 units of two bytes, so 32 * 1024 of them are the 64 KB. Cuts fall
    // only between appended strings, so a surrogate pair inside one of them is not torn apart by
    // toUtf8. The result of the flush is not lost here: m_ok keeps it.
    PieceWriter& operator<<(const QString& text) {
        m_text += text;
        if (m_text.size() > 32 * 1024) {
            flush();
        }
        return *this;
    }
    // A failure sticks: once m_ok is false, later pieces are dropped without a write. Callers can
    // therefore chain any number of << and ask once at the end. That last flush() is a must, since
    // no destructor writes the rest.
    bool flush() {
        if (!m_text.isEmpty()) {
            m_ok = m_ok && m_output.write(m_text.toUtf8());
            m_text.clear();
        }
        return m_ok;
    }

private:
    ExportOutput& m_output;
    QString m_text;
    bool m_ok = true;
};

// Good for one run(): the result, the picture count and the caches build up in the members. The
// constructor's four arguments are kept by reference and must outlive the object.
class BookExporter {
public:
    // The callback given to m_links reads m_exported, which is declared before it and filled in
    // the body below. No link may be resolved until that loop is through.
    BookExporter(const Publication& pub, const ExportRequest& request,
                 const ExportPictures& pictures, const ExportProgress& progress)
        : m_pub(pub), m_request(request), m_pictures(pictures), m_progress(progress),
          m_links(pub.notes, [this](int note) { return isExported(note); }) {
        const int count = pub.notes.size();
        m_exported.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            const NoteRecord& note = pub.notes.recordAt(i);
            // The unlocked list may be shorter than the tree, or empty; notes past its end count
            // as not unlocked. With 3 entries in the list, a locked note 5 is left out.
            const bool unlocked =
                size_t(i) < request.unlocked.size() && request.unlocked[size_t(i)];
            m_exported[size_t(i)] = !note.isLocked() || unlocked;
            if (!m_exported[size_t(i)]) {
                m_result.leftOut.append(untitled(note.Title));
            }
        }
        switch (request.format) {
        case ExportFormat::Epub:
            // The prefix goes into output names only, never into links, because the linked files
            // sit together in that folder. For the two folder formats it stays empty.
            m_prefix = QStringLiteral("EPUB/");
            m_extension = QStringLiteral("xhtml");
            break;
        case ExportFormat::Html:
            m_extension = QStringLiteral("html");
            break;
        case ExportFormat::Markdown:
            m_extension = QStringLiteral("md");
            break;
        }
        const PublicationSettings settings = pub.effectiveSettings();
        // The title falls back from the settings to the first note's title and then to "Untitled".
        // Trimming comes first, so that a title of blanks does not stop the search.
        m_title = settings.BookTitle.trimmed();
        if (m_title.isEmpty() && !pub.notes.isEmpty()) {
            m_title = pub.notes.recordAt(0).Title.trimmed();
        }
        m_title = untitled(m_title);
        m_author = settings.BookAuthor.trimmed();
        m_copyright = settings.BookCopyright.trimmed();
    }

    ExportResult run();

private:
    // Does no range check: the index must be one of the tree's.
    bool isExported(int note) const { return m_exported[size_t(note)]; }
    bool xhtml() const { return m_request.format != ExportFormat::Markdown; }
    // Numbers count from 1 over the whole tree, locked notes included: note 0 of an EPUB is
    // n1.xhtml, and if note 1 is left out, note 2 is still n3.xhtml. A name thus depends on
    // nothing but the index, and links can be written before the file they lead to.
    QString fileOf(int note) const {
        return QStringLiteral("n%1.%2").arg(note + 1).arg(m_extension);
    }
    QString noteHref(int note, const QString& anchor);
    QString hrefOf(const QString& link);
    QString storePicture(const std::optional<ExportedPicture>& picture);
    QString storeOnce(QCryptographicHash& digest,
                      const std::function<std::optional<ExportedPicture>()>& make);
    // Keeps the first message only, so a follow-up error does not hide the cause. Returns false so
    // that callers can leave with "return fail(...)".
    bool fail(const QString& message) {
        if (m_result.message.isEmpty()) {
            m_result.status = ExportStatus::Failed;
            m_result.message = message;
        }
        return false;
    }
    bool failedOutput() { return fail(m_output->errorString()); }

    bool writeNote(int note);
    bool writePageDocument(const QString& name, const QString& title, const ExportPage& page,
                           int note);
    ExportPage notebookPage(int note);
    ExportPage picturePage(int note, const QByteArray& content);
    void addChildren(int note, ExportPage& page);
    QString xhtmlHead(const QString& title, const QString& pageCss) const;
    QString pager(int note) const;

    bool writeStart();
    bool writeTitlePage();
    bool writeTreeList(PieceWriter& out);
    bool writeNav();
    bool writePackage();
    bool writeIndex();

    const Publication& m_pub;
    const ExportRequest& m_request;
    const ExportPictures& m_pictures;
    const ExportProgress& m_progress;
    std::vector<bool> m_exported;
    ExportLinks m_links;
    std::unique_ptr<ExportOutput> m_output;
    ExportResult m_result;
    QString m_prefix;
    QString m_extension;
    QString m_title, m_author, m_copyright;
    QString m_cover; // the cover picture's name, empty when none
    int m_pictureCount = 0;
    struct Stored {
        QString name;
        QString mediaType;
    };
    std::vector<Stored> m_stored; // pictures, for the EPUB's manifest
    // A page picture's or drawing's file by the digest of what it was made from, "" when it
    // could not be made: a picture that pages hold many times (a logo) is decoded and
    // written once.
    QHash<QByteArray, QString> m_pictureFiles;
    // The anchor names of linked notes by note index, filled by noteHref when an anchor is first
    // asked for.
    QHash<int, QSet<QString>> m_anchors;
    // Where links lead, by their text: pages link to the same places again and again.
    QHash<QString, QString> m_hrefs;
    // Shared by all pages of the run, while the CssClasses object is made afresh for each page.
    CssMemo m_css;
    QString m_body, m_text; // a page's markup
    QByteArray m_bytes;     // and its UTF-8
    int m_previous = -1;    // the last note written, for the HTML pages' "Previous"
};

// Gives the note's file name, with a fragment only if the target page really has the anchor:
// n3.xhtml#id or just n3.xhtml.
QString BookExporter::noteHref(int note, const QString& anchor) {
    QString href = fileOf(note);
    if (anchor.isEmpty()) {
        return href;
    }
    // An anchor the note does not have would be a broken link: the note's top it is.
    auto it = m_anchors.find(note);
    // The target may come later in the book than the page being written, so its anchors are taken
    // from its own document. A note that is no page, or whose stream cannot be read, gets an empty
    // set; that is remembered as well, so it is not tried again.
    if (it == m_anchors.end()) {
        QSet<QString> names;
        const NoteRecord& record = m_pub.notes.recordAt(note);
        if (record.isPage()) {
            if (const auto content = m_pub.readStream(record.Content)) {
                names = documentAnchors(loadPageDocument(record.ContentFormat, *content).document);
            }
        }
        it = m_anchors.insert(note, names);
    }
    if (it->contains(anchor)) {
        // The lookup uses the name as the document has it; only the written fragment takes the
        // exported form.
        href += QLatin1Char('#') + exportedAnchorId(anchor);
    }
    return href;
}

// An empty result means that the link leads nowhere. It is remembered like any other, so the link
// is not resolved again.
QString BookExporter::hrefOf(const QString& link) {
    auto it = m_hrefs.constFind(link);
    if (it != m_hrefs.constEnd()) {
        return *it;
    }
    QString href;
    const ExportLinkTarget target = m_links.resolve(link);
    switch (target.kind) {
    case ExportLinkTarget::Kind::Note:
        href = noteHref(target.note, target.anchor);
        break;
    case ExportLinkTarget::Kind::Outside:
        href = target.url;
        break;
    case ExportLinkTarget::Kind::None:
        break;
    }
    // A bound on what is kept, whatever the book holds.
    if (m_hrefs.size() >= 4096) {
        // Dropping everything costs repeated work only, since each href can be worked out again.
        // The first new link after 4096 kept ones empties the table and starts it over with one
        // entry.
        m_hrefs.clear();
    }
    m_hrefs.insert(link, href);
    return href;
}

// Returns the file's name without the prefix. An empty string stands both for no picture and for a
// failed write; only the failed write sets m_result.message, and writeNote goes by that.
QString BookExporter::storePicture(const std::optional<ExportedPicture>& picture) {
    if (!picture || picture->bytes.isEmpty()) {
        return {};
    }
    // The number rises only for pictures that have bytes: the third one, with extension png, is
    // pictures/p3.png.
    const QString name =
        QStringLiteral("pictures/p%1.%2").arg(++m_pictureCount).arg(picture->extension);
    // Pictures are packed already.
    if (!m_output->addFile(m_prefix + name, picture->bytes, false)) {
        failedOutput();
        return {};
    }
    // Kept in the order of writing; the manifest derives its ids from the position.
    m_stored.push_back({name, picture->mediaType});
    return name;
}

// make runs only for a digest not seen before, which saves both the decoding and the file. The
// caller must therefore feed the digest everything the finished picture depends on, or two
// different pictures would share one file.
QString BookExporter::storeOnce(QCryptographicHash& digest,
                                const std::function<std::optional<ExportedPicture>()>& make) {
    const QByteArray key = digest.result();
    auto it = m_pictureFiles.constFind(key);
    if (it == m_pictureFiles.constEnd()) {
        it = m_pictureFiles.insert(key, storePicture(make()));
    }
    return *it;
}

// Lists direct children only; deeper notes appear on their own parents' pages. Locked children
// stay in the list by title.
void BookExporter::addChildren(int note, ExportPage& page) {
    for (const int child : m_pub.notes.childrenOf(note)) {
        const NoteRecord& record = m_pub.notes.recordAt(child);
        ExportBlock item =
            textBlock(untitled(record.Title), isExported(child) ? fileOf(child) : QString(), 0);
        QString more;
        // This test comes first so that a locked note's description is never written; the remark
        // takes its place.
        if (!isExported(child)) {
            more = QStringLiteral(" (locked, left out)");
        } else if (!record.Description.trimmed().isEmpty()) {
            more = QStringLiteral(": ") + record.Description.trimmed();
        }
        if (!more.isEmpty()) {
            ExportRun run;
            run.text = more;
            item.runs.push_back(std::move(run));
        }
        page.blocks.push_back(std::move(item));
    }
}

ExportPage BookExporter::notebookPage(int note) {
    ExportPage page;
    const NoteRecord& record = m_pub.notes.recordAt(note);
    if (!record.Description.trimmed().isEmpty()) {
        page.blocks.push_back(textBlock(record.Description.trimmed()));
    }
    // An empty name just leaves the board out of the page. If writing the file failed, writeNote
    // finds the message afterwards and does not write the page.
    const QString board = storePicture(m_pictures.board(m_pub, note));
    if (!board.isEmpty()) {
        ExportBlock block;
        ExportRun run;
        run.kind = ExportRun::Kind::Picture;
        run.source = board;
        run.text = QStringLiteral("The board of %1").arg(untitled(record.Title));
        block.runs.push_back(std::move(run));
        page.blocks.push_back(std::move(block));
    }
    addChildren(note, page);
    return page;
}

ExportPage BookExporter::picturePage(int note, const QByteArray& content) {
    ExportPage page;
    const NoteRecord& record = m_pub.notes.recordAt(note);
    // Each picture note is a picture of its own: not worth a digest.
    const QString source =
        content.isEmpty() ? QString() : storePicture(m_pictures.notePicture(record, content));
    // Three outcomes: a stored picture is shown, content that gave no picture is replaced by a
    // notice, and a note without content gets neither.
    if (!source.isEmpty()) {
        ExportBlock block;
        ExportRun run;
        run.kind = ExportRun::Kind::Picture;
        run.source = source;
        run.text = untitled(record.Title);
        block.runs.push_back(std::move(run));
        page.blocks.push_back(std::move(block));
    } else if (!content.isEmpty()) {
        page.blocks.push_back(textBlock(QStringLiteral("This picture could not be read.")));
    }
    if (!record.Description.trimmed().isEmpty()) {
        page.blocks.push_back(textBlock(record.Description.trimmed()));
    }
    return page;
}

// Writes one exported note. A stream that cannot be read ends the whole export, whereas a page
// that is read but does not load properly is still written and only adds a warning.
bool BookExporter::writeNote(int note) {
    const NoteRecord& record = m_pub.notes.recordAt(note);
    const QString title = untitled(record.Title);
    std::optional<QByteArray> content;
    // Only these kinds have their stream read. The uses of *content below sit in branches for the
    // same kinds, so the optional is filled there.
    if (record.isPage() || record.kind() == NoteKind::Picture ||
        record.kind() == NoteKind::Doodle) {
        auto read = m_pub.readStream(record.Content);
        if (!read) {
            return fail(QStringLiteral("%1: %2").arg(title, read.error().detail));
        }
        content = std::move(*read);
    }
    if (record.isPage()) {
        // The document stays while its page is written: the blocks point into its styles.
        const PageLoadResult loaded = loadPageDocument(record.ContentFormat, *content);
        ExportPageContext context;
        context.href = [this](const QString& link) {
            return hrefOf(link);
        };
        context.picture = [this](const PictureItem& picture) {
            QCryptographicHash digest(QCryptographicHash::Blake2b_256);
            // The class name is part of the key because pagePicture gets it too: the same bytes
            // under another class may give another picture. The leading word keeps page pictures
            // apart from drawings, and the newline separates the name from the data.
            digest.addData(QByteArray("page ") + picture.className.toUtf8() + '\n');
            digest.addData(picture.data);
            return storeOnce(
                digest, [&] { return m_pictures.pagePicture(picture.data, picture.className); });
        };
        context.drawing = [this](const PaintBitmap& bitmap) {
            QCryptographicHash digest(QCryptographicHash::Blake2b_256);
            // The size belongs in the key because the pixels alone do not tell it: a bitmap of 2
            // by 8 and one of 4 by 4 can hold the same bytes.
            digest.addData(QByteArray("drawing ") + QByteArray::number(bitmap.width) + ' ' +
                           QByteArray::number(bitmap.height) + '\n');
            digest.addData(bitmap.pixels);
            return storeOnce(digest, [&] { return m_pictures.drawing(bitmap); });
        };
        // The callbacks store pictures and look up links while the blocks are built, so a page's
        // pictures are written ahead of the page itself.
        ExportPage page = buildExportPage(loaded.document, context);
        if (loaded.error) {
            // The notice goes after whatever blocks could be built, so a damaged page keeps its
            // place and links to it still work.
            page.blocks.push_back(textBlock(QStringLiteral("This page could not be read.")));
            m_result.warnings.append(QStringLiteral("%1: %2").arg(title, *loaded.error));
        } else if (!loaded.warnings.isEmpty()) {
            // Only the first of the page's warnings is quoted, which keeps the report at one line
            // per page.
            m_result.warnings.append(
                QStringLiteral("%1: read in part (%2)").arg(title, loaded.warnings.first()));
        }
        // The picture callbacks hand back no more than a name, so a failed write inside them shows
        // only in m_result.message. It has to be checked before the page goes out.
        return m_result.message.isEmpty() && writePageDocument(fileOf(note), title, page, note);
    }
    ExportPage page;
    switch (record.kind()) {
    case NoteKind::Notebook:
        page = notebookPage(note);
        break;
    case NoteKind::Picture:
    case NoteKind::Doodle:
        page = picturePage(note, *content);
        break;
    // Kinds with no content to export, drawings among them, get a page of their description and
    // children, so links to them have a target.
    default:
        if (!record.Description.trimmed().isEmpty()) {
            page.blocks.push_back(textBlock(record.Description.trimmed()));
        }
        addChildren(note, page);
        break;
    }
    return m_result.message.isEmpty() && writePageDocument(fileOf(note), title, page, note);
}

// Gives the start of a page up to and including the open body tag; the caller writes the closing
// tags. The title is escaped here, while pageCss goes in as it is.
QString BookExporter::xhtmlHead(const QString& title, const QString& pageCss) const {
    QString head;
    // EPUB pages are XML and begin with the XML declaration, which names the encoding. The HTML
    // pages name it in a meta element instead.
    if (m_request.format == ExportFormat::Epub) {
        head = QLatin1String(kXmlHead) +
               QStringLiteral("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                              "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"und\" "
                              "xml:lang=\"und\">\n<head>\n");
    } else {
        head = QStringLiteral("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
                              "<head>\n<meta charset=\"utf-8\"/>\n<meta name=\"viewport\" "
                              "content=\"width=device-width, initial-scale=1\"/>\n");
    }
    head += QLatin1String("<title>");
    head += xmlEscaped(title);
    head += QLatin1String("</title>\n<link rel=\"stylesheet\" type=\"text/css\" "
                          "href=\"style.css\"/>\n");
    if (!pageCss.isEmpty()) {
        head += QLatin1String("<style>\n");
        head += pageCss;
        head += QLatin1String("\n</style>\n");
    }
    return head + QLatin1String("</head>\n<body>\n");
}

// Empty for formats other than HTML and for a negative note, which stands for a page outside the
// tree.
QString BookExporter::pager(int note) const {
    if (m_request.format != ExportFormat::Html || note < 0) {
        return {};
    }
    QStringList links{QStringLiteral("<a href=\"index.html\">Contents</a>")};
    // m_previous still holds the last page written, since writePageDocument moves it on only after
    // this page is out. The first page has no such link.
    if (m_previous >= 0) {
        links.append(QStringLiteral("<a href=\"%1\">Previous</a>").arg(fileOf(m_previous)));
    }
    // Looks past notes that are left out. If note 1 of notes 0 to 2 is locked, Next on the first
    // page is n3.html, and Previous on the last one is n1.html.
    for (int next = note + 1; next < m_pub.notes.size(); ++next) {
        if (isExported(next)) {
            links.append(QStringLiteral("<a href=\"%1\">Next</a>").arg(fileOf(next)));
            break;
        }
    }
    return QStringLiteral("<nav class=\"pager\">%1</nav>\n").arg(links.join(QStringLiteral(" | ")));
}

// Turns the blocks into markup, encodes it and writes one file. Pass -1 as the note for a page
// that is no note: it gets no pager, and m_previous then says that nothing came before.
bool BookExporter::writePageDocument(const QString& name, const QString& title,
                                     const ExportPage& page, int note) {
    // The buffers keep their room from page to page: a long book's pages cost no
    // allocations of their own.
    m_text.resize(0);
    if (xhtml()) {
        CssClasses classes;
        m_body.resize(0);
        // The body is made before the head because making it collects the style classes, whose
        // rules the head contains.
        appendXhtmlPageBody(m_body, page,
                            m_request.format == ExportFormat::Epub ? XhtmlFlavor::Epub
                                                                   : XhtmlFlavor::Html,
                            classes, m_css);
        m_text += xhtmlHead(title, classes.rules());
        m_text += pager(note);
        m_text += QLatin1String("<h1>");
        m_text += xmlEscaped(title);
        m_text += QLatin1String("</h1>\n");
        m_text += m_body;
        m_text += QLatin1String("</body>\n</html>\n");
    } else {
        m_text += QStringLiteral("# %1\n\n").arg(markdownEscaped(title));
        m_text += markdownPage(page);
        m_text += QLatin1Char('\n');
    }
    QStringEncoder utf8(QStringEncoder::Utf8);
    // requiredSpace gives an upper bound for the encoded length. The second resize cuts the buffer
    // to the bytes really written, which would otherwise be followed by leftovers.
    m_bytes.resize(utf8.requiredSpace(m_text.size()));
    m_bytes.resize(utf8.appendToBuffer(m_bytes.data(), m_text) - m_bytes.data());
    if (!m_output->addFile(m_prefix + name, m_bytes)) {
        return failedOutput();
    }
    m_previous = note;
    return true;
}

bool BookExporter::writeStart() {
    // Must run before anything else is added to the output, as the EPUB format wants the mimetype
    // entry first and uncompressed.
    if (m_request.format == ExportFormat::Epub) {
        // The first entry, stored: what tells a reader that the zip is an EPUB.
        if (!m_output->addFile(QStringLiteral("mimetype"), "application/epub+zip", false) ||
            !m_output->addFile(
                QStringLiteral("META-INF/container.xml"),
                QByteArray(kXmlHead) +
                    "<container version=\"1.0\" "
                    "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n<rootfiles>\n"
                    "<rootfile full-path=\"EPUB/content.opf\" "
                    "media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n"
                    "</container>\n")) {
            return failedOutput();
        }
    }
    // Markdown pages have no style sheet; every XHTML head links to this file by its bare name.
    if (xhtml() && !m_output->addFile(m_prefix + QStringLiteral("style.css"), kBaseCss)) {
        return failedOutput();
    }
    // The splash picture is a JPEG: the cover.
    const QByteArray& splash = m_pub.SplashPicture;
    // Only data that begins with the JPEG signature and goes on after it is taken. Otherwise
    // m_cover stays empty, and the title page, the package and the index mention no cover.
    if (splash.size() > 3 && splash.startsWith("\xFF\xD8\xFF")) {
        m_cover = QStringLiteral("cover.jpg");
        if (!m_output->addFile(m_prefix + m_cover, splash, false)) {
            return failedOutput();
        }
    }
    return true;
}

// Used for EPUB alone; the folder formats give the same facts in their index. The list of locked
// notes is already complete, because the constructor fills it before any note is written.
bool BookExporter::writeTitlePage() {
    ExportPage page;
    if (!m_author.isEmpty()) {
        page.blocks.push_back(textBlock(m_author));
    }
    if (!m_copyright.isEmpty()) {
        page.blocks.push_back(textBlock(m_copyright));
    }
    if (!m_cover.isEmpty()) {
        ExportBlock block;
        ExportRun run;
        run.kind = ExportRun::Kind::Picture;
        run.source = m_cover;
        run.text = QStringLiteral("Cover");
        block.runs.push_back(std::move(run));
        page.blocks.push_back(std::move(block));
    }
    if (!m_result.leftOut.isEmpty()) {
        ExportBlock heading = textBlock(QStringLiteral("Left out"));
        // Level 2, because writePageDocument puts the book's title above it as the page's h1.
        heading.heading = 2;
        page.blocks.push_back(std::move(heading));
        page.blocks.push_back(textBlock(QStringLiteral(
            "These notes are locked and their password was not given, so they are not here:")));
        for (const QString& title : m_result.leftOut) {
            page.blocks.push_back(textBlock(title, QString(), 0));
        }
    }
    return writePageDocument(QStringLiteral("title.xhtml"), m_title, page, -1);
}

// Turns the flat tree order into nested lists by comparing each note's depth with that of the
// entry before. This relies on children following their parent and on the depth growing by one at
// a time, since a deeper note opens just one list. The out writer is flushed at the end, so its
// result covers what the caller wrote earlier too.
bool BookExporter::writeTreeList(PieceWriter& out) {
    const NoteTree& tree = m_pub.notes;
    const bool nav = m_request.format == ExportFormat::Epub;
    const QString list = nav ? QStringLiteral("ol") : QStringLiteral("ul");
    int depth = -1; // of the last entry; -1 before the first
    for (int i = 0; i < tree.size(); ++i) {
        // Dropping a note from the navigation is possible only if it has no children; otherwise
        // the entries below it would lose the item they nest in.
        const bool hasChildren = !tree.childrenOf(i).empty();
        // The navigation holds links only: a locked note stays as a label for its children.
        if (nav && !isExported(i) && !hasChildren) {
            continue;
        }
        const NoteRecord& record = tree.recordAt(i);
        const int d = tree.depthOf(i);
        const QString title = untitled(record.Title);
        // Markdown nests by two blanks per level: depth 2 is indented by four. There is nothing to
        // close, so depth stays -1 and the closing part after the loop does nothing.
        if (m_request.format == ExportFormat::Markdown) {
            const QString entry =
                isExported(i) ? QStringLiteral("[%1](%2)").arg(markdownEscaped(title), fileOf(i))
                              : markdownEscaped(title) + QStringLiteral(" (locked, left out)");
            out << QString(d * 2, QLatin1Char(' ')) << QStringLiteral("- ") << entry
                << QStringLiteral("\n");
            continue;
        }
        // Each li stays open until the next entry shows whether a nested list belongs in it. For
        // depths 0, 1, 1, 0 the second note opens an inner list, the third only closes its
        // neighbour, and the fourth closes that item, the inner list and the first note's item
        // before it opens its own.
        if (d > depth) {
            out << QStringLiteral("\n<%1>\n").arg(list);
        } else {
            out << QStringLiteral("</li>\n");
            for (int k = depth; k > d; --k) {
                out << QStringLiteral("</%1>\n</li>\n").arg(list);
            }
        }
        depth = d;
        if (isExported(i)) {
            out << QStringLiteral("<li><a href=\"%1\">%2</a>").arg(fileOf(i), xmlEscaped(title));
        } else {
            out << QStringLiteral("<li><span class=\"left-out\">%1</span>").arg(xmlEscaped(title));
        }
    }
    // Closes what the last entry left open. After a last entry at depth 2 that is its item, two
    // inner lists with the items around them, and the outer list. Without entries nothing was
    // opened.
    if (depth >= 0) {
        out << QStringLiteral("</li>\n");
        for (int k = depth; k > 0; --k) {
            out << QStringLiteral("</%1>\n</li>\n").arg(list);
        }
        out << QStringLiteral("</%1>\n").arg(list);
    }
    return out.flush();
}

bool BookExporter::writeNav() {
    if (!m_output->beginFile(m_prefix + QStringLiteral("nav.xhtml"))) {
        return failedOutput();
    }
    PieceWriter out(*m_output);
    // The title page's li is left open here, so the list from writeTreeList falls inside it; the
    // tags after that call close it.
    out << xhtmlHead(m_title, QString())
        << QStringLiteral("<nav epub:type=\"toc\" id=\"toc\">\n<h1>Contents</h1>\n")
        << QStringLiteral("<ol>\n<li><a href=\"title.xhtml\">%1</a>").arg(xmlEscaped(m_title));
    // The book's notes nest under its title page.
    if (!writeTreeList(out)) {
        return failedOutput();
    }
    out << QStringLiteral("</li>\n</ol>\n</nav>\n</body>\n</html>\n");
    // The file is ended only if every piece was written. A failure of either step goes to
    // failedOutput(), which itself returns false.
    return (out.flush() && m_output->endFile()) || failedOutput();
}

bool BookExporter::writePackage() {
    if (!m_output->beginFile(m_prefix + QStringLiteral("content.opf"))) {
        return failedOutput();
    }
    const QUuid id =
        QUuid::createUuidV5(QUuid(QStringLiteral("{6ba7b811-9dad-11d1-80b4-00c04fd430c8}")),
                            m_title + u'\n' + m_author + u'\n' + m_copyright);
    PieceWriter out(*m_output);
    out << QLatin1String(kXmlHead)
        << QStringLiteral("<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                          "unique-identifier=\"book-id\" xml:lang=\"und\">\n"
                          "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n")
        << QStringLiteral("<dc:identifier id=\"book-id\">urn:uuid:%1</dc:identifier>\n")
               .arg(id.toString(QUuid::WithoutBraces))
        << QStringLiteral("<dc:title>%1</dc:title>\n<dc:language>und</dc:language>\n")
               .arg(xmlEscaped(m_title));
    if (!m_author.isEmpty()) {
        out << QStringLiteral("<dc:creator>%1</dc:creator>\n").arg(xmlEscaped(m_author));
    }
    if (!m_copyright.isEmpty()) {
        out << QStringLiteral("<dc:rights>%1</dc:rights>\n").arg(xmlEscaped(m_copyright));
    }
    // The time is UTC, as the literal Z says; the quotes in the pattern keep T and Z from being
    // read as format letters. Unlike the identifier, it differs between two exports of the same
    // book.
    out << QStringLiteral(
               "<meta property=\"dcterms:modified\">%1</meta>\n</metadata>\n<manifest>\n")
               .arg(QDateTime::currentDateTimeUtc().toString(
                   QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")))
        << QStringLiteral("<item id=\"nav\" href=\"nav.xhtml\" "
                          "media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
                          "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n"
                          "<item id=\"title\" href=\"title.xhtml\" "
                          "media-type=\"application/xhtml+xml\"/>\n");
    if (!m_cover.isEmpty()) {
        out << QStringLiteral("<item id=\"cover\" href=\"%1\" media-type=\"image/jpeg\" "
                              "properties=\"cover-image\"/>\n")
                   .arg(m_cover);
    }
    // The ids follow the file names, n1 for note 0, and the spine below refers to them. Both loops
    // must pick the same notes, or the spine would name an item that the manifest lacks.
    for (int i = 0; i < m_pub.notes.size(); ++i) {
        if (isExported(i)) {
            out << QStringLiteral("<item id=\"n%1\" href=\"%2\" "
                                  "media-type=\"application/xhtml+xml\"/>\n")
                       .arg(i + 1)
                       .arg(fileOf(i));
        }
    }
    // Names are relative to content.opf, which lies in the same prefixed folder. The ids start
    // with p, so they cannot clash with the notes' ids.
    for (size_t k = 0; k < m_stored.size(); ++k) {
        out << QStringLiteral("<item id=\"p%1\" href=\"%2\" media-type=\"%3\"/>\n")
                   .arg(k + 1)
                   .arg(m_stored[k].name, m_stored[k].mediaType);
    }
    out << QStringLiteral("</manifest>\n<spine>\n<itemref idref=\"title\"/>\n");
    // The spine is the reading order: the title page, then the exported notes as they follow one
    // another in the tree.
    for (int i = 0; i < m_pub.notes.size(); ++i) {
        if (isExported(i)) {
            out << QStringLiteral("<itemref idref=\"n%1\"/>\n").arg(i + 1);
        }
    }
    out << QStringLiteral("</spine>\n</package>\n");
    return (out.flush() && m_output->endFile()) || failedOutput();
}

bool BookExporter::writeIndex() {
    const bool html = m_request.format == ExportFormat::Html;
    if (!m_output->beginFile(html ? QStringLiteral("index.html") : QStringLiteral("index.md"))) {
        return failedOutput();
    }
    PieceWriter out(*m_output);
    // Escapes the text for the format at hand, so callers pass it plain.
    const auto paragraph = [&](const QString& text) {
        out << (html ? QStringLiteral("<p>%1</p>\n").arg(xmlEscaped(text))
                     : markdownEscaped(text) + QStringLiteral("\n\n"));
    };
    if (html) {
        out << xhtmlHead(m_title, QString())
            << QStringLiteral("<h1>%1</h1>\n").arg(xmlEscaped(m_title));
    } else {
        out << QStringLiteral("# %1\n\n").arg(markdownEscaped(m_title));
    }
    for (const QString& line : {m_author, m_copyright}) {
        if (!line.isEmpty()) {
            paragraph(line);
        }
    }
    if (!m_cover.isEmpty()) {
        out << (html ? QStringLiteral("<p><img src=\"%1\" alt=\"Cover\"/></p>\n").arg(m_cover)
                     : QStringLiteral("![Cover](%1)\n\n").arg(m_cover));
    }
    if (!m_result.leftOut.isEmpty()) {
        paragraph(QStringLiteral("Left out: %1 locked note(s) whose password was not given "
                                 "(marked below).")
                      .arg(m_result.leftOut.size()));
    }
    // The HTML heading needs no line break of its own, because writeTreeList begins each list with
    // one.
    out << (html ? QStringLiteral("<h2>Contents</h2>") : QStringLiteral("## Contents\n\n"));
    if (!writeTreeList(out)) {
        return failedOutput();
    }
    if (html) {
        out << QStringLiteral("</body>\n</html>\n");
    }
    return (out.flush() && m_output->endFile()) || failedOutput();
}

// Every early return leaves without commit(), which is reached only if all files were written.
ExportResult BookExporter::run() {
    // Asked before the output is opened, so a refused export does not touch the target.
    if (!exportAllowed(m_pub)) {
        return {ExportStatus::NotAllowed, kExportNotAllowedMessage, {}, {}};
    }
    QString error;
    m_output = m_request.format == ExportFormat::Epub ? openZipOutput(m_request.target, &error)
                                                      : openFolderOutput(m_request.target, &error);
    if (!m_output) {
        fail(error);
        return m_result;
    }
    // Both steps come before the notes: the mimetype entry has to lead the zip, and the title page
    // opens the book.
    if (!writeStart() || (m_request.format == ExportFormat::Epub && !writeTitlePage())) {
        return m_result;
    }
    const int total = m_pub.notes.size();
    m_previous = -1;
    for (int i = 0; i < total; ++i) {
        // Locked notes are passed over but still count in the progress, so its steps run evenly
        // from 1 to the total.
        if (isExported(i) && !writeNote(i)) {
            return m_result;
        }
        // The callback may be empty. When it returns false the export stops between two notes, and
        // even after the last one, before the lists are written.
        if (m_progress && !m_progress(i + 1, total)) {
            m_result.status = ExportStatus::Cancelled;
            m_result.message = QStringLiteral("The export was cancelled.");
            return m_result;
        }
    }
    const bool finished =
        m_request.format == ExportFormat::Epub ? writeNav() && writePackage() : writeIndex();
    // A failed commit counts as a failed export, though each file went out without an error.
    if (finished && !m_output->commit()) {
        failedOutput();
    }
    return m_result;
}

} // namespace

// Upper and lower case make no difference, so "EPUB" and "Md" are found. Blanks are not trimmed: "
// epub" gives nothing.
std::optional<ExportFormat> exportFormatNamed(QStringView name) {
    const QString lower = name.toString().toLower();
    if (lower == QLatin1String("epub")) {
        return ExportFormat::Epub;
    }
    if (lower == QLatin1String("html")) {
        return ExportFormat::Html;
    }
    if (lower == QLatin1String("markdown") || lower == QLatin1String("md")) {
        return ExportFormat::Markdown;
    }
    return std::nullopt;
}

// Export follows the setting for printing. Only the value 1 allows it; all other values refuse.
bool exportAllowed(const Publication& publication) {
    return publication.effectiveSettings().AllowPrinting == 1;
}

// The exporter is a temporary that ends with this statement, so the references it keeps need to
// last only for the call.
ExportResult exportPublication(const Publication& publication, const ExportRequest& request,
                               const ExportPictures& pictures, const ExportProgress& progress) {
    return BookExporter(publication, request, pictures, progress).run();
}

} // namespace sv
