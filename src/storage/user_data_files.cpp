/*
 * Builds the paths of user data files and turns file paths into ini values and back. The encoding
 * protects what an ini value would lose: blanks and quotes at its ends, and line breaks.
 */
#include "storage/user_data_files.h"

#include "storage/user_data_folder.h"

#include <QDir>
#include <QFileInfo>

namespace sv {

QString userDataFile(const QString& appData, const QString& fileName, bool mayCreateFolder) {
    // An empty appData stands for the default folder. When no folder is to be had, the result is
    // empty, not a bare file name.
    const QString base = appData.isEmpty() ? appDataFolder() : appData;
    const QString folder = userDataFolder(base, kUserDataFolderName, mayCreateFolder);
    return folder.isEmpty() ? QString() : folder + fileName;
}

namespace {

bool needsEncoding(QChar c, bool atStart, bool atEnd) {
    // '%' is encoded because it marks the codes themselves: " a%" becomes "%20a%25".
    if (c == u'%' || c.unicode() < 0x20 || c.unicode() == 0x7F) {
        return true;
    }
    if ((atStart || atEnd) && c.isSpace()) {
        return true;
    }
    return atStart && (c == u'"' || c == u'\'');
}

} // namespace

QString pathToIniValue(const QString& path) {
    QString value;
    value.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (!needsEncoding(c, i == 0, i == path.size() - 1)) {
            value += c;
            continue;
        }
        // Only characters of the basic plane are ever encoded: no surrogate pair is split.
        for (const char byte : QString(c).toUtf8()) {
            value += u'%' + QString::number(quint8(byte), 16).rightJustified(2, u'0').toUpper();
        }
    }
    return value;
}

QString pathFromIniValue(const QString& value) {
    // Characters left unencoded pass through as their UTF-8 bytes.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(value.toUtf8()));
}

QString normalisedFilePath(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    // Resolves "." and ".." by text, so the file need not exist.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isSameFilePath(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    // Compares text only, so both paths should be normalised first.
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

} // namespace sv
