#pragma once

// The bytes a Publication was loaded from, kept for reading its notes' streams later. The
// loader reads the records and skips the streams, noting where each one lies; a page, a
// picture or a box picture is read from here when it is shown or searched.
//
// A file source keeps the file open: a file replaced by another under the same name (saved
// aside and renamed over it) goes on being read as it was until the Publication is loaded
// again. A file shortened or rewritten in place shows as a size other than the one at load,
// or as a short read; either is a Changed error for that read, never partial bytes.
//
// Threads: read() may be called from any thread at once (the search reads pages while the
// window shows them); reads of a file take turns on one handle.

#include "publication/expected.h"
#include "publication/load_error.h"

#include <QByteArray>
#include <QMutex>

#include <memory>

class QFile;

namespace sv {

class PublicationSource {
public:
    // The whole buffer; its bytes are shared, not copied.
    explicit PublicationSource(QByteArray bytes);
    // An open file, read from here on; `sizeAtLoad` is the size the loader saw.
    PublicationSource(std::unique_ptr<QFile> file, qint64 sizeAtLoad);
    ~PublicationSource();
    PublicationSource(const PublicationSource&) = delete;
    PublicationSource& operator=(const PublicationSource&) = delete;

    // Exactly `size` bytes from `offset` (a position in the file or buffer). A range outside
    // what the source held at load, or larger than limits::kMaxNoteStreamBytes, is an error
    // too: offsets and sizes come from the file.
    Expected<QByteArray, LoadError> read(qint64 offset, qint64 size) const;

private:
    QByteArray m_bytes;
    std::unique_ptr<QFile> m_file;
    qint64 m_size = 0;
    mutable QMutex m_mutex; // one file position for all readers
};

} // namespace sv
