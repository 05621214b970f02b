#pragma once

// How reading a Publication fails: the whole load, or later one note's stream. Failures are
// values; the window turns the kind into what the user sees.

#include <QString>

namespace sv {

enum class LoadErrorKind {
    NotAPublication,    // too short, or no known signature
    Truncated,          // the stream ends inside a block or record: "Stream read error"
    Corrupt,            // the bytes are there but make no sense
    UnsupportedVersion, // recognised container of a version we do not read
    WrongPassword,      // kPasswordIncorrectMessage is the detail
    Cancelled,          // the password prompt was cancelled (or no prompt was given)
    TooLarge,           // beyond a limit of limits.h
    Io,                 // the device could not be opened, positioned or read
    Changed,            // the file is no longer the one that was loaded
};

struct LoadError {
    LoadErrorKind kind = LoadErrorKind::Io;
    QString detail; // short, for a log or a message box; never holds a password
};

// The text of a read past the end, as the user sees it.
inline const QString kStreamReadError = QStringLiteral("Stream read error");
// A note's stream could not be read as it was when the Publication was loaded: another
// program shortened or rewrote the file in place.
inline const QString kPublicationChangedMessage =
    QStringLiteral("The Publication file has changed on disk");

} // namespace sv
