#pragma once

// The theme menu's 6 x 6 palette: one small button per colour, reachable with the keyboard,
// each named by its red, green and blue parts for screen readers.

#include <QWidget>

namespace sv {

class ThemeColorPalette : public QWidget {
    Q_OBJECT
public:
    explicit ThemeColorPalette(QWidget* parent = nullptr);

    // The button of cell `index` (row by row).
    QWidget* cell(int index) const;

signals:
    // A cell was clicked; `color` is its Windows colour value.
    void colorChosen(quint32 color);
};

} // namespace sv
