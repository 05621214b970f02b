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
    const QByteArray bytes =
        note.isPage() ? preparePage(note.ContentFormat, note.Content).bytes : note.Content;
    io.out.write(bytes);
    return kExitOk;
}

} // namespace sv::svptool
