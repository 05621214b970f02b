/*
 * Tests the list of recently opened files, both the one stored in an INI file and the one held in
 * memory. Adding a path moves it to the front, removes its older entry and cuts the list at its
 * limit. Asking for the existing files also removes the missing ones from the list itself. The
 * last test sends the same calls to both lists through their common base and expects equal
 * results.
 */
#include "app/recent_files.h"

#include "app/recent_file_list_memory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sv {
namespace {

class RecentFilesTest : public ::testing::Test {
protected:
    QString book(const QString& name) const { return m_dir.filePath(name); }
    void create(const QString& name) {
        QFile f(book(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
};

TEST_F(RecentFilesTest, KeepsTheLastTenOpenedMostRecentFirst) {
    RecentFiles recent(m_dir.path());
    EXPECT_TRUE(recent.files().isEmpty());
    EXPECT_FALSE(QDir(m_dir.filePath("Zorv eBooks")).exists()) << "reading created the folder";

    QStringList expected;
    for (int i = 1; i <= 12; ++i) {
        recent.addFile(book(QString("%1.svp").arg(i)));
        expected.prepend(book(QString("%1.svp").arg(i)));
    }
    // The path is tidied as text, as no folder "dir" exists. From 12 down to 3, the list becomes
    // 5, 12 to 6, 4, 3: still ten entries.
    recent.addFile(book("dir/../5.svp")); // opened again: moves first, once
    expected.removeAll(book("5.svp"));
    expected.prepend(book("5.svp"));
    // A second object on the same folder proves that the order was stored and not just held in
    // memory.
    EXPECT_EQ(RecentFiles(m_dir.path()).files(), expected.mid(0, kMaxRecentFiles));

    // Spaces at the ends, a percent sign, a bracket, a line break and Cyrillic letters must all
    // survive the line-based file format.
    const QString odd = book(QString::fromUtf8(" 50% ]\nкнига.svp "));
    recent.addFile(odd);
    EXPECT_EQ(recent.files().value(0), odd);
    EXPECT_EQ(recent.files().size(), kMaxRecentFiles);
}

TEST_F(RecentFilesTest, DropsFilesThatAreGoneWhenTheMenuAsks) {
    create("kept.svp");
    create("also kept.svp");
    RecentFiles recent(m_dir.path());
    recent.addFile(book("kept.svp"));
    recent.addFile(book("gone.svp"));
    recent.addFile(book("also kept.svp"));
    recent.addFile(m_dir.path()); // a folder is not a Publication file

    const QStringList existing = {book("also kept.svp"), book("kept.svp")};
    EXPECT_EQ(recent.existingFiles(), existing);
    // existingFiles has shortened the stored list too, not just its own answer.
    EXPECT_EQ(recent.files(), existing);

    QFile file(recent.filePath(false));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The entries are numbered anew from 1, with no leftover lines from the longer list.
    EXPECT_EQ(file.readAll(), QString("[Recent Files]\r\nCount=2\r\nFile.1=" + existing[0] +
                                      "\r\nFile.2=" + existing[1] + "\r\n")
                                  .toUtf8());
}

TEST_F(RecentFilesTest, TheMemoryListKeepsWhatTheFileKeeps) {
    create("kept.svp");
    RecentFiles file(m_dir.path());
    MemoryRecentFileList memory;
    const QList<RecentFileList*> lists = {&file, &memory};
    for (RecentFileList* list : lists) {
        list->addFile(QString());
        for (int i = 1; i <= 12; ++i) {
            list->addFile(book(QString("%1.svp").arg(i)));
        }
        list->addFile(book("kept.svp"));
        list->addFile(book("dir/../7.svp"));
    }
    EXPECT_EQ(memory.files(), file.files());
    EXPECT_EQ(memory.files().size(), kMaxRecentFiles);
    EXPECT_EQ(memory.files().mid(0, 3),
              QStringList({book("7.svp"), book("kept.svp"), book("12.svp")}));
    // Of all the added paths, just this one was created on disk.
    EXPECT_EQ(memory.existingFiles(), QStringList{book("kept.svp")});
    EXPECT_EQ(memory.files(), QStringList{book("kept.svp")});
}

} // namespace
} // namespace sv
