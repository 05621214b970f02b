#pragma once

// What "Document Information" tells about the e-book and the focused note: the book's
// title, author and copyright, the note's name and stored size, and the counts of the
// note's page text.

#include "publication/note_record.h"
#include "publication/publication.h"
#include "richtext/document_facts.h"

#include <QString>

namespace sv {

struct DocumentInformation {
    QString title;
    QString author;
    QString copyright;
    QString noteName;
    QString sizeText;
    DocumentCounts counts;
};

// A stored size: below 1024 "<n> bytes"; from 1024 on the readable size, then
// " (<n> bytes )".
QString noteSizeText(qint64 bytes);

// The facts of `note`. `shownPage` is the page the view shows for this very note, or null
// when the note is not a page (or its page is not shown): the counts are then 0, never
// those of a page shown before.
DocumentInformation gatherDocumentInformation(const PublicationSettings& settings,
                                              const NoteRecord& note, const Document* shownPage);

} // namespace sv
