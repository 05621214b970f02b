/*
 * Carries a change of publication through the reader's window. Around the exchange,
 * publicationAboutToBeReplaced detaches the tree, the display and the focus from the old book, and
 * publicationReplaced attaches them to the new one and opens its start note. The title, commands,
 * logo and splash follow from the session in applySettings, which windowShows runs as well. A
 * picture that cannot be decoded is reported through m_reportError and leaves the book open.
 */
#include "app/widgets/publication_presenter.h"

#include "app/document_information.h"
#include "app/publication_presentation.h"
#include "app/reader_session.h"
#include "app/widgets/document_info_dialog.h"
#include "app/widgets/external_link.h"
#include "app/widgets/navigator_pane.h"
#include "app/widgets/page_place.h"
#include "app/widgets/publication_splash.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/reader_theme.h"
#include "app/widgets/show_guard.h"
#include "app/widgets/view_commands.h"
#include "app/widgets/window_placement.h"
#include "display/render/picture_decoder.h"
#include "display/widgets/navigator_view.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "navigation/note_navigator.h"
#include "navigation/page_indicator.h"
#include "richtext/widgets/page_view.h"

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>

namespace sv {

// The presenter is a child of the window and goes with it. The other objects are kept as
// references, so they must live as long as it does.
PublicationPresenter::PublicationPresenter(QMainWindow& window, ReaderSession& session,
                                           ReaderActions& actions, WindowPlacement& placement,
                                           ViewCommands& view, NavigatorPane& pane,
                                           NoteDisplay& display, NoteNavigator& focus,
                                           const PagePlace& place, ShowGuard& showGuard,
                                           std::function<void(const QString&)> reportError)
    : QObject(&window), m_window(window), m_session(session), m_actions(actions),
      m_placement(placement), m_view(view), m_pane(pane), m_display(display), m_focus(focus),
      m_place(place), m_showGuard(showGuard), m_reportError(std::move(reportError)) {
    const auto openAddress = [](const QString& address) {
        if (const QString trimmed = address.trimmed(); !trimmed.isEmpty()) {
            openExternalLink(trimmed);
        }
    };
    // The address is read when the command is triggered, not here, so it belongs to the book open
    // at that moment.
    actions.onTriggered(Command::SupportEmail, this,
                        [this, openAddress] { openAddress(m_session.settings().EmailAddress); });
    actions.onTriggered(Command::WebSite, this,
                        [this, openAddress] { openAddress(m_session.settings().WebAddress); });
    actions.onTriggered(Command::DocumentInformation, this,
                        &PublicationPresenter::showDocumentInformation);
    connect(&actions, &ReaderActions::logoClicked, this, &PublicationPresenter::logoClicked);
}

NavigatorView& PublicationPresenter::navigator() const {
    return *m_pane.navigator();
}

// The flag is set only during this call. It lets applySplash tell a window that is just being
// shown from one whose book is exchanged later.
void PublicationPresenter::windowShows() {
    m_inShow = true;
    applySettings();
    m_inShow = false;
}

void PublicationPresenter::applySettings() {
    const PublicationSettings& settings = m_session.settings();
    const CommandStates& states = m_session.commandStates();
    m_actions.apply(states, settings.WebAddress, settings.EmailAddress);
    // This only ever collapses: when the state is false, the navigator stays as it is.
    if (states.collapseNavigator) {
        m_placement.setNavigatorCollapsed(true);
    }
    m_view.updateCheckMarks();
    m_pane.setSearchAllowed(states.allows(CommandGroup::Search));
    m_window.setWindowTitle(states.caption);

    const Publication* publication = m_session.publication();
    if (publication != nullptr && hasStoredPicture(publication->LogoPicture)) {
        const PictureResult logo = decodePicture(publication->LogoPicture, NotePictureFormat::Bmp);
        if (!logo) {
            // The caption is already set: a bad logo must not leave the previous book's.
            m_reportError(QStringLiteral("Bitmap image is not valid"));
            // Leaving here skips the splash as well.
            return;
        }
        m_actions.setLogo(QPixmap::fromImage(*logo));
    } else {
        // An empty pixmap replaces the logo of the book before.
        m_actions.setLogo({});
    }
    applySplash();
}

void PublicationPresenter::applySplash() {
    const Publication* publication = m_session.publication();
    // The publication is used below without a null check, so splashMomentFor has to answer Never
    // or WhenWindowShows whenever its first argument is false.
    const SplashMoment moment =
        splashMomentFor(publication != nullptr && hasStoredPicture(publication->SplashPicture),
                        m_window.isVisible(), m_inShow);
    if (moment == SplashMoment::Never || moment == SplashMoment::WhenWindowShows) {
        return;
    }
    PictureResult picture = decodePicture(publication->SplashPicture, NotePictureFormat::Jpeg);
    if (!picture) {
        // The caption is already set; the book stays usable without its splash.
        m_reportError(picture.error().message);
        return;
    }
    if (moment == SplashMoment::OnceLoopRuns) {
        // Runs once control is back in the event loop. The image is captured by value because the
        // local picture is gone by then, and with this object as context the call is dropped if
        // the presenter is destroyed first.
        QTimer::singleShot(0, this, [this, image = *picture] { runSplash(image, false); });
    } else {
        runSplash(*picture, true);
    }
}

void PublicationPresenter::runSplash(const QImage& picture, bool hide) {
    // Held until the method returns, so that hiding the window, the splash and showing the window
    // again all fall within it.
    const ShowGuard::Hold held(m_showGuard);
    if (hide) {
        m_window.hide();
    }
    PublicationSplash splash(m_session.settings().BookTitle, picture,
                             m_session.settings().SplashFadeIn == 1, &m_window);
    const bool open = splash.exec() == QDialog::Accepted;
    // A splash that ends with anything but Accepted closes the reader's window, not just itself.
    // Otherwise the window is shown again only if it was hidden here.
    if (!open) {
        m_window.close();
    } else if (hide) {
        m_window.show();
    }
}

// Has to run while the old publication still exists, so that none of the three is left with a
// pointer to a book that is gone.
void PublicationPresenter::publicationAboutToBeReplaced() {
    navigator().setPublication(nullptr);
    m_display.setPublication(nullptr);
    m_focus.setPublication(nullptr, nullptr);
}

// The session must already hold the new publication, which is used here without a null check. The
// start note is focused last, when the tree, the display, the zoom and the lock are all set for
// the new book.
void PublicationPresenter::publicationReplaced() {
    Publication* publication = m_session.publication();
    const NavigatorOpening opening = navigatorOpeningFor(*publication);
    // Filling the tree focuses nothing and asks for no password.
    navigator().setPublication(publication);
    navigator().openBranches(opening.openBranches);
    if (opening.startNote) {
        // At this point the start note is only marked in the tree; the move that shows it comes at
        // the end.
        navigator().followFocus(*opening.startNote);
    }
    m_display.setPublication(publication);
    // Only the value 1 allows selection; any other number turns it off.
    m_display.setSelectionAllowed(m_session.settings().AllowSelection == 1);
    if (!m_session.commandStates().allows(CommandGroup::Zoom)) {
        // Before the start page shows, so that it shows at 100 already.
        m_display.setZoom(100);
    }
    m_display.setThemeWindowColor(themeWindowColor(quint32(themeColor())));
    m_focus.setPublication(publication, &m_session.noteLock());
    // No note of the new book has the focus yet, and -1 stands for that.
    showPageIndicator(-1);
    if (m_applyLoads) {
        // This may run the splash with its own event loop, so the lines after it can be held up
        // until the user has dealt with the splash.
        applySettings();
    }
    if (!applyNavigatorBackground()) {
        // The notes stay in the tree; the start note is not shown.
        return;
    }
    if (opening.startNote) {
        navigator().scrollTo(navigator().noteModel().indexOfNote(*opening.startNote),
                             QAbstractItemView::PositionAtCenter);
        m_focus.focusNote(*opening.startNote);
    }
}

void PublicationPresenter::centerNavigatorOnFocus() {
    navigator().scrollTo(navigator().currentIndex(), QAbstractItemView::PositionAtCenter);
}

// False means only that the background could not be decoded; the caller then stops before the
// start note. Keep leaves the present background untouched, while Clear removes it.
bool PublicationPresenter::applyNavigatorBackground() {
    const Publication& publication = *m_session.publication();
    switch (backgroundChangeFor(publication)) {
    case BackgroundChange::Keep:
        return true;
    case BackgroundChange::Clear:
        navigator().setBackgroundPicture({});
        return true;
    case BackgroundChange::Set:
        break;
    }
    // The background is dereferenced unchecked, so backgroundChangeFor may answer Set only when
    // the publication has one.
    PictureResult picture = decodePicture(*publication.navigatorBackground, NotePictureFormat::Bmp);
    if (!picture) {
        m_reportError(picture.error().message);
        return false;
    }
    navigator().setBackgroundPicture(*picture);
    return true;
}

void PublicationPresenter::showPageIndicator(int note) {
    m_actions.showPageIndicator(pageIndicatorForNote(m_session.publication(), note));
}

// The choice is made afresh at each click from the current states and settings, so nothing has to
// be updated here when the book changes.
void PublicationPresenter::logoClicked() {
    const LogoClick click = logoClickFor(m_session.commandStates(), m_session.settings());
    switch (click.kind) {
    case LogoClick::Kind::OpenAddress:
        openExternalLink(click.address);
        break;
    case LogoClick::Kind::ShowDocumentInformation:
        showDocumentInformation();
        break;
    case LogoClick::Kind::Nothing:
        break;
    }
}

void PublicationPresenter::showDocumentInformation() {
    const Publication* publication = m_session.publication();
    const int note = m_focus.currentNote();
    // Covers no open book, no focused note (-1) and a number past the end: with 5 notes, 4 passes
    // and 5 does not.
    if (publication == nullptr || note < 0 || note >= publication->notes.size()) {
        return;
    }
    // The counts are of this note's page only: never of a page shown before it.
    const Document* page =
        m_place.focusedPageShows() ? m_display.pageArea()->pageView()->pageModel() : nullptr;
    // The page is null when the focused note is not a page in sight, so gatherDocumentInformation
    // has to accept that.
    DocumentInfoDialog dialog(
        gatherDocumentInformation(m_session.settings(), publication->notes.recordAt(note), page),
        &m_window);
    dialog.exec();
}

} // namespace sv
