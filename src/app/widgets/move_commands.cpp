/*
 * Turns menu commands, keys and wheel turns into focus changes and page scrolling. A note move
 * looks up its target in the Publication's notes and hands it to focusNote(); once the display has
 * shown it, recordShownNote() enters it in the history. Back and Forward start at the other end:
 * the history picks the note and asks for it by signal, which arrives in the same focusNote().
 * Without a Publication the note moves leave the focus alone.
 */
#include "app/widgets/move_commands.h"

#include "app/reader_session.h"
#include "app/widgets/reader_actions.h"
#include "display/widgets/board_view.h"
#include "display/widgets/navigator_view.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "navigation/note_moves.h"
#include "navigation/note_navigator.h"
#include "publication/publication.h"
#include "richtext/widgets/page_scroller.h"
#include "richtext/widgets/page_view.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace sv {

namespace {

// One wheel notification: a notch of a common mouse wheel.
constexpr int kWheelNotch = 120;

} // namespace

// m_pageViewport and m_scroller are taken from m_page, so m_page has to stay declared ahead of
// them.
MoveCommands::MoveCommands(ReaderActions& actions, ReaderSession& session, NoteNavigator& focus,
                           NavigatorView& navigator, NoteDisplay& display, QObject* parent)
    : QObject(parent), m_session(session), m_focus(focus), m_navigator(navigator),
      m_page(*display.pageArea()->pageView()), m_pageViewport(m_page.viewport()),
      m_scroller(&m_page.scroller()) {
    // Back and Forward must see their note shown before they clear the moving flag.
    connect(&m_history, &NoteHistory::noteRequested, this, &MoveCommands::focusNote,
            Qt::DirectConnection);
    // Key presses arrive at the view and wheel turns at its viewport, so the filter sits on both.
    m_page.installEventFilter(this);
    m_pageViewport->installEventFilter(this);

    // Emptied with every load, before the new book's start note is shown and recorded.
    connect(&session, &ReaderSession::publicationAboutToBeReplaced, this,
            &MoveCommands::clearHistory);
    connect(&display, &NoteDisplay::noteShown, this, &MoveCommands::recordShownNote);
    QAction* back = actions.action(Command::Back);
    QAction* forward = actions.action(Command::Forward);
    connect(&m_history, &NoteHistory::movesChanged, this, [back, forward](bool b, bool f) {
        back->setEnabled(b);
        forward->setEnabled(f);
    });
    actions.onTriggered(Command::Back, this, &MoveCommands::goBack);
    actions.onTriggered(Command::Forward, this, &MoveCommands::goForward);
    actions.onTriggered(Command::NextNote, this, [this] { goToNextNote(); });
    actions.onTriggered(Command::PreviousNote, this, &MoveCommands::goToPreviousNote);
    actions.onTriggered(Command::FirstNote, this, &MoveCommands::goToFirstNote);
    actions.onTriggered(Command::LastNote, this, &MoveCommands::goToLastNote);
    actions.onTriggered(Command::TopOfPage, this, [this] { movePage(PageMove::Top); });
    actions.onTriggered(Command::BottomOfPage, this, [this] { movePage(PageMove::Bottom); });
    actions.onTriggered(Command::PageUp, this, [this] { movePage(PageMove::PageUp); });
    actions.onTriggered(Command::PageDown, this, [this] { movePage(PageMove::PageDown); });
    // A box activated on a notebook focuses its note.
    connect(display.pageArea()->board(), &BoardView::focusedNoteActivated, this,
            [this](qint32 noteId) {
                // The board names a note by its id, the note navigator by its index, so the id is
                // looked up first and an unknown one is ignored. The call goes straight to
                // m_focus, so the tree is not told to keep its branches as it is in focusNote().
                if (const Publication* p = publication()) {
                    if (const std::optional<int> note = p->notes.findNoteId(noteId)) {
                        m_focus.focusNote(*note);
                    }
                }
            });
}

const Publication* MoveCommands::publication() const {
    return m_session.publication();
}

// The note navigator's announcement brings the window's own followFocus() call, which does not ask
// to keep the branches. The tree must already stand on the note by then, so these two calls cannot
// be swapped.
void MoveCommands::focusNote(int note) {
    // Set here first, the navigator keeps its branches as they are.
    m_navigator.followFocus(note, NavigatorView::Branches::Keep);
    m_focus.focusNote(note);
}

// An empty result means there is no such page, and the focus stays where it is.
void MoveCommands::focusFound(std::optional<int> note) {
    if (note) {
        focusNote(*note);
    }
}

void MoveCommands::goToFirstNote() {
    if (const Publication* p = publication()) {
        focusFound(findFirstPage(p->notes));
    }
}

void MoveCommands::goToPreviousNote() {
    if (const Publication* p = publication()) {
        focusFound(findPreviousPage(p->notes, m_focus.currentNote()));
    }
}

bool MoveCommands::goToNextNote() {
    const Publication* p = publication();
    const std::optional<int> next =
        p != nullptr ? findNextPage(p->notes, m_focus.currentNote()) : std::nullopt;
    focusFound(next);
    // The focus is read again after the move: a page that was found but left no note focused also
    // counts as no further page. On the last page next is empty, nothing moves, and
    // noFurtherPage() goes out, which also stops auto-scroll.
    if (!next || m_focus.currentNote() < 0) {
        emit noFurtherPage();
        return false;
    }
    return true;
}

void MoveCommands::goToLastNote() {
    if (const Publication* p = publication()) {
        focusFound(findLastPage(p->notes));
    }
}

// The history is fed with note ids while focusNote() takes an index, so it needs the current notes
// to find its way back.
void MoveCommands::goBack() {
    if (const Publication* p = publication()) {
        m_history.goBack(p->notes);
    }
}

void MoveCommands::goForward() {
    if (const Publication* p = publication()) {
        m_history.goForward(p->notes);
    }
}

// Indexes outside the notes are ignored: with 5 notes, 0 to 4 are recorded, -1 and 5 are not.
void MoveCommands::recordShownNote(int note) {
    const Publication* p = publication();
    if (p != nullptr && note >= 0 && note < p->notes.size()) {
        m_history.recordHistory(p->notes.recordAt(note).NoteId);
    }
}

void MoveCommands::movePage(PageMove move) {
    // The scroll bar's maximum covers only what has been laid out so far, so the bottom is left to
    // the scroller. The other moves are worked out from the bar's current values.
    if (move == PageMove::Bottom) {
        m_scroller->scrollToBottom();
        return;
    }
    const QScrollBar* bar = m_page.verticalScrollBar();
    m_scroller->scrollTo(scrollPositionAfter(
        move, PageScroll{bar->value(), bar->maximum(), m_page.viewport()->height()}));
}

bool MoveCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_page && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad and Shift are masked out, so the keypad's arrows and Shift+Space act like the
        // plain keys. Ctrl+Down keeps its modifier and is left to the view.
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (modifiers != Qt::NoModifier) {
            return false;
        }
        switch (key->key()) {
        // Returning true keeps the key from the view, which would otherwise scroll by itself as
        // well.
        case Qt::Key_Space:
            goToNextNote();
            return true;
        case Qt::Key_Up:
            movePage(PageMove::LineUp);
            return true;
        case Qt::Key_Down:
            movePage(PageMove::LineDown);
            return true;
        default:
            return false;
        }
    }
    if (watched == m_pageViewport && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        // Control + wheel is no scroll; sideways turns are the view's own.
        if ((wheel->modifiers() & Qt::ControlModifier) || delta.x() != 0 || delta.y() == 0) {
            return false;
        }
        // The extra step comes once per notch; a fine-grained wheel gathers its notches.
        m_wheelRest += delta.y();
        // A delta of 300 gives two steps and leaves 60; three events of 40 make one step. The rest
        // keeps its sign, so turning back uses it up first: 60 followed by -120 leaves -60 and
        // takes no step.
        while (m_wheelRest >= kWheelNotch) {
            m_wheelRest -= kWheelNotch;
            movePage(PageMove::WheelUp);
        }
        while (m_wheelRest <= -kWheelNotch) {
            m_wheelRest += kWheelNotch;
            movePage(PageMove::WheelDown);
        }
        return false; // the view scrolls on its own as well
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sv
