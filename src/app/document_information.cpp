/*
 * Collects what the information window tells about a book and one of its notes into a single
 * record, with the stored size already put into words.
 */
#include "app/document_information.h"

#include "app/byte_size.h"

namespace sv {

QString noteSizeText(qint64 bytes) {
    if (bytes < 1024) {
        return QString::number(bytes) + QStringLiteral(" bytes");
    }
    return formatByteSize(bytes) + QStringLiteral(" (") + QString::number(bytes) +
           QStringLiteral(" bytes )");
}

DocumentInformation gatherDocumentInformation(const PublicationSettings& settings,
                                              const NoteRecord& note, const Document* shownPage) {
    DocumentInformation info;
    info.title = settings.BookTitle;
    info.author = settings.BookAuthor;
    info.copyright = settings.BookCopyright;
    info.noteName = note.Title;
    // The size is that of the stored content, not of the shown text; a note that is not a page
    // gets "0 bytes".
    info.sizeText = noteSizeText(note.isPage() ? note.Content.size() : 0);
    if (note.isPage() && shownPage != nullptr) {
        info.counts = countDocument(*shownPage);
    }
    return info;
}

} // namespace sv
