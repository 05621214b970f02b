/*
 * Builds a board from the records of one notebook and its children. The board is cleared first,
 * then takes its colour, layout mode and background picture from the notebook's own record, and
 * then gets a box per eligible child in tree order, which is also the order used later for
 * arranging and painting. Arranging and refreshing come last because both work from the final box
 * sizes and positions. An early return skips those two steps.
 */
#include "display/render/board_fill.h"

#include "publication/limits.h"

#include <algorithm>

namespace sv {

namespace {

constexpr int kUnplacedLeft = 50;
constexpr int kUnplacedGap = 10;
constexpr int kUnplacedTop = 5;
constexpr int kMaxTitleFontSize = 499;

// Takes 64 bits so that a computed position can exceed the int range and still be clamped
// correctly.
int clampCoordinate(qint64 v) {
    return int(std::clamp<qint64>(v, -limits::kMaxBoardCoordinate, limits::kMaxBoardCoordinate));
}

int clampSize(qint32 v) {
    return std::clamp(v, 0, limits::kMaxBoardCoordinate);
}

} // namespace

bool hasBoardBox(NoteKind noteKind) {
    return noteKind == NoteKind::Notebook || noteKind == NoteKind::Page ||
           noteKind == NoteKind::Picture || noteKind == NoteKind::Doodle ||
           noteKind == NoteKind::Drawing;
}

std::optional<PictureError> fillBoardFromNotebook(NotebookBoard& board,
                                                  const Publication& publication, int note,
                                                  const BoardFillStyle& style) {
    const NoteTree& tree = publication.notes;
    const NoteRecord& book = tree.recordAt(note);
    board.clearBoard();
    board.setAutoArrange(book.BoardAutoArrange == 1);
    // The value is ARGB, so a stored 0 would be fully transparent black; it stands for "use the
    // theme colour". Opaque black is 0xFF000000 and is kept.
    board.setBackgroundColor(book.BoardColor == 0 ? style.themeWindowColor : book.BoardColor);
    board.setBackgroundMode(book.BoardPictureMode);
    if (!book.Content.isEmpty()) {
        const auto background = publication.readStream(book.Content);
        if (!background) {
            return PictureError{background.error().detail};
        }
        if (auto error = loadPictureFromStream(int(NotePictureFormat::Png), *background,
                                               board.backgroundPicture())) {
            return error;
        }
        // Set only once decoding has succeeded, because paintBackground() draws the picture on the
        // strength of this flag.
        board.setHasBackgroundPicture(true);
    }

    int made = 0;
    for (const int child : tree.childrenOf(note)) {
        const NoteRecord& r = tree.recordAt(child);
        if (!hasBoardBox(r.kind())) {
            continue;
        }
        BoardBox& box = board.addBox(-1, -1);
        box.id = quint32(r.NoteId);
        box.width = clampSize(r.BoxWidth);
        box.height = clampSize(r.BoxHeight);
        // Either coordinate below 1 makes the whole position count as unset, so a box at left 200
        // and top 0 goes into the column too.
        if (r.BoxLeft < 1 || r.BoxTop < 1) {
            // Unplaced boxes stack in one column, each by its own height.
            box.left = kUnplacedLeft;
            // made counts the boxes added so far, placed ones included. With height 75 and two
            // boxes before it, a box lands at (75 + 10) * 2 + 5 = 175. The factor is widened
            // before multiplying so that many tall boxes cannot overflow int.
            box.top = clampCoordinate(qint64(box.height + kUnplacedGap) * made + kUnplacedTop);
        } else {
            box.left = clampCoordinate(r.BoxLeft);
            box.top = clampCoordinate(r.BoxTop);
        }
        box.titleFont.name = r.TitleFontName.isEmpty() ? style.navigatorFontName : r.TitleFontName;
        // Sizes outside 1 to 499 fall back to the navigator's size; 0 is therefore the same as no
        // size of its own.
        box.titleFont.pointSize = r.TitleFontSize >= 1 && r.TitleFontSize <= kMaxTitleFontSize
                                      ? r.TitleFontSize
                                      : style.navigatorFontSize;
        box.caption = r.Title;
        box.text = r.Description;
        box.iconIndex = r.IconIndex;
        if (r.kind() == NoteKind::Picture || r.kind() == NoteKind::Doodle) {
            box.picturePlacement = BoardPicturePlacement::Top;
        }
        if (!r.PictureData.isEmpty()) {
            const auto picture = publication.readStream(r.PictureData);
            if (!picture) {
                return PictureError{picture.error().detail};
            }
            // The call returns an error or nothing, so the negated test is the success case. A
            // decoding failure is dropped here and the fill goes on with the next fields.
            if (!loadPictureFromStream(int(NotePictureFormat::Bmp), *picture, box.picture)) {
                box.hasPicture = true;
            }
        }
        box.titleFont.color = r.TitleFontColor;
        box.titleFont.bold = r.TitleBold;
        box.titleFont.italic = r.TitleItalic;
        box.titleFont.underline = r.TitleUnderline;
        box.titleFont.strikeOut = r.TitleStrikeOut;
        box.titleColor = r.BoxTitleColor;
        box.bodyColor = r.BoxBodyColor;
        box.borderColor = r.BoxBorderColor;
        box.borderWidth = r.BoxBorderWidth;
        box.showBorder = r.BoxBorder;
        box.shadow = r.BoxShadow;
        box.shadowColor = r.BoxShadowColor;
        box.shadowOffsetX = clampCoordinate(r.BoxShadowOffsetX);
        box.shadowOffsetY = clampCoordinate(r.BoxShadowOffsetY);
        box.shadowBlur = r.BoxShadowBlur;
        box.shadowAlpha = r.BoxShadowAlpha;
        ++made;
    }
    // Arranging replaces the left and top values set above, so stored positions matter only when
    // the notebook does not arrange itself.
    if (board.autoArrange()) {
        board.arrangeBoxes();
    }
    board.refreshBoard();
    return std::nullopt;
}

} // namespace sv
