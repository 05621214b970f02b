#pragma once

// The note lock: which locked notes may be shown. It remembers one note password, in scrambled
// form only, from the last successful unlock until the next load. The typed password is held
// for the length of one check and wiped; nothing is logged. GUI thread only: the prompt runs a
// nested event loop.

#include "publication/password.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace sv {

struct NoteRecord;

class NoteLock {
public:
    explicit NoteLock(const ScrambleSettings& settings = {}) : m_settings(settings) {}

    void setScrambleSettings(const ScrambleSettings& settings) { m_settings = settings; }

    // Called at the start of every load, also one that then fails.
    void forget();

    // True for an unlocked note and for one locked with the remembered password. The search
    // leaves out notes for which this is false.
    bool opensWithoutPrompt(const NoteRecord& note) const;

    // True when the note may be shown. Asks `prompt` (caption kPasswordCaption) only for a
    // locked note whose password is not the remembered one; a wrong password is reported
    // through `showError` with kPasswordIncorrectMessage. A missing prompt counts as a
    // cancelled one. While loading, or without a record, nothing is shown.
    bool unlockNote(const NoteRecord* note, bool loading, const PasswordPrompt& prompt,
                    const std::function<void(const QString&)>& showError);

private:
    ScrambleSettings m_settings;
    QByteArray m_remembered;
};

} // namespace sv
