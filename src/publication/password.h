#pragma once

// File and note passwords. A Publication stores passwords only in scrambled form; the reader
// scrambles what the user types and compares bytes. Nothing here prints, logs or keeps a
// typed password: it lives in the caller's buffer for the length of one check.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace sv {

// The scrambler's constants. They are settings (the same for every Publication unless the
// user's settings say otherwise): Publications scrambled with other values cannot be opened.
struct ScrambleSettings {
    quint16 key = 12345;
    quint16 multiplier = 52845;
    quint16 addend = 22719;
};

// Length-preserving: one output byte per input byte, each depending on all bytes before it.
QByteArray scramblePassword(QByteArrayView text, const ScrambleSettings& settings = {});

inline const QString kFilePasswordCaption = QStringLiteral("Zorv zOvir Erivov - File Password");
// Version 2.5 files ask for their file password under the note caption.
inline const QString kNotePasswordCaption = QStringLiteral("Zorv zOvir Erivov - Note Password");
inline const QString kPasswordCaption = QStringLiteral("Zorv zOvir Erivov - Password");
inline const QString kPasswordIncorrectMessage =
    QStringLiteral("The password you entered was incorrect.");

// Asks the user for a password under `caption`. Returns the typed text in the system code
// page, or nothing when the user cancels. The window supplies the dialog; tests a fake.
using PasswordPrompt = std::function<std::optional<QByteArray>(const QString& caption)>;

enum class PasswordCheck { Opened, Cancelled, Refused };

QString filePasswordCaption(int version);

// One prompt, no second attempt. On Refused the caller shows kPasswordIncorrectMessage.
// A missing prompt counts as a cancelled one.
PasswordCheck checkFilePassword(QByteArrayView stored, int version, const PasswordPrompt& prompt,
                                const ScrambleSettings& settings = {});

} // namespace sv
