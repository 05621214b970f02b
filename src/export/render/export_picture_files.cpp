#include "export/render/export_picture_files.h"

#include "display/render/board_fill.h"
#include "display/render/jpeg_cmyk_reader.h"
#include "display/render/notebook_board.h"
#include "display/render/picture_decoder.h"
#include "export/render/png_writer.h"
#include "richtext/document.h"
#include "richtext/embedded_controls.h"
#include "richtext/render/page_picture.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>

#include <algorithm>

namespace sv {

namespace {

constexpr int kBoardMargin = 30; // room for the shadows beyond the farthest box

std::optional<ExportedPicture> pngOf(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    QByteArray bytes;
    if (image.colorSpace().isValid()) {
        // Qt's writer keeps the picture's colour profile. Quality 80 is one of zlib's fast
        // levels.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG", 80)) {
            return std::nullopt;
        }
    } else {
        // Boards and drawings, painted by the thousand in a long book.
        bytes = writePng(image);
    }
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    return ExportedPicture{bytes, QStringLiteral("png"), QStringLiteral("image/png")};
}

// PNG, GIF and RGB JPEG go out as stored, a CMYK JPEG through our decoder (other readers
// turn CMYK into colours of their own); nothing for any other picture.
std::optional<ExportedPicture> asStored(const QByteArray& data) {
    switch (sniffPictureFormat(data)) {
    case PictureFormat::Png:
        return ExportedPicture{data, QStringLiteral("png"), QStringLiteral("image/png")};
    case PictureFormat::Gif:
        return ExportedPicture{data, QStringLiteral("gif"), QStringLiteral("image/gif")};
    case PictureFormat::Jpeg:
        if (const std::optional<PictureResult> cmyk = readCmykJpeg(data)) {
            return *cmyk ? pngOf(**cmyk) : std::nullopt;
        }
        return ExportedPicture{data, QStringLiteral("jpg"), QStringLiteral("image/jpeg")};
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<ExportedPicture> ExportPictureFiles::pagePicture(const QByteArray& data,
                                                               const QString& className) const {
    if (data.isEmpty()) {
        return std::nullopt;
    }
    if (auto stored = asStored(data)) {
        return stored;
    }
    const PictureResult decoded = decodePagePicture(data, className);
    return decoded ? pngOf(*decoded) : std::nullopt;
}

std::optional<ExportedPicture> ExportPictureFiles::drawing(const PaintBitmap& bitmap) const {
    if (bitmap.isEmpty() || bitmap.pixels.size() < qsizetype(bitmap.width) * bitmap.height * 4) {
        return std::nullopt;
    }
    const QImage view(reinterpret_cast<const uchar*>(bitmap.pixels.constData()), bitmap.width,
                      bitmap.height, qsizetype(bitmap.width) * 4, QImage::Format_RGB32);
    return pngOf(view);
}

std::optional<ExportedPicture> ExportPictureFiles::notePicture(const NoteRecord& note,
                                                               const QByteArray& content) const {
    if (content.isEmpty()) {
        return std::nullopt;
    }
    // A doodle is a PNG; a picture note says its format.
    const int format =
        note.kind() == NoteKind::Doodle ? int(NotePictureFormat::Png) : note.PictureFormat;
    const bool storedAsNamed = (format == int(NotePictureFormat::Png) &&
                                sniffPictureFormat(content) == PictureFormat::Png) ||
                               (format == int(NotePictureFormat::Jpeg) &&
                                sniffPictureFormat(content) == PictureFormat::Jpeg) ||
                               (format == int(NotePictureFormat::Gif) &&
                                sniffPictureFormat(content) == PictureFormat::Gif);
    if (storedAsNamed) {
        if (auto stored = asStored(content)) {
            return stored;
        }
    }
    // Every decoder wants its format's signature: bytes that start like no picture at all
    // are not worth decoding (a JPEG needs no more than its first marker).
    if (!sniffNotePictureFormat(content) && !content.startsWith("\xFF\xD8")) {
        return std::nullopt;
    }
    QImage image;
    if (loadPictureFromStream(format, content, image)) {
        return std::nullopt;
    }
    return pngOf(image);
}

std::optional<ExportedPicture> ExportPictureFiles::board(const Publication& publication,
                                                         int note) const {
    NotebookBoard board;
    board.setViewerMode(true);
    board.resize(QSize(kBoardWidth, 600));
    BoardFillStyle style;
    style.navigatorFontName = publication.navigatorStyle.fontName;
    style.navigatorFontSize = publication.navigatorStyle.fontSize;
    if (fillBoardFromNotebook(board, publication, note, style) || board.boxCount() == 0) {
        return std::nullopt;
    }
    int right = 0;
    int bottom = 0;
    for (int i = 0; i < board.boxCount(); ++i) {
        const BoardBox& box = board.boxAt(i);
        right = std::max(right, box.left + box.width);
        bottom = std::max(bottom, box.top + box.height);
    }
    const int width = board.autoArrange() ? kBoardWidth : right + kBoardMargin;
    // The board as large as its boxes need, so that no scroll bar shows.
    board.resize(QSize(std::clamp(width, 100, kMaxBoardSide),
                       std::clamp(bottom + kBoardMargin, 100, kMaxBoardSide)));
    return pngOf(board.paintBoard().convertToFormat(QImage::Format_RGB32));
}

} // namespace sv
