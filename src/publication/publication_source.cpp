#include "publication/publication_source.h"

#include "publication/limits.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace sv {

PublicationSource::PublicationSource(QByteArray bytes)
    : m_bytes(std::move(bytes)), m_size(m_bytes.size()) {}

// The file stays open for as long as the Publication is loaded. On Windows Qt shares an
// open file for reading and writing but not for deleting, so there a program that replaces
// the file by renaming another over it fails until then, where elsewhere the reader goes on
// reading the file it opened.
PublicationSource::PublicationSource(std::unique_ptr<QFile> file)
    : m_file(std::move(file)), m_size(m_file->size()),
      m_modified(m_file->fileTime(QFileDevice::FileModificationTime)) {}

PublicationSource::~PublicationSource() = default;

qint64 PublicationSource::readAt(qint64 offset, char* dst, qint64 n) const {
    if (!m_file) {
        const qint64 take = std::clamp<qint64>(m_bytes.size() - offset, 0, n);
        if (take == 0) {
            return 0;
        }
        std::memcpy(dst, m_bytes.constData() + offset, size_t(take));
        return take;
    }
#ifdef Q_OS_UNIX
    // A read at a position needs no turns on the file's one position, and is one system
    // call where a seek and a read are two.
    if (const int fd = m_file->handle(); fd >= 0) {
        qint64 done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd, dst + done, size_t(n - done), off_t(offset + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            done += got;
        }
        return done;
    }
#endif
    QMutexLocker lock(&m_mutex);
    if (!m_file->seek(offset)) {
        return 0;
    }
    return std::max<qint64>(0, m_file->read(dst, n));
}

Expected<QByteArray, LoadError> PublicationSource::read(qint64 offset, qint64 size) const {
    if (size > limits::kMaxNoteStreamBytes) {
        return unexpected(
            LoadError{LoadErrorKind::TooLarge, QStringLiteral("The note is too large to read")});
    }
    if (offset < 0 || size < 0 || offset > m_size || size > m_size - offset) {
        return unexpected(LoadError{LoadErrorKind::Corrupt, kStreamReadError});
    }
    if (!m_file) {
        return m_bytes.sliced(offset, size);
    }
    const auto changed = [] {
        return unexpected(LoadError{LoadErrorKind::Changed, kPublicationChangedMessage});
    };
    // size() asks the open file afresh (and the modification time comes with it), so a file
    // cut, grown or rewritten in place shows here even when the range itself would still be
    // there; a cut after this check shows as a short read.
    {
        // QFile keeps what it learns of the file: one asker at a time.
        QMutexLocker lock(&m_mutex);
        if (m_file->size() != m_size ||
            m_file->fileTime(QFileDevice::FileModificationTime) != m_modified) {
            return changed();
        }
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (readAt(offset, bytes.data(), size) != size) {
        return changed();
    }
    return bytes;
}

} // namespace sv
