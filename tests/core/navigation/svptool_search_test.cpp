/*
 * Runs the svptool search command against a small Publication written to a temporary directory and
 * checks the printed rows, their order and the exit codes. The fixture writes one note per
 * situation: stored page, compressed page, RTF page, locked note, picture and a note of kind None.
 * The tool prints one JSON object per line: a note row with RowLevel 0, followed by a RowLevel 1
 * row for each hit. rowsInShort condenses that output so that a whole result can be compared as
 * one string.
 */
#include "publication/page_content.h"
#include "support/publication_writer.h"
#include "support/rvf_writer.h"
#include "support/svptool_run.h"
#include "svptool.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sv::svptool {
namespace {

using test::runSvptool;
using test::ToolRun;

// The text is the document's single item, so the hit positions expected below can be counted
// straight from the string passed in.
QByteArray rvfPage(const QString& text) {
    Document doc;
    doc.styles = defaultStyleSheet();
    doc.items.push_back(Item(TextItem{text, 0, true}));
    return writeRvf(doc);
}

// NoteId, RowLevel, HitCount and HitPosition of each printed row.
QString rowsInShort(const QByteArray& out) {
    QStringList rows;
    for (const QByteArray& line : out.split('\n')) {
        // Splitting after the final newline leaves an empty last piece, which is not a row.
        if (line.isEmpty()) {
            continue;
        }
        // A line that is not a JSON object parses to an empty one and shows up as 0/0/0/0, so
        // stray output breaks the comparison instead of vanishing.
        const QJsonObject row = QJsonDocument::fromJson(line).object();
        rows << QStringLiteral("%1/%2/%3/%4")
                    .arg(row["NoteId"].toInt())
                    .arg(row["RowLevel"].toInt())
                    .arg(row["HitCount"].toInt())
                    .arg(row["HitPosition"].toInt());
    }
    return rows.join(u' ');
}

class SvptoolSearchTest : public ::testing::Test {
protected:
    // Runs before each test, which therefore gets its own directory and file. Ids follow the order
    // of the addNote calls, so inserting a note in the middle shifts the ids in the expected rows.
    void SetUp() override {
        PublicationWriter w;
        w.setFilePassword("file");
        const int stored = w.addNote("Stored"); // id 1
        w.note(stored).Content = rvfPage("one cat");
        const int packed = w.addNote("Packed"); // id 2
        // Three hits at 1-based positions 1, 6 and 15; the quotes also exercise the escaping of
        // the JSON output.
        w.note(packed).Content = rvfPage("cat, cat and \"cat\"");
        w.note(packed).ContentFormat = kContentFormatCompressed;
        w.setCompressed(packed, true);
        const int rtf = w.addNote("RTF"); // id 3
        // Positions count the visible text "a cat and a cat", not the RTF source, which puts the
        // hits at 3 and 13.
        w.note(rtf).Content = "{\\rtf1\\ansi a cat and a cat\\par}";
        w.note(rtf).ContentFormat = kContentFormatRtf;
        // The title matches as well, yet without the note password the note yields no row at all.
        const int locked = w.addNote("Locked cat"); // id 4
        w.note(locked).Content = rvfPage("cat cat cat cat");
        w.setNotePassword(locked, "secret");
        // Has no page text here, so it can be found by its title alone: its row reports 0 hits and
        // position -1 and ranks last.
        const int picture = w.addNote(QStringLiteral("A \"big\" cat")); // id 5
        w.note(picture).setKind(NoteKind::Picture);
        w.note(picture).IconIndex = 7;
        const int none = w.addNote("cat"); // id 6: a kind that is never searched
        w.note(none).setKind(NoteKind::None);
        m_path = m_dir.filePath("search.svp");
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile goes out of scope right after this, which flushes and closes it before the
        // tool opens the path.
        file.write(w.bytes());
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(SvptoolSearchTest, PrintsRowsRankedWithTheirHits) {
    const ToolRun r = runSvptool({"search", m_path, "cat", "--password", "file"});
    // Stops here on failure, because the fixed line indexes used further down need the full set of
    // rows.
    ASSERT_EQ(r.exitCode, kExitOk) << r.err.toStdString();
    // Ranking descending, equal rankings in document order, hit rows under their note.
    EXPECT_EQ(rowsInShort(r.out), "2/0/3/-1 2/1/0/1 2/1/0/6 2/1/0/15 "
                                  "3/0/2/-1 3/1/0/3 3/1/0/13 "
                                  "1/0/1/-1 1/1/0/5 "
                                  "5/0/0/-1");
    const QList<QByteArray> lines = r.out.split('\n');
    // Fields in the record's order, texts escaped.
    EXPECT_EQ(lines.at(1),
              "{\"NoteId\":2,\"RowLevel\":1,\"HitCount\":0,\"NoteKind\":2,\"IconIndex\":0,"
              "\"Title\":\"Packed\",\"Snippet\":\"cat, cat and \\\"cat\\\"...\",\"HitNumber\":1,"
              "\"QueryText\":\"cat\",\"MatchPlace\":4,\"HitPosition\":1}");
    EXPECT_EQ(QJsonDocument::fromJson(lines.at(9)).object()["Title"].toString(), "A \"big\" cat");
    EXPECT_EQ(QJsonDocument::fromJson(lines.at(9)).object()["IconIndex"].toInt(), 7);
}

TEST_F(SvptoolSearchTest, NotePasswordOpensItsLockedNotes) {
    const ToolRun r =
        runSvptool({"search", m_path, "cat", "--password", "file", "--note-password", "secret"});
    ASSERT_EQ(r.exitCode, kExitOk) << r.err.toStdString();
    // Four hits lift the unlocked note above note 2 with its three; the rest of the list is
    // covered by the ranking test.
    EXPECT_TRUE(rowsInShort(r.out).startsWith("4/0/4/-1 4/1/0/1 4/1/0/5 4/1/0/9 4/1/0/13 2/0/3"));
    const ToolRun wrong =
        runSvptool({"search", m_path, "cat", "--password", "file", "--note-password", "other"});
    EXPECT_FALSE(rowsInShort(wrong.out).contains("4/0"));
}

TEST_F(SvptoolSearchTest, ExitCodesAsForDump) {
    const QString textFile = m_dir.filePath("text.txt");
    QFile file(textFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100, 'x'));
    // Closed explicitly because this QFile stays alive while the tool reads the same path.
    file.close();
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        bool printsRows;
    };
    // Finding nothing counts as success with empty output, so a caller has to look at the output
    // to tell it from a match.
    const Case cases[] = {
        {"no match", {"search", m_path, "zebra", "--password", "file"}, kExitOk, false},
        {"several words as one query",
         {"search", m_path, "one", "cat", "--password", "file"},
         kExitOk,
         true},
        {"missing password", {"search", m_path, "cat"}, kExitPassword, false},
        {"not a Publication", {"search", textFile, "cat"}, kExitNotAPublication, false},
        {"missing file", {"search", m_dir.filePath("missing.svp"), "cat"}, kExitFailure, false},
        {"no query", {"search", m_path}, kExitFailure, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = runSvptool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Rows may appear on standard output in the successful matching case alone; the failing
        // runs must leave it empty.
        EXPECT_EQ(!r.out.isEmpty(), c.printsRows);
    }
}

} // namespace
} // namespace sv::svptool
