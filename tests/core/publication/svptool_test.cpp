/*
 * Drives svptool through runSvptool and checks the exit code, the output and the error text it
 * leaves in ToolRun. Apart from the sample, which the tool packs itself, the input is built in
 * memory by PublicationWriter or as raw bytes, saved by the fixture's write() in a temporary
 * directory, and handed to the tool by path. The tests cover the dump and content commands on good
 * files and the way failures are reported.
 */
#include "svptool.h"

#include "publication/page_content.h"
#include "support/publication_writer.h"
#include "support/svptool_run.h"
#include "support/test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sv::svptool {
namespace {

using test::runSvptool;
using test::ToolRun;

class SvptoolTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        return test::writeFile(m_dir, name, bytes);
    }
    // Created afresh for each test and deleted with its files when the fixture is destroyed, so
    // equal file names in two tests cannot collide.
    QTemporaryDir m_dir;
};

// The sample packed from its sources and dumped must match the checked-in dump, so a change
// in the loader, the writer or the sample reads as a plain diff.
TEST_F(SvptoolTest, SampleDumpMatchesGolden) {
    const QString packed = m_dir.filePath("sample.svp");
    const ToolRun pack = runSvptool(
        {"pack", QStringLiteral(SV_SOURCE_DIR "/samples/sample/manifest.json"), "-o", packed});
    // ASSERT rather than EXPECT, because the dump below has nothing to read if packing failed; the
    // tool's own message goes into the failure text.
    ASSERT_EQ(pack.exitCode, 0) << pack.err.toStdString();
    const ToolRun dump = runSvptool({"dump", packed});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    QFile golden(QStringLiteral(SV_SOURCE_DIR "/tests/core/publication/golden/sample_dump.json"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(dump.out.toStdString(), golden.readAll().toStdString());
    // Checked apart from the golden file, so that regenerating that file from a dump with
    // passwords in it still fails here.
    EXPECT_FALSE(dump.out.contains("\"Password\""));
}

TEST_F(SvptoolTest, FailuresExitWithTheirCodeAndOneLine) {
    PublicationWriter w(36);
    w.setFilePassword("right");
    w.addNote("A");
    const QString locked = write("locked.svp", w.bytes());
    PublicationWriter plain(40);
    plain.addNote("A");
    const QByteArray bytes = plain.bytes();
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
    };
    // Exit code 3 is a wrong or missing password, 2 a file that cannot be read as a Publication, 1
    // a bad command or a note that is not there, and 0 success. The truncated case lacks just its
    // last 5 bytes, so damage at the very end has to be noticed too.
    const Case cases[] = {
        {"wrong password", {"dump", locked, "--password", "wrong"}, 3},
        {"missing password", {"dump", locked}, 3},
        {"right password", {"dump", locked, "--password", "right"}, 0},
        {"not a Publication", {"dump", write("text.txt", QByteArray(100, 'x'))}, 2},
        {"truncated", {"dump", write("cut.svp", bytes.first(bytes.size() - 5))}, 2},
        {"unknown command", {"frobnicate"}, 1},
        {"missing note", {"content", write("plain.svp", bytes), "99"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = runSvptool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        if (c.exitCode != 0) {
            // Exactly one newline means one complete line of error text, and the empty output
            // below means that nothing partial was printed before the failure.
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_FALSE(r.err.contains("wrong")); // the typed password is never echoed
        }
    }
}

TEST_F(SvptoolTest, DumpOfEveryVersion) {
    for (int version : {10, 20, 21, 25, 30, 36, 40}) {
        SCOPED_TRACE(version);
        PublicationWriter w(version);
        const int a = w.addNote("Top");
        const int b = w.addNote(QStringLiteral("Child \u00e9"), a);
        // An id of 70 differs from the note's index of 1, which lets the checks below tell a
        // stored id from one derived from the position.
        w.note(b).NoteId = 70;
        w.setNotePassword(b, "pw");
        w.note(b).Content = "-8 body";
        w.setStartNoteId(70);
        const ToolRun r = runSvptool({"dump", write(QString("v%1.svp").arg(version), w.bytes())});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject json = QJsonDocument::fromJson(r.out).object();
        EXPECT_EQ(json.value("version").toInt(), version);
        // Version 10 gives -1 here and, further down, the note's index 1 as its NoteId, where
        // every later version in the list gives back the 70 that was set.
        EXPECT_EQ(json.value("startNoteId").toInt(), version == 10 ? -1 : 70);
        EXPECT_EQ(json.value("pageCount").toInt(), 2);
        EXPECT_EQ(json.value("settings").isNull(), true);
        const QJsonArray notes = json.value("notes").toArray();
        ASSERT_EQ(notes.size(), 2);
        const QJsonObject child = notes.at(1).toObject();
        EXPECT_EQ(child.value("depth").toInt(), 1);
        EXPECT_EQ(child.value("Title").toString(), QStringLiteral("Child \u00e9"));
        EXPECT_EQ(child.value("NoteId").toInt(), version == 10 ? 1 : 70);
        EXPECT_EQ(child.value("Locked").toBool(), version >= 21);
        // "-8 body" is 7 bytes. Versions 10 and 20 report neither the lock nor any content for
        // this note.
        EXPECT_EQ(child.value("ContentSize").toInt(), version >= 21 ? 7 : 0);
        EXPECT_FALSE(child.contains("Password"));
    }
}

TEST_F(SvptoolTest, ContentUnpacksPackedPagesByteExactly) {
    QByteArray document = "-8 1 3 1\r\n";
    // Makes about half a megabyte of repetitive text with a varying number in front of each line,
    // large enough for compression to show clearly in the file size.
    for (int i = 0; i < 20000; ++i) {
        document += QByteArray::number(i * 7919 % 1000) + " line of a long page\r\n";
    }
    PublicationWriter w(40);
    const int packed = w.addNote("Packed");
    w.note(packed).NoteId = 1;
    w.note(packed).ContentFormat = kContentFormatCompressed;
    w.note(packed).Content = document;
    w.setCompressed(packed, true);
    const int rtf = w.addNote("RTF");
    w.note(rtf).NoteId = 2;
    w.note(rtf).ContentFormat = kContentFormatRtf;
    w.note(rtf).Content = "{\\rtf1 x}";
    const QString path = write("c.svp", w.bytes());
    ASSERT_LT(QFile(path).size(), document.size() / 2); // really packed

    const ToolRun a = runSvptool({"content", path, "1"});
    EXPECT_EQ(a.exitCode, 0);
    // EXPECT_TRUE on a comparison keeps gtest from printing both half-megabyte texts on failure,
    // as EXPECT_EQ would try to do.
    EXPECT_TRUE(a.out == document);
    const ToolRun b = runSvptool({"content", path, "2"});
    EXPECT_EQ(b.out, "{\\rtf1 x}");
}

} // namespace
} // namespace sv::svptool
