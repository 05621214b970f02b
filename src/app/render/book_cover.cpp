/*
 * Tries the three sources of a cover in turn and returns the first that yields an image, together
 * with its source. The helpers answer a failure with nullopt, which sends makeBookCover on to the
 * next source. Scaling is a separate step: the cover comes back unscaled, and fitCoverInto serves
 * a caller that needs it smaller.
 */
#include "app/render/book_cover.h"

#include "display/render/picture_decoder.h"
#include "richtext/page_loader.h"
#include "richtext/render/page_document.h"
#include "richtext/render/page_image_list.h"
#include "richtext/render/page_screen.h"

#include <algorithm>

namespace sv {

namespace {

// The reader treats pictures of two bytes or less as absent.
bool hasPicture(const QByteArray& bytes) {
    return bytes.size() > 2;
}

std::optional<QImage> decoded(const QByteArray& bytes, NotePictureFormat format) {
    PictureResult picture = decodePicture(bytes, format);
    if (!picture) {
        return std::nullopt;
    }
    return std::move(*picture);
}

std::optional<QImage> startNoteScreen(const Publication& publication) {
    if (!publication.startNote) {
        return std::nullopt;
    }
    const NoteRecord& note = publication.notes.recordAt(*publication.startNote);
    // Comes before readStream, so the content of a locked note is not even fetched.
    if (note.isLocked() || (!note.isPage() && note.kind() != NoteKind::Picture)) {
        return std::nullopt;
    }
    const auto content = publication.readStream(note.Content);
    if (!content || content->isEmpty()) {
        return std::nullopt;
    }
    if (note.kind() == NoteKind::Picture) {
        QImage picture;
        // loadPictureFromStream gives a true value on failure; a success must still pass the null
        // test.
        if (loadPictureFromStream(note.PictureFormat, *content, picture) || picture.isNull()) {
            return std::nullopt;
        }
        return picture;
    }
    PageLoadResult loaded = loadPageDocument(note.ContentFormat, *content);
    if (loaded.error || loaded.document.items.empty()) {
        return std::nullopt;
    }
    const std::unique_ptr<PageDocument> page =
        PageDocument::build(loaded.document, PageBuildOptions{100, &pageImageList()});
    QImage screen = paintPageScreen(*page, kCoverPageScreen);
    if (screen.isNull()) {
        return std::nullopt;
    }
    return screen;
}

} // namespace

std::optional<BookCover> makeBookCover(const Publication& publication) {
    if (hasPicture(publication.SplashPicture)) {
        // Bytes that do not decode fall out of this block to the start note.
        if (auto splash = decoded(publication.SplashPicture, NotePictureFormat::Jpeg)) {
            return BookCover{std::move(*splash), BookCoverSource::Splash};
        }
    }
    if (auto screen = startNoteScreen(publication)) {
        return BookCover{std::move(*screen), BookCoverSource::StartNote};
    }
    if (hasPicture(publication.LogoPicture)) {
        if (auto logo = decoded(publication.LogoPicture, NotePictureFormat::Bmp)) {
            return BookCover{std::move(*logo), BookCoverSource::Logo};
        }
    }
    return std::nullopt;
}

QImage fitCoverInto(const QImage& image, int side) {
    const int longest = std::max(image.width(), image.height());
    // Past this test longest is at least 2, so the divisions below cannot be by zero.
    if (image.isNull() || side <= 0 || longest <= side) {
        return image;
    }
    // With side 256, an image of 1200 x 800 becomes 256 x 170, and one of 3000 x 2 becomes 256 x
    // 1, its height of 0 raised to 1. The products are taken in 64 bits so that they cannot
    // overflow an int.
    const qint64 width = std::max<qint64>(1, qint64(image.width()) * side / longest);
    const qint64 height = std::max<qint64>(1, qint64(image.height()) * side / longest);
    return image.scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace sv
