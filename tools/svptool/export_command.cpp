/*
 * Turns command-line options into an ExportRequest, runs the export and reports its outcome on
 * standard error. The Publication is loaded and its permission to be exported checked before the
 * request is built. The typed password then decides which notes are marked as unlocked, and the
 * result is translated into messages and an exit code.
 */
#include "export/book_export.h"
#include "export/render/export_picture_files.h"
#include "publication/ansi_text.h"
#include "publication/password.h"
#include "svptool.h"

#include <QElapsedTimer>

namespace sv::svptool {

// The whole Publication as an EPUB file, an HTML folder or a Markdown folder. Locked notes
// go out only when --note-password (else --password) opens them; the others are named on
// stderr and in the book. Long books report progress on stderr about once a second.
int runExport(const QStringList& argsIn, Io& io) {
    QStringList args = argsIn;
    bool bad = false;
    const std::optional<QString> password = takeOption(args, "--password", &bad);
    const std::optional<QString> notePassword = takeOption(args, "--note-password", &bad);
    const std::optional<QString> formatName = takeOption(args, "--format", &bad);
    const std::optional<QString> target = takeOption(args, "-o", &bad);
    // A missing --format and a name that is not recognised both end as nullopt, so the one check
    // below answers either with the usage text.
    const std::optional<ExportFormat> format =
        formatName ? exportFormatNamed(*formatName) : std::nullopt;
    if (bad || args.size() != 1 || !format || !target || target->isEmpty()) {
        return printUsage(io, commandNamed("export"), kExitFailure);
    }
    int exitCode = kExitOk;
    const std::optional<Publication> pub = loadForTool(args.first(), password, io, &exitCode);
    if (!pub) {
        return exitCode;
    }
    // Asked before exportPublication() is called, with its own exit code so a script can tell a
    // refusal from a failure.
    if (!exportAllowed(*pub)) {
        printError(io, QStringLiteral("%1: %2").arg(args.first(), kExportNotAllowedMessage));
        return kExitNotAllowed;
    }
    ExportRequest request;
    request.format = *format;
    request.target = *target;
    // One entry for each note, at the same index as in pub->notes. Entries start as false, and
    // stay so when no password was given.
    request.unlocked.resize(size_t(pub->notes.size()));
    if (const std::optional<QString> typed = notePassword ? notePassword : password) {
        // Records hold their passwords scrambled, so the typed one is converted to ANSI and
        // scrambled once, then compared as bytes with each note.
        const QByteArray scrambled = scramblePassword(toAnsi(*typed));
        for (int i = 0; i < pub->notes.size(); ++i) {
            request.unlocked[size_t(i)] = pub->notes.recordAt(i).Password == scrambled;
        }
    }
    QElapsedTimer clock;
    clock.start();
    qint64 lastReport = 0;
    // At least 1000 ms lie between two reports. Calls at 400, 1100, 1900 and 2200 ms print at 1100
    // and 2200 only, as 1900 is just 800 after the last one. The call with done equal to total
    // prints nothing.
    const ExportProgress progress = [&](int done, int total) {
        if (clock.elapsed() - lastReport >= 1000 && done < total) {
            lastReport = clock.elapsed();
            io.err.write(
                QStringLiteral("svptool: exported %1 of %2 notes\n").arg(done).arg(total).toUtf8());
        }
        return true;
    };
    const ExportPictureFiles pictures;
    const ExportResult result = exportPublication(*pub, request, pictures, progress);
    // Printed before the status is looked at, so warnings also appear when the export failed.
    for (const QString& warning : result.warnings) {
        io.err.write(QStringLiteral("warning: %1\n").arg(warning).toUtf8());
    }
    if (result.status != ExportStatus::Done) {
        printError(io, QStringLiteral("%1: %2").arg(*target, result.message));
        return result.status == ExportStatus::NotAllowed ? kExitNotAllowed : kExitFailure;
    }
    // Notes left out do not make the export fail: they are named here and the exit code is still
    // kExitOk.
    if (!result.leftOut.isEmpty()) {
        printError(io, QStringLiteral("left out %1 locked note(s) (give --note-password): %2")
                           .arg(result.leftOut.size())
                           .arg(result.leftOut.join(QStringLiteral(", "))));
    }
    return kExitOk;
}

} // namespace sv::svptool
