/*
 * Translates a Publication's stored settings into the states of the reader's commands, toolbars,
 * logo and caption. commandStatesFor does the whole step, with logoActionFor mapping the stored
 * logo number first, as the hint depends on the action. defaultPublicationSettings gives settings
 * with the flags on, which can go through the same function.
 */
#include "app/command_states.h"

namespace sv {

PublicationSettings defaultPublicationSettings() {
    PublicationSettings s;
    s.ShowMainToolbar = 1;
    s.ShowNavigator = 1;
    s.AllowSelection = 1;
    s.AllowPrinting = 1;
    s.AllowNavigatorToggle = 1;
    s.AllowSearch = 1;
    s.AllowBookmarks = 1;
    s.AllowZoom = 1;
    return s;
}

LogoAction logoActionFor(qint32 value) {
    switch (value) {
    case 0:
        return LogoAction::Nothing;
    case 1:
        return LogoAction::OpenWebAddress;
    case 2:
        return LogoAction::OpenEmailAddress;
    case 3:
        return LogoAction::DocumentInformation;
    default:
        return LogoAction::Unchanged;
    }
}

CommandStates commandStatesFor(const PublicationSettings& s) {
    CommandStates c;
    c.logoAction = logoActionFor(s.LogoAction);
    switch (c.logoAction) {
    case LogoAction::Nothing:
        c.logoHint = QString();
        break;
    case LogoAction::OpenWebAddress:
        c.logoHint = s.WebAddress;
        break;
    case LogoAction::OpenEmailAddress:
        c.logoHint = s.EmailAddress;
        break;
    case LogoAction::DocumentInformation:
        c.logoHint = QStringLiteral("About...");
        break;
    // logoHint stays unset here, unlike the empty string set for Nothing, which clears the hint.
    case LogoAction::Unchanged:
        break;
    }
    c.webButtonVisible = !s.WebAddress.trimmed().isEmpty();
    c.emailButtonVisible = !s.EmailAddress.trimmed().isEmpty();
    // Permissions need exactly 1, so 2 or -1 forbids; the navigator is the reverse, collapsing at
    // exactly 0 and at no other value.
    c.mainToolbarVisible = s.ShowMainToolbar == 1;
    c.collapseNavigator = s.ShowNavigator == 0;
    c.allowed[size_t(CommandGroup::Selection)] = s.AllowSelection == 1;
    c.allowed[size_t(CommandGroup::Printing)] = s.AllowPrinting == 1;
    c.allowed[size_t(CommandGroup::NavigatorToggle)] = s.AllowNavigatorToggle == 1;
    c.allowed[size_t(CommandGroup::Search)] = s.AllowSearch == 1;
    c.allowed[size_t(CommandGroup::Bookmarks)] = s.AllowBookmarks == 1;
    c.allowed[size_t(CommandGroup::Zoom)] = s.AllowZoom == 1;
    // Not trimmed, unlike the addresses above: a title of blanks is kept as the caption.
    c.caption = s.BookTitle.isEmpty() ? kDefaultCaption : s.BookTitle;
    return c;
}

} // namespace sv
