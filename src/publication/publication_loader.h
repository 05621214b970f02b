#pragma once

// Reading a Publication into the model.
//
// Sources: a file, the tail of an executable (from the offset its trailer gives) or bytes in
// memory. The loader reads forward to the end and never writes. It reads the records, the
// Publication-level pictures and the note icons, and skips every other note stream (page
// content, pictures, box pictures) after checking its length against the bytes that remain;
// the Publication keeps the file open (or the buffer) as its source and reads those streams
// when they are shown or searched (publication_source.h). Opening costs the records, not the
// file's bytes, and no length in the file makes the loader allocate more than the file holds.
//
// Outcome: a LoadResult. A failure before the note tree (not a Publication, too short for
// its header, password cancelled or wrong, device error) carries no publication. A read
// past the end after the header ("Stream read error") carries the error AND the publication
// as far as it was read: every note read so far, tree built, start note not selected.
//
// Icons and pictures are not decoded here. A note with its own IconData gets IconIndex
// kStockIconCount + k, k counting such notes from 0 in document order, so the navigator can
// append the decoded icons in that order.
//
// Runs on the calling thread; the password prompt is called at most once, on that thread.

#include "publication/load_error.h"
#include "publication/password.h"
#include "publication/publication.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace sv {

struct LoadOptions {
    PasswordPrompt prompt; // asked only for a protected file; empty = cancel
    ScrambleSettings scramble;
    // "Now" as a day count, given to notes whose Date1 is not after 31 December 1899.
    // Unset: the local time at the start of the load.
    std::optional<double> loadTime;
};

struct LoadResult {
    // Set on success, and after a read error past the header (holding what was read).
    std::optional<Publication> publication;
    // Set on failure.
    std::optional<LoadError> error;

    bool ok() const { return !error.has_value(); }
};

// Signatures of the seven versions: 23 bytes, matched exactly.
constexpr int kSignatureBytes = 23;
QByteArray signatureForVersion(int version); // empty for an unknown version
// The version numbers in the order the signatures are tried.
constexpr int kKnownVersions[] = {40, 36, 30, 25, 21, 20, 10};
bool hasFilePasswordBlock(int version);
bool hasPublicationBlocks(int version);

// Executable trailer: int32 start offset then uint32 magic, the last 8 bytes of the file.
constexpr quint32 kTrailerMagic = 0x3D6B222Eu;
constexpr quint32 kTrailerMagicAlt = 0x3D6B222Du;
constexpr int kTrailerBytes = 8;

// The Publication held in `bytes` from their first byte; they become its source.
LoadResult loadPublication(QByteArray bytes, const LoadOptions& options = {});

// Opens the file read-only (others may still read and write it) and reads it from byte 0.
// A Publication read from it keeps the file open as its source; otherwise it is closed. A
// missing file is an Io error whose detail says so.
LoadResult openPublicationFile(const QString& path, const LoadOptions& options = {});

// True when the file begins with the signature of a known version: a quick look, before
// any load, at whether a file is a Publication at all (a dropped file, for one).
bool hasPublicationSignature(const QString& path);

// True when the file's last 4 bytes hold either trailer magic. The start offset is not
// checked here.
bool hasAppendedPublication(const QString& exePath);

// Loads the Publication appended to the executable at the offset its trailer gives. A wrong
// offset fails as "not a Publication" (no signature there).
LoadResult loadAppendedPublication(const QString& exePath, const LoadOptions& options = {});

// Day count of a local date and time, the form of every date in a Publication.
double toDayCount(const QDateTime& when);

} // namespace sv
