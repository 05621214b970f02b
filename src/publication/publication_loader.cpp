#include "publication/publication_loader.h"

#include "publication/ansi_text.h"
#include "publication/byte_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace sv {

namespace {

// Sizes of the fixed blocks and record layouts.
constexpr int kFilePasswordBlockBytes = 129;
constexpr int kMaxFilePasswordBytes = 128;
constexpr int kSettingsBlockBytes = 1056;
constexpr int kNavigatorStyleBytes = 148;
constexpr int kNavigatorFontNameRoom = 131; // 132 bytes: length byte and characters
constexpr int kBookmarkRecordBytes = 144;
constexpr int kLayout10Bytes = 124;      // versions 10 and 20
constexpr int kLayout21Bytes = 320;      // versions 21 to 36
constexpr int kLayout40FixedBytes = 183; // version 40, after the level
constexpr int kOldTitleRoom = 83;        // 84 bytes: length byte and characters
// A file shorter than signature plus start note id, or than that plus the password block,
// cannot be a Publication of its version.
constexpr int kMinimumBytes = kSignatureBytes + 4;
constexpr int kMinimumBytesWithPassword = kMinimumBytes + kFilePasswordBlockBytes;
// Icons of version-1.0 notes are fixed by kind.
constexpr qint32 kVersion10NotebookIcon = 0;
constexpr qint32 kVersion10PageIcon = 16;

// A ShortString in a fixed room: length byte, then at most `room` bytes of text; a length
// byte beyond the room is cut to it. `maxBytes` cuts further.
QByteArrayView shortStringBytes(QByteArrayView field, int maxBytes) {
    if (field.isEmpty()) {
        return {};
    }
    const qsizetype n = std::min<qsizetype>({quint8(field[0]), field.size() - 1, maxBytes});
    return field.sliced(1, n);
}

QString shortString(QByteArrayView field, int maxBytes) {
    return fromAnsi(shortStringBytes(field, maxBytes));
}

// The source from the Publication's first byte to its end. Reads are either exact (the
// caller turns a short one into "Stream read error") or soft (take what remains).
//
// Small reads go through a read-ahead buffer kept small on purpose: the streams between
// records are skipped, so a larger one would only copy bytes of the next stream for nothing.
// Large reads go from the source straight into their destination. A skip costs nothing: the
// next read names its position.
class Input {
public:
    Input(const PublicationSource& source, qint64 start)
        : m_source(source), m_pos(start), m_end(source.size()) {}

    qint64 remaining() const { return std::max<qint64>(0, m_end - m_pos); }
    bool ioFailed() const { return m_ioFailed; }

    // All n bytes, or false without reading when fewer remain.
    bool readExact(char* dst, qint64 n) {
        if (n < 0 || n > remaining()) {
            return false;
        }
        const qint64 fromBuffer = std::min<qint64>(n, m_bufferEnd - m_bufferPos);
        if (fromBuffer > 0) {
            std::memcpy(dst, m_buffer.data() + m_bufferPos, size_t(fromBuffer));
            m_bufferPos += int(fromBuffer);
            m_pos += fromBuffer;
            dst += fromBuffer;
            n -= fromBuffer;
        }
        if (n == 0) {
            return true;
        }
        if (n >= qint64(m_buffer.size())) {
            if (m_source.readAt(m_pos, dst, n) != n) {
                return ioFailure();
            }
            m_pos += n;
            return true;
        }
        const qint64 fill = std::min<qint64>(qint64(m_buffer.size()), remaining());
        if (m_source.readAt(m_pos, m_buffer.data(), fill) != fill) {
            return ioFailure();
        }
        m_bufferPos = 0;
        m_bufferEnd = int(fill);
        return readExact(dst, n);
    }

    // Up to n bytes; returns how many were read.
    qint64 readSome(char* dst, qint64 n) {
        const qint64 take = std::clamp<qint64>(n, 0, remaining());
        return readExact(dst, take) ? take : 0;
    }

    bool readI32(qint32* value) {
        char b[4];
        if (!readExact(b, 4)) {
            return false;
        }
        *value = qFromLittleEndian<qint32>(b);
        return true;
    }

    // A stream of n bytes into its own array; the length is checked before allocating.
    bool readBlock(qint64 n, QByteArray* out) {
        out->clear();
        if (n <= 0) {
            return true;
        }
        if (n > remaining()) {
            return false;
        }
        QByteArray bytes(qsizetype(n), Qt::Uninitialized);
        if (!readExact(bytes.data(), n)) {
            return false;
        }
        *out = std::move(bytes);
        return true;
    }

    // A note stream of n bytes, left where it is: only its place is noted.
    bool skipStream(qint64 n, NoteStream* out) {
        *out = NoteStream();
        if (n <= 0) {
            return true;
        }
        const qint64 at = m_pos;
        if (!skip(n)) {
            return false;
        }
        *out = NoteStream::inSource(at, n);
        return true;
    }

    bool skip(qint64 n) {
        if (n <= 0) {
            return true;
        }
        if (n > remaining()) {
            return false;
        }
        const qint64 fromBuffer = std::min<qint64>(n, m_bufferEnd - m_bufferPos);
        m_bufferPos += int(fromBuffer);
        m_pos += fromBuffer;
        n -= fromBuffer;
        m_pos += n;
        return true;
    }

private:
    bool ioFailure() {
        m_ioFailed = true;
        return false;
    }

    // Covers a whole record head (fixed fields and short texts) in one read.
    static constexpr int kReadAheadBytes = 1024;

    const PublicationSource& m_source;
    qint64 m_pos;
    qint64 m_end;
    std::array<char, kReadAheadBytes> m_buffer;
    int m_bufferPos = 0;
    int m_bufferEnd = 0;
    bool m_ioFailed = false;
};

class Loader {
public:
    Loader(const PublicationSource& source, qint64 start, const LoadOptions& options)
        : m_in(source, start), m_options(options) {}

    LoadResult run();

private:
    // Every "false" below ends the load; m_error says why.
    bool fail(LoadErrorKind kind, const QString& detail) {
        m_error = LoadError{kind, detail};
        return false;
    }
    bool readFailed() {
        if (m_in.ioFailed()) {
            return fail(LoadErrorKind::Io, QStringLiteral("The file could not be read"));
        }
        return fail(LoadErrorKind::Truncated, kStreamReadError);
    }

    bool readHeader();
    bool readPublicationBlocks();
    bool readStoredBookmarks();
    void readFlagList();
    bool readNoteRecords();
    bool readOldRecord();
    bool readRecord40();
    int placeNote(qint32 level);
    void finishNote(NoteRecord& record);
    void finishNoteTree();

    Input m_in;
    const LoadOptions& m_options;
    Publication m_pub;
    std::optional<LoadError> m_error;
    double m_loadTime = 0;
    int m_current = NoteTree::kNoParent;
    qint32 m_recordCount = 0;
};

LoadResult Loader::run() {
    m_loadTime = m_options.loadTime.value_or(toDayCount(QDateTime::currentDateTime()));
    if (!readHeader()) {
        return {std::nullopt, m_error};
    }
    // From here on a read error keeps what was read.
    bool ok = true;
    if (hasPublicationBlocks(m_pub.version)) {
        ok = readPublicationBlocks() && readStoredBookmarks();
        if (ok) {
            readFlagList();
        }
    }
    if (ok) {
        ok = readNoteRecords();
    }
    m_pub.notes.finish();
    if (ok) {
        finishNoteTree();
    }
    return {std::move(m_pub), m_error};
}

bool Loader::readHeader() {
    if (m_in.remaining() < kMinimumBytes) {
        return fail(LoadErrorKind::NotAPublication, QStringLiteral("Too short for a Publication"));
    }
    char signature[kSignatureBytes];
    if (!m_in.readExact(signature, kSignatureBytes)) {
        return readFailed();
    }
    const QByteArrayView sig(signature, kSignatureBytes);
    for (int version : kKnownVersions) {
        if (sig == signatureForVersion(version)) {
            m_pub.version = version;
            break;
        }
    }
    if (m_pub.version == 0) {
        return fail(LoadErrorKind::NotAPublication, QStringLiteral("Unknown file signature"));
    }

    if (hasFilePasswordBlock(m_pub.version)) {
        if (m_in.remaining() < kMinimumBytesWithPassword - kSignatureBytes) {
            return fail(LoadErrorKind::Truncated,
                        QStringLiteral("Too short for a Publication of its version"));
        }
        std::array<char, kFilePasswordBlockBytes> block;
        if (!m_in.readExact(block.data(), block.size())) {
            return readFailed();
        }
        QByteArrayView stored =
            shortStringBytes(QByteArrayView(block.data(), block.size()), kMaxFilePasswordBytes);
        if (const qsizetype zero = stored.indexOf('\0'); zero >= 0) {
            stored = stored.first(zero);
        }
        if (!stored.isEmpty()) {
            switch (
                checkFilePassword(stored, m_pub.version, m_options.prompt, m_options.scramble)) {
            case PasswordCheck::Opened:
                break;
            case PasswordCheck::Cancelled:
                return fail(LoadErrorKind::Cancelled,
                            QStringLiteral("The Publication is protected by a password"));
            case PasswordCheck::Refused:
                return fail(LoadErrorKind::WrongPassword, kPasswordIncorrectMessage);
            }
        }
    }

    qint32 startId = -1;
    if (!m_in.readI32(&startId)) {
        return readFailed();
    }
    // Version 1.0 has no stable note ids, so it has no start note either.
    m_pub.startNoteId = m_pub.version == 10 ? -1 : startId;
    return true;
}

bool Loader::readPublicationBlocks() {
    qint32 present = 0;
    if (!m_in.readI32(&present)) {
        return readFailed();
    }
    if (present > 0) {
        std::array<char, kSettingsBlockBytes> block;
        if (!m_in.readExact(block.data(), block.size())) {
            return readFailed();
        }
        const QByteArrayView b(block.data(), block.size());
        ByteReader r(b);
        auto i32At = [&r](qsizetype offset) {
            r.seek(offset);
            return r.readI32Le();
        };
        PublicationSettings s;
        s.BookTitle = shortString(b.sliced(12, 81), 80);
        s.BookAuthor = shortString(b.sliced(93, 81), 80);
        s.BookCopyright = shortString(b.sliced(174, 256), 255);
        s.LogoAction = i32At(440);
        s.WebAddress = shortString(b.sliced(444, 256), 255);
        s.EmailAddress = shortString(b.sliced(700, 256), 255);
        s.ShowMainToolbar = i32At(956);
        s.ShowNavigator = i32At(960);
        s.AllowSelection = i32At(964);
        s.AllowPrinting = i32At(968);
        s.AllowNavigatorToggle = i32At(972);
        s.AllowSearch = i32At(976);
        s.AllowBookmarks = i32At(980);
        s.AllowZoom = i32At(984);
        s.SplashFadeIn = i32At(1024);
        m_pub.settings = std::move(s);

        qint32 length = 0;
        if (!m_in.readI32(&length) || !m_in.readBlock(length, &m_pub.SplashPicture)) {
            return readFailed();
        }
        if (!m_in.readI32(&length) || !m_in.readBlock(length, &m_pub.LogoPicture)) {
            return readFailed();
        }
    }

    std::array<char, kNavigatorStyleBytes> style;
    if (!m_in.readExact(style.data(), style.size())) {
        return readFailed();
    }
    const QByteArrayView b(style.data(), style.size());
    ByteReader r(b);
    NavigatorStyle& nav = m_pub.navigatorStyle;
    nav.fontName = shortString(b.first(132), kNavigatorFontNameRoom);
    r.seek(132);
    nav.fontSize = r.readI32Le();
    nav.fontColor = r.readI32Le();
    nav.backgroundColor = r.readI32Le();
    nav.bold = r.readU8() != 0;
    nav.italic = r.readU8() != 0;
    nav.underline = r.readU8() != 0;
    nav.strikeOut = r.readU8() != 0;

    qint32 length = 0;
    QByteArray background;
    if (!m_in.readI32(&length) || !m_in.readBlock(length, &background)) {
        return readFailed();
    }
    m_pub.navigatorBackground = std::move(background);
    return true;
}

bool Loader::readStoredBookmarks() {
    qint32 count = 0;
    if (!m_in.readI32(&count)) {
        return readFailed();
    }
    // A count larger than the records that follow ends at the end of the stream.
    for (; count > 0 && m_in.remaining() > 0; --count) {
        std::array<char, kBookmarkRecordBytes> rec;
        if (!m_in.readExact(rec.data(), rec.size())) {
            return readFailed();
        }
        const QByteArrayView b(rec.data(), rec.size());
        ByteReader r(b);
        BookmarkRecord bm;
        bm.BookmarkFlag = r.readU8();
        r.seek(4);
        bm.UserBookmark = r.readI32Le();
        bm.NoteId = r.readI32Le();
        bm.Name = shortString(b.sliced(12, 81), kBookmarkNameBytes);
        r.seek(96);
        for (qint32& v : bm.CopiedFields1) {
            v = r.readI32Le();
        }
        bm.LastTopRow = r.readI32Le();
        for (qint32& v : bm.CopiedFields2) {
            v = r.readI32Le();
        }
        m_pub.bookmarks.append(std::move(bm));
    }
    return true;
}

// The flag list never ends the load: a short read stops it, keeping the complete entries.
void Loader::readFlagList() {
    qint32 count = 0;
    if (!m_in.readI32(&count)) {
        m_in.skip(m_in.remaining());
        return;
    }
    for (; count > 0 && m_in.remaining() > 0; --count) {
        char head[12];
        if (!m_in.readExact(head, sizeof head)) {
            m_in.skip(m_in.remaining());
            return;
        }
        TvFlags entry;
        entry.Value1 = qFromLittleEndian<qint32>(head);
        entry.Value2 = qFromLittleEndian<qint32>(head + 4);
        const qint32 length = qFromLittleEndian<qint32>(head + 8);
        if (length > 0) {
            QByteArray text;
            if (!m_in.readBlock(length, &text)) {
                m_in.skip(m_in.remaining());
                return;
            }
            entry.Text = fromUtf16Le(text);
        }
        m_pub.flags.append(std::move(entry));
    }
}

bool Loader::readNoteRecords() {
    // The first record is read when anything follows; later ones only while more than the
    // 8 bytes of an executable trailer remain.
    for (bool first = true; first ? m_in.remaining() > 0 : m_in.remaining() > kTrailerBytes;
         first = false) {
        const bool ok = m_pub.version == 40 ? readRecord40() : readOldRecord();
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Levels the format cannot place are placed anyway, so that the bytes stay in step:
// a negative level counts as 0 (top level), and a level two or more below the current
// note makes the note the current note's child, the same leniency as for a first record,
// which is top-level whatever its level.
int Loader::placeNote(qint32 level) {
    NoteTree& tree = m_pub.notes;
    if (m_current == NoteTree::kNoParent) {
        return NoteTree::kNoParent;
    }
    const int depth = tree.depthOf(m_current);
    const qint32 wanted = std::max<qint32>(level, 0);
    if (wanted > depth) {
        return m_current;
    }
    if (wanted == depth) {
        return tree.parentOf(m_current);
    }
    int p = tree.parentOf(m_current);
    while (p != NoteTree::kNoParent && wanted < tree.depthOf(p)) {
        p = tree.parentOf(p);
    }
    return p == NoteTree::kNoParent ? NoteTree::kNoParent : tree.parentOf(p);
}

void Loader::finishNote(NoteRecord& record) {
    if (!(record.Date1 > 1.0)) {
        record.Date1 = m_loadTime;
    }
    if (record.kind() == NoteKind::Page) {
        ++m_pub.pageCount;
    }
    record.PageNumber = m_pub.pageCount;
}

bool Loader::readOldRecord() {
    const bool wide = m_pub.version >= 21;
    const int layoutBytes = wide ? kLayout21Bytes : kLayout10Bytes;
    std::array<char, kLayout21Bytes> layout;
    qint32 bodyLength = 0;
    if (!m_in.readExact(layout.data(), layoutBytes) || !m_in.readI32(&bodyLength)) {
        return readFailed();
    }
    NoteRecord rec = makeOldLayoutDefaults();
    if (wide) {
        if (!m_in.skipStream(bodyLength, &rec.Content)) {
            return readFailed();
        }
    } else if (!m_in.skip(bodyLength)) {
        // Versions 1.0 and 1.5 carry a body the reader never uses.
        return readFailed();
    }

    const QByteArrayView b(layout.data(), layoutBytes);
    ByteReader r(b);
    auto i32At = [&r](qsizetype offset) {
        r.seek(offset);
        return r.readI32Le();
    };
    rec.Expanded = b[0] != 0;
    rec.NoteId = i32At(4);
    rec.Title = shortString(b.sliced(8, 84), kOldTitleRoom);
    rec.Level = i32At(92);
    rec.NoteKind = i32At(104);
    rec.IconIndex = i32At(108);
    if (wide) {
        rec.Spare6 = i32At(112);
        rec.Spare8 = i32At(116);
        rec.BoardPictureMode = i32At(120);
        rec.TitleFontName = shortString(b.sliced(140, 65), kShortTextBytes);
        rec.TitleFontColor = i32At(208);
        rec.TitleFontSize = i32At(212);
        rec.TitleBold = b[216] != 0;
        rec.TitleItalic = b[217] != 0;
        rec.TitleUnderline = b[218] != 0;
        rec.Password = shortStringBytes(b.sliced(219, 65), kShortTextBytes).toByteArray();
        r.seek(288);
        rec.Date1 = r.readF64Le();
        rec.Date2 = r.readF64Le();
        rec.ViewedDate = r.readF64Le();
        rec.ContentFormat = r.readI32Le();
        rec.TitleStrikeOut = b[316] != 0;
    }
    if (m_pub.version == 10) {
        // Version 1.0 ids are not unique: notes are numbered by position instead.
        rec.NoteId = m_recordCount;
        if (rec.kind() == NoteKind::Notebook) {
            rec.IconIndex = kVersion10NotebookIcon;
        } else if (rec.kind() == NoteKind::Page) {
            rec.IconIndex = kVersion10PageIcon;
        }
    }
    if (m_pub.version <= 30) {
        rec.Spare6 = -1;
    }
    ++m_recordCount;
    finishNote(rec);
    const int parent = placeNote(rec.Level);
    m_current = m_pub.notes.append(std::move(rec), parent);
    return true;
}

bool Loader::readRecord40() {
    qint32 level = 0;
    if (!m_in.readI32(&level)) {
        return readFailed();
    }
    NoteRecord rec;

    // Single fields and texts of this layout never end the load: a short read leaves the
    // field as it was (zero) and every later field finds nothing.
    std::array<char, kLayout40FixedBytes> fixed{};
    const qint64 got = m_in.readSome(fixed.data(), fixed.size());
    ByteReader r(QByteArrayView(fixed.data(), got));
    rec.Expanded = r.readU8() != 0;
    rec.NoteId = r.readI32Le();
    rec.Spare1 = r.readI32Le();
    rec.NoteKind = r.readI32Le();
    rec.IconIndex = r.readI32Le();
    rec.Spare2 = r.readI32Le();
    rec.Spare3 = r.readI32Le();
    rec.Spare4 = r.readI32Le();
    rec.Spare5 = r.readI32Le();
    rec.BoardColor = r.readU32Le();
    rec.BoardAutoArrange = r.readI32Le();
    rec.BoxWidth = r.readI32Le();
    rec.BoxHeight = r.readI32Le();
    rec.BoxTitleColor = r.readU32Le();
    rec.BoxBodyColor = r.readU32Le();
    rec.BoxBorderColor = r.readU32Le();
    rec.BoxBorderWidth = r.readI32Le();
    rec.BoxBorder = r.readU8() != 0;
    rec.BoxShadow = r.readU8() != 0;
    rec.BoxShadowColor = r.readU32Le();
    rec.BoxShadowOffsetX = r.readI32Le();
    rec.BoxShadowOffsetY = r.readI32Le();
    rec.BoxShadowBlur = r.readI32Le();
    rec.BoxShadowAlpha = r.readI32Le();
    rec.RowColor = r.readI32Le();
    rec.AuxFontColor = r.readI32Le();
    rec.AuxFontSize = r.readI32Le();
    rec.AuxFontBold = r.readU8() != 0;
    rec.AuxFontItalic = r.readU8() != 0;
    rec.AuxFontUnderline = r.readU8() != 0;
    rec.AuxFontStrikeOut = r.readU8() != 0;
    rec.Spare6 = r.readI32Le();
    rec.Spare7 = r.readI32Le();
    rec.Spare8 = r.readI32Le();
    rec.BoardPictureMode = r.readI32Le();
    rec.BoxLeft = r.readI32Le();
    rec.BoxTop = r.readI32Le();
    rec.PageNumber = r.readI32Le(); // replaced by the computed number below
    rec.Spare9 = r.readI32Le();
    rec.Spare10 = r.readI32Le();
    rec.TitleFontColor = r.readI32Le();
    rec.TitleFontSize = r.readI32Le();
    rec.TitleBold = r.readU8() != 0;
    rec.TitleItalic = r.readU8() != 0;
    rec.TitleUnderline = r.readU8() != 0;
    rec.TitleStrikeOut = r.readU8() != 0;
    rec.Date1 = r.readF64Le();
    rec.Date2 = r.readF64Le();
    rec.ViewedDate = r.readF64Le();
    rec.ContentFormat = r.readI32Le();
    rec.PictureFormat = r.readI32Le();

    auto softBytes = [this]() {
        char len[4];
        if (m_in.readSome(len, 4) < 4) {
            return QByteArray();
        }
        const qint32 n = qFromLittleEndian<qint32>(len);
        const qint64 take = std::clamp<qint64>(n, 0, m_in.remaining());
        QByteArray bytes(qsizetype(take), Qt::Uninitialized);
        m_in.readSome(bytes.data(), take);
        return bytes;
    };
    auto softAnsi = [&]() {
        const QByteArray bytes = softBytes();
        return fromAnsi(
            QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), kShortTextBytes)));
    };
    auto softUtf16 = [&]() {
        return fromUtf16Le(softBytes());
    };
    rec.AuxFontName = softAnsi();
    rec.TitleFontName = softAnsi();
    {
        const QByteArray password = softBytes();
        rec.Password = password.first(std::min<qsizetype>(password.size(), kShortTextBytes));
    }
    rec.Title = softUtf16();
    rec.ExtraText1 = softUtf16();
    rec.ExtraText2 = softUtf16();
    rec.Description = softUtf16();

    // Streams are not soft: a length that runs past the end is a read error. Only when
    // nothing at all is left (a record cut short in its single fields) are they empty. The
    // icon is read now, for the navigator; the others stay in the source until shown.
    auto readIcon = [this](QByteArray* out) {
        if (m_in.remaining() == 0) {
            return true;
        }
        qint32 n = 0;
        return m_in.readI32(&n) && m_in.readBlock(n, out);
    };
    auto skipStream = [this](NoteStream* out) {
        if (m_in.remaining() == 0) {
            return true;
        }
        qint32 n = 0;
        return m_in.readI32(&n) && m_in.skipStream(n, out);
    };
    const bool streamsOk =
        readIcon(&rec.IconData) && skipStream(&rec.PictureData) && skipStream(&rec.Content);
    if (!rec.IconData.isEmpty()) {
        rec.IconIndex = kStockIconCount + m_pub.customIconCount++;
    }
    // The note is kept even when its streams were cut off: its node exists before its fields
    // are read, and the notes read so far stay.
    ++m_recordCount;
    finishNote(rec);
    const int parent = placeNote(level);
    m_current = m_pub.notes.append(std::move(rec), parent);
    return streamsOk ? true : readFailed();
}

void Loader::finishNoteTree() {
    if (m_pub.startNoteId == -1) {
        return;
    }
    // When several notes carry the start id, the last one in tree order wins.
    const NoteTree& tree = m_pub.notes;
    for (int i = tree.size() - 1; i >= 0; --i) {
        if (tree.recordAt(i).NoteId == m_pub.startNoteId) {
            m_pub.startNote = i;
            return;
        }
    }
}

} // namespace

QByteArray signatureForVersion(int version) {
    switch (version) {
    case 10:
        return QByteArrayLiteral("Zorv - Scrivolo v1.0 - ");
    case 20:
        return QByteArrayLiteral("Zorv - Scrivolo v1.5 - ");
    case 21:
        return QByteArrayLiteral("Zorv - Scrivolo v2.1 - ");
    case 25:
        return QByteArrayLiteral("Zorv - Scrivolo v2.5 - ");
    case 30:
        return QByteArrayLiteral("Zorv - Scrivolo v3.0 - ");
    case 36:
        return QByteArrayLiteral("Zorv - Scrivolo v3.6 - ");
    case 40:
        return QByteArrayLiteral("Zorv - Scrivolo v4.0 - ");
    default:
        return {};
    }
}

bool hasFilePasswordBlock(int version) {
    return version >= 25;
}

bool hasPublicationBlocks(int version) {
    return version >= 30;
}

double toDayCount(const QDateTime& when) {
    static const QDate kDayZero(1899, 12, 30);
    const QDateTime local = when.toLocalTime();
    return double(kDayZero.daysTo(local.date())) +
           double(local.time().msecsSinceStartOfDay()) / 86400000.0;
}

namespace {

// Reads the Publication from `start`; one read whole or in part keeps the source.
LoadResult loadFrom(std::shared_ptr<PublicationSource> source, qint64 start,
                    const LoadOptions& options) {
    LoadResult result = Loader(*source, start, options).run();
    if (result.publication) {
        result.publication->source = std::move(source);
    }
    return result;
}

} // namespace

LoadResult loadPublication(QByteArray bytes, const LoadOptions& options) {
    return loadFrom(std::make_shared<PublicationSource>(std::move(bytes)), 0, options);
}

LoadResult openPublicationFile(const QString& path, const LoadOptions& options) {
    auto file = std::make_unique<QFile>(path);
    if (!QFileInfo(path).isFile()) {
        return {std::nullopt, LoadError{LoadErrorKind::Io, QStringLiteral("No such file")}};
    }
    // Unbuffered: the loader buffers its small reads itself, and a note's stream is read
    // later in one piece. The file stays open for those reads, shared for reading and
    // writing with other programs.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return {std::nullopt, LoadError{LoadErrorKind::Io, file->errorString()}};
    }
    return loadFrom(std::make_shared<PublicationSource>(std::move(file)), 0, options);
}

bool hasPublicationSignature(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray signature = file.read(kSignatureBytes);
    return std::any_of(std::begin(kKnownVersions), std::end(kKnownVersions),
                       [&](int version) { return signature == signatureForVersion(version); });
}

namespace {

std::optional<std::array<char, kTrailerBytes>> readTrailer(QFile& file) {
    std::array<char, kTrailerBytes> trailer;
    if (file.size() < kTrailerBytes || !file.seek(file.size() - kTrailerBytes) ||
        file.read(trailer.data(), kTrailerBytes) != kTrailerBytes) {
        return std::nullopt;
    }
    return trailer;
}

bool isTrailerMagic(quint32 magic) {
    return magic == kTrailerMagic || magic == kTrailerMagicAlt;
}

} // namespace

bool hasAppendedPublication(const QString& exePath) {
    QFile file(exePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const auto trailer = readTrailer(file);
    return trailer && isTrailerMagic(qFromLittleEndian<quint32>(trailer->data() + 4));
}

LoadResult loadAppendedPublication(const QString& exePath, const LoadOptions& options) {
    auto file = std::make_unique<QFile>(exePath);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return {std::nullopt, LoadError{LoadErrorKind::Io, file->errorString()}};
    }
    const auto trailer = readTrailer(*file);
    if (!trailer || !isTrailerMagic(qFromLittleEndian<quint32>(trailer->data() + 4))) {
        return {std::nullopt, LoadError{LoadErrorKind::NotAPublication,
                                        QStringLiteral("No Publication is appended")}};
    }
    const qint32 offset = qFromLittleEndian<qint32>(trailer->data());
    if (offset < 0 || offset > file->size()) {
        return {std::nullopt, LoadError{LoadErrorKind::NotAPublication,
                                        QStringLiteral("Unknown file signature")}};
    }
    return loadFrom(std::make_shared<PublicationSource>(std::move(file)), offset, options);
}

} // namespace sv
