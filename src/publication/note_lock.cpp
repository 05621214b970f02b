/*
 * Decides whether a note may be shown, asking for a password when the remembered one does not fit.
 * A successful unlock replaces the remembered value, so notes sharing that password then open
 * without a prompt. After forget() it is empty, which no locked note matches.
 */
#include "publication/note_lock.h"

#include "publication/note_record.h"

namespace sv {

void NoteLock::forget() {
    m_remembered.clear();
}

bool NoteLock::opensWithoutPrompt(const NoteRecord& note) const {
    return note.Password.isEmpty() || note.Password == m_remembered;
}

bool NoteLock::unlockNote(const NoteRecord* note, bool loading, const PasswordPrompt& prompt,
                          const std::function<void(const QString&)>& showError) {
    if (loading || note == nullptr) {
        return false;
    }
    if (opensWithoutPrompt(*note)) {
        return true;
    }
    if (!prompt) {
        return false;
    }
    std::optional<QByteArray> typed = prompt(kPasswordCaption);
    if (!typed) {
        return false;
    }
    // Lengths are kept: a typed password longer than the stored one can never match.
    const bool match = scramblePassword(*typed, m_settings) == note->Password;
    // Comes before the branch, so that both outcomes overwrite the typed bytes.
    typed->fill('\0');
    if (!match) {
        if (showError) {
            showError(kPasswordIncorrectMessage);
        }
        return false;
    }
    m_remembered = note->Password;
    return true;
}

} // namespace sv
