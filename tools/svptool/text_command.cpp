#include "richtext/page_loader.h"
#include "richtext/plain_text.h"
#include "svptool.h"

namespace sv::svptool {

// The plain text of a page note, UTF-8, one line per paragraph, whatever the page's
// storage. Damage in the page is reported on stderr; the text read so far still prints.
int runText(const QStringList& argsIn, Io& io) {
    int exitCode = kExitOk;
    const std::optional<NoteRequest> request = loadNoteForTool(argsIn, "text", io, &exitCode);
    if (!request) {
        return exitCode;
    }
    const NoteRecord* note = &request->note();
    const qint32 noteId = request->noteId;
    if (!note->isPage()) {
        printError(io, QStringLiteral("note %1 is not a page").arg(noteId));
        return kExitFailure;
    }
    const auto content = request->pub.readStream(note->Content);
    if (!content) {
        printError(io, QStringLiteral("note %1: %2").arg(noteId).arg(content.error().detail));
        return kExitFailure;
    }
    const PageLoadResult page = loadPageDocument(note->ContentFormat, *content);
    if (page.error) {
        printError(io, QStringLiteral("page %1 unreadable: %2").arg(noteId).arg(*page.error));
        return kExitFailure;
    }
    for (const QString& warning : page.warnings) {
        io.err.write(QStringLiteral("warning: %1\n").arg(warning).toUtf8());
    }
    QString text = exportPlainText(page.document);
    if (!text.isEmpty()) {
        text += QLatin1Char('\n');
    }
    // One line per paragraph: the export's CR LF become the platform-neutral LF here.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    io.out.write(text.toUtf8());
    return kExitOk;
}

} // namespace sv::svptool
