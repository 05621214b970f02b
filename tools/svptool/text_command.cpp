#include "richtext/page_document.h"
#include "richtext/plain_text.h"
#include "svptool.h"

namespace sv::svptool {

// The plain text of a page note, UTF-8, one line per paragraph, whatever the page's
// storage. Damage in the page is reported on stderr; the text read so far still prints.
int runText(const QStringList& argsIn, Io& io) {
    QStringList args = argsIn;
    bool bad = false;
    const std::optional<QString> password = takeOption(args, "--password", &bad);
    const std::optional<QString> notePassword = takeOption(args, "--note-password", &bad);
    bool isNumber = false;
    const qint32 noteId = args.size() == 2 ? args.at(1).toInt(&isNumber) : 0;
    if (bad || args.size() != 2 || !isNumber) {
        return printUsage(io, commandNamed("text"), kExitFailure);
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
    if (!note->isPage()) {
        printError(io, QStringLiteral("note %1 is not a page").arg(noteId));
        return kExitFailure;
    }
    const PageLoadResult page = loadPageDocument(note->ContentFormat, note->Content);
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
