#pragma once

// Registering the Publication file type with the desktop for the running e-book. On Linux
// this is per-user and needs no administrator: a shared-mime-info package and a desktop
// entry under the user's data folder, the desktop's databases refreshed when their tools
// exist. Any failure only ends the registration; the reader starts as usual.

#include <QString>

namespace sv {

struct FileAssociation {
    QString extension;   // ".svp"
    QString className;   // "svp"
    QString description; // "Scrivolo Publication"
    int iconIndex = 0;
    QString executable; // full path of the program that opens the files
};

// The desktop entry's Exec value for `executable` with the file argument, quoted by the
// desktop entry rules so that no character of the path changes the command.
QString desktopExecLine(const QString& executable);

// `dataRoot` is the user's data folder (~/.local/share). True when the files were written.
bool registerFileAssociation(const FileAssociation& association, const QString& dataRoot,
                             bool notify);

} // namespace sv
