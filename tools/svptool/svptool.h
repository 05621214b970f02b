#pragma once

// svptool: the command-line window onto Publications (dump, content, pack, search, ...). Each
// command is a function over its arguments and two output devices, so that tests can run
// it in-process. Exit codes are a contract: 0 success, 2 not a Publication or cut short,
// 3 password wrong or missing, 4 the Publication does not allow exporting, 1 anything else
// (usage, missing note or file).

#include "publication/publication_loader.h"

#include <QIODevice>
#include <QJsonObject>
#include <QStringList>

#include <optional>
#include <span>

namespace sv::svptool {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitNotAPublication = 2;
constexpr int kExitPassword = 3;
constexpr int kExitNotAllowed = 4;

struct Io {
    QIODevice& out;
    QIODevice& err;
};

// args: the words after the command name.
using CommandFunction = int (*)(const QStringList& args, Io& io);

struct Command {
    const char* name;
    CommandFunction run;
    const char* usage; // one line, shown by --help
};

std::span<const Command> commands();
// The command of that name; the name must be one of the table's.
const Command& commandNamed(const char* name);
int runTool(const QStringList& argsAfterProgram, Io& io);

// Shared helpers of the commands.
void printError(Io& io, const QString& message);
bool wantsHelp(const QStringList& args);
bool wantsVersion(const QStringList& args);
int printUsage(Io& io, const Command& command, int exitCode);
// Removes "--name VALUE" from args; nullopt when absent. A missing value sets *bad.
std::optional<QString> takeOption(QStringList& args, const QString& name, bool* bad);

// Loads FILE with the typed file password, if any. On failure prints the one-line message
// and sets *exitCode.
std::optional<Publication> loadForTool(const QString& path, const std::optional<QString>& password,
                                       Io& io, int* exitCode);

// A note picked out by "FILE NOTEID [--password PW] [--note-password PW]", loaded and
// readable: a locked note needs its own password (--note-password, else --password), as
// in the reader.
struct NoteRequest {
    Publication pub;
    int index = 0;
    qint32 noteId = 0;

    const NoteRecord& note() const { return pub.notes.recordAt(index); }
};
// On failure prints the usage or the one-line message, sets *exitCode, returns nullopt.
std::optional<NoteRequest> loadNoteForTool(const QStringList& args, const char* commandName, Io& io,
                                           int* exitCode);

// The NoteRecord fields by name, for dump and pack alike.
QJsonObject noteFieldsToJson(const NoteRecord& record);
// Sets the fields named in `json` (texts, numbers, booleans; not the streams or the
// password). Returns the names it did not know.
QStringList noteFieldsFromJson(const QJsonObject& json, NoteRecord& record);
QJsonObject settingsToJson(const PublicationSettings& settings);
QStringList settingsFromJson(const QJsonObject& json, PublicationSettings& settings);

// The object dump prints.
QJsonObject publicationToJson(const Publication& pub);

int runDump(const QStringList& args, Io& io);
int runContent(const QStringList& args, Io& io);
int runPack(const QStringList& args, Io& io);
int runText(const QStringList& args, Io& io);
int runSearch(const QStringList& args, Io& io);
int runExport(const QStringList& args, Io& io);

} // namespace sv::svptool
