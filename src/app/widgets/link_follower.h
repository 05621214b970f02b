#pragma once

// Following hyperlinks: a click on a link in the page (in a table cell too), and the "-id"
// and "-goto" switches, come to followLink(). A note link focuses its note as every move
// does and, once the page shows, scrolls its anchor's line to the top of the view; a title
// link whose note is missing, and an id link that names no page, say so in a warning; an
// outside link goes to the outside-link opener, never to a shell.
//
// The item under the mouse gets its hint: the short part as the page's tooltip, the long
// part in the status bar's hint label for as long as the mouse stays on the item.
// GUI thread only.

#include "app/widgets/external_link.h"

#include <QList>
#include <QObject>
#include <QString>

class QLabel;

namespace sv {

class MoveCommands;
class NoteDisplay;
class PageView;
class ReaderSession;

class LinkFollower : public QObject {
    Q_OBJECT
public:
    // Follows the links of the page `display` shows. None of the arguments is owned; all
    // must outlive the follower.
    LinkFollower(ReaderSession& session, NoteDisplay& display, MoveCommands& moves,
                 QLabel& hintLabel, QObject* parent = nullptr);

    // How outside links are opened and their failures told; tests answer them.
    void setExternalLinkHooks(ExternalLinkHooks hooks) { m_hooks = std::move(hooks); }

public slots:
    void followLink(const QString& linkText);
    // The mouse is over the page item at `path` (empty: over none).
    void showItemHint(const QList<int>& path);

private:
    void goToAnchor(const QString& anchor);

    ReaderSession& m_session;
    const NoteDisplay& m_display;
    MoveCommands& m_moves;
    PageView& m_page;
    QLabel& m_hintLabel;
    ExternalLinkHooks m_hooks;
};

} // namespace sv
