#pragma once

// The Publications opened last, most recent first, for the "Recent Files" menu and the
// open dialog: "RecentFiles.ini" in the user data folder, its own file.
//
//   [Recent Files]
//   Count=2
//   File.1=/home/ann/Books/Second.svp
//   File.2=/home/ann/Books/First.svp
//
// Files are named by their absolute path. Each call opens, reads or writes, and closes
// the file; a write replaces the file at once. Reading never creates the folder. Failures
// are silent. GUI thread only.

#include <QString>
#include <QStringList>

namespace sv {

inline const QString kRecentFilesFileName = QStringLiteral("RecentFiles.ini");
constexpr int kMaxRecentFiles = 10;

class RecentFiles {
public:
    // appData: the application data folder that holds the user data folder; empty for the
    // system's.
    explicit RecentFiles(const QString& appData = {});

    // The list as stored, most recent first.
    QStringList files() const;
    // Puts the file first, once, keeps the kMaxRecentFiles most recent, and writes at once.
    void addFile(const QString& path);
    // The list for the menu: files that no longer exist are dropped, from the file too.
    QStringList existingFiles();

    QString filePath(bool mayCreateFolder) const;

private:
    void write(const QStringList& files);

    QString m_appData;
};

} // namespace sv
