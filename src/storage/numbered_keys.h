#pragma once

// Lists kept in an ini section as numbered keys: a count, then one key per column and
// entry, numbered from 1 ("File.1", "NoteId.1", "File.2", ...). The bookmark, recent files
// and last place files all keep their lists so.

#include <QString>
#include <QStringList>

#include <functional>

namespace sv {

class IniSettingsStore;

// "<prefix>.<n>", the key of a list's n-th entry (counting from 1).
QString numberedKey(const QString& prefix, int n);

// The list's count as stored in the current section, within 0..maxCount; a missing,
// negative or unreadable count is 0.
int numberedListCount(const IniSettingsStore& store, const QString& countKey, int maxCount);

// Writes a list of `count` entries to the current section: "<countKey>=<count>", then entry
// by entry its columns in the order given, "<column>.<n>=<value>", where value(n) gives
// entry n's values, one a column. The entries above count go (see removeNumberedKeysAbove).
void writeNumberedList(IniSettingsStore& store, const QString& countKey, const QStringList& columns,
                       int count, const std::function<QStringList(int n)>& values);

// Removes from the store's current section every key "<prefix>.<n>" with n above count,
// for each prefix (compared without regard to case). A list that became shorter thus
// leaves nothing behind that a longer count could bring back. Keys whose number is not
// written plainly in decimal ("File.07", "File.x") are not list entries and stay.
void removeNumberedKeysAbove(IniSettingsStore& store, const QStringList& prefixes, int count);

} // namespace sv
