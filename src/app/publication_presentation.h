#pragma once

// How the window presents the shown Publication, decided without widgets: which branches
// of the navigator open and which note it starts on, what a click on the logo does, whether
// the navigator's background picture changes, and when the Publication's splash shows.
// The widgets that carry the decisions out are PublicationPresenter's.

#include "app/command_states.h"
#include "publication/publication.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace sv {

// A stored logo or splash picture of two bytes or fewer is no picture.
bool hasStoredPicture(const QByteArray& bytes);

// The navigator as a load leaves it: the notes stored open, and the note to start on.
struct NavigatorOpening {
    std::vector<int> openBranches; // note indexes, in document order
    std::optional<int> startNote;

    bool operator==(const NavigatorOpening&) const = default;
};
NavigatorOpening navigatorOpeningFor(const Publication& publication);

// A click on the logo.
struct LogoClick {
    enum class Kind { Nothing, OpenAddress, ShowDocumentInformation };
    Kind kind = Kind::Nothing;
    QString address; // trimmed; set only for OpenAddress

    bool operator==(const LogoClick&) const = default;
};
// What a click does by the Publication's `LogoAction`; an address left blank does nothing.
LogoClick logoClickFor(const CommandStates& states, const PublicationSettings& settings);

// What a load does to the navigator's background picture.
enum class BackgroundChange {
    Keep,  // a file before version 3.0 carries none: the previous picture stays
    Clear, // the Publication has no picture
    Set,   // the Publication's picture, to be decoded
};
BackgroundChange backgroundChangeFor(const Publication& publication);

// When the Publication's splash shows, once its settings are applied.
enum class SplashMoment {
    Never,           // the Publication has no splash
    WhenWindowShows, // the window is not shown yet: its first show applies the settings again
    OnceLoopRuns,    // applied by the first show, before the event loop runs: the splash,
                     // which may close the reader, waits for the loop
    NowWindowHidden, // the window is in sight: it hides while the splash is up
};
SplashMoment splashMomentFor(bool hasSplash, bool windowVisible, bool windowShowing);

} // namespace sv
