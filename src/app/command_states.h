#pragma once

// What a Publication's settings allow of the reader's commands. Each group stands for every
// command, toolbar button, tab and pop-up entry it governs, also those that come with later
// views: a view only adds its actions to the group and the states already apply.

#include "publication/publication.h"

#include <QString>

#include <array>
#include <optional>

namespace sv {

// The caption when a Publication names no title.
inline const QString kDefaultCaption = QStringLiteral("Zorv zOvir Erivov");

// Before anything is loaded every permission and visibility flag is on.
PublicationSettings defaultPublicationSettings();

// The groups of commands a Publication may switch off.
enum class CommandGroup {
    Selection,       // selecting, copying, select all
    Printing,        // the print drop-down, "P&rinter Setup", "&Print Current Page"
    NavigatorToggle, // "Show or Hide the Navigator"
    Search,          // "Search for Text", the page search, the "&Search" tab
    Bookmarks,       // add, rename, delete
    Zoom,            // the three font size commands
};
constexpr int kCommandGroupCount = 6;

// The logo picture's click, by `LogoAction`.
enum class LogoAction {
    Nothing,             // 0: arrow cursor, no hint
    OpenWebAddress,      // 1
    OpenEmailAddress,    // 2
    DocumentInformation, // 3
    Unchanged,           // anything else: cursor and hint stay, a click does nothing
};
LogoAction logoActionFor(qint32 value);

struct CommandStates {
    std::array<bool, kCommandGroupCount> allowed{true, true, true, true, true, true};
    bool mainToolbarVisible = true;
    // ShowNavigator 0 collapses the pane; 1 leaves it as the user had it.
    bool collapseNavigator = false;
    bool webButtonVisible = false;
    bool emailButtonVisible = false;
    LogoAction logoAction = LogoAction::Nothing;
    // Unset when the logo keeps the hint it had.
    std::optional<QString> logoHint;
    QString caption = kDefaultCaption;

    bool allows(CommandGroup group) const { return allowed[size_t(group)]; }
};

CommandStates commandStatesFor(const PublicationSettings& settings);

} // namespace sv
