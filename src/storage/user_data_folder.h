#pragma once

// The per-user folder that holds the reader's settings and bookmark files: a folder named
// kUserDataFolderName in the user's application data folder (the generic data location:
// ~/.local/share on Linux, AppData on Windows). Callers that get an empty path skip their
// file work silently.

#include <QString>

namespace sv {

inline const QString kUserDataFolderName = QStringLiteral("Zorv eBooks");

// The application data folder with a trailing '/', or empty when the system names none.
QString appDataFolder();

// <application data folder>/<name>/ when that folder exists, after creating it with any
// missing parents when mayCreate is set; otherwise empty. The second form takes the
// application data folder explicitly (tests use a temporary folder).
QString userDataFolder(const QString& name, bool mayCreate);
QString userDataFolder(const QString& appData, const QString& name, bool mayCreate);

} // namespace sv
