/*
 * Assembles a publication in memory from settings, style, bookmarks, flags and notes. Callers add
 * notes one at a time, parents first, because a parent is named by the index that addNote
 * returned. The bytes are then laid out as head, note records in tree order and trailing bytes,
 * and the version decides which blocks and which record layout appear. Older layouts place fields
 * at fixed offsets in zeroed blocks, while the version 40 note record is a plain run of appended
 * fields.
 */
#include "support/publication_writer.h"

#include "publication/ansi_text.h"
#include "publication/chunk_codec.h"
#include "publication/publication_loader.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace sv {

namespace {

// A little-endian record under construction, fixed-size parts filled by offset.
class Bytes {
public:
    // Starts filled with zeros, so offsets that no put call touches are written as zero.
    explicit Bytes(qsizetype fixedSize = 0) : m_data(fixedSize, '\0') {}

    // The put functions overwrite bytes in place and never grow the buffer; the caller chooses a
    // fixed size that covers the offset and the width of the value.
    void putI32(qsizetype at, qint32 v) { qToLittleEndian(v, m_data.data() + at); }
    void putU32(qsizetype at, quint32 v) { qToLittleEndian(v, m_data.data() + at); }
    void putF64(qsizetype at, double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        qToLittleEndian(bits, m_data.data() + at);
    }
    void putU8(qsizetype at, quint8 v) { m_data[at] = char(v); }
    // ShortString in a room of `room` characters after the length byte.
    void putShortString(qsizetype at, const QByteArray& text, int room) {
        // Longer text is cut to the room. The field takes room + 1 bytes, so a room of 80 at
        // offset 12 ends before offset 93. Bytes after a shorter text keep their zeros.
        const qsizetype n = std::min<qsizetype>(text.size(), room);
        m_data[at] = char(quint8(n));
        std::memcpy(m_data.data() + at + 1, text.constData(), size_t(n));
    }

    void appendI32(qint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        m_data.append(b, 4);
    }
    void appendU32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        m_data.append(b, 4);
    }
    void appendU8(quint8 v) { m_data.append(char(v)); }
    void appendF64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        m_data.append(b, 8);
    }
    void appendBlock(const QByteArray& bytes) {
        // Empty data still writes a length of 0, so the fields after it stay in step.
        appendI32(qint32(bytes.size()));
        m_data.append(bytes);
    }
    void appendUtf16(const QString& text) {
        // The length is in bytes, two for each UTF-16 unit: "ab" writes 4 and then four bytes.
        appendI32(qint32(text.size() * 2));
        for (QChar c : text) {
            char b[2];
            qToLittleEndian(c.unicode(), b);
            m_data.append(b, 2);
        }
    }
    void append(const QByteArray& bytes) { m_data.append(bytes); }

    // Moves the buffer out, so this is the last call on the object.
    QByteArray take() { return std::move(m_data); }

private:
    QByteArray m_data;
};

} // namespace

void PublicationWriter::setFilePassword(QByteArrayView typed, const ScrambleSettings& scramble) {
    // Only the scrambled form is kept; it goes into the head for versions that have a password
    // block.
    m_storedPassword = scramblePassword(typed, scramble);
}

int PublicationWriter::addNote(const QString& title, int parent) {
    NoteRecord record = m_version == 40 ? NoteRecord{} : makeOldLayoutDefaults();
    record.Title = title;
    // Ids start at 1 and follow the order of adding: the first note has index 0 and id 1.
    record.NoteId = qint32(m_notes.size()) + 1;
    record.setKind(NoteKind::Page);
    record.Date1 = 40000.5; // a fixed date, so that loads are reproducible
    return addNote(std::move(record), parent);
}

int PublicationWriter::addNote(NoteRecord record, int parent) {
    Note note;
    note.record = std::move(record);
    note.parent = parent;
    // The parent must already be in the list, since its depth is read here. A negative parent
    // makes a top-level note of depth 0.
    note.depth = parent < 0 ? 0 : m_notes[size_t(parent)].depth + 1;
    m_notes.push_back(std::move(note));
    // The index is what later calls take as parent or to set a password; it is not the note's id.
    return int(m_notes.size()) - 1;
}

void PublicationWriter::setNotePassword(int index, QByteArrayView typed,
                                        const ScrambleSettings& scramble) {
    note(index).Password = scramblePassword(typed, scramble);
}

QByteArray PublicationWriter::packContent(const QByteArray& plain) {
    ZlibChunkCodec zip(0);
    QByteArray packed;
    // When encoding fails, the plain bytes are stored instead.
    if (!zip.encode(plain, packed, plain.size())) {
        return plain;
    }
    return packed;
}

QByteArray PublicationWriter::trailer(qint32 startOffset, quint32 magic) {
    Bytes b;
    // Eight bytes in all: the offset first, then the magic number.
    b.appendI32(startOffset);
    b.appendU32(magic);
    return b.take();
}

QByteArray PublicationWriter::appendToExecutable(const QByteArray& exe,
                                                 const QByteArray& publication, quint32 magic) {
    // The offset is the size of the executable, which is where the publication starts: after 1000
    // bytes of program it is 1000. The trailer comes last, so it can be found from the end of the
    // file.
    return exe + publication + trailer(qint32(exe.size()), magic);
}

QByteArray PublicationWriter::headBytes() const {
    Bytes out;
    out.append(signatureForVersion(m_version));
    if (hasFilePasswordBlock(m_version)) {
        // One length byte and 128 characters.
        Bytes block(129);
        block.putShortString(0, m_storedPassword, 128);
        out.append(block.take());
    }
    out.appendI32(m_startNoteId);
    // Versions without publication blocks have only the signature, an optional password block and
    // the start note in their head.
    if (!hasPublicationBlocks(m_version)) {
        return out.take();
    }

    // The 1 or 0 says whether a settings block follows. Without settings the splash and logo
    // blocks are left out as well, not written as empty.
    out.appendI32(m_settings ? 1 : 0);
    if (m_settings) {
        const PublicationSettings& s = *m_settings;
        // Each text field takes its room plus a length byte: 12 + 81 = 93, 93 + 81 = 174, 444 +
        // 256 = 700, 700 + 256 = 956, where the switches begin. Gaps such as 430 to 439 stay zero.
        Bytes block(1056);
        block.putShortString(12, toAnsi(s.BookTitle), 80);
        block.putShortString(93, toAnsi(s.BookAuthor), 80);
        block.putShortString(174, toAnsi(s.BookCopyright), 255);
        block.putI32(440, s.LogoAction);
        block.putShortString(444, toAnsi(s.WebAddress), 255);
        block.putShortString(700, toAnsi(s.EmailAddress), 255);
        // The order in this array is the order in the block, four bytes each from 956 to 987;
        // moving an entry changes which switch is set.
        const qint32 switches[] = {
            s.ShowMainToolbar,      s.ShowNavigator, s.AllowSelection, s.AllowPrinting,
            s.AllowNavigatorToggle, s.AllowSearch,   s.AllowBookmarks, s.AllowZoom};
        for (int i = 0; i < 8; ++i) {
            block.putI32(956 + 4 * i, switches[i]);
        }
        block.putI32(1024, s.SplashFadeIn);
        out.append(block.take());
        out.appendBlock(m_splash);
        out.appendBlock(m_logo);
    }

    Bytes style(148);
    // The room of 131 and its length byte fill the block exactly up to the font size at 132.
    style.putShortString(0, toAnsi(m_style.fontName), 131);
    style.putI32(132, m_style.fontSize);
    style.putI32(136, m_style.fontColor);
    style.putI32(140, m_style.backgroundColor);
    style.putU8(144, m_style.bold);
    style.putU8(145, m_style.italic);
    style.putU8(146, m_style.underline);
    style.putU8(147, m_style.strikeOut);
    out.append(style.take());
    out.appendBlock(m_background);

    out.appendI32(qint32(m_bookmarks.size()));
    for (const BookmarkRecord& bm : m_bookmarks) {
        // The name ends at 12 + 81 = 93 and the next integers start at 96. Five of them reach 116,
        // and the six from 120 end at 144, the size of the record.
        Bytes rec(144);
        rec.putU8(0, bm.BookmarkFlag);
        rec.putI32(4, bm.UserBookmark);
        rec.putI32(8, bm.NoteId);
        rec.putShortString(12, toAnsi(bm.Name), 80);
        for (int i = 0; i < 5; ++i) {
            rec.putI32(96 + 4 * i, bm.CopiedFields1[size_t(i)]);
        }
        rec.putI32(116, bm.LastTopRow);
        for (int i = 0; i < 6; ++i) {
            rec.putI32(120 + 4 * i, bm.CopiedFields2[size_t(i)]);
        }
        out.append(rec.take());
    }

    // The count comes first because each entry ends in text of varying length, so the entries have
    // no fixed size.
    out.appendI32(qint32(m_flags.size()));
    for (const TvFlags& flag : m_flags) {
        out.appendI32(flag.Value1);
        out.appendI32(flag.Value2);
        out.appendUtf16(flag.Text);
    }
    return out.take();
}

QByteArray PublicationWriter::noteRecordBytes(int version, const NoteRecord& r, qint32 level,
                                              bool compress) {
    // Records built for writing hold their streams' bytes.
    Q_ASSERT(!r.Content.isInSource() && !r.PictureData.isInSource());
    const QByteArray& stored = r.Content.heldBytes();
    // Compression applies to the content alone; picture and icon data are written as the record
    // holds them.
    const QByteArray content = compress ? packContent(stored) : stored;
    if (version != 40) {
        const bool wide = version >= 21;
        // Both sizes share the offsets up to the icon index at 108. The fields from 112 on exist
        // only in the wide record, so writing them into the 124-byte one would run past its end.
        Bytes rec(wide ? 320 : 124);
        rec.putU8(0, r.Expanded);
        rec.putI32(4, r.NoteId);
        // A room of 83 from offset 8 ends at 91, right before the level at 92.
        rec.putShortString(8, toAnsi(r.Title), 83);
        rec.putI32(92, level);
        rec.putI32(104, r.NoteKind);
        rec.putI32(108, r.IconIndex);
        if (wide) {
            rec.putI32(112, r.Spare6);
            rec.putI32(116, r.Spare8);
            rec.putI32(120, r.BoardPictureMode);
            rec.putShortString(140, toAnsi(r.TitleFontName), 64);
            rec.putI32(208, r.TitleFontColor);
            rec.putI32(212, r.TitleFontSize);
            rec.putU8(216, r.TitleBold);
            rec.putU8(217, r.TitleItalic);
            rec.putU8(218, r.TitleUnderline);
            // Length byte and 64 characters end at 283; the dates follow from 288.
            rec.putShortString(219, r.Password, 64);
            rec.putF64(288, r.Date1);
            rec.putF64(296, r.Date2);
            rec.putF64(304, r.ViewedDate);
            rec.putI32(312, r.ContentFormat);
            rec.putU8(316, r.TitleStrikeOut);
        }
        // Versions 1.0 and 1.5 carry a body too, which the reader skips.
        rec.appendBlock(content);
        return rec.take();
    }

    // With no offsets here, the sequence of appends is the format. Adding, dropping or moving one
    // field, or changing its width, shifts everything after it.
    Bytes rec;
    rec.appendI32(level);
    rec.appendU8(r.Expanded);
    for (qint32 v :
         {r.NoteId, r.Spare1, r.NoteKind, r.IconIndex, r.Spare2, r.Spare3, r.Spare4, r.Spare5}) {
        rec.appendI32(v);
    }
    rec.appendU32(r.BoardColor);
    rec.appendI32(r.BoardAutoArrange);
    rec.appendI32(r.BoxWidth);
    rec.appendI32(r.BoxHeight);
    rec.appendU32(r.BoxTitleColor);
    rec.appendU32(r.BoxBodyColor);
    rec.appendU32(r.BoxBorderColor);
    rec.appendI32(r.BoxBorderWidth);
    rec.appendU8(r.BoxBorder);
    rec.appendU8(r.BoxShadow);
    rec.appendU32(r.BoxShadowColor);
    for (qint32 v : {r.BoxShadowOffsetX, r.BoxShadowOffsetY, r.BoxShadowBlur, r.BoxShadowAlpha,
                     r.RowColor, r.AuxFontColor, r.AuxFontSize}) {
        rec.appendI32(v);
    }
    // Each flag takes one byte, unlike the four-byte numbers around it.
    for (bool v : {r.AuxFontBold, r.AuxFontItalic, r.AuxFontUnderline, r.AuxFontStrikeOut}) {
        rec.appendU8(v);
    }
    for (qint32 v : {r.Spare6, r.Spare7, r.Spare8, r.BoardPictureMode, r.BoxLeft, r.BoxTop,
                     r.PageNumber, r.Spare9, r.Spare10, r.TitleFontColor, r.TitleFontSize}) {
        rec.appendI32(v);
    }
    for (bool v : {r.TitleBold, r.TitleItalic, r.TitleUnderline, r.TitleStrikeOut}) {
        rec.appendU8(v);
    }
    rec.appendF64(r.Date1);
    rec.appendF64(r.Date2);
    rec.appendF64(r.ViewedDate);
    rec.appendI32(r.ContentFormat);
    rec.appendI32(r.PictureFormat);
    // Font names are stored as ANSI bytes and the title and texts below as UTF-16, yet both kinds
    // start with a length in bytes.
    rec.appendBlock(toAnsi(r.AuxFontName));
    rec.appendBlock(toAnsi(r.TitleFontName));
    rec.appendBlock(r.Password);
    rec.appendUtf16(r.Title);
    rec.appendUtf16(r.ExtraText1);
    rec.appendUtf16(r.ExtraText2);
    rec.appendUtf16(r.Description);
    rec.appendBlock(r.IconData);
    rec.appendBlock(r.PictureData.heldBytes());
    rec.appendBlock(content);
    return rec.take();
}

QByteArray PublicationWriter::bytes() const {
    QByteArray out = headBytes();
    // Document order: each note before its children, children in the order added.
    std::vector<std::vector<int>> children(m_notes.size() + 1);
    for (size_t i = 0; i < m_notes.size(); ++i) {
        const int p = m_notes[i].parent;
        // The extra last slot collects the top-level notes, whose parent is negative.
        children[p < 0 ? m_notes.size() : size_t(p)].push_back(int(i));
    }
    // Filled in reverse, so that the first top-level note is on top and comes out first.
    std::vector<int> stack(children.back().rbegin(), children.back().rend());
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const Note& n = m_notes[size_t(i)];
        // A level set on the note replaces the depth computed from its parents.
        out += noteRecordBytes(m_version, n.record, n.level.value_or(n.depth), n.compress);
        const std::vector<int>& kids = children[size_t(i)];
        // Children go above the waiting siblings. With A and B at the top and C and D under A,
        // popping A leaves B, D, C, so the output order is A, C, D, B.
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    out += m_trailing;
    return out;
}

bool PublicationWriter::write(QIODevice& device) const {
    const QByteArray b = bytes();
    // A short write or an error return of -1 differs from the size and gives false. The device has
    // to be open for writing already.
    return device.write(b) == b.size();
}

} // namespace sv
