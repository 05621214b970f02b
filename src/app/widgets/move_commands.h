#pragma once

// The moves through a Publication: First, Previous, Next and Last Note over the pages in
// document order, Back and Forward through the notes shown so far, and the moves within
// the shown page (top, bottom, a screen up or down, the arrow keys' line steps, the wheel's
// extra step, the space bar's Next Note).
//
// Every move between notes ends in the note navigator's focusing call; the navigator view
// is set first, in place, so that a note in a collapsed branch is focused without opening
// the branch. The history records what the display shows, except the shows that Back and
// Forward cause. Page moves go through the page scroller, so the bottom of a long page
// still being laid out is reached without freezing the window. GUI thread only.

#include "navigation/note_history.h"
#include "navigation/page_moves.h"

#include <QObject>

#include <optional>

class QWidget;

namespace sv {

class NavigatorView;
class NoteDisplay;
class NoteNavigator;
class PageScroller;
class PageView;
class ReaderActions;
class ReaderSession;
struct Publication;

class MoveCommands : public QObject {
    Q_OBJECT
public:
    // Carries out the move commands of `actions` and records what `display` shows. None of
    // the arguments is owned; all must outlive the commands.
    MoveCommands(ReaderActions& actions, ReaderSession& session, NoteNavigator& focus,
                 NavigatorView& navigator, NoteDisplay& display, QObject* parent = nullptr);

    NoteHistory& history() { return m_history; }
    PageScroller& pageScroller() const { return *m_scroller; }

public slots:
    void goToFirstNote();
    void goToPreviousNote();
    // False when there was no further page; noFurtherPage() has then been emitted.
    bool goToNextNote();
    void goToLastNote();
    void goBack();
    void goForward();
    void movePage(sv::PageMove move);

    // Focuses a note as every move does, leaving the navigator's branches as they are.
    void focusNote(int note);
    // The display showed `note`: it goes into the history unless Back or Forward showed it.
    void recordShownNote(int note);
    void clearHistory() { m_history.clear(); }

signals:
    // Next Note found no page after the focused note.
    void noFurtherPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Publication* publication() const;
    void focusFound(std::optional<int> note);

    ReaderSession& m_session;
    NoteNavigator& m_focus;
    NavigatorView& m_navigator;
    PageView& m_page;
    // Kept apart: the viewport still sends events while the view is being destroyed.
    QWidget* const m_pageViewport;
    PageScroller* m_scroller;
    NoteHistory m_history;
    int m_wheelRest = 0; // angle delta not yet worth a whole wheel step
};

} // namespace sv
