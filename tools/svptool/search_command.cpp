#include "navigation/publication_search.h"
#include "publication/ansi_text.h"
#include "publication/note_lock.h"
#include "svptool.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sv::svptool {

namespace {

QByteArray jsonString(const QString& text) {
    // A one-element array is the shortest way to QJsonDocument's string escaping.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// One row as a JSON object with the record's fields in the record's order (QJsonObject would
// sort them by name).
QByteArray rowLine(const SearchResultRow& row) {
    QByteArray line = "{";
    auto field = [&line](const char* name, const QByteArray& value) {
        if (line.size() > 1) {
            line += ',';
        }
        line += '"';
        line += name;
        line += "\":";
        line += value;
    };
    field("NoteId", QByteArray::number(row.NoteId));
    field("RowLevel", QByteArray::number(row.RowLevel));
    field("HitCount", QByteArray::number(row.HitCount));
    field("NoteKind", QByteArray::number(row.NoteKind));
    field("IconIndex", QByteArray::number(row.IconIndex));
    field("Title", jsonString(row.Title));
    field("Snippet", jsonString(row.Snippet));
    field("HitNumber", QByteArray::number(row.HitNumber));
    field("QueryText", jsonString(row.QueryText));
    field("MatchPlace", QByteArray::number(qint32(row.MatchPlace)));
    field("HitPosition", QByteArray::number(row.HitPosition));
    line += "}\n";
    return line;
}

// The note password the reader would remember after the user opened a note with it: the
// first locked note it opens is unlocked through the lock, as a prompt answer would.
void rememberNotePassword(NoteLock& lock, const Publication& pub, const QString& typed) {
    const QByteArray ansi = toAnsi(typed);
    const QByteArray scrambled = scramblePassword(ansi);
    for (int i = 0; i < pub.notes.size(); ++i) {
        const NoteRecord& note = pub.notes.recordAt(i);
        if (note.isLocked() && note.Password == scrambled) {
            lock.unlockNote(&note, false,
                            [&ansi](const QString&) { return std::optional<QByteArray>(ansi); },
                            {});
            return;
        }
    }
}

} // namespace

// The result rows of a search as JSON lines, in the list's starting order ("Ranking",
// descending), each note row followed by its hit rows. No match prints nothing.
int runSearch(const QStringList& argsIn, Io& io) {
    QStringList args = argsIn;
    bool bad = false;
    const std::optional<QString> password = takeOption(args, "--password", &bad);
    const std::optional<QString> notePassword = takeOption(args, "--note-password", &bad);
    if (bad || args.size() < 2) {
        return printUsage(io, commandNamed("search"), kExitFailure);
    }
    int exitCode = kExitOk;
    const std::optional<Publication> pub = loadForTool(args.first(), password, io, &exitCode);
    if (!pub) {
        return exitCode;
    }
    NoteLock lock;
    if (notePassword) {
        rememberNotePassword(lock, *pub, *notePassword);
    }
    PublicationSearch search(*pub);
    std::optional<SearchResults> results =
        search.search(args.mid(1).join(u' '), readableNotes(*pub, lock));
    if (!results) {
        return kExitFailure;
    }
    sortSearchResults(*results, SearchSort{});
    for (const SearchResultNote& note : results->notes) {
        io.out.write(rowLine(note.row));
        for (int h = 0; h < int(note.hits.size()); ++h) {
            io.out.write(rowLine(note.hitRow(h)));
        }
    }
    return kExitOk;
}

} // namespace sv::svptool
