#pragma once

// The focused note. Every move between notes (the navigator, the note commands, history,
// links, search results, bookmarks, board clicks) ends in focusNote(), which asks the note
// lock before a locked note may show. Views mirror the focus; showing the note is the
// display's work. -1 stands for "no note". GUI thread: the password prompt runs a nested
// event loop.

#include "publication/password.h"

#include <QObject>

#include <functional>

namespace sv {

class NoteLock;
struct Publication;

class NoteNavigator : public QObject {
    Q_OBJECT
public:
    explicit NoteNavigator(QObject* parent = nullptr);

    // The notes to focus and the lock that guards them; neither owned. Drops the focus.
    void setPublication(const Publication* publication, NoteLock* lock);
    void setPasswordPrompt(PasswordPrompt prompt) { m_prompt = std::move(prompt); }
    // Tells the user of a wrong note password.
    void setErrorReporter(std::function<void(const QString&)> report) {
        m_reportError = std::move(report);
    }

    int currentNote() const { return m_current; }
    // The focused note is locked and its password was not given: nothing of it shows.
    bool refusedLock() const { return m_refused; }

    // Focuses `note` (an index into the Publication's notes). Focusing the shown note again
    // does nothing; focusing a refused note again asks again.
    void focusNote(int note);

signals:
    // The lock is about to ask for `note`'s password: nothing of the previous note may stay
    // in sight meanwhile.
    void unlockAsked(int note);
    // `note` is focused and may be shown.
    void currentNoteChanged(int note);
    // `note` is focused but stays locked.
    void noteRefused(int note);

private:
    const Publication* m_publication = nullptr;
    NoteLock* m_lock = nullptr;
    PasswordPrompt m_prompt;
    std::function<void(const QString&)> m_reportError;
    int m_current = -1;
    bool m_refused = false;
};

} // namespace sv
