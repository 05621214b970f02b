#pragma once

// Writes Publications of any of the seven format versions: every block and field the
// reader reads, file and note passwords (scrambled here from the typed text), plain or
// packed page content, and self-contained e-books (executable bytes + Publication +
// trailer). Used by tests, svptool pack, samples and benchmarks; never by the reader.
//
// Fields a version's layout does not hold are simply not written. Notes are written in
// document order whatever order they were added in.

#include "publication/password.h"
#include "publication/publication.h"

#include <QByteArray>
#include <QIODevice>

#include <optional>
#include <vector>

namespace sv {

class PublicationWriter {
public:
    explicit PublicationWriter(int version = 40) : m_version(version) {}

    int version() const { return m_version; }
    void setVersion(int version) { m_version = version; }

    // The typed password; the file stores it scrambled.
    void setFilePassword(QByteArrayView typed, const ScrambleSettings& scramble = {});
    // The stored bytes exactly as given (at most 128 are written).
    void setStoredFilePassword(QByteArray stored) { m_storedPassword = std::move(stored); }
    void setStartNoteId(qint32 id) { m_startNoteId = id; }
    // No settings: the presence flag is written as 0.
    void setSettings(std::optional<PublicationSettings> settings) {
        m_settings = std::move(settings);
    }
    void setSplashPicture(QByteArray bytes) { m_splash = std::move(bytes); }
    void setLogoPicture(QByteArray bytes) { m_logo = std::move(bytes); }
    void setNavigatorStyle(const NavigatorStyle& style) { m_style = style; }
    void setNavigatorBackground(QByteArray bytes) { m_background = std::move(bytes); }
    void addBookmark(BookmarkRecord bookmark) { m_bookmarks.push_back(std::move(bookmark)); }
    void addFlag(TvFlags flag) { m_flags.push_back(std::move(flag)); }

    // Appends a note as the last child of `parent` (-1 = top level) and returns its index.
    int addNote(const QString& title, int parent = -1);
    int addNote(NoteRecord record, int parent = -1);
    NoteRecord& note(int index) { return m_notes[size_t(index)].record; }
    int noteCount() const { return int(m_notes.size()); }
    void setNotePassword(int index, QByteArrayView typed, const ScrambleSettings& scramble = {});
    // Packs the note's Content (chunked zlib) when writing; ContentFormat is left as set.
    void setCompressed(int index, bool compressed) { m_notes[size_t(index)].compress = compressed; }
    // Writes `level` instead of the note's depth (for levels the tree cannot hold).
    void setStoredLevel(int index, qint32 level) { m_notes[size_t(index)].level = level; }
    // Bytes written after the last note record.
    void setTrailingBytes(QByteArray bytes) { m_trailing = std::move(bytes); }

    QByteArray bytes() const;
    bool write(QIODevice& device) const;

    // Everything before the note records; with writeNoteRecord a caller can stream a
    // Publication too large to hold as notes in memory.
    QByteArray headBytes() const;
    static QByteArray noteRecordBytes(int version, const NoteRecord& record, qint32 level,
                                      bool compress);

    static QByteArray packContent(const QByteArray& plain);
    static QByteArray trailer(qint32 startOffset, quint32 magic);
    // exe + publication + trailer (start offset = size of exe).
    static QByteArray appendToExecutable(const QByteArray& exe, const QByteArray& publication,
                                         quint32 magic);

private:
    struct Note {
        NoteRecord record;
        int parent = -1;
        int depth = 0;
        std::optional<qint32> level;
        bool compress = false;
    };

    int m_version;
    QByteArray m_storedPassword;
    qint32 m_startNoteId = -1;
    std::optional<PublicationSettings> m_settings;
    QByteArray m_splash;
    QByteArray m_logo;
    NavigatorStyle m_style;
    QByteArray m_background;
    std::vector<BookmarkRecord> m_bookmarks;
    std::vector<TvFlags> m_flags;
    std::vector<Note> m_notes;
    QByteArray m_trailing;
};

} // namespace sv
