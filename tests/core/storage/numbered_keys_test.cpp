/*
 * Checks the helpers that store a list as numbered keys, such as File.1 and NoteId.1, beside a
 * count key. The helpers work on whichever section the caller has opened in the IniSettingsStore,
 * so openKey comes first. readList and writeList wrap them for a two-column list, and the write
 * tests compare the file's bytes once the store is gone.
 */
#include "storage/numbered_keys.h"

#include "storage/ini_settings_store.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sv {
namespace {

class NumberedKeysTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("list.ini")); }
    void writeFile(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

// The order here is also the order of the keys within each written entry.
const QStringList kColumns = {QStringLiteral("File"), QStringLiteral("NoteId")};

// Reads the list back as rows of values.
QList<QStringList> readList(const IniSettingsStore& store, int maxCount) {
    QList<QStringList> rows;
    const int count = numberedListCount(store, QStringLiteral("Count"), maxCount);
    // Entries are numbered from 1, and the count is already capped at maxCount, so a huge number
    // in the file cannot stretch this loop.
    for (int n = 1; n <= count; ++n) {
        QStringList row;
        for (const QString& column : kColumns) {
            row.append(store.readString(numberedKey(column, n)));
        }
        rows.append(row);
    }
    return rows;
}

void writeList(IniSettingsStore& store, const QList<QStringList>& rows) {
    // The callback receives the entry number starting at 1, hence the n - 1 for the row index.
    writeNumberedList(store, QStringLiteral("Count"), kColumns, int(rows.size()),
                      [&](int n) { return rows[n - 1]; });
}

TEST_F(NumberedKeysTest, AListReadAndWrittenBackLeavesTheFileByteForByte) {
    // Unknown keys, comments, odd spellings of numbered keys and LF line ends all stay.
    const QByteArray text = "; kept\n[Other]\nCount=9\n[List]\nOwn=1\nCount=2\n"
                            "File.1=/b/one.svp\nNoteId.1=12\nFile.2=/b/two.svp\nNoteId.2=-3\n"
                            "File.07=not an entry\n\n[Tail]\nx=y\n";
    writeFile(text);
    {
        IniSettingsStore store(path());
        ASSERT_TRUE(store.openKey(QStringLiteral("List"), false));
        const QList<QStringList> rows = readList(store, 10);
        EXPECT_EQ(rows, (QList<QStringList>{{"/b/one.svp", "12"}, {"/b/two.svp", "-3"}}));
        writeList(store, rows);
    }
    // File.07 survives although 7 is above the count of 2, because a number with a leading zero is
    // not taken as an entry.
    EXPECT_EQ(readFile(), text);
}

TEST_F(NumberedKeysTest, WritesEntryByEntryAndDropsTheEntriesAboveTheCount) {
    writeFile("[List]\r\nCount=3\r\nFile.1=a\r\nNoteId.1=1\r\nFile.2=b\r\nNoteId.2=2\r\n"
              "file.3=c\r\nNOTEID.3=3\r\nFile.4=stale\r\nFile.x=stays\r\n");
    {
        IniSettingsStore store(path());
        ASSERT_TRUE(store.openKey(QStringLiteral("List"), true));
        // One row replaces three, so entries 2 and 3 go, whatever the case of their keys. File.4
        // goes as well although the old count was 3, so cleanup cannot stop at that count. File.x
        // has no number and stays.
        writeList(store, {{"z", "26"}});
        ASSERT_TRUE(store.openKey(QStringLiteral("New"), true));
        writeList(store, {{"p", "1"}, {"q", "2"}});
    }
    EXPECT_EQ(readFile(),
              "[List]\r\nCount=1\r\nFile.1=z\r\nNoteId.1=26\r\nFile.x=stays\r\n"
              "[New]\r\nCount=2\r\nFile.1=p\r\nNoteId.1=1\r\nFile.2=q\r\nNoteId.2=2\r\n");
}

TEST_F(NumberedKeysTest, ACountOutsideTheLimitsReadsWithinThem) {
    struct Case {
        const char* count;
        int expected;
    };
    // With a limit of 3, 5000 is cut to 3 and -1 is raised to 0; text and an empty value read as
    // 0.
    const Case cases[] = {{"2", 2}, {"5000", 3}, {"-1", 0}, {"many", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        writeFile(QByteArray("[List]\nCount=") + c.count + "\n");
        // Built anew on each pass, after the file is rewritten, so that it loads the current
        // count.
        IniSettingsStore store(path());
        ASSERT_TRUE(store.openKey(QStringLiteral("List"), false));
        EXPECT_EQ(numberedListCount(store, QStringLiteral("Count"), 3), c.expected);
    }
}

} // namespace
} // namespace sv
