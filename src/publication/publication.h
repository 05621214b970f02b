#pragma once

// The in-memory model of one loaded Publication. Plain values: the loader builds one, the
// main window owns it and replaces it as a whole on the next load. Pictures and icons are
// kept as the file's bytes; decoding them belongs to the render layer. The notes' Content
// and PictureData stay in the source until read (readStream); copies of a Publication share
// its source.

#include "publication/expected.h"
#include "publication/load_error.h"
#include "publication/note_record.h"
#include "publication/publication_source.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace sv {

// The Publication's own settings block. Every switch is 0 when a file has no block.
struct PublicationSettings {
    QString BookTitle;
    QString BookAuthor;
    QString BookCopyright;
    qint32 LogoAction = 0; // 0 nothing, 1 web address, 2 e-mail address, 3 document information
    QString WebAddress;
    QString EmailAddress;
    qint32 ShowMainToolbar = 0;
    qint32 ShowNavigator = 0;
    qint32 AllowSelection = 0;
    qint32 AllowPrinting = 0;
    qint32 AllowNavigatorToggle = 0;
    qint32 AllowSearch = 0;
    qint32 AllowBookmarks = 0;
    qint32 AllowZoom = 0;
    qint32 SplashFadeIn = 0;

    bool operator==(const PublicationSettings&) const = default;
};

// A stored bookmark. The fields the reader only copies are kept so that a bookmark written
// back carries the bytes it came with.
struct BookmarkRecord {
    quint8 BookmarkFlag = 0;
    qint32 UserBookmark = 0; // 1 = made by the reader's user
    qint32 NoteId = 0;
    QString Name; // at most kBookmarkNameBytes characters
    std::array<qint32, 5> CopiedFields1{};
    qint32 LastTopRow = 0; // scroll position of the page, pixels
    std::array<qint32, 6> CopiedFields2{};

    bool operator==(const BookmarkRecord&) const = default;
};
constexpr int kBookmarkNameBytes = 80;

struct TvFlags {
    qint32 Value1 = 0;
    QString Text;
    qint32 Value2 = 0;

    bool operator==(const TvFlags&) const = default;
};

// Font and colours of the navigator tree. The defaults hold for files without the record.
struct NavigatorStyle {
    QString fontName = QStringLiteral("Verdana");
    qint32 fontSize = 8;                         // points
    qint32 fontColor = kSystemWindowTextColor;   // Windows colour value
    qint32 backgroundColor = kSystemWindowColor; // Windows colour value
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const NavigatorStyle&) const = default;
};

// The notes as a tree held in flat arrays. Index i is the i-th note in document order (a
// note, then its children, then its next sibling), which is also the order of the records
// in the file. A note's descendants are exactly the indices [i + 1, subtreeEnd(i)).
class NoteTree {
public:
    static constexpr int kNoParent = -1;

    int size() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.empty(); }

    const NoteRecord& recordAt(int i) const { return m_records[size_t(i)]; }
    NoteRecord& recordAt(int i) { return m_records[size_t(i)]; }
    int parentOf(int i) const { return m_nodes[size_t(i)].parent; }
    int depthOf(int i) const { return m_nodes[size_t(i)].depth; }
    int subtreeEnd(int i) const { return m_nodes[size_t(i)].subtreeEnd; }
    // Position of i among its parent's children (or among the top-level notes).
    int rowOf(int i) const { return m_nodes[size_t(i)].row; }
    // Children of `parent` in order; kNoParent gives the top-level notes.
    std::span<const int> childrenOf(int parent) const;

    // The first note in document order with this id.
    std::optional<int> findNoteId(qint32 noteId) const;

    // Building: appends a record as the last child of `parent` (kNoParent for top level).
    // `parent` must be on the path of the last appended note, which keeps document order.
    int append(NoteRecord record, int parent);
    // Fills the child lists; call once after the last append.
    void finish();

private:
    struct Node {
        int parent = kNoParent;
        int depth = 0;
        int subtreeEnd = 0;
        int row = 0;
        int firstChildSlot = 0; // into m_children
        int childCount = 0;
    };
    std::vector<NoteRecord> m_records;
    std::vector<Node> m_nodes;
    std::vector<int> m_children; // grouped by parent, top-level notes first
    int m_topLevelCount = 0;
};

// A note stream's bytes: held ones as they are, others read from `source`. For those who
// keep the source apart from its Publication (a search running on another thread).
Expected<QByteArray, LoadError> readNoteStream(const PublicationSource* source,
                                               const NoteStream& stream);

// Icons the navigator holds before a Publication's own note icons are appended.
constexpr int kStockIconCount = 187;

struct Publication {
    int version = 0; // 10, 20, 21, 25, 30, 36 or 40
    qint32 startNoteId = -1;
    std::optional<int> startNote; // index in notes: the last note in tree order with the id
    std::optional<PublicationSettings> settings; // absent: the window uses all-zero settings
    QByteArray SplashPicture;                    // JPEG, undecoded
    QByteArray LogoPicture;                      // Windows bitmap file, undecoded
    NavigatorStyle navigatorStyle;
    // Absent for files before version 30: the window keeps its previous picture. Present and
    // empty: the navigator shows no background picture.
    std::optional<QByteArray> navigatorBackground;
    QList<BookmarkRecord> bookmarks;
    QList<TvFlags> flags;
    NoteTree notes;
    int pageCount = 0;
    // Number of notes with their own icon; their IconIndex values run from kStockIconCount
    // in document order.
    int customIconCount = 0;

    // What the notes' streams are read from; null for a Publication built in memory, whose
    // records then hold their streams' bytes.
    std::shared_ptr<const PublicationSource> source;

    // The bytes of a stream of one of its notes. Any thread may read at once.
    Expected<QByteArray, LoadError> readStream(const NoteStream& stream) const {
        return readNoteStream(source.get(), stream);
    }

    PublicationSettings effectiveSettings() const {
        return settings.value_or(PublicationSettings{});
    }
};

} // namespace sv
