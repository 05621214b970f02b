#include "publication/ansi_text.h"
#include "publication/page_content.h"
#include "svptool.h"

namespace sv::svptool {

int runContent(const QStringList& argsIn, Io& io) {
    QStringList args = argsIn;
    bool bad = false;
    const std::optional<QString> password = takeOption(args, "--password", &bad);
    const std::optional<QString> notePassword = takeOption(args, "--note-password", &bad);
    bool isNumber = false;
    const qint32 noteId = args.size() == 2 ? args.at(1).toInt(&isNumber) : 0;
    if (bad || args.size() != 2 || !isNumber) {
        return printUsage(io, commands()[1], kExitFailure);
    }
    int exitCode = kExitOk;
    const std::optional<Publication> pub = loadForTool(args.first(), password, io, &exitCode);
    if (!pub) {
        return exitCode;
    }
    const std::optional<int> index = pub->notes.findNoteId(noteId);
    if (!index) {
        printError(io, QStringLiteral("no note with id %1").arg(noteId));
        return kExitFailure;
    }
    const NoteRecord& note = pub->notes.recordAt(*index);
    // A locked note shows only to its own password, as in the reader.
    if (note.isLocked()) {
        const std::optional<QString> typed = notePassword ? notePassword : password;
        if (!typed || ScramblePassword(toAnsi(*typed)) != note.Password) {
            printError(io, QStringLiteral("note %1 is locked (give --note-password)").arg(noteId));
            return kExitPassword;
        }
    }
    const QByteArray bytes =
        note.isPage() ? preparePageDocument(note.ContentFormat, note.Content).bytes : note.Content;
    io.out.write(bytes);
    return kExitOk;
}

} // namespace sv::svptool
