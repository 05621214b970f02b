#pragma once

// The picture that stands for a Publication where it is not open (a file manager's
// thumbnail): its splash picture, else the first screen of its start note when that is a
// page or a picture, else its logo. A locked start note is never drawn. A picture that
// will not decode is passed over for the next one. GUI thread only (pages are laid out).

#include "publication/publication.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace sv {

enum class BookCoverSource { Splash, StartNote, Logo };

struct BookCover {
    QImage image;
    BookCoverSource source = BookCoverSource::Splash;
};

// The view a start page is laid out in: upright, like a page of a book.
constexpr QSize kCoverPageScreen{600, 800};

// Nothing when the Publication has none of the three to show.
std::optional<BookCover> makeBookCover(const Publication& publication);

// The image made smaller to fit a square of `side` pixels, keeping its proportions; never
// made larger, and never thinner than one pixel.
QImage fitCoverInto(const QImage& image, int side);

} // namespace sv
