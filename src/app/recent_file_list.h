#pragma once

// The Publications opened last, most recent first, for the "Recent Files" menu and the
// open dialog: at most kMaxRecentFiles, each named by its absolute, cleaned path, once
// (names compare as the file system does). The list lives in a file (RecentFiles) or in
// memory (MemoryRecentFileList). GUI thread only.

#include <QString>
#include <QStringList>

namespace sv {

constexpr int kMaxRecentFiles = 10;

class RecentFileList {
public:
    virtual ~RecentFileList() = default;

    // The list as kept, most recent first.
    virtual QStringList files() const = 0;
    // Puts the file first, once, and keeps the kMaxRecentFiles most recent.
    void addFile(const QString& path);
    // The list for the menu: files that no longer exist are dropped, from the list too.
    QStringList existingFiles();

protected:
    // Replaces the list (at most kMaxRecentFiles files).
    virtual void setFiles(const QStringList& files) = 0;
};

} // namespace sv
