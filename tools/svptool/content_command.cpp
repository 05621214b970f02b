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
        return printUsage(io, commandNamed("content"), kExitFailure);
    }
    int exitCode = kExitOk;
    const std::optional<Publication> pub = loadForTool(args.first(), password, io, &exitCode);
    if (!pub) {
        return exitCode;
    }
    const NoteRecord* note = findReadableNote(*pub, noteId, password, notePassword, io, &exitCode);
    if (!note) {
        return exitCode;
    }
    const QByteArray bytes = note->isPage()
                                 ? preparePageDocument(note->ContentFormat, note->Content).bytes
                                 : note->Content;
    io.out.write(bytes);
    return kExitOk;
}

} // namespace sv::svptool
