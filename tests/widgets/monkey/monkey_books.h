#pragma once

// The books the monkey reads: writer-built ones that hold every kind of note, link,
// control and picture the reader shows, protected ones, restricted ones, damaged ones,
// and a copy of the sample. All are written into the run's private folder, so the monkey
// may cut and rewrite them while they are shown.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace sv::monkey {

struct MonkeyBook {
    QString path;
    QByteArray bytes; // as first written: what "restore" puts back
};

// Writes the books into `folder`; the sample is copied there when `samplePath` is a file.
std::vector<MonkeyBook> writeMonkeyBooks(const QString& folder, const QString& samplePath);

// The passwords the books use (the file's and the notes').
QStringList monkeyPasswords();
// Words to search for, on the page and in the book.
QStringList monkeySearchWords();
// Link texts for hand-offs and the like: note titles that exist and some that do not.
QStringList monkeyLinkTargets();
// Names to give bookmarks.
QStringList monkeyBookmarkNames();

} // namespace sv::monkey
