#pragma once

// The small pictures of the reader's toolbar and status bar buttons, drawn rather than
// stored so that they take the theme's colours: the outline in the text colour, the
// filled parts in the highlight colour. They are drawn again when the theme changes.

#include "app/command_table.h"

#include <QIcon>

class QPalette;

namespace sv {

// At 16 and 32 pixels, for normal and doubled screens; the disabled look is Qt's own.
QIcon makeCommandIcon(CommandGlyph glyph, const QPalette& palette);

} // namespace sv
