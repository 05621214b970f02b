#pragma once

// The colour theme on screen. The palette is derived from the theme colour (see
// app/theme_palette.h) and given to the main window with its toolbars and status bar, to
// every menu, and to every reader window: those open now, and those created later, which
// take it when they are made (ReaderWindow). Pages and pictures keep their own colours:
// the page area keeps the system's palette, except for the board's scroll bars. A board
// that stores no colour, and the drawing panel, take the theme's window colour.

#include <QColor>
#include <QObject>
#include <QPalette>

class QMainWindow;
class QWidget;

namespace sv {

class NoteDisplay;

// The palette of theme colour `themeColor` (a Windows colour value) for windows, toolbars
// and their controls; the system's palette for the "Windows Style" theme.
QPalette themedPalette(quint32 themeColor);
// The same for menus.
QPalette themedMenuPalette(quint32 themeColor);
// The theme's window colour: white for the default theme, dark for a dark one.
QColor themeWindowColor(quint32 themeColor);

// The reader's theme colour (a Windows colour value; system colours negative), which every
// reader window made from now on takes.
qint32 themeColor();
void setThemeColor(qint32 value);

// Gives the widget the palette of theme colour `value`: the theme colour as background,
// the theme's text colours, and fills the background with it.
void applyThemeBackground(QWidget& widget, qint32 value);

// Makes `window` a reader window that follows the theme: it takes the theme colour now and
// every new one ReaderTheme applies.
void followTheme(QWidget& window);

class ReaderActions;

class ReaderTheme : public QObject {
    Q_OBJECT
public:
    // Carries out the theme commands of `actions`.
    ReaderTheme(QMainWindow& window, ReaderActions& actions, NoteDisplay& display);

    // Recolours everything by the current theme colour (themeColor()).
    void apply();
    // Makes `color` the theme colour and applies it.
    void choose(quint32 color);
    // The colour dialog, starting at the current theme colour; applied only when confirmed.
    void chooseOtherColor();

private:
    QMainWindow& m_window;
    NoteDisplay& m_display;
};

} // namespace sv
