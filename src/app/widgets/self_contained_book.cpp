/*
 * Joins an executable and a Publication into one file, closed by a trailer that tells where the
 * Publication begins. The first step that fails ends the work with its message; permissions are
 * set only once the finished file is closed.
 */
#include "app/widgets/self_contained_book.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <limits>

namespace sv {

namespace {

// The magic this reader writes; loaders accept it and one older value.
constexpr quint32 kWrittenTrailerMagic = 0x3D6B222Eu;
constexpr qint64 kCopyChunk = 1 << 20;

// Holds at most 1 MiB in memory at a time. An empty source succeeds; a failed read and a short
// write both give false.
bool copyAll(QFile& from, QFile& to) {
    QByteArray chunk;
    while (!from.atEnd()) {
        chunk = from.read(kCopyChunk);
        if (chunk.isEmpty() || to.write(chunk) != chunk.size()) {
            return false;
        }
    }
    return from.error() == QFileDevice::NoError;
}

} // namespace

QString writeSelfContainedBook(const QString& exePath, const QString& publicationPath,
                               const QString& outputPath) {
    QFile exe(exePath);
    QFile pub(publicationPath);
    QFile out(outputPath);
    // Empties an existing file before the sources are opened, so `outputPath` must name neither of
    // them.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return QStringLiteral("Cannot create file \"%1\". %2").arg(outputPath, out.errorString());
    }
    if (!exe.open(QIODevice::ReadOnly)) {
        return QStringLiteral("Cannot open file \"%1\". %2").arg(exePath, exe.errorString());
    }
    if (!pub.open(QIODevice::ReadOnly)) {
        return QStringLiteral("Cannot open file \"%1\". %2")
            .arg(publicationPath, pub.errorString());
    }
    if (!copyAll(exe, out)) {
        return QStringLiteral("Stream write error");
    }
    // The start offset is stored as an int32: an executable beyond 2 GiB cannot carry a book.
    const qint64 start = out.pos();
    if (start > std::numeric_limits<qint32>::max()) {
        return QStringLiteral("The executable is too large to carry a Publication");
    }
    if (!copyAll(pub, out)) {
        return QStringLiteral("Stream write error");
    }
    char trailer[8];
    // A start of 1000000 (0x000F4240) is stored as the bytes 40 42 0F 00.
    qToLittleEndian<qint32>(qint32(start), trailer);
    qToLittleEndian<quint32>(kWrittenTrailerMagic, trailer + 4);
    // Writes are buffered, so a full disk may show only at flush().
    if (out.write(trailer, 8) != 8 || !out.flush()) {
        return QStringLiteral("Stream write error");
    }
    out.close();
    // With the owner's read and write added, the copy of a read-only executable can still be
    // overwritten.
    out.setPermissions(exe.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

QString proposedBookName(const QString& publicationPath) {
    // Only the last suffix goes: "Garden.v2.svp" gives "Garden.v2".
    const QString base = QFileInfo(publicationPath).completeBaseName();
#ifdef Q_OS_WIN
    return base + QStringLiteral(".exe");
#else
    return base;
#endif
}

} // namespace sv
