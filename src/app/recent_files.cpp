#include "app/recent_files.h"

#include "app/ini_settings_store.h"
#include "app/user_data_files.h"

#include <QFileInfo>

#include <algorithm>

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
    const int count = std::clamp(store.readInteger(kCountKey), 0, kMaxRecentFiles);
    for (int n = 1; n <= count; ++n) {
        const QString path = pathFromIniValue(store.readString(numberedKey(kFilePrefix, n)));
        if (!path.isEmpty()) {
            files.append(path);
        }
    }
    return files;
}

void RecentFiles::addFile(const QString& path) {
    const QString added = normalisedFilePath(path);
    if (added.isEmpty()) {
        return;
    }
    QStringList list = files();
    list.removeIf([&](const QString& f) { return isSameFilePath(f, added); });
    list.prepend(added);
    write(list.mid(0, kMaxRecentFiles));
}

QStringList RecentFiles::existingFiles() {
    const QStringList stored = files();
    QStringList existing;
    for (const QString& f : stored) {
        if (QFileInfo(f).isFile()) {
            existing.append(f);
        }
    }
    if (existing.size() != stored.size()) {
        write(existing);
    }
    return existing;
}

void RecentFiles::write(const QStringList& list) {
    const QString file = filePath(true);
    if (file.isEmpty()) {
        return;
    }
    IniSettingsStore store(file);
    if (!store.openKey(kSection, true)) {
        return;
    }
    store.writeInteger(kCountKey, int(list.size()));
    for (int n = 1; n <= list.size(); ++n) {
        store.writeString(numberedKey(kFilePrefix, n), pathToIniValue(list[n - 1]));
    }
    removeNumberedKeysAbove(store, {kFilePrefix}, int(list.size()));
    store.flush();
}

} // namespace sv
