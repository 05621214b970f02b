#include "app/widgets/main_window.h"

#include "app/command_line.h"
#include "app/reader_settings.h"
#include "app/widgets/external_link.h"
#include "app/widgets/file_association.h"
#include "app/widgets/instance_guard.h"
#include "app/widgets/password_dialog.h"
#include "app/widgets/reader_message_box.h"
#include "app/widgets/self_contained_book.h"
#include "display/widgets/board_view.h"
#include "display/widgets/navigator_view.h"
#include "display/widgets/page_area.h"
#include "navigation/note_history.h"
#include "richtext/widgets/page_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReader, "sv.app")

namespace sv {

namespace {

const QString kOpenDialogTitle = QStringLiteral("Zorv zOvir Erivov - Open a file");
const QStringList kOpenFilters = {QStringLiteral("Scrivolo Publication files (*.svp)"),
                                  QStringLiteral("Scrivolo files (*.svo)")};

QPixmap makeDefaultLogo() {
    QPixmap logo(120, 24);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(73, 141, 216));
    p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("zOvir Erivov"));
    return logo;
}

QWidget* emptyPanel(const QString& name, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

} // namespace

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

CommandStates commandStatesFor(const PublicationSettings& s) {
    CommandStates c;
    switch (s.LogoAction) {
    case 0:
        c.logoCursor = Qt::ArrowCursor;
        break;
    case 1:
        c.logoCursor = Qt::PointingHandCursor;
        c.logoHint = s.WebAddress;
        break;
    case 2:
        c.logoCursor = Qt::PointingHandCursor;
        c.logoHint = s.EmailAddress;
        break;
    case 3:
        c.logoCursor = Qt::PointingHandCursor;
        c.logoHint = QStringLiteral("About...");
        break;
    default:
        break;
    }
    c.webButtonVisible = !s.WebAddress.trimmed().isEmpty();
    c.emailButtonVisible = !s.EmailAddress.trimmed().isEmpty();
    c.mainToolbarVisible = s.ShowMainToolbar == 1;
    c.collapseNavigator = s.ShowNavigator == 0;
    c.selectionAllowed = s.AllowSelection == 1;
    c.printingVisible = s.AllowPrinting == 1;
    c.navigatorToggleVisible = s.AllowNavigatorToggle == 1;
    c.searchVisible = s.AllowSearch == 1;
    c.bookmarksVisible = s.AllowBookmarks == 1;
    c.zoomEnabled = s.AllowZoom == 1;
    c.caption = s.BookTitle.isEmpty() ? kDefaultCaption : s.BookTitle;
    return c;
}

MainWindow::MainWindow(const ReaderStartup& startup, QWidget* parent)
    : SnappingWindow(parent), m_startup(startup) {
    FormCreate();
}

MainWindow::~MainWindow() {
    FormDestroy();
}

void MainWindow::FormCreate() {
    const QFileInfo exe(m_startup.exeFilePath);
    m_applicationTitle = exe.completeBaseName().toLower();
    setWindowTitle(exe.completeBaseName());
    setSnapEnabled(true);

    m_currentFileName = QStringLiteral("untitled.svp");
    m_themeColor = kDefaultThemeColor;
    SnappingWindow::setThemeColor(m_themeColor);
    m_zoom = 100;
    m_settings = defaultPublicationSettings();
    m_commands = commandStatesFor(m_settings);
    m_defaultLogo = makeDefaultLogo();

    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kDesignedWidth, kDesignedHeight);
    buildMenus();
    buildToolbars();
    buildPanes();

    // E-books announce the Publication type to the desktop; the standalone reader never does.
    if (exe.fileName().toLower() != QStringLiteral("svreader") &&
        exe.fileName().toLower() != QStringLiteral("svreader.exe")) {
        FileAssociation a{QStringLiteral(".svp"), QStringLiteral("svp"),
                          QStringLiteral("Scrivolo Publication"), 0, exe.absoluteFilePath()};
        registerFileAssociation(
            a, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), true);
    }

    m_actSaveAsExe->setVisible(hasSwitch(ownArguments(), u"-canexe"));
    loadReaderSettings();

    const QString first = m_startup.params.value(0);
    if (!first.isEmpty() && QFileInfo(first).isFile()) {
        openPublicationFile(first);
    } else if (hasAppendedPublication(m_startup.exeFilePath)) {
        loadPublication(loadAppendedPublication(m_startup.exeFilePath, prepareLoad()));
    }
    m_openDialogFolder = QFileInfo(m_currentFileName).absolutePath();
    updatePageIndicator();
}

void MainWindow::loadReaderSettings() {
    // Nothing is read, and nothing created, when the user's settings folder is missing.
    const ReaderSettings s = sv::loadReaderSettings(exeBaseName(m_startup.exeFilePath));
    if (s.vstShrunken) {
        setNavigatorCollapsed(*s.vstShrunken);
    }
    if (s.lastVstPositionW2 && *s.lastVstPositionW2 > 0) {
        m_paneWidth = *s.lastVstPositionW2;
        layoutPanes();
    }
    // The placement is applied even when the window starts maximized, so that restoring it
    // gives the size it had before it was maximized (only "Maximized" is written then).
    QPoint at = pos();
    QSize size = this->size();
    if (s.left) {
        at.setX(*s.left);
    }
    if (s.top) {
        at.setY(*s.top);
    }
    if (s.width) {
        size.setWidth(std::max(*s.width, kMinimumWidth));
    }
    if (s.height) {
        size.setHeight(std::max(*s.height, kMinimumHeight));
    }
    move(at);
    resize(size);
    if (s.maximized && *s.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (s.openDialogFilterIndex) {
        m_openFilterIndex = *s.openDialogFilterIndex;
    }
    if (s.openFilename) {
        m_currentFileName = *s.openFilename;
    }
    if (s.themeColor) {
        m_themeColor = *s.themeColor;
        SnappingWindow::setThemeColor(m_themeColor);
    }
    m_scramble = s.scrambleSettings();
    m_noteLock.setScrambleSettings(m_scramble);
}

void MainWindow::saveReaderSettings() {
    ReaderSettings s;
    s.maximized = isMaximized();
    if (!isMaximized()) {
        s.left = pos().x();
        s.top = pos().y();
        s.width = width();
        s.height = height();
    }
    s.openDialogFilterIndex = m_openFilterIndex;
    s.openFilename = m_currentFileName;
    s.vstShrunken = navigatorCollapsed();
    s.lastVstPositionW2 = navigatorWidth();
    s.themeColor = qint32(m_themeColor);
    // A folder that cannot be made means nothing is saved, and nothing is said.
    sv::saveReaderSettings(s, exeBaseName(m_startup.exeFilePath));
}

LoadOptions MainWindow::prepareLoad() {
    m_noteLock.forget();
    LoadOptions options;
    options.scramble = m_scramble;
    options.prompt = passwordPrompt();
    return options;
}

PasswordPrompt MainWindow::passwordPrompt() {
    return m_passwordPrompt ? m_passwordPrompt : passwordPromptFromDialog(this);
}

void MainWindow::buildMenus() {
    m_menuBar = new QMenuBar(this);

    QMenu* file = m_menuBar->addMenu(QStringLiteral("&File"));
    m_actOpen = file->addAction(QStringLiteral("&Open an Existing File..."));
    m_actOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_actOpen->setIconText(QStringLiteral("Open"));
    connect(m_actOpen, &QAction::triggered, this, &MainWindow::openPublicationCommand);
    file->addSeparator();
    m_actExit = file->addAction(QStringLiteral("E&xit"));
    connect(m_actExit, &QAction::triggered, this, &QWidget::close);

    QMenu* help = m_menuBar->addMenu(QStringLiteral("&Help"));
    m_actSupportEmail = help->addAction(QStringLiteral("Customer &Support E-mail"));
    connect(m_actSupportEmail, &QAction::triggered, this,
            [this] { openAddress(m_settings.EmailAddress); });
    m_actWebSite = help->addAction(QStringLiteral("Web Site"));
    connect(m_actWebSite, &QAction::triggered, this,
            [this] { openAddress(m_settings.WebAddress); });
}

void MainWindow::buildToolbars() {
    m_mainToolbar = new QToolBar(QStringLiteral("Main Toolbar"), this);
    m_mainToolbar->setObjectName(QStringLiteral("MainToolbar"));
    m_mainToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_mainToolbar->addAction(m_actOpen);

    m_logoToolbar = new QToolBar(QStringLiteral("Logo Toolbar"), this);
    m_logoToolbar->setObjectName(QStringLiteral("LogoToolbar"));
    m_logoToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_actWebButton = m_logoToolbar->addAction(QStringLiteral("Web"));
    connect(m_actWebButton, &QAction::triggered, this,
            [this] { openAddress(m_settings.WebAddress); });
    m_actEmailButton = m_logoToolbar->addAction(QStringLiteral("E-mail"));
    connect(m_actEmailButton, &QAction::triggered, this,
            [this] { openAddress(m_settings.EmailAddress); });
    m_actWebButton->setVisible(false);
    m_actEmailButton->setVisible(false);
    m_logoPicture = new QLabel(m_logoToolbar);
    m_logoPicture->setObjectName(QStringLiteral("LogoPicture"));
    m_logoPicture->setPixmap(m_defaultLogo);
    m_logoPicture->installEventFilter(this);
    m_logoToolbar->addWidget(m_logoPicture);
}

void MainWindow::buildPanes() {
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(true);

    m_navigatorTabs = new QTabWidget(m_splitter);
    m_navigatorTabs->setObjectName(QStringLiteral("NavigatorPane"));
    // All three tabs stay in sight rather than behind scroll arrows.
    m_navigatorTabs->setUsesScrollButtons(false);
    m_navigator = new NavigatorView(m_navigatorTabs);
    m_navigator->setObjectName(QStringLiteral("vst"));
    connect(m_navigator, &NavigatorView::focusChanging, this, &MainWindow::lockCheck);
    connect(m_navigator, &NavigatorView::focusChanged, this, &MainWindow::showNote);
    m_navigatorTabs->addTab(m_navigator, QStringLiteral("&Contents"));
    m_navigatorTabs->addTab(emptyPanel(QStringLiteral("BookmarksTab"), m_navigatorTabs),
                            QStringLiteral("&Bookmarks"));
    m_navigatorTabs->addTab(emptyPanel(QStringLiteral("SearchTab"), m_navigatorTabs),
                            QStringLiteral("&Search"));

    // One panel per kind of view: rich text page, notebook board, picture, drawing.
    m_pageArea = new PageArea(m_splitter);
    m_pageArea->setObjectName(QStringLiteral("PageArea"));
    m_pageArea->setBoardIconList(m_navigator->imageList().boardIconList());
    connect(m_pageArea->board(), &BoardView::focusedNoteActivated, this,
            &MainWindow::selectBoardFocusedNote);
    m_splitter->addWidget(m_navigatorTabs);
    m_splitter->addWidget(m_pageArea);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({kDesignedPaneWidth, kDesignedWidth - kDesignedPaneWidth});
    connect(m_splitter, &QSplitter::splitterMoved, this, &MainWindow::paneMoved);

    m_pagePopup = new QMenu(this);
    m_actPopupOpen = m_pagePopup->addAction(QStringLiteral("Open a file..."));
    connect(m_actPopupOpen, &QAction::triggered, this, &MainWindow::openPublicationCommand);
    m_actSaveAsExe = m_pagePopup->addAction(QStringLiteral("Save as an EXE..."));
    m_actSaveAsExe->setVisible(false);
    connect(m_actSaveAsExe, &QAction::triggered, this, &MainWindow::saveAsExeCommand);
    m_pagePopup->addSeparator();
    m_actCloseAndExit = m_pagePopup->addAction(QStringLiteral("Close and Exit the Reader"));
    connect(m_actCloseAndExit, &QAction::triggered, this, &QWidget::close);
    // The page view keeps its context menu events to itself, so it asks for the reader's
    // menu on its own (at a point of its viewport).
    m_pageArea->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pageArea, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_pagePopup->popup(m_pageArea->mapToGlobal(at)); });
    PageView* rv = m_pageArea->pageView();
    rv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rv, &QWidget::customContextMenuRequested, this,
            [this, rv](const QPoint& at) { m_pagePopup->popup(rv->viewport()->mapToGlobal(at)); });

    m_statusBar = new QStatusBar(this);
    m_pageIndicator = new QLabel(QStringLiteral("1 of 1"), m_statusBar);
    m_pageIndicator->setObjectName(QStringLiteral("PageIndicator"));
    m_statusBar->addWidget(m_pageIndicator);

    auto* toolbars = new QHBoxLayout;
    toolbars->setContentsMargins(0, 0, 0, 0);
    toolbars->addWidget(m_mainToolbar);
    toolbars->addStretch(1);
    toolbars->addWidget(m_logoToolbar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addLayout(toolbars);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_statusBar);
}

bool MainWindow::navigatorCollapsed() const {
    return m_navigatorCollapsed;
}

int MainWindow::navigatorWidth() const {
    return m_paneWidth;
}

void MainWindow::setNavigatorCollapsed(bool collapsed) {
    m_navigatorCollapsed = collapsed;
    layoutPanes();
}

void MainWindow::layoutPanes() {
    const QList<int> sizes = m_splitter->sizes();
    const int total = std::max(sizes.value(0) + sizes.value(1), width());
    const int pane = m_navigatorCollapsed ? 0 : m_paneWidth;
    m_splitter->setSizes({pane, std::max(0, total - pane)});
}

void MainWindow::paneMoved() {
    // The user dragged the splitter: a pane pushed to nothing counts as collapsed, and an
    // open pane's width is the one to come back to.
    const int shown = m_splitter->sizes().value(0);
    m_navigatorCollapsed = shown == 0;
    if (shown > 0) {
        m_paneWidth = shown;
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    SnappingWindow::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void MainWindow::FormShow() {
    if (m_showGuard) {
        return;
    }
    m_inShow = true;
    applyPublicationSettings();
    m_inShow = false;
    applyBackground(m_themeColor);
    // The own switches act once the window is up, as a queued call after this handler;
    // the pane gets its width back once the window has its real size.
    QTimer::singleShot(0, this, [this] {
        layoutPanes();
        actOnStartSwitches();
    });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void MainWindow::FormClose() {
    saveReaderSettings();
}

void MainWindow::FormDestroy() {
    // The tree lets go of the notes before they go.
    m_navigator->setPublication(nullptr);
    m_publication.reset();
}

void MainWindow::applyPublicationSettings() {
    m_commands = commandStatesFor(m_settings);
    const CommandStates& c = m_commands;

    if (c.logoCursor >= 0) {
        m_logoPicture->setCursor(Qt::CursorShape(c.logoCursor));
        m_logoPicture->setToolTip(c.logoHint);
    }
    m_actWebButton->setVisible(c.webButtonVisible);
    m_actWebButton->setToolTip(m_settings.WebAddress);
    m_actEmailButton->setVisible(c.emailButtonVisible);
    m_actEmailButton->setToolTip(m_settings.EmailAddress);
    m_mainToolbar->setVisible(c.mainToolbarVisible);
    if (c.collapseNavigator) {
        setNavigatorCollapsed(true);
    }
    // Selection, printing, the navigator toggle, bookmarks and zoom rule commands that come
    // with their own views; they read m_commands. The search tab is here already.
    const int searchTab = 2;
    m_navigatorTabs->setTabEnabled(searchTab, c.searchVisible);
    m_navigatorTabs->setTabVisible(searchTab, c.searchVisible);
    if (!c.zoomEnabled) {
        m_zoom = 100;
    }

    if (m_publication && m_publication->LogoPicture.size() > 2) {
        const QImage logo = QImage::fromData(m_publication->LogoPicture, "BMP");
        if (logo.isNull()) {
            showStandardErrorReport(this, m_applicationTitle,
                                    QStringLiteral("Bitmap image is not valid"));
            return;
        }
        m_logoPicture->setPixmap(QPixmap::fromImage(logo));
    } else {
        m_logoPicture->setPixmap(m_defaultLogo);
    }
    setWindowTitle(c.caption);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_logoPicture && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        logoClicked();
        return true;
    }
    return SnappingWindow::eventFilter(watched, event);
}

void MainWindow::logoClicked() {
    switch (m_settings.LogoAction) {
    case 1:
        openAddress(m_settings.WebAddress);
        break;
    case 2:
        openAddress(m_settings.EmailAddress);
        break;
    default:
        // 3 asks for the document information window, which this reader does not have yet.
        break;
    }
}

void MainWindow::openAddress(const QString& address) const {
    const QString trimmed = address.trimmed();
    if (!trimmed.isEmpty()) {
        openExternalLink(trimmed);
    }
}

void MainWindow::updatePageIndicator() {
    const std::optional<int> focused = focusedNote();
    if (!m_publication || !focused) {
        return;
    }
    const NoteRecord& note = m_publication->notes.recordAt(*focused);
    m_pageMoves = pageIndicatorFor(note.PageNumber, m_publication->pageCount);
    m_pageIndicator->setText(m_pageMoves.text);
}

std::optional<int> MainWindow::focusedNote() const {
    const int note = m_navigator->currentNote();
    return note >= 0 ? std::optional<int>(note) : std::nullopt;
}

bool MainWindow::pageLoading() const {
    return m_pageArea->pageLoading();
}

void MainWindow::lockCheck(int /*oldNote*/, int newNote) {
    m_refusedLock = false;
    if (m_loading || !m_publication || newNote < 0) {
        return;
    }
    const NoteRecord& record = m_publication->notes.recordAt(newNote);
    if (!record.isLocked()) {
        return;
    }
    if (!m_noteLock.opensWithoutPrompt(record)) {
        // Nothing of the page shown before stays in sight while the password is asked.
        m_pageArea->hidePagePanel();
        updatePageIndicator();
    }
    const bool opened =
        m_noteLock.unlockNote(&record, m_loading, passwordPrompt(),
                              [](const QString& text) { showReaderMessage(MessageError, text); });
    // A refused note stays focused in the navigator with nothing of it shown.
    m_refusedLock = !opened;
}

NoteShowContext MainWindow::showContext() const {
    NoteShowContext context;
    context.zoom = m_zoom;
    // From the settings themselves: a load shows its start note before the window applies
    // the new settings to its commands.
    context.selectionAllowed = m_settings.AllowSelection == 1;
    if (m_publication) {
        context.boardStyle.navigatorFontName = m_publication->navigatorStyle.fontName;
        context.boardStyle.navigatorFontSize = m_publication->navigatorStyle.fontSize;
    }
    context.boardStyle.themeWindowColor = colorFromWindowsValue(m_themeColor).rgba();
    return context;
}

void MainWindow::showNote(int note) {
    if (m_loading || m_refusedLock || note < 0 || !m_publication) {
        return;
    }
    NoteRecord& record = m_publication->notes.recordAt(note);
    m_shownAt = quint32(QDeadlineTimer::current().deadline() / 1000);
    m_refusedLock = false;
    const std::optional<PictureError> error =
        m_pageArea->showNote(m_publication->notes, note, showContext());
    if (record.isPage()) {
        record.ViewedDate = toDayCount(QDateTime::currentDateTime());
    }
    if (error) {
        // The panel switched already stays; the note is neither recorded nor counted.
        showStandardErrorReport(this, m_applicationTitle, error->message);
        return;
    }
    if (m_history && !m_history->moving()) {
        m_history->recordHistory(record.NoteId);
    }
    updatePageIndicator();
}

void MainWindow::selectBoardFocusedNote() {
    const BoardBox* box = m_pageArea->board()->board().focusedBox();
    if (box == nullptr || !m_publication) {
        return;
    }
    m_navigator->clearSelection();
    if (const std::optional<int> note = m_publication->notes.findNoteId(qint32(box->id))) {
        m_navigator->setCurrentNote(*note);
    }
}

bool MainWindow::loadPublication(LoadResult result) {
    if (m_loading) {
        // A hand-off or a second command during a password prompt must not start a load.
        return false;
    }
    if (!result.publication) {
        if (result.error) {
            showLoadError(*result.error);
        }
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The tree lets go of the old notes before they go.
    m_navigator->setPublication(nullptr);
    m_publication = std::move(result.publication);
    m_settings = m_publication->effectiveSettings();
    m_zoom = m_settings.AllowZoom == 1 ? m_zoom : 100;
    m_lastSearchRequest.clear();
    const std::optional<PictureError> backgroundError = applyLoadedTree(result.ok());
    QApplication::restoreOverrideCursor();
    if (backgroundError) {
        // The notes stay in the tree; the start note is not shown.
        showStandardErrorReport(this, m_applicationTitle, backgroundError->message);
        return false;
    }
    qCInfo(lcReader).noquote() << "loaded" << m_publication->notes.size() << "notes of"
                               << (m_settings.BookTitle.isEmpty() ? kDefaultCaption
                                                                  : m_settings.BookTitle);
    if (result.error) {
        showLoadError(*result.error);
        return false;
    }
    return true;
}

std::optional<PictureError> MainWindow::applyLoadedTree(bool whole) {
    // Focus changes made while the tree is filled neither show notes nor ask for passwords.
    m_loading = true;
    m_navigator->setPublication(&*m_publication);
    const NoteTree& notes = m_publication->notes;
    for (int i = 0; i < notes.size(); ++i) {
        if (notes.recordAt(i).Expanded) {
            m_navigator->setExpanded(m_navigator->noteModel().indexOfNote(i), true);
        }
    }
    const std::optional<int> start = m_publication->startNote;
    if (start) {
        m_navigator->setCurrentNote(*start);
    }
    // A load cut short by a read error stops with the notes; it never gets this far.
    if (whole) {
        if (std::optional<PictureError> error = applyNavigatorBackground()) {
            m_loading = false;
            return error;
        }
    }
    m_loading = false;
    if (start) {
        m_navigator->scrollTo(m_navigator->noteModel().indexOfNote(*start),
                              QAbstractItemView::PositionAtCenter);
        lockCheck(-1, *start);
        showNote(*start);
    }
    return std::nullopt;
}

std::optional<PictureError> MainWindow::applyNavigatorBackground() {
    // Files before version 3.0 carry no picture: the previous one stays.
    if (!m_publication->navigatorBackground) {
        return std::nullopt;
    }
    const QByteArray& bytes = *m_publication->navigatorBackground;
    if (bytes.isEmpty()) {
        m_navigator->setBackgroundPicture({});
        return std::nullopt;
    }
    PictureResult picture = decodePicture(bytes, NotePictureFormat::Bmp);
    if (!picture) {
        return picture.error();
    }
    m_navigator->setBackgroundPicture(*picture);
    return std::nullopt;
}

void MainWindow::showLoadError(const LoadError& error) {
    switch (error.kind) {
    case LoadErrorKind::NotAPublication:
    case LoadErrorKind::Cancelled:
        // Not a Publication, or the user said no: the load just fails.
        return;
    case LoadErrorKind::WrongPassword:
        showReaderMessage(MessageError, kPasswordIncorrectMessage);
        return;
    default:
        showStandardErrorReport(this, m_applicationTitle,
                                error.kind == LoadErrorKind::Truncated ? kStreamReadError
                                                                       : error.detail);
        return;
    }
}

bool MainWindow::openPublicationFile(const QString& path) {
    if (!QFileInfo(path).isFile() || m_loading) {
        return false;
    }
    // No second load starts while the file password prompt waits.
    m_loading = true;
    LoadResult result = sv::openPublicationFile(path, prepareLoad());
    m_loading = false;
    if (!loadPublication(std::move(result))) {
        return false;
    }
    m_currentFileName = path;
    return true;
}

void MainWindow::openPublicationCommand() {
    QFileDialog dialog(this, kOpenDialogTitle, m_openDialogFolder);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setDefaultSuffix(QStringLiteral("svp"));
    dialog.setNameFilters(kOpenFilters);
    dialog.selectNameFilter(kOpenFilters.value(m_openFilterIndex - 1, kOpenFilters.first()));
    const std::optional<QString> answer = runFileDialog(dialog);
    if (!answer) {
        return;
    }
    const QString chosen = *answer;
    m_openFilterIndex = int(kOpenFilters.indexOf(dialog.selectedNameFilter())) + 1;
    if (m_openFilterIndex < 1) {
        m_openFilterIndex = 1;
    }
    m_openDialogFolder = QFileInfo(chosen).absolutePath();
    if (openPublicationFile(chosen)) {
        applyPublicationSettings();
    }
    updatePageIndicator();
}

std::optional<QString> MainWindow::runFileDialog(QFileDialog& dialog) {
    if (m_runFileDialog) {
        return m_runFileDialog(dialog);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

void MainWindow::saveAsExeCommand() {
    const QFileInfo current(m_currentFileName);
    if (m_currentFileName.isEmpty() || m_currentFileName == QStringLiteral("untitled.svp") ||
        !current.isFile()) {
        return;
    }
    QFileDialog dialog(this, QStringLiteral("Save as an EXE"), current.absolutePath());
    dialog.setObjectName(QStringLiteral("SaveAsExeDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
#ifdef Q_OS_WIN
    dialog.setNameFilter(QStringLiteral("EXE Files (*.exe)"));
    dialog.setDefaultSuffix(QStringLiteral("exe"));
#endif
    dialog.selectFile(proposedBookName(m_currentFileName));
    const std::optional<QString> answer = runFileDialog(dialog);
    if (!answer) {
        return;
    }
    const QString error =
        writeSelfContainedBook(m_startup.exeFilePath, current.absoluteFilePath(), *answer);
    if (!error.isEmpty()) {
        showStandardErrorReport(this, m_applicationTitle, error);
    }
}

void MainWindow::followLink(const QString& link) {
    // Following links between notes comes with the navigator; until then the request is
    // shown where the user sees link targets, and logged.
    m_lastLinkRequest = link;
    m_statusBar->showMessage(link);
    qCInfo(lcReader).noquote() << "link requested:" << link;
}

QStringList MainWindow::ownArguments() const {
    return QStringList{m_startup.exeFilePath} + m_startup.params;
}

void MainWindow::actOn(const std::optional<SwitchRequest>& request) {
    if (!request) {
        return;
    }
    if (request->action == SwitchAction::Search) {
        runSearch(request->value);
    } else {
        followLink(request->link());
    }
}

void MainWindow::handOff() {
    // Only the switches count: a file named in the hand-off is not opened, and the window
    // is neither raised nor activated.
    actOn(actOnSwitches(commandWords(readLastParams())));
}

void MainWindow::actOnStartSwitches() {
    actOn(actOnSwitches(ownArguments()));
}

void MainWindow::runSearch(const QString& text) {
    if (m_navigatorTabs->isTabEnabled(2)) {
        m_navigatorTabs->setCurrentIndex(2);
    }
    m_lastSearchRequest = text;
    qCInfo(lcReader).noquote() << "search requested:" << text;
}

} // namespace sv
