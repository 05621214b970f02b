#pragma once

// Pictures stored in notes: bytes plus a picture format code, decoded into 32-bit ARGB
// images. Decoding never throws and never crashes on bad bytes: a picture that cannot be
// read comes back as a PictureError whose message is fit for the error report.
//
// decodePicture() and its siblings give the picture as its file holds it (straight alpha,
// Format_ARGB32). loadPictureFromStream() applies the display rules on top: only a 32-bit
// Windows bitmap keeps its alpha; every other picture is drawn over what the target
// already holds and then made opaque.
//
// All functions are reentrant; they may run on any thread.

#include "publication/expected.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <optional>

namespace sv {

// The codes a note stores for its picture.
enum class NotePictureFormat : int {
    Bmp = 100,
    Jpeg = 101,
    Png = 102,
    Gif = 103,
    Psd = 110,
    Psp = 111,
};

struct PictureError {
    QString message;
};

using PictureResult = Expected<QImage, PictureError>;

// Decodes the first image of bytes in the given format. GIF gives its first frame on a
// transparent canvas of the logical-screen size.
PictureResult decodePicture(QByteArrayView bytes, NotePictureFormat format);

// The first entry of a Windows icon file's directory (the navigator's per-note icons).
PictureResult decodeIcon(QByteArrayView bytes);

// Formats that only pages store, read by Qt's readers with the format given and under the
// same limits; a picture whose header gives no size is refused.
enum class PageOnlyPictureFormat { Targa, Tiff, Ppm };
PictureResult decodePageOnlyPicture(QByteArrayView bytes, PageOnlyPictureFormat format);

// The format the bytes start like, for readers that get pictures without a format code.
std::optional<NotePictureFormat> sniffNotePictureFormat(QByteArrayView bytes);
bool looksLikeIcon(QByteArrayView bytes);

// Decodes by content: any of the picture formats above or an icon file.
PictureResult decodeSniffedPicture(QByteArrayView bytes);

// Draws picture over target as a picture draws itself onto a bitmap: the target takes
// the picture's size (pixels it already held stay where they were, new ones start as
// ARGB 0), the picture's transparent parts keep the target's pixels, and finally every
// pixel is made opaque. target becomes Format_ARGB32.
void composePictureOnto(const QImage& picture, QImage& target);

// Decodes stream by picture format code into target. An empty stream or a code without a
// decoder leaves target as it was and is no error. On error target is left as it was too:
// the picture is decoded completely before target is touched.
[[nodiscard]] std::optional<PictureError>
loadPictureFromStream(int formatCode, QByteArrayView stream, QImage& target);

} // namespace sv
