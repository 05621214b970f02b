/*
 * Stores the recent list as a count and numbered path entries in one ini section, converting each
 * path on its way in and out. No list is cached: each call works on the file afresh.
 */
#include "app/recent_files.h"

#include "storage/ini_settings_store.h"
#include "storage/numbered_keys.h"
#include "storage/user_data_files.h"

namespace sv {

namespace {

const QString kSection = QStringLiteral("Recent Files");
const QString kCountKey = QStringLiteral("Count");
const QString kFilePrefix = QStringLiteral("File");

} // namespace

RecentFiles::RecentFiles(const QString& appData) : m_appData(appData) {}

QString RecentFiles::filePath(bool mayCreateFolder) const {
    return userDataFile(m_appData, kRecentFilesFileName, mayCreateFolder);
}

QStringList RecentFiles::files() const {
    QStringList files;
    const QString file = filePath(false);
    if (file.isEmpty()) {
        return files;
    }
    IniSettingsStore store(file);
    if (!store.openKey(kSection, false)) {
        return files;
    }
    const int count = numberedListCount(store, kCountKey, kMaxRecentFiles);
    for (int n = 1; n <= count; ++n) {
        const QString path = pathFromIniValue(store.readString(numberedKey(kFilePrefix, n)));
        // An empty entry is skipped, so the result can be shorter than Count.
        if (!path.isEmpty()) {
            files.append(path);
        }
    }
    return files;
}

void RecentFiles::setFiles(const QStringList& list) {
    // Unlike files(), a write may create the folder.
    const QString file = filePath(true);
    if (file.isEmpty()) {
        return;
    }
    IniSettingsStore store(file);
    if (!store.openKey(kSection, true)) {
        return;
    }
    // Entries are numbered from 1 but the list from 0, so File.1 takes list[0], the most recent.
    writeNumberedList(store, kCountKey, {kFilePrefix}, int(list.size()),
                      [&](int n) { return QStringList{pathToIniValue(list[n - 1])}; });
    store.flush();
}

} // namespace sv
