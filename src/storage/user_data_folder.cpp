/*
 * Builds folder paths that end in '/', so that a file name can be appended directly, with an empty
 * string standing for no folder.
 */
#include "storage/user_data_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace sv {

namespace {

QString withSlash(QString path) {
    if (!path.isEmpty() && !path.endsWith(u'/')) {
        path += u'/';
    }
    return path;
}

} // namespace

QString appDataFolder() {
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString userDataFolder(const QString& name, bool mayCreate) {
    return userDataFolder(appDataFolder(), name, mayCreate);
}

QString userDataFolder(const QString& appData, const QString& name, bool mayCreate) {
    // Without this check an empty appData would leave a path relative to the working directory,
    // and an empty name would give the application data folder itself.
    if (appData.isEmpty() || name.isEmpty()) {
        return {};
    }
    // cleanPath drops a trailing '/', so it is put back afterwards.
    const QString path = withSlash(QDir::cleanPath(withSlash(appData) + name));
    if (QDir(path).exists()) {
        return path;
    }
    if (mayCreate && QDir().mkpath(path)) {
        return path;
    }
    return {};
}

} // namespace sv
