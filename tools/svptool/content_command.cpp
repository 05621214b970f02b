/*
 * Writes the content stream of one note to standard output. A page goes through preparePage()
 * first, while the stream of another kind of note is written as read; a stream that cannot be read
 * ends in a message and kExitFailure.
 */
#include "publication/page_content.h"
#include "svptool.h"

namespace sv::svptool {

int runContent(const QStringList& argsIn, Io& io) {
    int exitCode = kExitOk;
    const std::optional<NoteRequest> request = loadNoteForTool(argsIn, "content", io, &exitCode);
    if (!request) {
        return exitCode;
    }
    const NoteRecord& note = request->note();
    const auto content = request->pub.readStream(note.Content);
    if (!content) {
        printError(io,
                   QStringLiteral("note %1: %2").arg(request->noteId).arg(content.error().detail));
        return kExitFailure;
    }
    io.out.write(note.isPage() ? preparePage(note.ContentFormat, *content).bytes : *content);
    return kExitOk;
}

} // namespace sv::svptool
