/*
 * Keeps the focused index and whether its lock was refused. focusNote() stores the new focus, asks
 * the lock if the record is locked, and ends in either currentNoteChanged or noteRefused. A
 * request out of range emits nothing.
 */
#include "navigation/note_navigator.h"

#include "publication/note_lock.h"
#include "publication/publication.h"

namespace sv {

NoteNavigator::NoteNavigator(QObject* parent) : QObject(parent) {}

void NoteNavigator::setPublication(const Publication* publication, NoteLock* lock) {
    m_publication = publication;
    m_lock = lock;
    m_current = -1;
    m_refused = false;
}

void NoteNavigator::focusNote(int note) {
    if (m_publication == nullptr || note < 0 || note >= m_publication->notes.size()) {
        return;
    }
    if (note == m_current && !m_refused) {
        return;
    }
    // The focus is set before the lock is asked, so that a move made during the prompt shows up as
    // a changed m_current afterwards.
    m_current = note;
    m_refused = false;
    const NoteRecord& record = m_publication->notes.recordAt(note);
    if (record.isLocked() && m_lock != nullptr) {
        if (!m_lock->opensWithoutPrompt(record)) {
            emit unlockAsked(note);
        }
        const bool unlocked = m_lock->unlockNote(&record, false, m_prompt, m_reportError);
        if (m_current != note) {
            // The prompt's event loop let another move through; that one stands, with its
            // own lock state.
            return;
        }
        m_refused = !unlocked;
    }
    if (m_refused) {
        emit noteRefused(note);
        return;
    }
    emit currentNoteChanged(note);
}

} // namespace sv
