#pragma once

// The bytes a Publication was loaded from, kept for reading its notes' streams later. The
// loader reads the records and skips the streams, noting where each one lies; a page, a
// picture or a box picture is read from here when it is shown or searched.
//
// A file source keeps the file open: a file replaced by another under the same name (saved
// aside and renamed over it) goes on being read as it was until the Publication is loaded
// again. A file shortened, grown or rewritten in place shows as a size or a modification
// time other than the one at load, or as a short read; each is a Changed error for that
// read, never partial or foreign bytes.
//
// Threads: reads may come from any thread at once (the search reads pages while the window
// shows them). Where the system has positioned reads (pread) they run side by side;
// elsewhere they take turns on the file's one position.

#include "publication/expected.h"
#include "publication/load_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>

#include <memory>

class QFile;

namespace sv {

class PublicationSource {
public:
    // The whole buffer; its bytes are shared, not copied.
    explicit PublicationSource(QByteArray bytes);
    // An open file, read from here on; its size and modification time now are what every
    // read is checked against.
    explicit PublicationSource(std::unique_ptr<QFile> file);
    ~PublicationSource();
    PublicationSource(const PublicationSource&) = delete;
    PublicationSource& operator=(const PublicationSource&) = delete;

    // The size at open.
    qint64 size() const { return m_size; }

    // Up to n bytes from `offset` into dst, unchecked: for the loader, which reads the records
    // in the moment after open and checks every length itself. Fewer only at the end or on
    // a read error.
    qint64 readAt(qint64 offset, char* dst, qint64 n) const;

    // Exactly `size` bytes from `offset` (a position in the file or buffer). A range outside
    // what the source held at load, or larger than limits::kMaxNoteStreamBytes, is an error
    // too: offsets and sizes come from the file.
    Expected<QByteArray, LoadError> read(qint64 offset, qint64 size) const;

private:
    QByteArray m_bytes;
    std::unique_ptr<QFile> m_file;
    qint64 m_size = 0;
    QDateTime m_modified;   // of a file, at open
    mutable QMutex m_mutex; // the file object's position and what it keeps of the file
};

} // namespace sv
