#pragma once

// The recent files list in "RecentFiles.ini" in the user data folder, its own file:
//
//   [Recent Files]
//   Count=2
//   File.1=/home/ann/Books/Second.svp
//   File.2=/home/ann/Books/First.svp
//
// Each call opens, reads or writes, and closes the file; a write replaces the file at once.
// Reading never creates the folder. Failures are silent.

#include "app/recent_file_list.h"

namespace sv {

inline const QString kRecentFilesFileName = QStringLiteral("RecentFiles.ini");

class RecentFiles : public RecentFileList {
public:
    // appData: the application data folder that holds the user data folder; empty for the
    // system's.
    explicit RecentFiles(const QString& appData = {});

    QStringList files() const override;

    QString filePath(bool mayCreateFolder) const;

protected:
    // Writes at once.
    void setFiles(const QStringList& files) override;

private:
    QString m_appData;
};

} // namespace sv
