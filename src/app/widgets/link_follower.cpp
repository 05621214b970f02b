/*
 * Carries link clicks and mouse hovering from the page view to the rest of the reader. A link's
 * text is first resolved against the notes, and the kind of the result decides between moving,
 * warning and opening outside. Hovering takes a separate path that only sets texts. Both read the
 * Publication from the session at each call and do nothing with links or hints while there is
 * none.
 */
#include "app/widgets/link_follower.h"

#include "app/reader_session.h"
#include "app/widgets/move_commands.h"
#include "app/widgets/reader_message_box.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "navigation/link_action.h"
#include "navigation/link_hint.h"
#include "richtext/render/page_document.h"
#include "richtext/widgets/page_scroller.h"
#include "richtext/widgets/page_view.h"

#include <QCursor>
#include <QLabel>
#include <QToolTip>

namespace sv {

// The page view is taken from the display once and kept, so this relies on the display using the
// same view for as long as the follower lives.
LinkFollower::LinkFollower(ReaderSession& session, NoteDisplay& display, MoveCommands& moves,
                           QLabel& hintLabel, QObject* parent)
    : QObject(parent), m_session(session), m_display(display), m_moves(moves),
      m_page(*display.pageArea()->pageView()), m_hintLabel(hintLabel) {
    connect(&m_page, &PageView::linkActivated, this, &LinkFollower::followLink);
    connect(&m_page, &PageView::hoveredItemChanged, this, &LinkFollower::showItemHint);
    // A new page drops the hint of the item that was under the mouse.
    connect(&display, &NoteDisplay::noteShown, this, [this] { showItemHint({}); });
}

void LinkFollower::followLink(const QString& linkText) {
    const Publication* publication = m_session.publication();
    if (publication == nullptr) {
        return;
    }
    const LinkAction action = resolveLink(linkText, publication->notes);
    switch (action.kind) {
    case LinkActionKind::None:
        return;
    case LinkActionKind::ShowNote:
        // The move comes first because the anchor is looked up in the page on show, which until
        // then is still the page that held the link.
        m_moves.focusNote(action.note);
        // A locked note that stays locked shows nothing to scroll.
        if (!action.anchor.isEmpty() && m_display.shownPage() == action.note) {
            goToAnchor(action.anchor);
        }
        return;
    case LinkActionKind::NoteNotFound:
        showReaderMessage(MessageKind::Warning, action.text);
        return;
    case LinkActionKind::OpenOutside:
        openOutsideTarget(action.outside, m_hooks);
        return;
    }
}

void LinkFollower::goToAnchor(const QString& anchor) {
    const PageDocument* page = m_page.page();
    if (page == nullptr) {
        return;
    }
    // A missing anchor leaves the page where it stands.
    if (const std::optional<int> position = page->findCheckpoint(anchor)) {
        // The character position comes with a function that works out the scroll height from the
        // anchor; it falls back to 0, the top of the page, if no height is found.
        m_moves.pageScroller().scrollToCharacter(*position, [page, anchor] {
            return int(page->findCheckpointScrollY(anchor).value_or(0));
        });
    }
}

// An empty path, no Publication or no page model leaves the hint unset, and the code below then
// clears the tooltip and the label instead of keeping old text.
void LinkFollower::showItemHint(const QList<int>& path) {
    const Publication* publication = m_session.publication();
    const Document* model = m_page.pageModel();
    std::optional<ItemHint> hint;
    if (!path.isEmpty() && publication != nullptr && model != nullptr) {
        hint = findItemHint(*model, path, publication->notes);
    }
    // The short part breaks its line the Windows way.
    QString shortText = hint ? hint->shortText : QString();
    shortText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QWidget* viewport = m_page.viewport();
    // Set even when no tip is showing, since this is the text the next tooltip takes.
    viewport->setToolTip(shortText);
    // A tip already up follows the mouse onto the next item at once.
    if (QToolTip::isVisible()) {
        if (shortText.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(QCursor::pos(), shortText, viewport);
        }
    }
    // Set apart from the tooltip, so the long part appears at once and also for an item whose
    // short part is empty.
    m_hintLabel.setText(hint ? hint->longText : QString());
}

} // namespace sv
