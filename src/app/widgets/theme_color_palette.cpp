/*
 * Builds a grid of small colour buttons, one per theme choice, and reports a click as the colour's
 * Windows value. The constructor fills the grid row by row, and cell() finds a button again with
 * the same division and remainder, so the two must change together.
 */
#include "app/widgets/theme_color_palette.h"

#include "app/theme_palette.h"
#include "display/render/board_colors.h"

#include <QApplication>
#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace sv {

namespace {

constexpr int kSwatchSide = 14;

QIcon swatch(const QColor& color) {
    QPixmap pixmap(kSwatchSide, kSwatchSide);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    // drawRect with a one-pixel pen covers one pixel more than the size it is given, so 13 keeps
    // the right and bottom edges inside the 14-pixel picture.
    painter.drawRect(0, 0, kSwatchSide - 1, kSwatchSide - 1);
    return QIcon(pixmap);
}

} // namespace

ThemeColorPalette::ThemeColorPalette(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ThemeColorPalette"));
    setAccessibleName(QStringLiteral("Theme colours"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(1);
    for (int i = 0; i < kThemeChoiceCount; ++i) {
        const quint32 value = themeChoiceColor(i);
        const QColor color = colorFromWindowsValue(value);
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setIcon(swatch(color));
        button->setIconSize(QSize(kSwatchSide, kSwatchSide));
        button->setFocusPolicy(Qt::StrongFocus);
        const QString name =
            QStringLiteral("%1, %2, %3").arg(color.red()).arg(color.green()).arg(color.blue());
        button->setToolTip(name);
        button->setAccessibleName(name);
        connect(button, &QToolButton::clicked, this, [this, value] {
            // The menus that hold the palette close as after any other command (the theme
            // menu, and the View menu above it).
            for (int open = 0; open < 4 && QApplication::activePopupWidget() != nullptr; ++open) {
                // Closing one popup makes the one below it active; the bound of four ends the loop
                // even if a popup stays open.
                QApplication::activePopupWidget()->close();
            }
            emit colorChosen(value);
        });
        // With six columns, index 8 goes to row 1, column 2.
        grid->addWidget(button, i / kThemeChoiceColumns, i % kThemeChoiceColumns);
    }
}

QWidget* ThemeColorPalette::cell(int index) const {
    auto* grid = static_cast<QGridLayout*>(layout());
    QLayoutItem* item =
        grid->itemAtPosition(index / kThemeChoiceColumns, index % kThemeChoiceColumns);
    // An index past the last button finds no item and gives null.
    return item != nullptr ? item->widget() : nullptr;
}

} // namespace sv
