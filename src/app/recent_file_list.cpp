/*
 * Keeps the recent list's rules on top of files() and setFiles(), which the subclasses supply.
 */
#include "app/recent_file_list.h"

#include "storage/user_data_files.h"

#include <QFileInfo>

namespace sv {

void RecentFileList::addFile(const QString& path) {
    const QString added = normalisedFilePath(path);
    if (added.isEmpty()) {
        return;
    }
    QStringList list = files();
    // Removed before the prepend, or the new entry would go too.
    list.removeIf([&](const QString& f) { return isSameFilePath(f, added); });
    list.prepend(added);
    setFiles(list.mid(0, kMaxRecentFiles));
}

QStringList RecentFileList::existingFiles() {
    const QStringList stored = files();
    QStringList existing;
    for (const QString& f : stored) {
        if (QFileInfo(f).isFile()) {
            existing.append(f);
        }
    }
    // Files are only dropped here, so equal sizes mean nothing changed and no write is needed.
    if (existing.size() != stored.size()) {
        setFiles(existing);
    }
    return existing;
}

} // namespace sv
