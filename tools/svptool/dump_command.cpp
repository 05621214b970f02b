/*
 * Prints a loaded Publication as one indented JSON object on standard output. runDump() checks the
 * arguments and loads the file, and publicationToJson() then builds the whole tree in memory
 * before anything is written, so a failed load leaves standard output empty. Pictures and streams
 * appear by size instead of by their bytes.
 */
#include "svptool.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sv::svptool {

// Builds the object from the loaded data without changing it. Note fields and settings come from
// the shared field tables; the other parts are spelled out here, so a new member there needs its
// own line.
QJsonObject publicationToJson(const Publication& pub) {
    QJsonObject json;
    json.insert("version", pub.version);
    json.insert("startNoteId", pub.startNoteId);
    json.insert("pageCount", pub.pageCount);
    // Null means the Publication has no settings at all, which differs from settings that hold
    // default values.
    json.insert("settings", pub.settings ? QJsonValue(settingsToJson(*pub.settings))
                                         : QJsonValue(QJsonValue::Null));
    json.insert("splashPictureSize", qint64(pub.SplashPicture.size()));
    json.insert("logoPictureSize", qint64(pub.LogoPicture.size()));
    const NavigatorStyle& s = pub.navigatorStyle;
    json.insert("navigatorStyle", QJsonObject{{"fontName", s.fontName},
                                              {"fontSize", s.fontSize},
                                              {"fontColor", qint64(s.fontColor)},
                                              {"backgroundColor", qint64(s.backgroundColor)},
                                              {"bold", s.bold},
                                              {"italic", s.italic},
                                              {"underline", s.underline},
                                              {"strikeOut", s.strikeOut}});
    // Null for a missing background, so that it can be told from a present one of 0 bytes.
    json.insert("navigatorBackgroundSize", pub.navigatorBackground
                                               ? QJsonValue(qint64(pub.navigatorBackground->size()))
                                               : QJsonValue(QJsonValue::Null));
    QJsonArray bookmarks;
    for (const BookmarkRecord& bm : pub.bookmarks) {
        bookmarks.append(QJsonObject{{"UserBookmark", bm.UserBookmark},
                                     {"NoteId", bm.NoteId},
                                     {"Name", bm.Name},
                                     {"LastTopRow", bm.LastTopRow}});
    }
    json.insert("bookmarks", bookmarks);
    QJsonArray flags;
    for (const TvFlags& f : pub.flags) {
        flags.append(QJsonObject{{"Value1", f.Value1}, {"Value2", f.Value2}, {"Text", f.Text}});
    }
    json.insert("flags", flags);
    QJsonArray notes;
    // The notes come out as a flat array in their stored order. The added depth, and not nested
    // children, carries the tree.
    for (int i = 0; i < pub.notes.size(); ++i) {
        QJsonObject note = noteFieldsToJson(pub.notes.recordAt(i));
        note.insert("depth", pub.notes.depthOf(i));
        notes.append(note);
    }
    json.insert("notes", notes);
    return json;
}

int runDump(const QStringList& argsIn, Io& io) {
    QStringList args = argsIn;
    bool bad = false;
    const std::optional<QString> password = takeOption(args, "--password", &bad);
    // takeOption() works on the local copy of the arguments, so what remains must be exactly the
    // file name.
    if (bad || args.size() != 1) {
        return printUsage(io, commandNamed("dump"), kExitFailure);
    }
    int exitCode = kExitOk;
    const std::optional<Publication> pub = loadForTool(args.first(), password, io, &exitCode);
    // loadForTool() supplies the exit code for a failed load, which is passed on unchanged.
    if (!pub) {
        return exitCode;
    }
    io.out.write(QJsonDocument(publicationToJson(*pub)).toJson(QJsonDocument::Indented));
    return kExitOk;
}

} // namespace sv::svptool
