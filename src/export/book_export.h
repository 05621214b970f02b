#pragma once

// Exporting a whole Publication: EPUB 3 (one file), HTML (a folder with index.html) or
// GitHub-flavoured Markdown (a folder with index.md), one file per note, pictures in
// "pictures/". The tree becomes the EPUB's navigation or the index page; notebooks become a
// picture of their board and a list of their children; pages keep their look as far as the
// format holds it. The book is written note by note, so memory stays that of one page.
//
// The author's switches hold: a Publication that does not allow printing is not exported.
// Locked notes are left out unless the caller opened them, and the output lists those left
// out. Nothing is left at the target unless the whole export succeeded.

#include "export/export_pictures.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace sv {

struct Publication;

enum class ExportFormat { Epub, Html, Markdown };

// "epub", "html", "markdown" (also "md").
std::optional<ExportFormat> exportFormatNamed(QStringView name);

inline const QString kExportNotAllowedMessage =
    QStringLiteral("The author of this book does not allow printing or exporting it.");

// The same switch as printing.
bool exportAllowed(const Publication& publication);

struct ExportRequest {
    ExportFormat format = ExportFormat::Epub;
    QString target; // the EPUB file, or the folder of HTML or Markdown
    // Per note in tree order: a locked note that may go out (its password was given). Notes
    // that are not locked always go out.
    std::vector<bool> unlocked;
};

enum class ExportStatus { Done, NotAllowed, Cancelled, Failed };

struct ExportResult {
    ExportStatus status = ExportStatus::Done;
    QString message;      // why it did not finish
    QStringList leftOut;  // titles of the locked notes left out
    QStringList warnings; // pages read only in part
};

// Called after each note; returning false cancels the export.
using ExportProgress = std::function<bool(int done, int total)>;

ExportResult exportPublication(const Publication& publication, const ExportRequest& request,
                               const ExportPictures& pictures, const ExportProgress& progress = {});

} // namespace sv
