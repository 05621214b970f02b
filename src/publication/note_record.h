#pragma once

// The per-note record of a Publication, as the loader fills it and every later layer reads
// it. Field names and their order follow the file's own record; the loader gives the fields
// an old format lacks the defaults below (see publication_loader.h).
//
// Colours: fields typed quint32 are ARGB (alpha in the top byte); the qint32 colours are
// Windows colour values (red in the low byte, system colours with the top bit set).
// Content and PictureData are read on demand through Publication::readStream.
// Dates are day counts since 30 December 1899 (fraction = time of day).

#include <QByteArray>
#include <QString>

namespace sv {

// Kinds of note; any other stored value behaves like None.
enum class NoteKind : qint32 {
    Notebook = 0,
    None = 1,
    Page = 2,
    Picture = 3,
    Doodle = 4,
    Drawing = 5,
};

// Windows system colours clWindowText and clWindow, in the form the Publication's writer
// stores them (system colour index with the top byte 0xFF): the defaults of title and
// navigator colours.
constexpr qint32 kSystemWindowTextColor = qint32(0xFF000008u);
constexpr qint32 kSystemWindowColor = qint32(0xFF000005u);

// One of a note's streams (Content, PictureData). A loaded record holds only where the
// bytes lie in its Publication's source: the loader checked the range against the file and
// skipped it. A record built in memory (the writer, tests) holds the bytes themselves.
// Either way the bytes come from Publication::readStream; size() needs no read.
class NoteStream {
public:
    NoteStream() = default;
    // Held bytes. Implicit, so that a record built in memory takes its bytes by assignment.
    NoteStream(QByteArray bytes) : m_bytes(std::move(bytes)), m_size(m_bytes.size()) {}
    NoteStream(const char* text) : NoteStream(QByteArray(text)) {}
    static NoteStream inSource(qint64 offset, qint64 size) {
        NoteStream s;
        s.m_offset = offset;
        s.m_size = size;
        return s;
    }

    qint64 size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    bool isInSource() const { return m_offset >= 0; }
    qint64 offset() const { return m_offset; }
    // The bytes of a stream that is not in a source.
    const QByteArray& heldBytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qint64 m_offset = -1;
    qint64 m_size = 0;
};

// Short texts of the record (font names, note password) hold at most this many bytes.
constexpr int kShortTextBytes = 64;

struct NoteRecord {
    bool Expanded = false;
    qint32 NoteId = 0;
    QString Title;
    QString ExtraText1;
    QString ExtraText2;
    QString Description;
    qint32 Spare1 = 0;
    qint32 Level = 0;
    qint32 NoteKind = 0;
    qint32 IconIndex = 0;
    qint32 Spare2 = 0;
    qint32 Spare3 = 0;
    qint32 Spare4 = 0;
    qint32 Spare5 = 0;
    quint32 BoardColor = 0;
    qint32 BoardAutoArrange = 0;
    qint32 BoxWidth = 0;
    qint32 BoxHeight = 0;
    quint32 BoxTitleColor = 0;
    quint32 BoxBodyColor = 0;
    quint32 BoxBorderColor = 0;
    qint32 BoxBorderWidth = 0;
    bool BoxBorder = false;
    bool BoxShadow = false;
    quint32 BoxShadowColor = 0;
    qint32 BoxShadowOffsetX = 0;
    qint32 BoxShadowOffsetY = 0;
    qint32 BoxShadowBlur = 0;
    qint32 BoxShadowAlpha = 0;
    qint32 RowColor = 0;
    QString AuxFontName;
    qint32 AuxFontColor = 0;
    qint32 AuxFontSize = 0;
    bool AuxFontBold = false;
    bool AuxFontItalic = false;
    bool AuxFontUnderline = false;
    bool AuxFontStrikeOut = false;
    qint32 Spare6 = 0;
    qint32 Spare7 = 0;
    qint32 Spare8 = 0;
    qint32 BoardPictureMode = 0;
    qint32 BoxLeft = 0;
    qint32 BoxTop = 0;
    qint32 PageNumber = 0;
    qint32 Spare9 = 0;
    qint32 Spare10 = 0;
    QString TitleFontName;
    qint32 TitleFontColor = 0;
    qint32 TitleFontSize = 0;
    bool TitleBold = false;
    bool TitleItalic = false;
    bool TitleUnderline = false;
    bool TitleStrikeOut = false;
    // Scrambled, never the typed password; empty = not locked. Compared byte for byte.
    QByteArray Password;
    double Date1 = 0;
    double Date2 = 0;
    double ViewedDate = 0;
    qint32 ContentFormat = 0;
    qint32 PictureFormat = 0;
    QByteArray IconData; // read at load: the navigator needs every icon at once
    NoteStream PictureData;
    NoteStream Content;

    bool isLocked() const { return !Password.isEmpty(); }
    // The stored value as a kind; a value outside the list stays as it is and matches none.
    sv::NoteKind kind() const { return static_cast<sv::NoteKind>(NoteKind); }
    void setKind(sv::NoteKind value) { NoteKind = qint32(value); }
    bool isPage() const { return kind() == sv::NoteKind::Page; }
};

// The values a record of the older layouts starts from before its stored fields are copied
// in; they are also the board's style for a new box.
NoteRecord makeOldLayoutDefaults();

} // namespace sv
