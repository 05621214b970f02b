/*
 * Tests what is told about a note and about memory. The first group builds settings, a note and a
 * small page by hand and compares the gathered fields, with the size coming from the note and the
 * counts from the page. The second group feeds literal text to the memory parser and the parsed
 * result to the text functions, so that the expected figures do not depend on the machine. Just
 * the last few checks read the running system, and they compare relations instead of exact values.
 */
#include "app/document_information.h"

#include "app/memory_status.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(DocumentInformation, SizeTextAddsTheExactCountFrom1024On) {
    // The point in "2.0" must not follow the host's locale. The default is process-wide and stays
    // set after this test.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(noteSizeText(0), "0 bytes");
    EXPECT_EQ(noteSizeText(1000), "1000 bytes");
    EXPECT_EQ(noteSizeText(1023), "1023 bytes");
    EXPECT_EQ(noteSizeText(2048), "2.0 kb (2048 bytes )");
}

TEST(DocumentInformation, CountsOnlyThePageOfTheNoteItself) {
    PublicationSettings settings;
    settings.BookTitle = "Title";
    settings.BookAuthor = "Author";
    settings.BookCopyright = "(c) 2024";
    Document page;
    page.styles = defaultStyleSheet();
    page.items.push_back(Item(TextItem{"Two words", 0, false}, ItemFlow::StartsParagraph));
    // "Two", "words" and "link" make 3 words; 9 + 4 characters, the space included, make 13.
    page.items.push_back(Item(TextItem{"link", 4, false}, ItemFlow::ContinuesLine));

    NoteRecord pageNote;
    pageNote.Title = "A page";
    pageNote.setKind(NoteKind::Page);
    // Filler that matches no page: the size is taken from these bytes, the counts from the page
    // passed beside the note.
    pageNote.Content = QByteArray(2048, 'x');
    const DocumentInformation info = gatherDocumentInformation(settings, pageNote, &page);
    EXPECT_EQ(info.title, "Title");
    EXPECT_EQ(info.author, "Author");
    EXPECT_EQ(info.copyright, "(c) 2024");
    EXPECT_EQ(info.noteName, "A page");
    EXPECT_EQ(info.sizeText, "2.0 kb (2048 bytes )");
    EXPECT_EQ(info.counts, (DocumentCounts{1, 3, 13, 1}));

    // A notebook has no size and no counts, whatever page the view showed before.
    NoteRecord notebook;
    notebook.Title = "A board";
    notebook.setKind(NoteKind::Notebook);
    notebook.Content = QByteArray(10, 'x');
    const DocumentInformation board = gatherDocumentInformation(settings, notebook, &page);
    EXPECT_EQ(board.noteName, "A board");
    EXPECT_EQ(board.sizeText, "0 bytes");
    EXPECT_EQ(board.counts, DocumentCounts{});
    // A page whose text is not shown (a refused lock) has no counts either.
    EXPECT_EQ(gatherDocumentInformation(settings, pageNote, nullptr).counts, DocumentCounts{});
}

TEST(MemoryStatus, ReadsFiguresBeyond32Bits) {
    QLocale::setDefault(QLocale::c());
    const QByteArray meminfo = "MemTotal:       67108864 kB\n"
                               "MemFree:         1048576 kB\n"
                               "MemAvailable:   33554432 kB\n";
    const QByteArray status = "Name:\tsvreader\nVmSize:\t  1048576 kB\n";
    // VmSize is 1048576 kB = 2^30 bytes, taken off the 2^47 given here: 131072 GB - 1 GB =
    // 131071.0 GB.
    const MemoryStatus s = parseMemoryStatus(meminfo, status, quint64(1) << 47);
    EXPECT_EQ(s.totalPhysical, qint64(64) << 30);
    // MemAvailable wins over MemFree, which would give 1 GB.
    EXPECT_EQ(s.availablePhysical, qint64(32) << 30);
    EXPECT_EQ(s.availableAddressSpace, (qint64(1) << 47) - (qint64(1) << 30));
    EXPECT_EQ(totalMemoryText(s), "64.0 GB");
    EXPECT_EQ(availableMemoryText(s), "32.0 GB  ( Virt. RAM: 131071.0 GB)");
}

TEST(MemoryStatus, MissingOrOversizedFiguresAreUnknown) {
    const MemoryStatus old = parseMemoryStatus("MemTotal: 2048 kB\nMemFree: 1024 kB\n", "", 4096);
    EXPECT_EQ(old.totalPhysical, 2048 * 1024);
    EXPECT_EQ(old.availablePhysical, 1024 * 1024); // no estimate: the free memory
    // Without a VmSize line the used part is unknown, so the 4096 passed in yields no remainder.
    EXPECT_EQ(old.availableAddressSpace, -1);
    const MemoryStatus huge =
        parseMemoryStatus("MemTotal: 99999999999999999999 kB\nMemAvailable: x kB\n", "", 0);
    // Twenty nines do not fit in 64 bits, so the figure counts as unknown instead of wrapping
    // round.
    EXPECT_EQ(huge.totalPhysical, -1);
    EXPECT_EQ(huge.availablePhysical, -1);
    EXPECT_EQ(totalMemoryText(huge), "");
    // The real machine answers something sensible.
    const MemoryStatus real = readMemoryStatus();
    EXPECT_GT(real.totalPhysical, 0);
    EXPECT_GE(real.totalPhysical, real.availablePhysical);
    EXPECT_GT(real.availableAddressSpace, 0);
}

} // namespace
} // namespace sv
