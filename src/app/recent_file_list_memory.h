#pragma once

// A recent files list held in memory, for tests and for a reader that keeps nothing on disk.

#include "app/recent_file_list.h"

namespace sv {

class MemoryRecentFileList : public RecentFileList {
public:
    QStringList files() const override { return m_files; }

protected:
    void setFiles(const QStringList& files) override { m_files = files; }

private:
    QStringList m_files;
};

} // namespace sv
