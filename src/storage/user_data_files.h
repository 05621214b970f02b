#pragma once

// Helpers of the small ini files the reader keeps in the user data folder (bookmarks,
// recent files, last places): where they are, and file paths as values of their keys.

#include <QString>

namespace sv {

// <user data folder>/<fileName> under appData (empty: the system's application data
// folder). Empty when the folder does not exist, after creating it when mayCreateFolder
// is set.
QString userDataFile(const QString& appData, const QString& fileName, bool mayCreateFolder);

// An ini line cannot hold line breaks, and the reader trims blanks and one pair of quotes
// around a value. A path is therefore stored with '%', control characters and such
// leading or trailing characters percent-encoded (UTF-8), everything else as it is, so
// that every path comes back exactly.
QString pathToIniValue(const QString& path);
QString pathFromIniValue(const QString& value);

// The absolute, cleaned form in which the reader remembers a file.
QString normalisedFilePath(const QString& path);
// File names compare as the system's file system does: without regard to case on Windows.
bool isSameFilePath(const QString& a, const QString& b);

} // namespace sv
