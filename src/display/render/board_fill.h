#pragma once

// Fills the board from a notebook note: its background and one box per child note that
// has a view (notebook, page, picture, doodle, drawing), styled from the child's record.
// The navigator's font and the theme's window colour come from the window that asks.

#include "display/render/notebook_board.h"
#include "display/render/picture_decoder.h"
#include "publication/publication.h"

#include <QString>

#include <optional>

namespace sv {

struct BoardFillStyle {
    QString navigatorFontName = QStringLiteral("Verdana");
    int navigatorFontSize = 8;             // points
    quint32 themeWindowColor = 0xFFFFFFFF; // ARGB; the board colour of records that store 0
};

// Whether a child of this kind gets a box on its parent's board.
bool hasBoardBox(NoteKind noteKind);

// Clears the board and fills it from notebook `note` of the Publication, then arranges
// (when the record asks for it) and refreshes. A background picture that does not decode
// stops the fill there and comes back as the error; the board then shows no boxes. Box
// pictures that do not decode only leave their box without a picture. A picture that cannot
// be read from the file (it changed on disk) stops the fill too, with the read's message.
[[nodiscard]] std::optional<PictureError> fillBoardFromNotebook(NotebookBoard& board,
                                                                const Publication& publication,
                                                                int note,
                                                                const BoardFillStyle& style);

} // namespace sv
