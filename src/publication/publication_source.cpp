#include "publication/publication_source.h"

#include "publication/limits.h"

#include <QFile>

namespace sv {

PublicationSource::PublicationSource(QByteArray bytes)
    : m_bytes(std::move(bytes)), m_size(m_bytes.size()) {}

PublicationSource::PublicationSource(std::unique_ptr<QFile> file, qint64 sizeAtLoad)
    : m_file(std::move(file)), m_size(sizeAtLoad) {}

PublicationSource::~PublicationSource() = default;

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
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    QMutexLocker lock(&m_mutex);
    // size() asks the open file, so a file cut or grown in place shows here even when the
    // range itself would still be there.
    if (m_file->size() != m_size) {
        return changed();
    }
    if (!m_file->seek(offset) || m_file->read(bytes.data(), size) != size) {
        return changed();
    }
    return bytes;
}

} // namespace sv
