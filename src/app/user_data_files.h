#pragma once

// Helpers of the small ini files the reader keeps in the user data folder (bookmarks,
// recent files, last places): where they are, lists kept as numbered keys ("File.1",
// "File.2", ...), and file paths as values of such keys.

#include <QString>
#include <QStringList>

namespace sv {

class IniSettingsStore;

// <user data folder>/<fileName> under appData (empty: the system's application data
// folder). Empty when the folder does not exist, after creating it when mayCreateFolder
// is set.
QString userDataFile(const QString& appData, const QString& fileName, bool mayCreateFolder);

// "<prefix>.<n>", the key of a list's n-th entry (counting from 1).
QString numberedKey(const QString& prefix, int n);

// Removes from the store's current section every key "<prefix>.<n>" with n above count,
// for each prefix (compared without regard to case). A list that became shorter thus
// leaves nothing behind that a longer count could bring back. Keys whose number is not
// written plainly in decimal ("File.07", "File.x") are not list entries and stay.
void removeNumberedKeysAbove(IniSettingsStore& store, const QStringList& prefixes, int count);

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
