#pragma once

// What showing a note tells the history of visited notes. The window records every note
// it shows, unless the history itself is moving the focus (going back or forward).

#include <QtGlobal>

namespace sv {

class NoteHistory {
public:
    virtual ~NoteHistory() = default;
    virtual void recordHistory(qint32 noteId) = 0;
    // True while the history moves the focus; such shows are not recorded again.
    virtual bool moving() const = 0;
};

} // namespace sv
