#pragma once

// A writer-built book for the tests of how the reader shows a book: a page of known counts, a
// notebook that stores no board colour, a page of twenty printed pages, a picture note, and
// a reader window that opens it.

#include "app/widgets/main_window.h"
#include "publication/publication.h"
#include "support/publication_writer.h"

#include <QTemporaryDir>

namespace sv::test {

// Note ids; the writer's index of a note is its id - 1.
enum ViewNote : qint32 {
    CountedPage = 1, // 2 paragraphs, 5 words, 29 characters, 1 hyperlink
    PlainBoard,      // BoardColor 0
    BoxPage,         // on the board
    LongPage,        // twenty printed pages
    LockedPage,      // password "key"
};

// Every permission on; `adjust` may switch some off before the book is written.
PublicationWriter viewBookWriter(const std::function<void(PublicationSettings&)>& adjust = {});

// A reader window (exe name `exeName`) with the writer's book opened.
struct ViewReader {
    QTemporaryDir dir;
    MainWindow mainWindow;

    explicit ViewReader(const PublicationWriter& writer,
                        const QString& exeName = QStringLiteral("svreader"));
    int indexOf(qint32 id) const;
    void focus(qint32 id);
    // Shows the window and waits until it is the active one (shortcuts need it).
    bool showActive();
};

} // namespace sv::test
