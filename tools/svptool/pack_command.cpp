/*
 * Builds a Publication file from a JSON manifest and the files it names. runPack() parses the
 * manifest, a Packer transfers it piece by piece into a PublicationWriter, and only when all of
 * that has succeeded is the output opened and written. Notes are added recursively, a parent
 * before its children, because a child is attached by the index its parent received. Any failure
 * prints its own message and travels up as false, so callers just stop.
 */
#include "publication/ansi_text.h"
#include "support/publication_writer.h"
#include "svptool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace sv::svptool {

namespace {

// The manifest: a JSON object
//   version, password (typed), startNoteId, settings {PublicationSettings fields},
//   splashPicture, logoPicture, navigatorBackground (files), navigatorStyle {fontName,
//   fontSize, fontColor, backgroundColor, bold, italic, underline, strikeOut},
//   bookmarks [{BookmarkFlag, UserBookmark, NoteId, Name, LastTopRow}],
//   flags [{Value1, Value2, Text}], noteDefaults {NoteRecord fields},
//   notes [{NoteRecord fields..., Password (typed), Content | ContentText, PictureData,
//           IconData (files), compressed, storedLevel, children [...]}]
// File names are relative to the manifest's folder.
class Packer {
public:
    // The folder is made absolute, so files are looked up beside the manifest whatever the current
    // directory is.
    Packer(const QString& manifestPath, Io& io)
        : m_dir(QFileInfo(manifestPath).absoluteDir()), m_io(io) {}

    bool pack(const QJsonObject& manifest, PublicationWriter& w);

private:
    // Returns false in every case, so that a caller can report and leave in one statement.
    bool fail(const QString& message) {
        printError(m_io, message);
        return false;
    }
    bool readFile(const QJsonValue& name, QByteArray* out);
    bool addNotes(const QJsonArray& notes, int parent, PublicationWriter& w);

    QDir m_dir;
    Io& m_io;
    // Filled by pack() before the first addNotes() call and then applied to notes at every depth.
    QJsonObject m_noteDefaults;
};

// Reads the named file into *out. A missing key is no error: the result is true and *out stays as
// it was, so callers must pass in a buffer that is already empty. An explicit null is not a
// missing key and is refused, like any other value that is not a string.
bool Packer::readFile(const QJsonValue& name, QByteArray* out) {
    if (name.isUndefined()) {
        return true;
    }
    if (!name.isString()) {
        return fail(QStringLiteral("a file name must be a string"));
    }
    QFile file(m_dir.filePath(name.toString()));
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
    }
    *out = file.readAll();
    return true;
}

// Adds the notes of one array and, after each note, its children. With A holding B, followed by C,
// the order is A, B, C; B gets A's index as parent, and A and C get the parent passed in. Stops at
// the first failure, with the earlier notes already in the writer.
bool Packer::addNotes(const QJsonArray& notes, int parent, PublicationWriter& w) {
    for (const QJsonValue& value : notes) {
        const QJsonObject json = value.toObject();
        // Three layers, each overriding the one before: the built-in defaults, the manifest's
        // noteDefaults, then the note's own fields.
        NoteRecord record = makeOldLayoutDefaults();
        noteFieldsFromJson(m_noteDefaults, record);
        const QStringList unknown = noteFieldsFromJson(json, record);
        if (!unknown.isEmpty()) {
            return fail(QStringLiteral("note '%1': unknown or ill-typed fields: %2")
                            .arg(record.Title, unknown.join(", ")));
        }
        QByteArray content;
        QByteArray picture;
        // The chain stops at the first file that cannot be read, so only one message is printed.
        if (!readFile(json.value("Content"), &content) ||
            !readFile(json.value("PictureData"), &picture) ||
            !readFile(json.value("IconData"), &record.IconData)) {
            return false;
        }
        // ContentText wins when both are given, although a file named by Content must still be
        // readable.
        if (json.contains("ContentText")) {
            content = json.value("ContentText").toString().toUtf8();
        }
        record.Content = std::move(content);
        record.PictureData = std::move(picture);
        // The record is moved away here. Whatever is set later has to go through the writer with
        // the returned index.
        const int index = w.addNote(std::move(record), parent);
        if (json.contains("Password")) {
            w.setNotePassword(index, toAnsi(json.value("Password").toString()));
        }
        // A missing or non-boolean value counts as false.
        w.setCompressed(index, json.value("compressed").toBool());
        // Set only on request, so without the key the writer's own level stands.
        if (json.contains("storedLevel")) {
            w.setStoredLevel(index, json.value("storedLevel").toInt());
        }
        // Without children the array is empty and the call returns true at once, which ends the
        // recursion.
        if (!addNotes(json.value("children").toArray(), index, w)) {
            return false;
        }
    }
    return true;
}

// Transfers the whole manifest. Each top-level part is optional; notes come last because they need
// the defaults set just before.
bool Packer::pack(const QJsonObject& m, PublicationWriter& w) {
    // 40 is used when the key is missing or is not a whole number. The signature lookup serves as
    // the test for a known version.
    const int version = m.value("version").toInt(40);
    if (signatureForVersion(version).isEmpty()) {
        return fail(
            QStringLiteral("unknown version %1 (10, 20, 21, 25, 30, 36 or 40)").arg(version));
    }
    w.setVersion(version);
    if (m.contains("password")) {
        w.setFilePassword(toAnsi(m.value("password").toString()));
    }
    w.setStartNoteId(m.value("startNoteId").toInt(-1));
    if (m.contains("settings")) {
        PublicationSettings settings;
        const QStringList unknown = settingsFromJson(m.value("settings").toObject(), settings);
        if (!unknown.isEmpty()) {
            return fail(QStringLiteral("settings: unknown or ill-typed fields: %1")
                            .arg(unknown.join(", ")));
        }
        w.setSettings(settings);
    }
    QByteArray bytes;
    if (!readFile(m.value("splashPicture"), &bytes)) {
        return false;
    }
    // The exchange leaves bytes empty for the next read. Without it, a manifest with a splash
    // picture but no logo would get the splash picture as its logo too, since readFile() does not
    // touch the buffer when the key is missing.
    w.setSplashPicture(std::exchange(bytes, {}));
    if (!readFile(m.value("logoPicture"), &bytes)) {
        return false;
    }
    w.setLogoPicture(std::exchange(bytes, {}));
    if (!readFile(m.value("navigatorBackground"), &bytes)) {
        return false;
    }
    w.setNavigatorBackground(std::exchange(bytes, {}));
    if (m.contains("navigatorStyle")) {
        const QJsonObject s = m.value("navigatorStyle").toObject();
        // Font name, size and colours keep the style's default when their key is missing; the four
        // switches become false.
        NavigatorStyle style;
        style.fontName = s.value("fontName").toString(style.fontName);
        style.fontSize = s.value("fontSize").toInt(style.fontSize);
        // Read as 64 bits and then narrowed, because toInt() would fall back to the default above
        // 2147483647. So 4278190080 becomes -16777216, which has the same 32 bits.
        style.fontColor = qint32(s.value("fontColor").toInteger(style.fontColor));
        style.backgroundColor = qint32(s.value("backgroundColor").toInteger(style.backgroundColor));
        style.bold = s.value("bold").toBool();
        style.italic = s.value("italic").toBool();
        style.underline = s.value("underline").toBool();
        style.strikeOut = s.value("strikeOut").toBool();
        w.setNavigatorStyle(style);
    }
    for (const QJsonValue& v : m.value("bookmarks").toArray()) {
        const QJsonObject b = v.toObject();
        BookmarkRecord bm;
        bm.BookmarkFlag = quint8(b.value("BookmarkFlag").toInt());
        bm.UserBookmark = b.value("UserBookmark").toInt();
        bm.NoteId = b.value("NoteId").toInt();
        bm.Name = b.value("Name").toString();
        bm.LastTopRow = b.value("LastTopRow").toInt();
        w.addBookmark(bm);
    }
    for (const QJsonValue& v : m.value("flags").toArray()) {
        const QJsonObject f = v.toObject();
        // Filled by position, with the text between the two numbers, unlike the order in the
        // manifest.
        w.addFlag(
            {f.value("Value1").toInt(), f.value("Text").toString(), f.value("Value2").toInt()});
    }
    m_noteDefaults = m.value("noteDefaults").toObject();
    return addNotes(m.value("notes").toArray(), -1, w);
}

} // namespace

int runPack(const QStringList& argsIn, Io& io) {
    QStringList args = argsIn;
    bool bad = false;
    const std::optional<QString> output = takeOption(args, "-o", &bad);
    if (bad || !output || args.size() != 1) {
        return printUsage(io, commandNamed("pack"), kExitFailure);
    }
    QFile source(args.first());
    if (!source.open(QIODevice::ReadOnly)) {
        printError(io, QStringLiteral("%1: %2").arg(source.fileName(), source.errorString()));
        return kExitFailure;
    }
    QJsonParseError parseError;
    const QJsonDocument manifest = QJsonDocument::fromJson(source.readAll(), &parseError);
    // Broken JSON and valid JSON with another root, such as an array, both end here.
    if (!manifest.isObject()) {
        printError(io, QStringLiteral("%1: not a JSON object (%2 at offset %3)")
                           .arg(source.fileName(), parseError.errorString())
                           .arg(parseError.offset));
        return kExitFailure;
    }
    PublicationWriter writer;
    // pack() has already printed the reason.
    if (!Packer(source.fileName(), io).pack(manifest.object(), writer)) {
        return kExitFailure;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(). The
    // conditions must keep their order: a failed write skips the commit, and an existing file
    // keeps its old contents.
    QSaveFile out(*output);
    if (!out.open(QIODevice::WriteOnly) || !writer.write(out) || !out.commit()) {
        printError(io, QStringLiteral("%1: %2").arg(*output, out.errorString()));
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace sv::svptool
