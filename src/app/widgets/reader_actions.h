#pragma once

// The command table made into the window's actions, menu bar, toolbars, status bar and
// page pop-up. No logic: the command classes connect the actions they carry out, and
// apply() shows or enables them as the Publication's settings say.

#include "app/command_states.h"
#include "app/command_table.h"
#include "navigation/page_indicator.h"

#include <QAction>
#include <QList>
#include <QObject>
#include <QPixmap>

#include <array>

class QLabel;
class QMainWindow;
class QMenu;
class QToolBar;

namespace sv {

class ThemeColorPalette;

class ReaderActions : public QObject {
    Q_OBJECT
public:
    // Builds the menu bar, the toolbars, the status bar and the page pop-up into `window`.
    explicit ReaderActions(QMainWindow& window);

    QAction* action(Command command) const { return m_actions[size_t(command)]; }
    // A menu, drop-down or pop-up of the table; null for the bars and the window.
    QMenu* menu(CommandPlace place) const { return m_menus[size_t(place)]; }
    QToolBar* mainToolbar() const { return m_mainToolbar; }

    // Runs `slot` when `command` is chosen from any of its places: its own action and the
    // buttons and pop-up entries that act as it.
    template <class Receiver, class Slot>
    void onTriggered(Command command, const Receiver* receiver, Slot slot) const {
        for (QAction* a : m_doers[size_t(command)]) {
            QObject::connect(a, &QAction::triggered, receiver, slot);
        }
    }

    QLabel* pageIndicator() const { return m_pageIndicator; }
    QLabel* logoPicture() const { return m_logoPicture; }
    // Where a hyperlink under the mouse says where it leads.
    QLabel* linkHint() const { return m_linkHint; }
    ThemeColorPalette* themePalette() const { return m_themePalette; }
    // One per auto-scroll speed, in the drop-down's order; each carries its step as data.
    const QList<QAction*>& scrollSpeeds() const { return m_scrollSpeeds; }

    // The web and e-mail buttons' hints come with the states.
    void apply(const CommandStates& states, const QString& webAddress, const QString& emailAddress);
    // The Publication's logo; a null picture brings the reader's own back.
    void setLogo(const QPixmap& logo);
    void showPageIndicator(const PageIndicator& indicator);

signals:
    void logoClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeAction(const CommandRow& row);
    void makeMenus(QMainWindow& window);
    void fillMenu(CommandPlace place);
    void fillToolbar(QToolBar& toolbar, CommandPlace place);
    void fillStatusBar(QMainWindow& window);
    QWidget* makeWidget(PlaceWidget widget, QWidget* parent);
    void paintIcons(const QPalette& palette);

    std::array<QAction*, kCommandCount> m_actions{};
    std::array<QList<QAction*>, kCommandCount> m_doers;
    std::array<QMenu*, kCommandPlaceCount> m_menus{};
    QToolBar* m_mainToolbar = nullptr;
    QToolBar* m_logoToolbar = nullptr;
    QLabel* m_pageIndicator = nullptr;
    QLabel* m_logoPicture = nullptr;
    QLabel* m_linkHint = nullptr;
    ThemeColorPalette* m_themePalette = nullptr;
    QList<QAction*> m_scrollSpeeds;
    QPixmap m_defaultLogo;
    QMainWindow* m_window = nullptr;
};

} // namespace sv
