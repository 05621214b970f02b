#pragma once

// Writing a self-contained e-book: the running executable, then the Publication file byte
// for byte, then the 8-byte trailer (int32 start offset, uint32 magic, little-endian) that
// the loader looks for at the end of an executable.

#include <QString>

namespace sv {

// Empty on success, else the error text for the error report. A partly written output is
// left behind. The output gets the executable's permissions, so it can be started.
QString writeSelfContainedBook(const QString& exePath, const QString& publicationPath,
                               const QString& outputPath);

// The name proposed for the e-book of `publicationPath`: its base name, with ".exe" where
// executables carry that extension.
QString proposedBookName(const QString& publicationPath);

} // namespace sv
