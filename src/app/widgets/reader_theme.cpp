/*
 * Turns one theme colour into palettes and spreads them over the reader's open windows and menus.
 * The colour is shared by the whole program: windows read it when they are made, and ReaderTheme
 * replaces it on a command and then recolours what is already there. Setting the colour alone
 * changes nothing on screen; apply() has to follow, as it does in choose(). Building a ReaderTheme
 * only connects the commands.
 */
#include "app/widgets/reader_theme.h"

#include "app/reader_settings.h"
#include "app/theme_palette.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/theme_color_palette.h"
#include "display/render/board_colors.h"
#include "display/widgets/board_view.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "publication/windows_colors.h"

#include <QApplication>
#include <QColorDialog>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <QVariant>

namespace sv {

namespace {

qint32 g_themeColor = kDefaultThemeColor;
// Set on every window that follows the theme, so that a new theme finds them all.
constexpr const char* kThemedWindowProperty = "svThemedWindow";

bool followsTheme(const QWidget& widget) {
    return widget.property(kThemedWindowProperty).toBool();
}

// The derivation asks for system colours by index and gets them as ARGB, not as Windows colour
// values.
ThemePalette derived(quint32 themeColor) {
    return deriveThemePalette(themeColor, [](int index) { return systemColor(index).rgba(); });
}

void setRole(QPalette& p, QPalette::ColorRole role, quint32 argb) {
    p.setColor(role, QColor::fromRgba(argb));
}

// The system's palette with every role fixed, so that nothing of a themed parent shows
// through.
QPalette systemPalette() {
    QPalette p = QApplication::palette();
    p.setResolveMask(~QPalette::ResolveMask(0));
    return p;
}

} // namespace

QPalette themedPalette(quint32 themeColor) {
    // A default palette fixes no role, so the widget falls back to the colours it inherits.
    if (themeColor == kSystemThemeColor) {
        return QPalette();
    }
    const ThemePalette t = derived(themeColor);
    QPalette p = QApplication::palette();
    setRole(p, QPalette::Window, t.face);
    setRole(p, QPalette::WindowText, t.windowText);
    setRole(p, QPalette::Base, t.window);
    setRole(p, QPalette::AlternateBase, t.faceShade);
    setRole(p, QPalette::Text, t.windowText);
    setRole(p, QPalette::Button, t.face);
    setRole(p, QPalette::ButtonText, t.buttonText);
    setRole(p, QPalette::Light, t.light);
    setRole(p, QPalette::Midlight, t.buttonHighlight);
    setRole(p, QPalette::Mid, t.faceShade);
    setRole(p, QPalette::Dark, t.buttonShadow);
    setRole(p, QPalette::Shadow, t.darkShadow);
    setRole(p, QPalette::Highlight, t.highlight);
    setRole(p, QPalette::HighlightedText, t.highlightText);
    setRole(p, QPalette::PlaceholderText, t.menuTextShade);
    // setRole() fills every colour group, so the greyed text has to be set after it; the other way
    // round, disabled controls would get the normal text colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor::fromRgba(t.menuTextShade));
    }
    return p;
}

QPalette themedMenuPalette(quint32 themeColor) {
    if (themeColor == kSystemThemeColor) {
        return systemPalette();
    }
    QPalette p = themedPalette(themeColor);
    const ThemePalette t = derived(themeColor);
    setRole(p, QPalette::Window, t.menu);
    setRole(p, QPalette::Base, t.menu);
    return p;
}

// The system theme has no shortcut here: its value goes through the derivation like the others.
QColor themeWindowColor(quint32 themeColor) {
    return QColor::fromRgba(derived(themeColor).window);
}

qint32 themeColor() {
    return g_themeColor;
}

void setThemeColor(qint32 value) {
    g_themeColor = value;
}

// The cast keeps the bits of a negative value, so system colours come through intact.
void applyThemeBackground(QWidget& widget, qint32 value) {
    widget.setPalette(themedPalette(quint32(value)));
    widget.setAutoFillBackground(true);
}

void followTheme(QWidget& window) {
    // apply() looks for the mark among top-level widgets only, so it has no effect on a child
    // widget.
    window.setProperty(kThemedWindowProperty, true);
    applyThemeBackground(window, themeColor());
}

// Owned by the main window. `display` is kept as a reference and has to live as long as the
// commands can fire.
ReaderTheme::ReaderTheme(QMainWindow& window, ReaderActions& actions, NoteDisplay& display)
    : QObject(&window), m_window(window), m_display(display) {
    actions.onTriggered(Command::DefaultTheme, this,
                        [this] { choose(quint32(kDefaultThemeColor)); });
    actions.onTriggered(Command::SystemTheme, this, [this] { choose(kSystemThemeColor); });
    connect(actions.themePalette(), &ThemeColorPalette::colorChosen, this, &ReaderTheme::choose);
    actions.onTriggered(Command::OtherThemeColor, this, &ReaderTheme::chooseOtherColor);
}

void ReaderTheme::apply() {
    const quint32 color = quint32(themeColor());
    const QPalette themed = themedPalette(color);
    // Menus made later take the application's palette for menus; those there now are
    // given it, as are the reader's windows.
    const QPalette menus = themedMenuPalette(color);
    QApplication::setPalette(menus, "QMenu");
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        // The main window is recoloured even without the mark. A QMenu is a window of its own, so
        // menus turn up in this list as well.
        if (w == &m_window || followsTheme(*w)) {
            applyThemeBackground(*w, qint32(color));
        } else if (auto* menu = qobject_cast<QMenu*>(w)) {
            menu->setPalette(menus);
        }
    }
    PageArea* area = m_display.pageArea();
    area->setPalette(systemPalette());
    // Set on the bars themselves, as they would otherwise inherit the system palette just given to
    // the area.
    area->board()->horizontalScrollBar()->setPalette(themed);
    area->board()->verticalScrollBar()->setPalette(themed);
    m_display.setThemeWindowColor(themeWindowColor(color));
}

void ReaderTheme::choose(quint32 color) {
    setThemeColor(qint32(color));
    apply();
}

void ReaderTheme::chooseOtherColor() {
    QColorDialog dialog(colorFromWindowsValue(quint32(themeColor())), &m_window);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QColor c = dialog.selectedColor();
    // A Windows colour value has red in the low byte: (255, 128, 0) gives 255 + 128 * 256 = 33023.
    // The top byte stays 0, so a picked colour is never negative and cannot be taken for a system
    // colour.
    choose(quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16);
}

} // namespace sv
