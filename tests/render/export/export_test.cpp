/*
 * Exports books and checks the results from outside, with epubcheck, pandoc, minizip and searches
 * in the written files. A helper puts a book into the test's own temporary folder, the svptool
 * command exports it there, and the test then looks at the files, the exit code and the error
 * output. The cancelled export calls the library directly instead, because it needs a progress
 * callback. Two plain tests at the end work without a book: one drives the zip output through its
 * add, piece and commit calls, the other feeds links to the function that gives outside addresses.
 */
#include "export/book_export.h"
#include "export/export_links.h"
#include "export/export_output.h"
#include "export/render/export_picture_files.h"
#include "export_fixtures.h"
#include "publication/publication_loader.h"
#include "support/publication_writer.h"
#include "support/svptool_run.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unzip.h>

namespace sv {
namespace {

using test::runSvptool;
using test::ToolRun;

// googletest makes a new fixture object for each test, so m_dir is a new folder every time and
// goes away with its contents afterwards. That is why several tests can use a name such as
// rich.svp, and why one of them can expect the folder to hold nothing else.
class ExportTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        return test::writeFile(m_dir, name, bytes);
    }
    // Packs the sample from its manifest with the tool itself, so the source tree must be at hand
    // when the test runs. The check is an EXPECT because a function that returns a value cannot
    // use the ASSERT macros; after a failed pack the path still comes back.
    QString sample() {
        const QString packed = m_dir.filePath("sample.svp");
        const ToolRun pack = runSvptool(
            {"pack", QStringLiteral(SV_SOURCE_DIR "/samples/sample/manifest.json"), "-o", packed});
        EXPECT_EQ(pack.exitCode, 0) << pack.err.toStdString();
        return packed;
    }
    // Arguments in `more` go after the fixed ones. The exit code is left to the caller, since some
    // tests want the export to be refused.
    ToolRun exportBook(const QString& book, const char* format, const QString& target,
                       const QStringList& more = {}) {
        return runSvptool(QStringList{"export", book, "--format", format, "-o", target} + more);
    }
    QString readFile(const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

    struct PageWords {
        int index = 0; // in tree order: the export's file is n<index + 1>
        QStringList words;
    };
    // Every page's words as svptool text gives them, in book order.
    std::vector<PageWords> pageWords(const QString& book, const QString& notePassword) {
        std::vector<PageWords> pages;
        const LoadResult loaded = openPublicationFile(book, {});
        EXPECT_TRUE(loaded.ok());
        const NoteTree& notes = loaded.publication->notes;
        for (int i = 0; i < notes.size(); ++i) {
            // Notes that are not pages are skipped, but i still counts them. The stored index
            // therefore stays the place in the whole tree, which the exported file names are built
            // from: index 1 belongs to n2.
            if (!notes.recordAt(i).isPage()) {
                continue;
            }
            // The text command is asked by the stored NoteId, not by the index. The password goes
            // along for every page, locked or not.
            const ToolRun text =
                runSvptool({"text", book, QString::number(notes.recordAt(i).NoteId),
                            "--note-password", notePassword});
            EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
            pages.push_back({i, test::wordsOf(QString::fromUtf8(text.out))});
        }
        return pages;
    }

    QTemporaryDir m_dir;
};

// The independent checks: epubcheck finds nothing in the EPUB, pandoc reads every page's
// words back whole and in order from the EPUB and from each Markdown file, and every local
// link and picture of the HTML resolves.
TEST_F(ExportTest, BooksPassTheCheckerAndReadBackInOrder) {
    // Each book is paired with the note password that goes both to the export and to the text
    // command. Both sides then open the same locked notes, and a page cannot be missing from just
    // one of them.
    const std::pair<QString, QString> books[] = {
        {sample(), QStringLiteral("lantern")},
        {write("rich.svp", test::richExportBook()), QStringLiteral("pw")},
    };
    for (const auto& [book, password] : books) {
        SCOPED_TRACE(book.toStdString());
        const QString base = QFileInfo(book).completeBaseName();
        const QString epub = m_dir.filePath(base + ".epub");
        const QString markdown = m_dir.filePath(base + "-md");
        const QString html = m_dir.filePath(base + "-html");
        for (const auto& [format, target] :
             {std::pair{"epub", epub}, {"markdown", markdown}, {"html", html}}) {
            // A failed export stops the test here, since the checks below would only report
            // missing files. The three targets have different names, so the outputs stand side by
            // side: rich.epub, rich-md and rich-html.
            const ToolRun r = exportBook(book, format, target, {"--note-password", password});
            ASSERT_EQ(r.exitCode, 0) << format << ": " << r.err.toStdString();
        }
        const std::vector<PageWords> pages = pageWords(book, password);
        // Without this an empty page list would let the word checks below pass without looking at
        // anything.
        ASSERT_GE(pages.size(), 4u);

        const test::ToolOutput check = test::epubcheck(epub);
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        // The summary line is checked besides the exit code so that warnings fail the test too.
        EXPECT_TRUE(check.out.contains("0 fatals / 0 errors / 0 warnings"))
            << check.out.toStdString();

        const test::ToolOutput read = test::pandocText({"-f", "epub", epub});
        ASSERT_EQ(read.exitCode, 0) << read.out.toStdString();
        const QStringList bookWords = test::wordsOf(read.out);
        // Kept across all pages of the book: the words of a page are looked for after those of the
        // page before, which is what proves the book order. Words in between, such as those of a
        // title page, do no harm.
        qsizetype from = 0;
        for (const PageWords& page : pages) {
            QString missing;
            EXPECT_TRUE(test::wordsInOrder(bookWords, page.words, from, &missing))
                << "EPUB, note " << page.index << ": '" << missing.toStdString() << "'";

            const QString file = QStringLiteral("%1/n%2.md").arg(markdown).arg(page.index + 1);
            const test::ToolOutput md = test::pandocText({"-f", "gfm", file});
            ASSERT_EQ(md.exitCode, 0) << md.out.toStdString();
            // Starts again at 0 for each page, because in Markdown a page is a file of its own.
            qsizetype mdFrom = 0;
            EXPECT_TRUE(test::wordsInOrder(test::wordsOf(md.out), page.words, mdFrom, &missing))
                << "Markdown, note " << page.index << ": '" << missing.toStdString() << "'";
        }
        EXPECT_TRUE(QFileInfo::exists(html + "/index.html"));
        const QStringList broken = test::brokenLocalLinks(html);
        EXPECT_TRUE(broken.isEmpty()) << broken.join('\n').toStdString();
    }
}

// Exports without a password, so the locked page is missing from both outputs. The checks go from
// the styled page's markup to the shared picture files, then to the EPUB's navigation and package
// entries, and end with the notebook's list.
TEST_F(ExportTest, PagesKeepTheirStructureLinksAndPictures) {
    const QString book = write("rich.svp", test::richExportBook());
    const QString html = m_dir.filePath("html");
    const QString epub = m_dir.filePath("rich.epub");
    ASSERT_EQ(exportBook(book, "html", html).exitCode, 0);
    ASSERT_EQ(exportBook(book, "epub", epub).exitCode, 0);
    const QString page = readFile(html + "/n2.html");
    // Pieces of the page rather than the whole, so that other markup may change. A link and its
    // anchor have to spell the id alike: the address ending in a-near_0020place needs the id
    // a-near_0020place. A link to an anchor its page lacks still leads to the page, without the
    // part after the hash.
    const char* const present[] = {
        "<h1>Styled Page</h1>",
        "<h2 class=", // the "Heading" paragraph style
        "<b><i><u><s>marked words</s></u></i></b>",
        "with &lt;angle&gt; &amp; ampersand",
        "<ul class=\"list\">",
        "1. <span class=\"c2\">first entry", // the list's own numbers
        "href=\"http://www.example.org\"",   // as the reader opens it
        "href=\"n3.html#a-far_0020anchor\"", // an anchor the page has
        "<a href=\"n3.html\"><span class=\"c7\"><u> a missing anchor",
        "<a id=\"a-near_0020place\"></a>",
        "href=\"n2.html#a-near_0020place\"",
        "class=\"box\"",
        "boxed words",
        "[Flash movie]",
        "id=\"fn-1\"",
        "<b>A remark</b>",
        "remark words inside",
        "<hr/>",
        "second line</span><br/><span class=\"c2\">after a soft break",
    };
    for (const char* text : present) {
        EXPECT_TRUE(page.contains(QLatin1String(text))) << text;
    }
    // Counts the opening tags, whatever attributes follow: one for the outer table and one for the
    // table inside it.
    EXPECT_EQ(page.count("<table"), 2) << "the nested table";
    EXPECT_FALSE(page.contains("javascript")) << "scripts lose their link";
    EXPECT_FALSE(page.contains("file:")) << "local files lose their link";
    EXPECT_FALSE(page.contains("n7.html")) << "the locked page was left out";
    EXPECT_EQ(page.count(QRegularExpression("<img src=\"pictures/p\\d+\\.png\"")), 3)
        << "the bitmap, the PNG and the drawing";
    // A picture held twice is one file: the anchor page shows the styled page's bitmap.
    const QRegularExpression source(QStringLiteral("<img src=\"(pictures/[^\"]+)\""));
    // The first picture of the anchor page. captured(0) is the matched tag up to the end of its
    // source, captured(1) the path alone, so finding captured(0) in the styled page means both
    // pages name the same file.
    const QRegularExpressionMatch again = source.match(readFile(html + "/n3.html"));
    ASSERT_TRUE(again.hasMatch());
    EXPECT_TRUE(page.contains(again.captured(0))) << again.captured(1).toStdString();
    // A set, because a picture shown on several pages is one file and must count once. A file in
    // the pictures folder that no page shows makes the folder's count the larger one.
    QSet<QString> shown;
    for (const QString& file : QDir(html).entryList({"*.html"})) {
        for (const auto& m : source.globalMatch(readFile(html + '/' + file))) {
            shown.insert(m.captured(1));
        }
    }
    EXPECT_EQ(QDir(html + "/pictures").entryList(QDir::Files).size(), shown.size())
        << "every picture file is shown";

    const QString epubPage = QString::fromUtf8(test::zipEntry(epub, "EPUB/n2.xhtml"));
    EXPECT_TRUE(epubPage.contains("epub:type=\"footnote\"")) << epubPage.toStdString();
    EXPECT_TRUE(epubPage.contains("epub:type=\"noteref\""));
    const QString nav = QString::fromUtf8(test::zipEntry(epub, "EPUB/nav.xhtml"));
    // The nested lists must follow the note tree: the notebook inside the title page's entry, and
    // the styled page inside the notebook's.
    EXPECT_TRUE(nav.contains("<a href=\"title.xhtml\">Export Fixture</a>\n<ol>\n"
                             "<li><a href=\"n1.xhtml\">Fixture Book</a>\n<ol>\n"
                             "<li><a href=\"n2.xhtml\">Styled Page</a></li>"))
        << nav.toStdString();
    const QString opf = QString::fromUtf8(test::zipEntry(epub, "EPUB/content.opf"));
    // "und" is the standard language code for an undetermined language. Strings without a closing
    // tag leave open what follows them.
    for (const char* text : {"<dc:title>Export Fixture</dc:title>", "<dc:creator>The Tester",
                             "<dc:rights>Free to copy.", "<dc:language>und</dc:language>",
                             "properties=\"cover-image\""}) {
        EXPECT_TRUE(opf.contains(QLatin1String(text))) << text;
    }

    // The notebook: its board and a list of its boxes; picture notes and doodles: pictures.
    const QString notebook = readFile(html + "/n1.html");
    EXPECT_TRUE(notebook.contains("alt=\"The board of Fixture Book\""));
    EXPECT_TRUE(notebook.contains("<a href=\"n5.html\">Harbour Picture</a>: About Harbour"));
    // A page that is left out keeps its line in the list, so readers can see that something is
    // missing.
    EXPECT_TRUE(notebook.contains("Secret Page (locked, left out)"));
    for (const char* file : {"/n5.html", "/n6.html"}) {
        EXPECT_TRUE(
            readFile(html + file).contains(QRegularExpression("<img src=\"pictures/p\\d+\\.png\"")))
            << file;
    }
}

TEST_F(ExportTest, LockedNotesAreLeftOutAndNamedUnlessTheirPasswordIsGiven) {
    const QString book = write("rich.svp", test::richExportBook());
    const QString closed = m_dir.filePath("closed.epub");
    const ToolRun r = exportBook(book, "epub", closed);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Leaving a note out is no failure: the exit code stays 0 and the message goes to the error
    // output, with the note's title.
    EXPECT_TRUE(r.err.contains("left out 1 locked note(s)"));
    EXPECT_TRUE(r.err.contains("Secret Page"));
    EXPECT_TRUE(test::zipEntry(closed, "EPUB/n7.xhtml").isEmpty());
    const QByteArray title = test::zipEntry(closed, "EPUB/title.xhtml");
    EXPECT_TRUE(title.contains("Left out") && title.contains("Secret Page")) << title.toStdString();

    const QString open = m_dir.filePath("open.epub");
    const ToolRun opened = exportBook(book, "epub", open, {"--note-password", "pw"});
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    // With the password nothing is left out, so nothing may be reported either.
    EXPECT_TRUE(opened.err.isEmpty()) << opened.err.toStdString();
    EXPECT_TRUE(test::zipEntry(open, "EPUB/n7.xhtml").contains("secret words within"));
    // The link to the locked page exists only when that page is in the export. The HTML test above
    // checks the other half, that no link to n7 is written without the password.
    EXPECT_TRUE(test::zipEntry(open, "EPUB/n2.xhtml").contains("href=\"n7.xhtml\""));
}

TEST_F(ExportTest, ABookThatForbidsPrintingExportsNothing) {
    PublicationWriter forbidding(40);
    PublicationSettings settings;
    settings.BookTitle = QStringLiteral("Closed Book");
    settings.AllowPrinting = 0;
    forbidding.setSettings(settings);
    forbidding.addNote("Page");
    // This book gets no setSettings call. It must be refused just like the one that sets
    // AllowPrinting to 0, so missing settings do not count as permission.
    PublicationWriter noSettings(40);
    noSettings.addNote("Page");
    for (const QString& book :
         {write("forbidding.svp", forbidding.bytes()), write("bare.svp", noSettings.bytes())}) {
        for (const char* format : {"epub", "html", "markdown"}) {
            SCOPED_TRACE(format);
            // Both books use the same target names. This works because a refused export must not
            // create its target, which the last check of the loop confirms.
            const QString target = m_dir.filePath(QStringLiteral("out-%1").arg(format));
            const ToolRun r = exportBook(book, format, target);
            EXPECT_EQ(r.exitCode, svptool::kExitNotAllowed);
            EXPECT_TRUE(r.err.contains(kExportNotAllowedMessage.toUtf8())) << r.err.toStdString();
            // One line break means the refusal is the whole error output, with no further message
            // after it.
            EXPECT_EQ(r.err.count('\n'), 1);
            EXPECT_FALSE(QFileInfo::exists(target));
        }
    }
}

TEST_F(ExportTest, AFailedOrCancelledExportLeavesNothingBehind) {
    const QString book = write("rich.svp", test::richExportBook());
    const LoadResult loaded = openPublicationFile(book, {});
    ASSERT_TRUE(loaded.ok());
    const ExportPictureFiles pictures;
    for (const ExportFormat format : {ExportFormat::Epub, ExportFormat::Html}) {
        ExportRequest request;
        request.format = format;
        request.target = m_dir.filePath("cancelled");
        // The callback returns false to stop the export. It lets the values 0 and 1 pass and stops
        // at 2, so the export is cancelled while at work and not before it began.
        const ExportResult result = exportPublication(*loaded.publication, request, pictures,
                                                      [](int done, int) { return done < 2; });
        EXPECT_EQ(result.status, ExportStatus::Cancelled);
        // Lists files and folders of the whole temporary folder, not just the target, so a partial
        // file left beside it under another name would show as well.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList{"rich.svp"});
    }

    // A folder that holds something is never written into; an EPUB file is replaced whole.
    const QString folder = m_dir.filePath("taken");
    // The folder has to exist before the file is written into it.
    QDir().mkpath(folder);
    write("taken/mine.txt", "keep me");
    const ToolRun taken = exportBook(book, "html", folder);
    EXPECT_EQ(taken.exitCode, svptool::kExitFailure);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"mine.txt"});
    const QString epub = write("old.epub", "old bytes");
    ASSERT_EQ(exportBook(book, "epub", epub).exitCode, 0);
    // The old bytes were no zip file, so an entry that can be read shows that they were replaced
    // and not added to.
    EXPECT_EQ(test::zipEntry(epub, "mimetype"), "application/epub+zip");
}

// minizip reads every entry back whole and with the right checksum, in the order written:
// small and large entries, packed and stored, whole and in pieces (large ones go past what
// the zip gathers before writing, and their headers are mended in the file itself).
TEST(ExportZip, EntriesReadBackWholeWhateverTheirSize) {
    // Repeatable bytes from a seed; quint32 wraps around, which is well defined. With letters = 5
    // the bytes run from 'a' to 'e' and pack well, with letters = 0 the top byte is taken as it is
    // and hardly packs. The low bits are not used because they repeat quickly in this kind of
    // generator.
    const auto bytes = [](qsizetype size, quint32 seed, int letters) {
        QByteArray b(size, Qt::Uninitialized);
        for (char& c : b) {
            seed = seed * 1103515245u + 12345u;
            c = char(letters > 0 ? 'a' + (seed >> 16) % letters : seed >> 24);
        }
        return b;
    };
    // The order counts, as the entries are read back in this order. The small entry at the end
    // comes after the large ones, so it also shows that the zip goes on correctly behind them.
    const struct {
        const char* name;
        QByteArray bytes;
        bool compress;
        bool inPieces;
    } entries[] = {
        {"mimetype", "application/epub+zip", false, false},
        {"small.xhtml", bytes(3000, 1, 5), true, false},
        {"large stored.png", bytes(3 << 20, 2, 0), false, false},
        {"large packed.xhtml", bytes(3 << 20, 3, 7), true, false},
        {"large in pieces.opf", bytes(3 << 20, 4, 7), true, true},
        {"empty", QByteArray(), true, false},
        {"last.xhtml", bytes(5000, 5, 3), true, true},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("out.epub");
    QString error;
    const std::unique_ptr<ExportOutput> zip = openZipOutput(path, &error);
    ASSERT_TRUE(zip) << error.toStdString();
    for (const auto& e : entries) {
        if (e.inPieces) {
            ASSERT_TRUE(zip->beginFile(e.name, e.compress));
            // Pieces of 40000 bytes with a shorter last one: 3 << 20 is 3145728 bytes, so 78 full
            // pieces and one of 25728. The entry of 5000 bytes goes in a single piece.
            for (qsizetype at = 0; at < e.bytes.size(); at += 40000) {
                ASSERT_TRUE(zip->write(QByteArrayView(e.bytes).sliced(at).first(
                    std::min<qsizetype>(40000, e.bytes.size() - at))));
            }
            ASSERT_TRUE(zip->endFile());
        } else {
            ASSERT_TRUE(zip->addFile(e.name, e.bytes, e.compress));
        }
    }
    // Commit has to come before minizip opens the path, as it finishes the file.
    ASSERT_TRUE(zip->commit()) << zip->errorString().toStdString();

    unzFile file = unzOpen64(QFile::encodeName(path).constData());
    ASSERT_NE(file, nullptr);
    // The status moves along with the entries: each round first checks that there is an entry, and
    // the check after the loop that none is left over.
    int status = unzGoToFirstFile(file);
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(status, UNZ_OK);
        char name[256] = {};
        unz_file_info64 info{};
        ASSERT_EQ(unzGetCurrentFileInfo64(file, &info, name, sizeof name, nullptr, 0, nullptr, 0),
                  UNZ_OK);
        EXPECT_STREQ(name, e.name);
        // Method 0 is stored. The empty entry asks for compression and must be marked as deflated
        // too, although it has no bytes.
        EXPECT_EQ(info.compression_method, e.compress ? uLong(Z_DEFLATED) : 0u);
        ASSERT_EQ(unzOpenCurrentFile(file), UNZ_OK);
        // One byte more than expected, so that an entry that is too long gives a larger count
        // instead of looking right.
        QByteArray read(e.bytes.size() + 1, Qt::Uninitialized);
        const int n = unzReadCurrentFile(file, read.data(), unsigned(read.size()));
        EXPECT_EQ(n, e.bytes.size());
        // minizip returns a negative number on an error; it is raised to 0 so that first() gets a
        // valid length.
        EXPECT_TRUE(read.first(std::max(n, 0)) == e.bytes);
        // minizip compares the checksum on closing, and only when the entry was read to its end,
        // which the large buffer above sees to.
        EXPECT_EQ(unzCloseCurrentFile(file), UNZ_OK) << "the checksum";
        status = unzGoToNextFile(file);
    }
    EXPECT_EQ(status, UNZ_END_OF_LIST_OF_FILE);
    unzClose(file);
}

TEST(ExportLinks, OutsideAddressesAreThoseTheReaderOpensAsWebOrMail) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.org/a b", "https://example.org/a%20b"},
        {"www.example.org", "http://www.example.org"},
        {"ftp.example.org", "http://ftp.example.org"},
        {"someone@example.org", "mailto:someone@example.org"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"  news:comp.lang  ", "news:comp.lang"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"C:\\Windows\\notepad.exe", ""},
        {"data:text/html,<b>x</b>", ""},
        {"notes.txt", ""},
    };
    for (const auto& [link, url] : cases) {
        EXPECT_EQ(exportedOutsideUrl(QString::fromUtf8(link)), QString::fromUtf8(url)) << link;
    }
}

} // namespace
} // namespace sv
