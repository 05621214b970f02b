/*
 * Keeps the ids of shown notes and the index of the current one. goBack and goForward scan
 * outwards from that index for an id still in the tree and hand it to moveTo; each change ends in
 * announceMoves, which signals only a real difference.
 */
#include "navigation/note_history.h"

#include "publication/publication.h"

namespace sv {

NoteHistory::NoteHistory(QObject* parent) : QObject(parent) {}

void NoteHistory::recordHistory(qint32 noteId) {
    if (m_moving) {
        return;
    }
    // With four entries and the second one current, two remain; with no current entry, -1 + 1
    // empties the list.
    m_entries.resize(m_current + 1);
    m_entries.append(noteId);
    m_current = m_entries.size() - 1;
    if (m_entries.size() > kMaxEntries) {
        // Removing the front shifts the indexes, so m_current drops from 1000 to 999 and still
        // names the new entry.
        m_entries.removeFirst();
        --m_current;
    }
    announceMoves();
}

void NoteHistory::clear() {
    m_entries.clear();
    m_current = -1;
    announceMoves();
}

void NoteHistory::goBack(const NoteTree& notes) {
    for (qsizetype j = m_current - 1; j >= 0; --j) {
        if (const std::optional<int> note = notes.findNoteId(m_entries[j])) {
            moveTo(j, *note);
            return;
        }
    }
}

void NoteHistory::goForward(const NoteTree& notes) {
    for (qsizetype j = m_current + 1; j < m_entries.size(); ++j) {
        if (const std::optional<int> note = notes.findNoteId(m_entries[j])) {
            moveTo(j, *note);
            return;
        }
    }
}

void NoteHistory::moveTo(qsizetype entry, int note) {
    // Must be set before the signal: otherwise the show it causes would be recorded, cutting off
    // the forward entries.
    m_moving = true;
    emit noteRequested(note);
    m_moving = false;
    m_current = entry;
    announceMoves();
}

void NoteHistory::announceMoves() {
    if (canGoBack() == m_couldGoBack && canGoForward() == m_couldGoForward) {
        return;
    }
    m_couldGoBack = canGoBack();
    m_couldGoForward = canGoForward();
    emit movesChanged(m_couldGoBack, m_couldGoForward);
}

} // namespace sv
