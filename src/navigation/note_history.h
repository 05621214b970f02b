#pragma once

// The notes shown so far, for Back and Forward. Entries are note ids, oldest first, at most
// kMaxEntries. The window records every note it shows; Back and Forward ask the window to
// focus a note through noteRequested(), and the show that follows is not recorded again.
//
// Entries whose note no longer exists (the tree decides) are stepped over and kept. Not
// saved; the window clears it at every load. GUI thread only.

#include <QList>
#include <QObject>

namespace sv {

class NoteTree;

class NoteHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 1000;

    explicit NoteHistory(QObject* parent = nullptr);

    // Drops the entries Forward could still reach, then appends the id; the oldest entry
    // goes once there are more than kMaxEntries. Does nothing while moving().
    void recordHistory(qint32 noteId);
    // True while Back or Forward has the focus moved; the shown note is then not recorded.
    bool moving() const { return m_moving; }

    void clear();

    bool canGoBack() const { return m_current > 0; }
    bool canGoForward() const { return m_current < m_entries.size() - 1; }

    // The nearest earlier (later) entry whose note is in `notes` becomes current, and its
    // first note in document order with that id is requested. Nothing happens when no
    // entry in that direction has a note.
    void goBack(const NoteTree& notes);
    void goForward(const NoteTree& notes);

    const QList<qint32>& entries() const { return m_entries; }
    // Index of the entry shown now; -1 when there is none.
    qsizetype current() const { return m_current; }

signals:
    // Focus the note at this index of the tree. Emitted with moving() true, so the show it
    // leads to must happen before the slot returns (a direct connection).
    void noteRequested(int note);
    // Back or Forward became possible or impossible.
    void movesChanged(bool canGoBack, bool canGoForward);

private:
    void moveTo(qsizetype entry, int note);
    void announceMoves();

    QList<qint32> m_entries;
    qsizetype m_current = -1;
    bool m_moving = false;
    bool m_couldGoBack = false;
    bool m_couldGoForward = false;
};

} // namespace sv
