#pragma once

// Windows colour values (font and window colours, see publication/windows_colors.h) as the
// display paints them, and ARGB colours (board, box and bitmap colours) as QColors.

#include "publication/windows_colors.h"

#include <QColor>

namespace sv {

// The current value of system colour `index` (COLOR_*): the application palette's colour
// where the palette has a matching role, the fixed scheme of the core otherwise and before
// an application object exists. Opaque; black for an index Windows does not have.
QColor systemColor(int index);

// A Windows colour value as an opaque colour. The 32 bits are taken as stored, so a
// negative qint32 or qint64 from a settings file means the same as its quint32 form: the
// top bit set names a system colour (resolved by systemColor()); anything else is red,
// green and blue from the lowest byte up, the top byte ignored.
QColor colorFromWindowsValue(quint32 value);

// An ARGB value (alpha in the top byte) as a colour.
inline QColor colorFromArgb(quint32 argb) {
    return QColor::fromRgba(argb);
}

} // namespace sv
