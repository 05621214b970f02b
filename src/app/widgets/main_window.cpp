/*
 * Builds the reader's window out of its parts, connects them and carries the window from start to
 * close. Construction runs in a fixed order: parts, connections, settings, then the first
 * Publication, so that a load already finds its listeners. A focus change in the tree goes to the
 * note navigator, which drives the tree and the display, and the display's answer updates the page
 * indicator. Start switches wait for the first real show of the window. A later hand-off and the
 * start switches meet in the same function, actOn().
 */
#include "app/widgets/main_window.h"

#include "app/reader_session.h"
#include "app/theme_palette.h"
#include "app/widgets/about_window.h"
#include "app/widgets/annotation_popup.h"
#include "app/widgets/bookmark_commands.h"
#include "app/widgets/continue_reading_bar.h"
#include "app/widgets/export_commands.h"
#include "app/widgets/file_association.h"
#include "app/widgets/file_commands.h"
#include "app/widgets/file_drop_handler.h"
#include "app/widgets/finding_commands.h"
#include "app/widgets/instance_guard.h"
#include "app/widgets/last_place_keeper.h"
#include "app/widgets/link_follower.h"
#include "app/widgets/move_commands.h"
#include "app/widgets/navigator_pane.h"
#include "app/widgets/page_auto_scroll.h"
#include "app/widgets/page_place.h"
#include "app/widgets/page_printer.h"
#include "app/widgets/password_dialog.h"
#include "app/widgets/publication_presenter.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/reader_message_box.h"
#include "app/widgets/reader_theme.h"
#include "app/widgets/recent_files_menu.h"
#include "app/widgets/view_commands.h"
#include "app/widgets/window_placement.h"
#include "display/widgets/navigator_view.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "navigation/note_navigator.h"
#include "richtext/widgets/page_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMenu>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcWindow, "sv.app")

namespace sv {

MainWindow::MainWindow(const ReaderStartup& startup, QWidget* parent)
    : ReaderWindow(parent), m_startup(startup) {
    // completeBaseName() cuts only the last suffix: "My.Book.exe" gives the window title "My.Book"
    // and the report title "my.book".
    const QFileInfo exe(m_startup.exeFilePath);
    m_applicationTitle = exe.completeBaseName().toLower();
    setWindowTitle(exe.completeBaseName());
    setSnapEnabled(true);
    setThemeColor(kDefaultThemeColor);
    applyThemeBackground(*this, kDefaultThemeColor);

    // wireParts() dereferences the pointers that buildParts() sets, so the two cannot change
    // places.
    buildParts();
    wireParts();

    // E-books announce the Publication type to the desktop; the standalone reader never does.
    const QString exeName = exe.fileName().toLower();
    // fileName() keeps the suffix, hence the two names. After lower-casing, "SvReader.EXE" counts
    // as the standalone reader, while "mybook.exe" goes on to register.
    if (exeName != QStringLiteral("svreader") && exeName != QStringLiteral("svreader.exe")) {
        FileAssociation a{QStringLiteral(".svp"), QStringLiteral("svp"),
                          QStringLiteral("Scrivolo Publication"), 0, exe.absoluteFilePath()};
        registerFileAssociation(
            a, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), true);
    }
    m_actions->action(Command::SaveAsExe)->setVisible(hasSwitch(ownArguments(), u"-canexe"));

    // The settings come before the first Publication, so the session has its scramble settings by
    // the time it loads a file.
    loadReaderSettings();
    openFirstPublication();
    m_presenter->windowBuilt();
}

// The body runs before m_pagePlace is destroyed and before the base classes delete the child
// objects, so the presenter still finds the views alive.
MainWindow::~MainWindow() {
    // The views let go of the notes before the session frees them.
    m_presenter->publicationAboutToBeReplaced();
}

// Usable only after buildParts() has created m_pane.
NavigatorView& MainWindow::navigator() const {
    return *m_pane->navigator();
}

// The parts are created in order of need, because their constructors take references to earlier
// ones: m_view comes before m_presenter, and m_moves before m_autoScroll and m_links. A part moved
// up too far would be built from a pointer that is still null.
void MainWindow::buildParts() {
    m_session = new ReaderSession(this);
    m_noteNavigator = new NoteNavigator(this);
    m_actions = new ReaderActions(*this);
    ReaderActions& a = *m_actions;
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_pane = new NavigatorPane(m_splitter);
    m_display = new NoteDisplay(m_splitter);
    // The board icons come from the navigator's own image list, so the pane has to exist already.
    m_display->pageArea()->setBoardIconList(navigator().imageList().boardIconList());
    m_splitter->addWidget(m_pane);
    // PagePlace is given no parent, so the window owns it through the unique_ptr, and the parts
    // below are handed references to it.
    m_pagePlace = std::make_unique<PagePlace>(*m_noteNavigator, *m_display);
    // First: the place is remembered while the views still show the Publication. Its bar
    // stands above the page.
    m_places = new LastPlaceKeeper(a, *m_session, *m_noteNavigator, *m_pagePlace, *this);
    auto* pageColumn = new QWidget(m_splitter);
    auto* column = new QVBoxLayout(pageColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_places->bar());
    // Stretch 1 against the bar's 0 gives the page area all the spare height.
    column->addWidget(m_display->pageArea(), 1);
    m_splitter->addWidget(pageColumn);
    setCentralWidget(m_splitter);
    m_placement = new WindowPlacement(*this, *m_splitter);
    m_files = new FileCommands(a, *this, *m_session, m_startup.exeFilePath);
    m_bookmarks =
        new BookmarkCommands(a, *m_session, *m_noteNavigator, *m_pane, *m_pagePlace, this);
    m_recentFiles = new RecentFilesMenu(a, *m_session, this);
    m_drops = new FileDropHandler(*this);
    // The same guard goes to the view commands and to the presenter below, and showEvent() tests
    // it. A separate copy would let a guarded show pass for a real one.
    m_view = new ViewCommands(*this, a, *m_placement, *m_display, *m_noteNavigator, m_showGuard);
    m_presenter = new PublicationPresenter(*this, *m_session, a, *m_placement, *m_view, *m_pane,
                                           *m_display, *m_noteNavigator, *m_pagePlace, m_showGuard,
                                           [this](const QString& text) { reportError(text); });
    m_theme = new ReaderTheme(*this, a, *m_display);
    m_printer = new PagePrinter(a, *m_pagePlace, *m_display->pageArea()->pageView(), *this);
    new ExportCommands(a, *m_session, *this);
    m_finding = new FindingCommands(*this, *m_session, *m_noteNavigator, *m_display, *m_pane, a);
    m_moves = new MoveCommands(a, *m_session, *m_noteNavigator, navigator(), *m_display, this);
    m_autoScroll = new PageAutoScroll(a, *m_display, *m_session, *m_moves, this);
    m_links = new LinkFollower(*m_session, *m_display, *m_moves, *a.linkHint(), this);
    setPasswordPrompt({});
    m_noteNavigator->setErrorReporter(
        [](const QString& text) { showReaderMessage(MessageKind::Error, text); });
    // Annotations on pages open their notes in the reader's own kind of window.
    installAnnotationPopups();
}

void MainWindow::wireParts() {
    ReaderActions& a = *m_actions;
    a.onTriggered(Command::Exit, this, &QWidget::close);
    connect(m_files, &FileCommands::saveFailed, this, &MainWindow::reportError);
    connect(m_recentFiles, &RecentFilesMenu::fileChosen, m_files, &FileCommands::openFile);
    connect(m_drops, &FileDropHandler::publicationDropped, m_files, &FileCommands::openFile);
    a.onTriggered(Command::About, this, &MainWindow::showAbout);
    // The tree is drawn again at its new width.
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [this] { navigator().viewport()->update(); });

    connect(m_session, &ReaderSession::publicationAboutToBeReplaced, m_presenter,
            &PublicationPresenter::publicationAboutToBeReplaced);
    connect(m_session, &ReaderSession::publicationReplaced, m_presenter,
            &PublicationPresenter::publicationReplaced);
    connect(m_session, &ReaderSession::loadFailed, this, &MainWindow::reportLoadError);

    connect(&navigator(), &NavigatorView::focusChanged, m_noteNavigator, &NoteNavigator::focusNote);
    // The page is hidden while the note waits for its password, so the indicator is set here
    // instead of through noteShown.
    connect(m_noteNavigator, &NoteNavigator::unlockAsked, this, [this](int note) {
        m_display->hidePage();
        m_presenter->showPageIndicator(note);
    });
    // The navigator shows the focus wherever it came from, without moving it again.
    const auto followFocus = [this](int note) {
        navigator().followFocus(note);
    };
    // The tree announces its new focus before the note navigator can refuse it, so a refusal has
    // to set the tree's focus as well.
    connect(m_noteNavigator, &NoteNavigator::noteRefused, this, followFocus);
    // Slots of one signal run in the order of their connection: the tree follows the focus first,
    // then the display shows the note.
    connect(m_noteNavigator, &NoteNavigator::currentNoteChanged, this, followFocus);
    connect(m_noteNavigator, &NoteNavigator::currentNoteChanged, m_display, &NoteDisplay::showNote);
    connect(m_display, &NoteDisplay::noteShown, m_presenter,
            &PublicationPresenter::showPageIndicator);
    connect(m_display, &NoteDisplay::showFailed, this, &MainWindow::reportError);

    // The page view keeps its context menu events to itself, so it asks for the reader's
    // menu on its own (at a point of its viewport).
    PageArea* area = m_display->pageArea();
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    // This point is relative to the area itself, unlike the page view's below, so each is mapped
    // to the screen by a different widget.
    connect(area, &QWidget::customContextMenuRequested, this, [this, area](const QPoint& at) {
        m_actions->menu(CommandPlace::PagePopup)->popup(area->mapToGlobal(at));
    });
    PageView* page = area->pageView();
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(page, &QWidget::customContextMenuRequested, this, [this, page](const QPoint& at) {
        m_actions->menu(CommandPlace::PagePopup)->popup(page->viewport()->mapToGlobal(at));
    });
}

void MainWindow::showAbout() {
    AboutWindow about(this);
    about.exec();
}

// An empty prompt selects the reader's own dialog. Session and note navigator get the same prompt,
// one for files and the other for notes, so both must exist before the call.
void MainWindow::setPasswordPrompt(PasswordPrompt prompt) {
    if (!prompt) {
        prompt = passwordPromptFromDialog(this);
    }
    m_session->setPasswordPrompt(prompt);
    m_noteNavigator->setPasswordPrompt(prompt);
}

// The sv:: prefix below picks the free function; without it the name would find this member, which
// takes no argument.
void MainWindow::loadReaderSettings() {
    // Nothing is read, and nothing created, when the user's settings folder is missing.
    const ReaderSettings s = sv::loadReaderSettings(exeBaseName(m_startup.exeFilePath));
    m_placement->apply(s);
    m_files->apply(s);
    // With no stored colour, the default set in the constructor stays.
    if (s.themeColor) {
        setThemeColor(*s.themeColor);
    }
    m_session->setScrambleSettings(s.scrambleSettings());
}

// Counterpart of loadReaderSettings(): placement and file commands each fill in their own share of
// one fresh object. The theme colour is handed over even when it is still the default.
void MainWindow::saveReaderSettings() {
    ReaderSettings s;
    m_placement->store(s);
    m_files->store(s);
    s.themeColor = themeColor();
    // A folder that cannot be made means nothing is saved, and nothing is said.
    sv::saveReaderSettings(s, exeBaseName(m_startup.exeFilePath));
}

// The first parameter counts only if it names an existing file. With no parameters value(0) is
// empty, and with "-canexe" in first place isFile() is false; both cases go on to the check for an
// appended Publication.
void MainWindow::openFirstPublication() {
    // A named file that fails leaves the window empty: the appended Publication is not tried.
    const QString first = m_startup.params.value(0);
    if (!first.isEmpty() && QFileInfo(first).isFile()) {
        m_session->openFile(first);
    } else if (hasAppendedPublication(m_startup.exeFilePath)) {
        m_session->openAppended(m_startup.exeFilePath);
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    ReaderWindow::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Without this test the start switches would act again each time.
    if (event->spontaneous() || m_showGuard.isHeld()) {
        return;
    }
    m_presenter->windowShows();
    m_theme->apply();
    // Once the window has its real size: the pane gets its width back, the start note
    // stands in the middle of the navigator, and the own switches act.
    QTimer::singleShot(0, this, [this] {
        m_placement->relayout();
        m_presenter->centerNavigatorOnFocus();
        // The switches come last, so a search or a link moves the focus after the centring and is
        // not overridden by it.
        actOn(actOnSwitches(ownArguments()));
    });
}

// The place is taken while the page is still shown, and the scroller is stopped so that no later
// tick moves a closed page. The event is accepted in every case, so closing cannot be cancelled
// here. closed() comes last, when its listeners can count on the settings having been handled.
void MainWindow::closeEvent(QCloseEvent* event) {
    m_places->rememberPlace();
    m_autoScroll->scroller().stop();
    saveReaderSettings();
    event->accept();
    emit closed();
}

void MainWindow::reportLoadError(const LoadError& error) {
    switch (error.kind) {
    case LoadErrorKind::NotAPublication:
    case LoadErrorKind::Cancelled:
        // Not a Publication, or the user said no: the load just fails.
        return;
    case LoadErrorKind::WrongPassword:
        showReaderMessage(MessageKind::Error, kPasswordIncorrectMessage);
        return;
    // A truncated file gets a fixed text; the other kinds that arrive here bring their own text in
    // error.detail.
    default:
        reportError(error.kind == LoadErrorKind::Truncated ? kStreamReadError : error.detail);
        return;
    }
}

void MainWindow::reportError(const QString& text) {
    showStandardErrorReport(this, m_applicationTitle, text);
}

// Puts the executable's path in front, so that parameter 1 stands at index 1: the parameters
// {"a.svp"} become {path, "a.svp"}.
QStringList MainWindow::ownArguments() const {
    return QStringList{m_startup.exeFilePath} + m_startup.params;
}

// No request means no switch to act on. Any action other than Search is treated as a link.
void MainWindow::actOn(const std::optional<SwitchRequest>& request) {
    if (!request) {
        return;
    }
    if (request->action == SwitchAction::Search) {
        qCInfo(lcWindow).noquote() << "search requested:" << request->value;
        m_finding->searchFor(request->value);
    } else {
        qCInfo(lcWindow).noquote() << "link requested:" << request->link();
        m_links->followLink(request->link());
        // Read after the link was followed, so the log names the note in focus at the end, whether
        // or not the link moved it. A negative number means that no note has the focus.
        const int note = m_noteNavigator->currentNote();
        if (const Publication* publication = m_session->publication(); publication && note >= 0) {
            qCInfo(lcWindow).noquote()
                << "focused note:" << publication->notes.recordAt(note).NoteId;
        }
    }
}

// Takes the same way as the start switches, but reads its words from the stored last parameters
// instead of m_startup.
void MainWindow::handOff() {
    // Only the switches count: a file named in the hand-off is not opened, and the window
    // is neither raised nor activated.
    actOn(actOnSwitches(commandWords(readLastParams())));
}

} // namespace sv
