#include "app/widgets/reader_actions.h"

#include "app/widgets/command_icons.h"
#include "app/widgets/theme_color_palette.h"
#include "navigation/auto_scroller.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace sv {

namespace {

// The reader's own logo, shown until a Publication brings one.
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

// The status bar's move buttons are small pictures (their captions are the tooltips): a
// triangle for the direction, a bar where the move stops at an end.
} // namespace

ReaderActions::ReaderActions(QMainWindow& window) : QObject(&window) {
    m_defaultLogo = makeDefaultLogo();
    buildMenus(window);
    buildToolbars(window);
    buildStatusBar(window);
    buildPagePopup(window);
    // In this order: each later one puts its commands among those already made.
    buildViewCommands(window);
    buildKeepingCommands();
    buildFindingCommands(window);
    buildMoveCommands(window);
    hideEmptyMenus();
    paintIcons(window.palette());
    // A new theme reaches the window as a new palette; the pictures follow it.
    m_window = &window;
    window.installEventFilter(this);
}

void ReaderActions::buildMenus(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();

    m_fileMenu = bar->addMenu(QStringLiteral("&File"));
    m_editMenu = bar->addMenu(QStringLiteral("&Edit"));
    m_viewMenu = bar->addMenu(QStringLiteral("&View"));
    m_goToMenu = bar->addMenu(QStringLiteral("&Go To"));
    m_toolsMenu = bar->addMenu(QStringLiteral("&Tools"));
    m_helpMenu = bar->addMenu(QStringLiteral("&Help"));

    m_open = m_fileMenu->addAction(QStringLiteral("&Open an Existing File..."));
    m_open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_open->setIconText(QStringLiteral("Open"));
    m_fileMenu->addSeparator();
    m_exit = m_fileMenu->addAction(QStringLiteral("E&xit"));

    m_supportEmail = m_helpMenu->addAction(QStringLiteral("Customer &Support E-mail"));
    m_webSite = m_helpMenu->addAction(QStringLiteral("Web Site"));
}

void ReaderActions::hideEmptyMenus() {
    for (QMenu* menu : {m_fileMenu, m_editMenu, m_viewMenu, m_goToMenu, m_toolsMenu, m_helpMenu}) {
        menu->menuAction()->setVisible(!menu->isEmpty());
    }
}

void ReaderActions::buildToolbars(QMainWindow& window) {
    // No menu of toolbars on a right click: it would hide the main toolbar behind its
    // command's check mark, and the logo toolbar for good. The page's own menu stays.
    window.setContextMenuPolicy(Qt::PreventContextMenu);
    m_mainToolbar = window.addToolBar(QStringLiteral("Main Toolbar"));
    m_mainToolbar->setObjectName(QStringLiteral("MainToolbar"));
    m_mainToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_mainToolbar->setMovable(false);
    m_mainToolbar->addAction(m_open);
    giveIcon(m_open, CommandGlyph::Open);

    m_logoToolbar = window.addToolBar(QStringLiteral("Logo Toolbar"));
    m_logoToolbar->setObjectName(QStringLiteral("LogoToolbar"));
    m_logoToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_logoToolbar->setMovable(false);
    m_webButton = m_logoToolbar->addAction(QStringLiteral("Web"));
    m_emailButton = m_logoToolbar->addAction(QStringLiteral("E-mail"));
    m_webButton->setVisible(false);
    m_emailButton->setVisible(false);
    m_logoPicture = new QLabel(m_logoToolbar);
    m_logoPicture->setObjectName(QStringLiteral("LogoPicture"));
    m_logoPicture->setPixmap(m_defaultLogo);
    m_logoPicture->installEventFilter(this);
    m_logoToolbar->addWidget(m_logoPicture);
}

void ReaderActions::buildStatusBar(QMainWindow& window) {
    QStatusBar* status = window.statusBar();
    m_pageIndicator = new QLabel(QStringLiteral("1 of 1"), status);
    m_pageIndicator->setObjectName(QStringLiteral("PageIndicator"));
    // A screen reader reads the label's text, "k of n", as its name.
    m_pageIndicator->setAccessibleDescription(QStringLiteral("Page indicator"));
    status->addWidget(m_pageIndicator);
}

void ReaderActions::buildPagePopup(QMainWindow& window) {
    m_pagePopup = new QMenu(&window);
    m_pagePopup->setObjectName(QStringLiteral("PagePopup"));
    m_popupOpen = m_pagePopup->addAction(QStringLiteral("Open a file..."));
    m_saveAsExe = m_pagePopup->addAction(QStringLiteral("Save as an EXE..."));
    m_saveAsExe->setVisible(false);
    m_pagePopup->addSeparator();
    m_closeAndExit = m_pagePopup->addAction(QStringLiteral("Close and Exit the Reader"));
}

void ReaderActions::buildKeepingCommands() {
    m_editMenu->addSeparator();
    m_addBookmark = m_editMenu->addAction(QStringLiteral("Add a Bookmark"));
    m_renameBookmark = m_editMenu->addAction(QStringLiteral("Rename Selected Bookmark"));
    m_deleteBookmark = m_editMenu->addAction(QStringLiteral("Delete Selected Bookmark"));
    m_addBookmarkButton = new QAction(QStringLiteral("Add a Bookmark"), this);
    m_editBookmarkButton = new QAction(QStringLiteral("Edit Selected Bookmark"), this);
    m_deleteBookmarkButton = new QAction(QStringLiteral("Delete Selected Bookmark"), this);
    // On the toolbar between Full Screen and the navigator's button.
    m_mainToolbar->insertActions(
        m_view.toggleNavigatorButton,
        {m_addBookmarkButton, m_editBookmarkButton, m_deleteBookmarkButton});
    giveIcon(m_addBookmarkButton, CommandGlyph::AddBookmark);
    giveIcon(m_editBookmarkButton, CommandGlyph::EditBookmark);
    giveIcon(m_deleteBookmarkButton, CommandGlyph::DeleteBookmark);
    // The captions stay the buttons' hints; the bar shows shorter words.
    m_addBookmarkButton->setIconText(QStringLiteral("Add Bookmark"));
    m_editBookmarkButton->setIconText(QStringLiteral("Edit Bookmark"));
    m_deleteBookmarkButton->setIconText(QStringLiteral("Delete Bookmark"));
    addToGroup(CommandGroup::Bookmarks, m_addBookmark, m_addBookmarkButton);
    addToGroup(CommandGroup::Bookmarks, m_renameBookmark, m_editBookmarkButton);
    addToGroup(CommandGroup::Bookmarks, m_deleteBookmark, m_deleteBookmarkButton);

    m_goToMenu->addSeparator();
    m_whereILeftOff = m_goToMenu->addAction(QStringLiteral("Where I Left Off"));
    m_whereILeftOff->setEnabled(false);

    // Right below the open command.
    m_recentFilesMenu = new QMenu(QStringLiteral("Recent Files"), m_fileMenu);
    m_recentFilesMenu->setObjectName(QStringLiteral("RecentFilesMenu"));
    const QList<QAction*> file = m_fileMenu->actions();
    const qsizetype below = file.indexOf(m_open) + 1;
    m_fileMenu->insertMenu(file.value(below), m_recentFilesMenu);
}

void ReaderActions::buildViewCommands(QMainWindow& window) {
    ViewCommandActions& v = m_view;
    auto command = [](QMenu* menu, const QString& caption, const QKeySequence& keys) {
        QAction* a = menu->addAction(caption);
        a->setShortcut(keys);
        return a;
    };

    // "&File": the two print commands stand before "E&xit".
    v.printerSetup = new QAction(QStringLiteral("P&rinter Setup"), this);
    v.printerSetup->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_P));
    v.printCurrentPage = new QAction(QStringLiteral("&Print Current Page"), this);
    v.printCurrentPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_fileMenu->insertActions(m_exit, {v.printerSetup, v.printCurrentPage});
    m_fileMenu->insertSeparator(m_exit);

    v.copy = command(m_editMenu, QStringLiteral("&Copy Selected Text to Clipboard"),
                     QKeySequence(Qt::CTRL | Qt::Key_C));
    v.selectAll =
        command(m_editMenu, QStringLiteral("&Select All Text"), QKeySequence(Qt::CTRL | Qt::Key_A));

    v.increaseFontSize =
        command(m_viewMenu, QStringLiteral("Increase Font Size"), QKeySequence(Qt::Key_F9));
    v.decreaseFontSize =
        command(m_viewMenu, QStringLiteral("Decrease Font Size"), QKeySequence(Qt::Key_F8));
    v.normalFontSize =
        command(m_viewMenu, QStringLiteral("Set Font Size to Normal"), QKeySequence(Qt::Key_F7));
    m_viewMenu->addSeparator();
    v.documentInformation = command(m_viewMenu, QStringLiteral("Document Information"),
                                    QKeySequence(Qt::CTRL | Qt::Key_I));
    m_viewMenu->addSeparator();
    // One of the two is in sight at a time, and only that one answers F12.
    v.fullScreen = command(m_viewMenu, QStringLiteral("Full Screen"), QKeySequence(Qt::Key_F12));
    v.backToNormalWindow =
        command(m_viewMenu, QStringLiteral("Back to Normal Window"), QKeySequence(Qt::Key_F12));
    v.backToNormalWindow->setVisible(false);
    v.toggleNavigator =
        command(m_viewMenu, QStringLiteral("Show or Hide the Navigator"), QKeySequence(Qt::Key_F2));
    v.toggleNavigator->setCheckable(true);
    v.toggleNavigator->setChecked(true);
    v.showMainToolbar = m_viewMenu->addAction(QStringLiteral("Show &Main Toolbar"));
    v.showMainToolbar->setCheckable(true);
    v.showMainToolbar->setChecked(true);
    buildThemeMenu(window);
    m_viewMenu->addSeparator();
    m_viewMenu->addMenu(v.themeMenu);

    v.about = command(m_helpMenu, QStringLiteral("&About E-Book Reader"), QKeySequence(Qt::Key_F1));

    // The main toolbar, after "Open".
    v.documentInformationButton = m_mainToolbar->addAction(QStringLiteral("Document Information"));
    auto* printMenu = new QMenu(&window);
    v.printCurrentPageButton = printMenu->addAction(QStringLiteral("Print Current Page"));
    v.printerSetupButton = printMenu->addAction(QStringLiteral("Printer setup"));
    v.printButton = m_mainToolbar->addAction(QStringLiteral("Print"));
    v.printButton->setToolTip(QStringLiteral("Print Current Page"));
    v.printButton->setMenu(printMenu);
    m_mainToolbar->addAction(v.fullScreen);
    m_mainToolbar->addAction(v.backToNormalWindow);
    v.toggleNavigatorButton =
        m_mainToolbar->addAction(QStringLiteral("Show or Hide the Navigator"));
    v.themeButton = m_mainToolbar->addAction(QStringLiteral("Change Theme Color"));
    v.themeButton->setMenu(v.themeMenu);
    v.aboutButton = m_mainToolbar->addAction(QStringLiteral("About"));
    giveIcon(v.documentInformationButton, CommandGlyph::DocumentInformation);
    giveIcon(v.printButton, CommandGlyph::Print);
    giveIcon(v.fullScreen, CommandGlyph::FullScreen);
    giveIcon(v.backToNormalWindow, CommandGlyph::NormalWindow);
    giveIcon(v.toggleNavigatorButton, CommandGlyph::Navigator);
    giveIcon(v.themeButton, CommandGlyph::Theme);
    giveIcon(v.aboutButton, CommandGlyph::About);
    for (QAction* dropDown : {v.printButton, v.themeButton}) {
        if (auto* button = qobject_cast<QToolButton*>(m_mainToolbar->widgetForAction(dropDown))) {
            button->setPopupMode(QToolButton::InstantPopup);
        }
    }

    // The status bar's font size buttons, after the page indicator.
    QStatusBar* status = window.statusBar();
    auto statusButton = [this, status](const QString& caption, const QString& shortText) {
        auto* a = new QAction(caption, this);
        a->setIconText(shortText);
        auto* button = new QToolButton(status);
        button->setDefaultAction(a);
        button->setAutoRaise(true);
        button->setAccessibleName(caption);
        status->addWidget(button);
        return a;
    };
    v.increaseFontButton = statusButton(QStringLiteral("Increase Font Size"), QStringLiteral("A+"));
    v.decreaseFontButton = statusButton(QStringLiteral("Decrease Font Size"), QStringLiteral("A-"));
    v.normalFontButton =
        statusButton(QStringLiteral("Set Font Size to Normal"), QStringLiteral("A"));

    // The page pop-up's copy command comes first.
    v.popupCopy = new QAction(QStringLiteral("Copy selected text to clipboard"), this);
    m_pagePopup->insertAction(m_pagePopup->actions().value(0), v.popupCopy);
    m_pagePopup->insertSeparator(m_pagePopup->actions().value(1));

    addToGroup(CommandGroup::Selection, v.copy, v.popupCopy);
    addToGroup(CommandGroup::Selection, v.selectAll);
    addToGroup(CommandGroup::Printing, v.printCurrentPage, v.printButton);
    addToGroup(CommandGroup::Printing, v.printerSetup);
    addToGroup(CommandGroup::NavigatorToggle, v.toggleNavigator, v.toggleNavigatorButton);
    addToGroup(CommandGroup::Zoom, v.increaseFontSize, v.increaseFontButton);
    addToGroup(CommandGroup::Zoom, v.decreaseFontSize, v.decreaseFontButton);
    addToGroup(CommandGroup::Zoom, v.normalFontSize, v.normalFontButton);
}

void ReaderActions::buildThemeMenu(QMainWindow& window) {
    ViewCommandActions& v = m_view;
    v.themeMenu = new QMenu(QStringLiteral("&Change Color Theme..."), &window);
    v.themeMenu->setObjectName(QStringLiteral("ThemeMenu"));
    v.defaultTheme = v.themeMenu->addAction(QStringLiteral("Zorv Default"));
    v.systemTheme = v.themeMenu->addAction(QStringLiteral("Windows Style"));
    v.themeMenu->addSeparator();
    v.themePalette = new ThemeColorPalette(v.themeMenu);
    auto* cells = new QWidgetAction(v.themeMenu);
    cells->setText(QStringLiteral("Theme colours"));
    cells->setDefaultWidget(v.themePalette);
    v.themeMenu->addAction(cells);
    v.themeMenu->addSeparator();
    v.otherThemeColor = v.themeMenu->addAction(QStringLiteral("Other Color..."));
    v.themeMenu->addSeparator();
    // Closes the menu, as any command does, and changes nothing.
    v.cancelTheme = v.themeMenu->addAction(QStringLiteral("Cancel"));
}

void ReaderActions::buildFindingCommands(QMainWindow& window) {
    m_searchOnPage = m_toolsMenu->addAction(QStringLiteral("Search for Text on Current Page"));
    m_searchOnPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_searchOnPageButton = new QAction(QStringLiteral("Search for Text"), this);
    // After the bookmark buttons, before the navigator's.
    m_mainToolbar->insertAction(m_view.toggleNavigatorButton, m_searchOnPageButton);
    giveIcon(m_searchOnPageButton, CommandGlyph::Search);
    addToGroup(CommandGroup::Search, m_searchOnPage, m_searchOnPageButton);

    m_cancelSearch = new QAction(QStringLiteral("Cancel Search"), &window);
    m_cancelSearch->setShortcut(QKeySequence(Qt::Key_Escape));
    m_cancelSearch->setEnabled(false);
    window.addAction(m_cancelSearch);
}

void ReaderActions::buildMoveCommands(QMainWindow& window) {
    struct Move {
        MoveCommand command;
        const char* caption;
        QKeySequence shortcut;
        const char* buttonCaption; // null: no status bar button
        CommandGlyph glyph;        // on the button, else on the command (the toolbar's)
    };
    const Move moves[] = {
        {MoveCommand::Back, "Back", QKeySequence(Qt::ALT | Qt::Key_Left), nullptr,
         CommandGlyph::Back},
        {MoveCommand::Forward, "Forward", QKeySequence(Qt::ALT | Qt::Key_Right), nullptr,
         CommandGlyph::Forward},
        {MoveCommand::NextNote, "Next Note", QKeySequence(Qt::CTRL | Qt::Key_PageDown), "Next Note",
         CommandGlyph::NextNote},
        {MoveCommand::PreviousNote, "Previous Note", QKeySequence(Qt::CTRL | Qt::Key_PageUp),
         "Previous Note", CommandGlyph::PreviousNote},
        {MoveCommand::FirstNote, "First Note", QKeySequence(Qt::CTRL | Qt::Key_Home), "First Note",
         CommandGlyph::FirstNote},
        {MoveCommand::LastNote, "Last Note", QKeySequence(Qt::CTRL | Qt::Key_End), "Last Note",
         CommandGlyph::LastNote},
        {MoveCommand::TopOfPage, "Go to Top of Page", QKeySequence(Qt::Key_Home), "Top Of Page",
         CommandGlyph::TopOfPage},
        {MoveCommand::BottomOfPage, "Go to Bottom of Page", QKeySequence(Qt::Key_End),
         "Bottom Of Page", CommandGlyph::BottomOfPage},
        {MoveCommand::PageUp, "Page Up", QKeySequence(Qt::Key_PageUp), "Page Up",
         CommandGlyph::PageUp},
        {MoveCommand::PageDown, "Page Down", QKeySequence(Qt::Key_PageDown), "Page Down",
         CommandGlyph::PageDown},
    };
    // Window shortcuts: they work wherever the focus is in the window; only a text field
    // being typed in keeps the keys that edit its text.
    for (const Move& move : moves) {
        auto* command = new QAction(QString::fromLatin1(move.caption), &window);
        command->setShortcut(move.shortcut);
        command->setShortcutContext(Qt::WindowShortcut);
        m_moveCommands[size_t(move.command)] = command;
        if (move.buttonCaption != nullptr) {
            // The buttons carry no shortcut: two actions on one key would block each other.
            m_moveButtons[size_t(move.command)] =
                new QAction(QString::fromLatin1(move.buttonCaption), &window);
        }
        QAction* button = m_moveButtons[size_t(move.command)];
        giveIcon(button != nullptr ? button : command, move.glyph);
    }
    QAction* back = moveCommand(MoveCommand::Back);
    QAction* forward = moveCommand(MoveCommand::Forward);
    back->setToolTip(QStringLiteral("Back to Previous Item in History"));
    back->setStatusTip(back->toolTip());
    forward->setToolTip(QStringLiteral("Forward to Next Item in History"));
    forward->setStatusTip(forward->toolTip());
    back->setEnabled(false);
    forward->setEnabled(false);
    // The note buttons wait for the first shown note.
    for (MoveCommand c : {MoveCommand::FirstNote, MoveCommand::PreviousNote, MoveCommand::NextNote,
                          MoveCommand::LastNote}) {
        moveButton(c)->setEnabled(false);
    }

    const auto addMoves = [this](QMenu* menu, QAction* before) {
        const QList<MoveCommand> groups[] = {
            {MoveCommand::Back, MoveCommand::Forward},
            {MoveCommand::NextNote, MoveCommand::PreviousNote, MoveCommand::FirstNote,
             MoveCommand::LastNote},
            {MoveCommand::TopOfPage, MoveCommand::BottomOfPage, MoveCommand::PageUp,
             MoveCommand::PageDown},
        };
        for (const QList<MoveCommand>& group : groups) {
            for (MoveCommand c : group) {
                menu->insertAction(before, moveCommand(c));
            }
            menu->insertSeparator(before);
        }
    };
    // The moves come first; what the menu already holds ("Where I Left Off") follows.
    QAction* kept = m_goToMenu->actions().value(0);
    addMoves(m_goToMenu, kept);
    const QList<QAction*> goTo = m_goToMenu->actions();
    m_goToMenu->removeAction(kept != nullptr ? goTo.value(goTo.indexOf(kept) - 1)
                                             : goTo.constLast()); // one separator between

    m_mainToolbar->addAction(back);
    m_mainToolbar->addAction(forward);

    m_autoScrollMenu = new QMenu(QStringLiteral("Auto scroll"), &window);
    m_autoScrollMenu->setObjectName(QStringLiteral("AutoScrollMenu"));
    m_stopScrolling = m_autoScrollMenu->addAction(QStringLiteral("Stop Scrolling"));
    for (const AutoScrollSpeed& speed : kAutoScrollSpeeds) {
        QAction* action = m_autoScrollMenu->addAction(QString::fromLatin1(speed.caption));
        action->setData(speed.step);
        m_scrollSpeeds << action;
    }
    m_mouseMoveScrolling = m_autoScrollMenu->addAction(QStringLiteral("Use Mouse Move Scrolling"));
    m_mouseMoveScrolling->setCheckable(true);

    QStatusBar* status = window.statusBar();
    auto* autoScroll = new QToolButton(status);
    autoScroll->setObjectName(QStringLiteral("AutoScrollButton"));
    autoScroll->setText(QStringLiteral("Auto scroll"));
    autoScroll->setMenu(m_autoScrollMenu);
    autoScroll->setPopupMode(QToolButton::InstantPopup);
    autoScroll->setAutoRaise(true);
    status->addWidget(autoScroll);
    for (MoveCommand c : {MoveCommand::FirstNote, MoveCommand::LastNote, MoveCommand::PreviousNote,
                          MoveCommand::NextNote, MoveCommand::TopOfPage, MoveCommand::BottomOfPage,
                          MoveCommand::PageUp, MoveCommand::PageDown}) {
        QAction* action = moveButton(c);
        auto* button = new QToolButton(status);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        status->addWidget(button);
    }
    m_linkHint = new QLabel(status);
    m_linkHint->setObjectName(QStringLiteral("LinkHint"));
    status->addWidget(m_linkHint, 1);

    QAction* open = m_popupOpen;
    addMoves(m_pagePopup, open);
    m_popupAutoScrollMenu = new QMenu(QStringLiteral("Auto Scroll Speed"), m_pagePopup);
    m_popupAutoScrollMenu->addActions(m_autoScrollMenu->actions());
    m_pagePopup->insertMenu(open, m_popupAutoScrollMenu)->setVisible(false);
    m_pagePopup->insertSeparator(open);
}

void ReaderActions::addToGroup(CommandGroup group, QAction* menuCommand, QAction* button) {
    Governed& g = m_groups[size_t(group)];
    if (menuCommand != nullptr) {
        g.menuCommands << menuCommand;
    }
    if (button != nullptr) {
        g.buttons << button;
    }
}

void ReaderActions::apply(const CommandStates& states, const QString& webAddress,
                          const QString& emailAddress) {
    switch (states.logoAction) {
    case LogoAction::Nothing:
        m_logoPicture->setCursor(Qt::ArrowCursor);
        break;
    case LogoAction::Unchanged:
        break;
    default:
        m_logoPicture->setCursor(Qt::PointingHandCursor);
        break;
    }
    if (states.logoHint) {
        m_logoPicture->setToolTip(*states.logoHint);
    }
    m_webButton->setVisible(states.webButtonVisible);
    m_webButton->setToolTip(webAddress);
    m_emailButton->setVisible(states.emailButtonVisible);
    m_emailButton->setToolTip(emailAddress);
    m_mainToolbar->setVisible(states.mainToolbarVisible);

    for (int i = 0; i < kCommandGroupCount; ++i) {
        const bool allowed = states.allowed[size_t(i)];
        const Governed& g = m_groups[size_t(i)];
        for (QAction* command : g.menuCommands) {
            command->setEnabled(allowed);
        }
        // The font size buttons stay in sight, disabled; the others go.
        for (QAction* button : g.buttons) {
            if (CommandGroup(i) == CommandGroup::Zoom) {
                button->setEnabled(allowed);
            } else {
                button->setVisible(allowed);
            }
        }
    }
}

void ReaderActions::setLogo(const QPixmap& logo) {
    m_logoPicture->setPixmap(logo.isNull() ? m_defaultLogo : logo);
}

void ReaderActions::showPageIndicator(const PageIndicator& indicator) {
    m_pageIndicator->setText(indicator.text);
    moveButton(MoveCommand::FirstNote)->setEnabled(indicator.firstEnabled);
    moveButton(MoveCommand::PreviousNote)->setEnabled(indicator.previousEnabled);
    moveButton(MoveCommand::NextNote)->setEnabled(indicator.nextEnabled);
    moveButton(MoveCommand::LastNote)->setEnabled(indicator.lastEnabled);
}

void ReaderActions::giveIcon(QAction* action, CommandGlyph glyph) {
    m_glyphs.emplace_back(action, glyph);
}

void ReaderActions::paintIcons(const QPalette& palette) {
    for (const auto& [action, glyph] : m_glyphs) {
        action->setIcon(makeCommandIcon(glyph, palette));
    }
}

bool ReaderActions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::PaletteChange) {
        paintIcons(m_window->palette());
        return false;
    }
    if (watched == m_logoPicture && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit logoClicked();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sv
