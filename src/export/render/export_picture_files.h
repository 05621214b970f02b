#pragma once

// The export's picture files, made with the reader's own decoders: PNG, JPEG and GIF
// pictures go out as they are stored; Windows bitmaps, icons, TIFF, CMYK JPEG, Photoshop and
// Paint Shop Pro pictures and drawings are decoded and written as PNG; a notebook's board is
// painted whole as the reader paints it. Reentrant: an export may run on any thread.

#include "export/export_pictures.h"

namespace sv {

class ExportPictureFiles : public ExportPictures {
public:
    std::optional<ExportedPicture> pagePicture(const QByteArray& data,
                                               const QString& className) const override;
    std::optional<ExportedPicture> drawing(const PaintBitmap& bitmap) const override;
    std::optional<ExportedPicture> notePicture(const NoteRecord& note,
                                               const QByteArray& content) const override;
    std::optional<ExportedPicture> board(const Publication& publication, int note) const override;

    // The widest board picture; boards arranged by the reader are laid out this wide.
    static constexpr int kBoardWidth = 800;
    static constexpr int kMaxBoardSide = 4000;
};

} // namespace sv
