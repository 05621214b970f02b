/*
 * Ties the search tab, the marks on the page and a separate page search window to the session and
 * the navigator. The constructor wires the signals. From then on a change of Publication first
 * empties the tab, then refills it and works out the marks again, while a chosen result goes
 * through showResult to a selection on the page. Marking and searchFor ask the session for the
 * permission to search at each call, so no copy of it can go stale here.
 */
#include "app/widgets/finding_commands.h"

#include "app/reader_session.h"
#include "app/widgets/navigator_pane.h"
#include "app/widgets/page_search_window.h"
#include "app/widgets/reader_actions.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "navigation/note_navigator.h"
#include "navigation/search_highlight.h"
#include "navigation/widgets/search_tab.h"
#include "richtext/render/page_text_range.h"
#include "richtext/widgets/page_view.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

namespace sv {

namespace {

// The returned function holds its own copy of the words, so it does not depend on the caller's
// object. Without words the result is an empty marker, not a function that finds nothing.
PageView::TextMarker markerFor(const SearchWords& words) {
    if (words.isEmpty()) {
        return {};
    }
    return [words](QStringView run) {
        QList<PageView::TextMark> marks;
        for (const WordMark& mark : findWordMarks(run, words)) {
            // The colour is picked by the word that matched, so repeated hits of one word share a
            // colour.
            marks.append({mark.start, mark.length, QColor::fromRgba(highlightColor(mark.word))});
        }
        return marks;
    };
}

} // namespace

FindingCommands::FindingCommands(QWidget& window, ReaderSession& session, NoteNavigator& navigator,
                                 NoteDisplay& display, NavigatorPane& pane, ReaderActions& actions)
    : QObject(&window), m_window(window), m_session(session), m_navigator(navigator),
      m_display(display), m_pane(pane), m_actions(actions) {
    connect(&m_session, &ReaderSession::publicationAboutToBeReplaced, this,
            &FindingCommands::publicationAboutToBeReplaced);
    connect(&m_session, &ReaderSession::publicationReplaced, this,
            &FindingCommands::publicationReplaced);
    m_actions.onTriggered(Command::SearchOnPage, this, &FindingCommands::openPageSearch);
    wireSearchTab();
    // A page search window does not outlive its main window in sight.
    m_window.installEventFilter(this);
}

SearchTab& FindingCommands::searchTab() const {
    return *m_pane.searchTab();
}

PageSearchWindow* FindingCommands::pageSearchWindow() const {
    return m_pageSearch;
}

void FindingCommands::wireSearchTab() {
    SearchTab& tab = searchTab();
    connect(&tab, &SearchTab::resultChosen, this, &FindingCommands::showResult);
    connect(&tab, &SearchTab::highlightWordsChanged, this, &FindingCommands::markWords);
    QAction* cancel = m_actions.action(Command::CancelSearch);
    // The tab's own signal switches the cancel action on and off, so the action follows the state
    // of the search and not the way it was started.
    connect(&tab, &SearchTab::searchingChanged, cancel, &QAction::setEnabled);
    connect(cancel, &QAction::triggered, &tab, &SearchTab::cancelSearch);
}

void FindingCommands::publicationAboutToBeReplaced() {
    // The tab gives up its Publication and note lock before the session replaces them;
    // publicationReplaced hands it the new ones.
    searchTab().setPublication(nullptr, nullptr);
}

// A Publication that forbids searching shows nothing of the last query: no marks on its
// pages, no page search window.
void FindingCommands::publicationReplaced() {
    searchTab().setPublication(m_session.publication(), &m_session.noteLock());
    // The words may be unchanged, but the marks are set again because the new Publication may
    // differ in what it allows.
    markWords(searchTab().highlightWords());
    if (!m_session.commandStates().allows(CommandGroup::Search) && m_pageSearch != nullptr) {
        m_pageSearch->close();
    }
}

void FindingCommands::markWords(const SearchWords& words) {
    const bool allowed = m_session.commandStates().allows(CommandGroup::Search);
    // When searching is not allowed, empty words are passed on instead of returning early, because
    // only setting an empty marker takes away the marks already there.
    m_display.pageArea()->pageView()->setTextMarker(markerFor(allowed ? words : SearchWords()));
}

void FindingCommands::searchFor(const QString& text) {
    // The permission is tested first, so a forbidden search does not even bring the tab forward.
    // If the tab cannot be shown, the search box stays as it was.
    if (!m_session.commandStates().allows(CommandGroup::Search) ||
        !m_pane.showTab(NavigatorPane::Tab::Search)) {
        return;
    }
    // runSearch takes no text, so the box has to be filled before it is called.
    searchTab().searchBox()->setText(text);
    searchTab().runSearch();
}

// At the page's top right corner, where it hides the least of the text it finds (the text
// starts at the left), and whole on the screen.
void FindingCommands::placeBesideThePage(QWidget& window) const {
    // Sized first, since the position below is worked out from the window's width and height.
    window.adjustSize();
    const QWidget& page = *m_display.pageArea();
    const QPoint corner = page.mapToGlobal(QPoint(page.width(), 0));
    constexpr int kGap = 24; // clear of the page's scroll bar
    // With the page's top right corner at (1000, 100) and a window 300 wide, the left edge is 1000
    // - 300 - 24 = 676 and the top is 100 + 8 = 108.
    QRect place(QPoint(corner.x() - window.frameGeometry().width() - kGap, corner.y() + kGap / 3),
                window.frameGeometry().size());
    if (const QScreen* screen = page.screen()) {
        const QRect screenArea = screen->availableGeometry();
        // Right and bottom are limited before left and top, so a window larger than the screen
        // keeps its top left corner in view. On a screen from 0 to 799, a window 900 wide is first
        // moved to left = -100 and then back to 0.
        place.moveRight(std::min(place.right(), screenArea.right()));
        place.moveBottom(std::min(place.bottom(), screenArea.bottom()));
        place.moveLeft(std::max(place.left(), screenArea.left()));
        place.moveTop(std::max(place.top(), screenArea.top()));
    }
    window.move(place.topLeft());
}

void FindingCommands::openPageSearch() {
    // The pointer is a QPointer and turns null when the window is deleted, so this also covers a
    // window that once existed. Only a new window is placed; an existing one stays where the user
    // put it.
    if (m_pageSearch == nullptr) {
        m_pageSearch = new PageSearchWindow(m_display, &m_window);
        placeBesideThePage(*m_pageSearch);
    }
    m_pageSearch->show();
    m_pageSearch->raise();
    m_pageSearch->activateWindow();
}

void FindingCommands::showResult(const SearchResultTarget& target) {
    const Publication* publication = m_session.publication();
    if (publication == nullptr) {
        return;
    }
    // The row's own note, also when another note has the same NoteId.
    const std::optional<int> note =
        target.noteIndex >= 0 && target.noteIndex < publication->notes.size() &&
                publication->notes.recordAt(target.noteIndex).NoteId == target.noteId
            ? std::optional<int>(target.noteIndex)
            : publication->notes.findNoteId(target.noteId);
    // Neither the row's index nor a lookup by NoteId found the note, so the focus stays where it
    // is.
    if (!note) {
        return;
    }
    m_navigator.focusNote(*note);
    // The lock may have kept the note back, or the password prompt's loop may have let
    // the user move elsewhere meanwhile.
    if (target.hitPosition < 1 || m_navigator.currentNote() != *note || m_navigator.refusedLock() ||
        m_display.shownPage() != note) {
        return;
    }
    PageView* view = m_display.pageArea()->pageView();
    if (view->page() == nullptr || view->pageModel() == nullptr) {
        return;
    }
    // hitPosition counts from 1 and the text offset from 0, so a hit at position 1 is looked up at
    // offset 0. A position below 1 has already returned above, with the note focused and nothing
    // selected.
    const std::optional<TextRange> range = findPlainTextRange(
        *view->page(), *view->pageModel(), target.hitPosition - 1, target.hitLength);
    if (!range) {
        return;
    }
    view->selectRange(range->start, range->end);
}

// The close event is only observed: the base filter returns false, so the window still handles it
// itself.
bool FindingCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Close && m_pageSearch != nullptr) {
        m_pageSearch->close();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sv
