/*
 * Turns a command line into one call of a command function and an exit code, and holds the helpers
 * that commands share. runTool matches the first word against kCommands, answers help and version
 * requests itself, and otherwise hands the remaining words to the matching function. For work on a
 * single note, loadNoteForTool strips the options, checks what is left, loads through loadForTool
 * and then checks the note's own lock. Both loaders signal failure with an empty optional, having
 * already written the message and set the exit code, so a caller only has to return that code.
 */
#include "svptool.h"

#include "publication/ansi_text.h"

#include <QCoreApplication>

namespace sv::svptool {

namespace {

// The commands, in the order --help lists them. A command is one line here.
const Command kCommands[] = {
    {"dump", runDump, "dump FILE [--password PW]   the Publication as one JSON object"},
    {"content", runContent,
     "content FILE NOTEID [--password PW] [--note-password PW]   a note's content, unpacked"},
    {"pack", runPack, "pack SOURCE -o FILE   write a Publication from a JSON manifest"},
    {"text", runText, "text FILE NOTEID [--password PW] [--note-password PW]   page text"},
    {"search", runSearch,
     "search FILE QUERY... [--password PW] [--note-password PW]   result rows as JSON lines"},
    {"export", runExport,
     "export FILE --format epub|html|markdown -o OUT [--password PW] [--note-password PW]   "
     "the book as EPUB, HTML or Markdown"},
};

void write(QIODevice& device, const QString& text) {
    device.write(text.toUtf8());
}

// The exit code also picks the stream: requested help goes to out with 0, while a call without
// arguments gets the same text on err with 1.
int printToolHelp(Io& io, int exitCode) {
    QIODevice& device = exitCode == kExitOk ? io.out : io.err;
    write(device, QStringLiteral("usage: svptool COMMAND ARGS... [--help] [--version]\n"));
    for (const Command& c : kCommands) {
        write(device, QStringLiteral("  svptool %1\n").arg(QLatin1String(c.usage)));
    }
    return exitCode;
}

int printVersion(Io& io) {
    write(io.out, QStringLiteral("svptool %1\n").arg(QStringLiteral(SV_VERSION)));
    return kExitOk;
}

} // namespace

// The span points into the static table, so it stays valid for the whole run.
std::span<const Command> commands() {
    return kCommands;
}

void printError(Io& io, const QString& message) {
    QString line = message;
    // Keeps each error on a single line even when a detail text contains line breaks: "a\nb"
    // prints as "svptool: a b".
    line.replace('\n', ' ');
    write(io.err, QStringLiteral("svptool: %1\n").arg(line));
}

bool wantsHelp(const QStringList& args) {
    return args.contains("--help") || args.contains("-h");
}

bool wantsVersion(const QStringList& args) {
    return args.contains("--version");
}

int printUsage(Io& io, const Command& command, int exitCode) {
    write(exitCode == kExitOk ? io.out : io.err,
          QStringLiteral("usage: svptool %1\n").arg(QLatin1String(command.usage)));
    return exitCode;
}

// Callers strip options first so that only positional words remain to be counted: {"f",
// "--password", "pw", "5"} yields "pw" and leaves {"f", "5"}. *bad is set but never cleared, so
// one flag, initialised to false, can serve several calls.
std::optional<QString> takeOption(QStringList& args, const QString& name, bool* bad) {
    const qsizetype at = args.indexOf(name);
    if (at < 0) {
        return std::nullopt;
    }
    if (at + 1 >= args.size()) {
        *bad = true;
        args.removeAt(at);
        return std::nullopt;
    }
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

const Command& commandNamed(const char* name) {
    for (const Command& c : commands()) {
        if (qstrcmp(c.name, name) == 0) {
            return c;
        }
    }
    // Reaching this point is undefined behaviour, so renaming a table entry means changing the
    // literals that commands pass here as well.
    Q_UNREACHABLE();
}

std::optional<Publication> loadForTool(const QString& path, const std::optional<QString>& password,
                                       Io& io, int* exitCode) {
    LoadOptions options;
    if (password) {
        const QByteArray typed = toAnsi(*password);
        // Captured by value because typed ends with this block, before openPublicationFile can
        // call the prompt.
        options.prompt = [typed](const QString&) {
            return std::optional<QByteArray>(typed);
        };
    }
    LoadResult result = openPublicationFile(path, options);
    if (result.ok()) {
        return std::move(*result.publication);
    }
    const LoadError& error = *result.error;
    switch (error.kind) {
    case LoadErrorKind::WrongPassword:
        *exitCode = kExitPassword;
        // The two-argument arg() substitutes in one pass, so a "%2" inside the path is not
        // mistaken for a placeholder.
        printError(io, QStringLiteral("%1: %2").arg(path, error.detail));
        break;
    case LoadErrorKind::Cancelled:
        *exitCode = kExitPassword;
        printError(io, QStringLiteral("%1: protected by a password (give --password)").arg(path));
        break;
    case LoadErrorKind::Io:
        *exitCode = kExitFailure;
        printError(io, QStringLiteral("%1: %2").arg(path, error.detail));
        break;
    // Every remaining error kind counts as not being a usable Publication.
    default:
        *exitCode = kExitNotAPublication;
        printError(io, QStringLiteral("%1: %2").arg(path, error.detail));
        break;
    }
    return std::nullopt;
}

int runTool(const QStringList& argsAfterProgram, Io& io) {
    if (argsAfterProgram.isEmpty()) {
        return printToolHelp(io, kExitFailure);
    }
    const QString name = argsAfterProgram.first();
    if (name == "--help" || name == "-h" || name == "help") {
        return printToolHelp(io, kExitOk);
    }
    if (name == "--version") {
        return printVersion(io);
    }
    const QStringList rest = argsAfterProgram.mid(1);
    for (const Command& c : kCommands) {
        if (name == QLatin1String(c.name)) {
            // Checked before the command runs, so asking for help needs no valid arguments; help
            // wins if --version is present too.
            if (wantsHelp(rest)) {
                return printUsage(io, c, kExitOk);
            }
            if (wantsVersion(rest)) {
                return printVersion(io);
            }
            return c.run(rest, io);
        }
    }
    printError(io, QStringLiteral("unknown command '%1' (see svptool --help)").arg(name));
    return kExitFailure;
}

std::optional<NoteRequest> loadNoteForTool(const QStringList& argsIn, const char* commandName,
                                           Io& io, int* exitCode) {
    QStringList args = argsIn;
    bool bad = false;
    const std::optional<QString> password = takeOption(args, "--password", &bad);
    const std::optional<QString> notePassword = takeOption(args, "--note-password", &bad);
    bool isNumber = false;
    // isNumber stays false unless there are exactly two words and the second converts completely,
    // so "12x" leads to the usage text while "0" goes on to the lookup.
    const qint32 noteId = args.size() == 2 ? args.at(1).toInt(&isNumber) : 0;
    if (bad || args.size() != 2 || !isNumber) {
        *exitCode = printUsage(io, commandNamed(commandName), kExitFailure);
        return std::nullopt;
    }
    std::optional<Publication> pub = loadForTool(args.first(), password, io, exitCode);
    if (!pub) {
        return std::nullopt;
    }
    const std::optional<int> index = pub->notes.findNoteId(noteId);
    if (!index) {
        printError(io, QStringLiteral("no note with id %1").arg(noteId));
        *exitCode = kExitFailure;
        return std::nullopt;
    }
    const NoteRecord& note = pub->notes.recordAt(*index);
    if (note.isLocked()) {
        // The file password is only a fallback: when a note password is given but wrong, the file
        // password is not tried.
        const std::optional<QString> typed = notePassword ? notePassword : password;
        // note.Password holds the scrambled form, so the typed text is converted and scrambled
        // before comparing.
        if (!typed || scramblePassword(toAnsi(*typed)) != note.Password) {
            printError(io, QStringLiteral("note %1 is locked (give --note-password)").arg(noteId));
            *exitCode = kExitPassword;
            return std::nullopt;
        }
    }
    // The note is handed on as an index because the Publication moves here; NoteRequest::note()
    // looks the record up again in its new home.
    return NoteRequest{std::move(*pub), *index, noteId};
}

} // namespace sv::svptool
