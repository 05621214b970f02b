#pragma once

// Colours the board takes from outside: Windows colour values (font colours, 0x00BBGGRR,
// or a system colour: any value with the top bit set, the index in its low byte) and the
// few system colours the board paints its frame and selection with.

#include <QColor>

namespace sv {

// Windows colour indexes (COLOR_*) the board uses itself.
constexpr int kSysColorWindow = 5;
constexpr int kSysColorWindowText = 8;
constexpr int kSysColorHighlight = 13;
constexpr int kSysColorButtonFace = 15;
constexpr int kSysColorButtonShadow = 16;
constexpr int kSysColorButtonHighlight = 20;

// The current value of a system colour, from the application palette where it has a role
// for it and from a light Windows scheme otherwise. Opaque.
QColor systemColor(int index);

// A Windows colour value as an opaque colour; system colours resolve through
// systemColor(). The low three bytes are red, green, blue from the lowest.
QColor colorFromWindowsValue(qint32 value);

// An ARGB value (alpha in the top byte) as a colour.
inline QColor colorFromArgb(quint32 argb) {
    return QColor::fromRgba(argb);
}

} // namespace sv
