#include "publication/ansi_text.h"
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
    const Command* self = nullptr;
    for (const Command& c : commands()) {
        if (QLatin1String(c.name) == QLatin1String("text")) {
            self = &c;
        }
    }
    if (bad || args.size() != 2 || !isNumber) {
        return self ? printUsage(io, *self, kExitFailure) : kExitFailure;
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
    if (!note.isPage()) {
        printError(io, QStringLiteral("note %1 is not a page").arg(noteId));
        return kExitFailure;
    }
    if (note.isLocked()) {
        const std::optional<QString> typed = notePassword ? notePassword : password;
        if (!typed || ScramblePassword(toAnsi(*typed)) != note.Password) {
            printError(io, QStringLiteral("note %1 is locked (give --note-password)").arg(noteId));
            return kExitPassword;
        }
    }
    const PageLoadResult page = loadPageDocument(note.ContentFormat, note.Content);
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
