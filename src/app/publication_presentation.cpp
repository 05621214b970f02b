/*
 * Works out, from a Publication, its settings or a few window flags, what the window should do,
 * and hands each answer back as a plain value. The functions hold no state and do not call one
 * another, so they can be called in any order.
 */
#include "app/publication_presentation.h"

namespace sv {

bool hasStoredPicture(const QByteArray& bytes) {
    return bytes.size() > 2;
}

NavigatorOpening navigatorOpeningFor(const Publication& publication) {
    NavigatorOpening opening;
    const NoteTree& notes = publication.notes;
    for (int i = 0; i < notes.size(); ++i) {
        if (notes.recordAt(i).Expanded) {
            opening.openBranches.push_back(i);
        }
    }
    opening.startNote = publication.startNote;
    return opening;
}

LogoClick logoClickFor(const CommandStates& states, const PublicationSettings& settings) {
    const auto open = [](const QString& address) {
        // Trimmed before the blank test, so an address of spaces alone gives Nothing.
        const QString trimmed = address.trimmed();
        return trimmed.isEmpty() ? LogoClick{} : LogoClick{LogoClick::Kind::OpenAddress, trimmed};
    };
    switch (states.logoAction) {
    case LogoAction::OpenWebAddress:
        return open(settings.WebAddress);
    case LogoAction::OpenEmailAddress:
        return open(settings.EmailAddress);
    case LogoAction::DocumentInformation:
        return {LogoClick::Kind::ShowDocumentInformation, {}};
    default:
        return {};
    }
}

BackgroundChange backgroundChangeFor(const Publication& publication) {
    // No value and an empty value mean different things here, so presence is tested before the
    // value is read.
    if (!publication.navigatorBackground) {
        return BackgroundChange::Keep;
    }
    return publication.navigatorBackground->isEmpty() ? BackgroundChange::Clear
                                                      : BackgroundChange::Set;
}

SplashMoment splashMomentFor(bool hasSplash, bool windowVisible, bool windowShowing) {
    if (!hasSplash) {
        return SplashMoment::Never;
    }
    // Tested before windowVisible: with both flags set the answer is OnceLoopRuns.
    if (windowShowing) {
        return SplashMoment::OnceLoopRuns;
    }
    return windowVisible ? SplashMoment::NowWindowHidden : SplashMoment::WhenWindowShows;
}

} // namespace sv
