#include "app/widgets/reader_actions.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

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

} // namespace

ReaderActions::ReaderActions(QMainWindow& window) : QObject(&window) {
    m_defaultLogo = makeDefaultLogo();
    buildMenus(window);
    buildToolbars(window);
    buildStatusBar(window);
    buildPagePopup(window);
    buildFindingCommands(window);
    hideEmptyMenus();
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
    m_mainToolbar = window.addToolBar(QStringLiteral("Main Toolbar"));
    m_mainToolbar->setObjectName(QStringLiteral("MainToolbar"));
    m_mainToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_mainToolbar->setMovable(false);
    m_mainToolbar->addAction(m_open);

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
    m_pageIndicator->setAccessibleName(QStringLiteral("Page"));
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

void ReaderActions::buildFindingCommands(QMainWindow& window) {
    m_searchOnPage = m_toolsMenu->addAction(QStringLiteral("Search for Text on Current Page"));
    m_searchOnPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_searchOnPageButton = m_mainToolbar->addAction(QStringLiteral("Search for Text"));
    addToGroup(CommandGroup::Search, m_searchOnPage, m_searchOnPageButton);

    m_cancelSearch = new QAction(QStringLiteral("Cancel Search"), &window);
    m_cancelSearch->setShortcut(QKeySequence(Qt::Key_Escape));
    m_cancelSearch->setEnabled(false);
    window.addAction(m_cancelSearch);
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
}

bool ReaderActions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_logoPicture && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit logoClicked();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sv
