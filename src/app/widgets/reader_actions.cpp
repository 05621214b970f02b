/*
 * Turns the command table into one QAction per row and puts those same objects into the menus,
 * toolbars, status bar and window, so a change to an action shows in each of its places. The
 * constructor works in a fixed order: actions first, then menus that hold them, then bars whose
 * buttons open those menus. Later calls build nothing more: apply, setLogo and showPageIndicator
 * alter the state of what is there. The event filter redraws the icons for a new palette and turns
 * a click on the logo into a signal.
 */
#include "app/widgets/reader_actions.h"

#include "app/widgets/command_icons.h"
#include "app/widgets/theme_color_palette.h"
#include "navigation/auto_scroller.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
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

QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

} // namespace

ReaderActions::ReaderActions(QMainWindow& window) : QObject(&window), m_window(&window) {
    // Has to exist before the logo toolbar is filled, because makeWidget puts it on the label.
    m_defaultLogo = makeDefaultLogo();
    for (const CommandRow& row : commandRows()) {
        makeAction(row);
    }
    makeMenus(window);
    // No menu of toolbars on a right click: it would hide the main toolbar behind its
    // command's check mark, and the logo toolbar for good. The page's own menu stays.
    window.setContextMenuPolicy(Qt::PreventContextMenu);
    m_mainToolbar = window.addToolBar(text(placeRow(CommandPlace::MainToolbar).title));
    m_mainToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    fillToolbar(*m_mainToolbar, CommandPlace::MainToolbar);
    m_logoToolbar = window.addToolBar(text(placeRow(CommandPlace::LogoToolbar).title));
    m_logoToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    fillToolbar(*m_logoToolbar, CommandPlace::LogoToolbar);
    fillStatusBar(window);
    // A shortcut works only once its action belongs to a widget. Adding these to the window gives
    // them one without a menu or toolbar entry.
    for (const PlaceEntry& entry : placeEntries(CommandPlace::Window)) {
        window.addAction(action(entry.command));
    }
    paintIcons(window.palette());
    // A new theme reaches the window as a new palette; the pictures follow it.
    window.installEventFilter(this);
}

void ReaderActions::makeAction(const CommandRow& row) {
    auto* a = new QAction(text(row.caption), this);
    // The portable form reads the table's key names the same way on each platform and in each
    // language.
    a->setShortcut(QKeySequence::fromString(text(row.shortcut), QKeySequence::PortableText));
    // An empty field is left unset, and Qt then derives the icon text and the tool tip from the
    // caption.
    if (*row.iconText != '\0') {
        a->setIconText(text(row.iconText));
    }
    if (*row.toolTip != '\0') {
        a->setToolTip(text(row.toolTip));
    }
    if (*row.statusTip != '\0') {
        a->setStatusTip(text(row.statusTip));
    }
    a->setObjectName(text(row.objectName));
    a->setCheckable(row.checkable);
    a->setChecked(row.startsChecked);
    a->setEnabled(!row.startsDisabled);
    a->setVisible(!row.startsHidden);
    m_actions[size_t(row.command)] = a;
    // Files the action under the command that handlerOf names, which may differ from its own.
    // onTriggered walks this list, so a slot must be connected to the handling command: a button
    // that acts for another command is not found under its own.
    m_doers[size_t(handlerOf(row.command))] << a;
}

void ReaderActions::makeMenus(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    // Every menu is created before the first one is filled, since a submenu entry needs the other
    // menu's pointer whatever their order in the table.
    for (CommandPlace place : menuBarMenus()) {
        m_menus[size_t(place)] = bar->addMenu(text(placeRow(place).title));
    }
    for (CommandPlace place : {CommandPlace::RecentFilesMenu, CommandPlace::ThemeMenu,
                               CommandPlace::PrintMenu, CommandPlace::AutoScrollMenu,
                               CommandPlace::PopupAutoScrollMenu, CommandPlace::PagePopup}) {
        auto* menu = new QMenu(text(placeRow(place).title), &window);
        menu->setObjectName(text(placeRow(place).objectName));
        m_menus[size_t(place)] = menu;
    }
    for (int place = 0; place < kCommandPlaceCount; ++place) {
        // Places that are bars or the window have no menu and stay null.
        if (m_menus[size_t(place)] != nullptr) {
            fillMenu(CommandPlace(place));
        }
    }
    // A menu of the bar with nothing in it stays out of the bar.
    for (CommandPlace place : menuBarMenus()) {
        // isEmpty looks at visible actions, so this must follow the filling, and commands that
        // start hidden do not count as content.
        menu(place)->menuAction()->setVisible(!menu(place)->isEmpty());
    }
}

void ReaderActions::fillMenu(CommandPlace place) {
    QMenu* into = menu(place);
    for (const PlaceEntry& entry : placeEntries(place)) {
        switch (entry.kind) {
        case PlaceEntry::Kind::Command:
            into->addAction(action(entry.command));
            break;
        case PlaceEntry::Kind::Separator:
            into->addSeparator();
            break;
        case PlaceEntry::Kind::Submenu:
            // The table's hidden flag acts on the entry in the parent menu; the submenu itself is
            // still built and filled.
            into->addMenu(menu(entry.submenu))->setVisible(!placeRow(entry.submenu).hidden);
            break;
        case PlaceEntry::Kind::Widget:
            if (entry.widget == PlaceWidget::ScrollSpeeds) {
                // The speed actions are made for the first menu that asks and reused by the next,
                // so each speed is one action wherever it is listed.
                if (m_scrollSpeeds.isEmpty()) {
                    for (const AutoScrollSpeed& speed : kAutoScrollSpeeds) {
                        auto* a = new QAction(text(speed.caption), this);
                        a->setData(speed.step);
                        m_scrollSpeeds << a;
                    }
                }
                into->addActions(m_scrollSpeeds);
            } else {
                auto* cells = new QWidgetAction(into);
                cells->setText(QStringLiteral("Theme colours"));
                // The widget action takes ownership of the widget, and the menu owns the action.
                cells->setDefaultWidget(makeWidget(entry.widget, into));
                into->addAction(cells);
            }
            break;
        }
    }
}

void ReaderActions::fillToolbar(QToolBar& toolbar, CommandPlace place) {
    toolbar.setObjectName(text(placeRow(place).objectName));
    toolbar.setMovable(false);
    for (const PlaceEntry& entry : placeEntries(place)) {
        // Anything that is not a widget is read as a command here, so the table must not list
        // separators or submenus for a toolbar. The same holds for the status bar.
        if (entry.kind == PlaceEntry::Kind::Widget) {
            toolbar.addWidget(makeWidget(entry.widget, &toolbar));
            continue;
        }
        QAction* a = action(entry.command);
        toolbar.addAction(a);
        if (const std::optional<CommandPlace> dropDown = commandRow(entry.command).dropDown) {
            // The menu goes on the action, and the button exists only because the action was added
            // to the toolbar just before. With InstantPopup a press opens the menu and the
            // button's own action is not triggered.
            a->setMenu(menu(*dropDown));
            if (auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(a))) {
                button->setPopupMode(QToolButton::InstantPopup);
            }
        }
    }
}

void ReaderActions::fillStatusBar(QMainWindow& window) {
    QStatusBar* status = window.statusBar();
    for (const PlaceEntry& entry : placeEntries(CommandPlace::StatusBar)) {
        if (entry.kind == PlaceEntry::Kind::Widget) {
            QWidget* w = makeWidget(entry.widget, status);
            // The link hint takes the free width, the other widgets keep their own. Widgets added
            // this way are covered while the status bar shows a temporary message such as a status
            // tip.
            status->addWidget(w, entry.widget == PlaceWidget::LinkHint ? 1 : 0);
            continue;
        }
        auto* button = new QToolButton(status);
        button->setDefaultAction(action(entry.command));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        // The caption, also where the button shows shorter words.
        button->setAccessibleName(text(commandRow(entry.command).caption));
        status->addWidget(button);
    }
}

// Each call makes a new widget, and all kinds but the auto-scroll button are also kept in a
// member. Listed twice in the table, such a widget would get its later updates only in the last
// copy.
QWidget* ReaderActions::makeWidget(PlaceWidget widget, QWidget* parent) {
    switch (widget) {
    case PlaceWidget::PageIndicator:
        m_pageIndicator = new QLabel(QStringLiteral("1 of 1"), parent);
        m_pageIndicator->setObjectName(QStringLiteral("PageIndicator"));
        // A screen reader reads the label's text, "k of n", as its name.
        m_pageIndicator->setAccessibleDescription(QStringLiteral("Page indicator"));
        return m_pageIndicator;
    case PlaceWidget::AutoScrollButton: {
        auto* autoScroll = new QToolButton(parent);
        autoScroll->setObjectName(QStringLiteral("AutoScrollButton"));
        autoScroll->setText(text(placeRow(CommandPlace::AutoScrollMenu).title));
        // Looked up now, so makeMenus must have run; before that the pointer is null.
        autoScroll->setMenu(menu(CommandPlace::AutoScrollMenu));
        autoScroll->setPopupMode(QToolButton::InstantPopup);
        autoScroll->setAutoRaise(true);
        return autoScroll;
    }
    case PlaceWidget::LinkHint:
        m_linkHint = new QLabel(parent);
        m_linkHint->setObjectName(QStringLiteral("LinkHint"));
        return m_linkHint;
    case PlaceWidget::LogoPicture:
        m_logoPicture = new QLabel(parent);
        m_logoPicture->setObjectName(QStringLiteral("LogoPicture"));
        m_logoPicture->setPixmap(m_defaultLogo);
        // QLabel has no clicked signal, so eventFilter picks the click out of its mouse events.
        m_logoPicture->installEventFilter(this);
        return m_logoPicture;
    case PlaceWidget::ThemePalette:
        m_themePalette = new ThemeColorPalette(parent);
        return m_themePalette;
    case PlaceWidget::ScrollSpeeds:
        // Speeds are plain actions that fillMenu adds itself without calling here, so this kind
        // belongs in menus and not in toolbars or the status bar.
        break;
    }
    return nullptr;
}

void ReaderActions::apply(const CommandStates& states, const QString& webAddress,
                          const QString& emailAddress) {
    // Unchanged keeps the cursor of the previous settings; each action other than it and Nothing
    // gets the hand.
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
    // Without a hint in the states the previous tool tip stays.
    if (states.logoHint) {
        m_logoPicture->setToolTip(*states.logoHint);
    }
    action(Command::WebButton)->setVisible(states.webButtonVisible);
    action(Command::WebButton)->setToolTip(webAddress);
    action(Command::EmailButton)->setVisible(states.emailButtonVisible);
    action(Command::EmailButton)->setToolTip(emailAddress);
    m_mainToolbar->setVisible(states.mainToolbarVisible);

    for (const CommandRow& row : commandRows()) {
        // Commands outside any group keep their state. For the rest the row's effect decides
        // whether a forbidden command is greyed or disappears.
        if (!row.group) {
            continue;
        }
        const bool allowed = states.allows(*row.group);
        QAction* a = action(row.command);
        if (row.effect == GroupEffect::Enables) {
            a->setEnabled(allowed);
        } else {
            a->setVisible(allowed);
        }
    }
}

void ReaderActions::setLogo(const QPixmap& logo) {
    m_logoPicture->setPixmap(logo.isNull() ? m_defaultLogo : logo);
}

void ReaderActions::showPageIndicator(const PageIndicator& indicator) {
    m_pageIndicator->setText(indicator.text);
    // The states go on the actions rather than on buttons, so a disabled one is grey in each place
    // and its shortcut is off too.
    action(Command::FirstNoteButton)->setEnabled(indicator.firstEnabled);
    action(Command::PreviousNoteButton)->setEnabled(indicator.previousEnabled);
    action(Command::NextNoteButton)->setEnabled(indicator.nextEnabled);
    action(Command::LastNoteButton)->setEnabled(indicator.lastEnabled);
}

void ReaderActions::paintIcons(const QPalette& palette) {
    for (const CommandRow& row : commandRows()) {
        if (row.glyph != CommandGlyph::None) {
            action(row.command)->setIcon(makeCommandIcon(row.glyph, palette));
        }
    }
}

bool ReaderActions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::PaletteChange) {
        paintIcons(m_window->palette());
        // The event is only observed, so the window still handles its own palette change.
        return false;
    }
    // The type is tested before the cast, which is valid for mouse events only. A left release is
    // consumed; other buttons and events go on to the label.
    if (watched == m_logoPicture && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit logoClicked();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sv
