#pragma once

// The pictures of an export as files: what the book holds in formats that other readers do
// not know (Windows bitmaps, CMYK JPEG, Photoshop and Paint Shop Pro pictures, drawings,
// boards) is decoded and painted by the render layer, which implements this.

#include <QByteArray>
#include <QString>

#include <optional>

namespace sv {

struct NoteRecord;
struct PaintBitmap;
struct Publication;

struct ExportedPicture {
    QByteArray bytes;
    QString extension; // "png", "jpg" or "gif"
    QString mediaType; // "image/png", ...
};

class ExportPictures {
public:
    virtual ~ExportPictures() = default;
    // A picture stored in a page, with the graphic class the page gave it.
    virtual std::optional<ExportedPicture> pagePicture(const QByteArray& data,
                                                       const QString& className) const = 0;
    // A drawing canvas's picture.
    virtual std::optional<ExportedPicture> drawing(const PaintBitmap& bitmap) const = 0;
    // A picture or doodle note's content.
    virtual std::optional<ExportedPicture> notePicture(const NoteRecord& note,
                                                       const QByteArray& content) const = 0;
    // A notebook's board as the reader shows it, whole.
    virtual std::optional<ExportedPicture> board(const Publication& publication,
                                                 int note) const = 0;
};

} // namespace sv
