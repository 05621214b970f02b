/*
 * Checks which picture a publication's cover is made from and how a cover is scaled. Each cover
 * case describes a small book, writes it to bytes with PublicationWriter, loads those bytes back
 * and passes the result to makeBookCover, so the choice is tested on what the loader delivers.
 * Source and size are compared for a list of books, the rendered start page is judged by its
 * pixels, and fitCoverInto is tested by itself on plain images.
 */
#include "app/render/book_cover.h"

#include "publication/page_content.h"
#include "publication/publication_loader.h"
#include "support/publication_writer.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace sv {
namespace {

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

QImage filled(int width, int height, QRgb color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The cases fill this by position, so the field order matters: {{}, logo, NoteKind::Page, true} is
// a book without a splash whose start page is locked. A default Book has no pictures and an
// unlocked start page.
struct Book {
    QByteArray splash;
    QByteArray logo;
    NoteKind startKind = NoteKind::Page;
    bool startLocked = false;
    bool startExists = true;
};

constexpr qint32 kStartId = 7;

// Builds a book with a single note. A Notebook start note gets no content, because the branches
// below fill in just Page and Picture.
Publication load(const Book& book) {
    PublicationWriter w;
    w.setSettings(PublicationSettings{}); // the pictures are stored with the settings
    w.setSplashPicture(book.splash);
    w.setLogoPicture(book.logo);
    NoteRecord start;
    start.NoteId = kStartId;
    start.Title = QStringLiteral("Start");
    start.setKind(book.startKind);
    if (book.startKind == NoteKind::Page) {
        start.ContentFormat = kContentFormatRtf;
        start.Content = QByteArray("{\\rtf1 {\\fs48 The first screen of the start page}\\par}");
    } else if (book.startKind == NoteKind::Picture) {
        start.PictureFormat = 102;
        start.Content = encode(filled(90, 30, qRgb(0, 128, 0)), "PNG");
    }
    const int index = w.addNote(start);
    // The password is set by the index that addNote returned, not by the NoteId.
    if (book.startLocked) {
        w.setNotePassword(index, "secret");
    }
    // The one note has id 7, so 999 matches no note and gives a book whose start note is missing.
    w.setStartNoteId(book.startExists ? kStartId : 999);
    LoadResult loaded = loadPublication(w.bytes());
    EXPECT_TRUE(loaded.ok());
    return std::move(*loaded.publication);
}

bool hasDarkPixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 100) {
                return true;
            }
        }
    }
    return false;
}

TEST(BookCover, TakesSplashThenStartNoteThenLogoAndNeverALockedNote) {
    const QByteArray splash = encode(filled(320, 200, qRgb(20, 40, 200)), "JPEG");
    const QByteArray logo = encode(filled(40, 20, qRgb(200, 0, 0)), "BMP");
    const QByteArray notAPicture("not a picture at all");
    struct Case {
        const char* name;
        Book book;
        std::optional<BookCoverSource> source;
        QSize size;
    };
    // The first book has a splash, a start page and a logo together, which proves the precedence;
    // the second differs from it just in splash bytes that do not decode.
    const Case cases[] = {
        {"splash first", {splash, logo}, BookCoverSource::Splash, QSize(320, 200)},
        {"start page when the splash will not decode",
         {notAPicture, logo},
         BookCoverSource::StartNote,
         kCoverPageScreen},
        {"start picture", {{}, logo, NoteKind::Picture}, BookCoverSource::StartNote, QSize(90, 30)},
        {"logo for a locked start page",
         {{}, logo, NoteKind::Page, true},
         BookCoverSource::Logo,
         QSize(40, 20)},
        {"logo for a start notebook",
         {{}, logo, NoteKind::Notebook},
         BookCoverSource::Logo,
         QSize(40, 20)},
        {"logo without a start note",
         {{}, logo, NoteKind::Page, false, false},
         BookCoverSource::Logo,
         QSize(40, 20)},
        {"nothing for a locked start page alone", {{}, {}, NoteKind::Page, true}, std::nullopt, {}},
        {"nothing when no picture decodes",
         {notAPicture, notAPicture, NoteKind::Notebook},
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BookCover> cover = makeBookCover(load(c.book));
        // A mismatch ends the test here, so *c.source below is read only when it holds a value.
        ASSERT_EQ(cover.has_value(), c.source.has_value());
        if (cover) {
            EXPECT_EQ(cover->source, *c.source);
            EXPECT_EQ(cover->image.size(), c.size);
        }
    }
}

TEST(BookCover, StartPageScreenShowsItsText) {
    const std::optional<BookCover> cover = makeBookCover(load({}));
    ASSERT_TRUE(cover);
    ASSERT_EQ(cover->source, BookCoverSource::StartNote);
    // White paper with the text's dark glyphs at the top, nothing far below it.
    EXPECT_EQ(cover->image.pixel(kCoverPageScreen.width() - 1, kCoverPageScreen.height() - 1),
              qRgb(255, 255, 255));
    // \fs48 is 24 points in RTF, large enough to leave solid dark pixels within the top 100 rows.
    EXPECT_TRUE(hasDarkPixel(cover->image.copy(0, 0, kCoverPageScreen.width(), 100)));
    // This strip ends at row 799. QImage::copy fills whatever lies beyond the image with zeros,
    // which count as dark, so the check also needs a screen at least 800 rows tall.
    EXPECT_FALSE(hasDarkPixel(cover->image.copy(0, 400, kCoverPageScreen.width(), 400)));
}

TEST(BookCover, FitsIntoTheAskedSquareWithoutGrowing) {
    struct Case {
        const char* name;
        QSize picture;
        int side;
        QSize fitted;
    };
    // The longer side is brought down to the square: 1000 x 500 into 128 gives 128 x 64, and 600 x
    // 800 into 256 is scaled by 0.32 to 192 x 256. For 10000 x 1 the height would come to about
    // 0.01, so it is held at one pixel.
    const Case cases[] = {
        {"wide", {1000, 500}, 128, {128, 64}},
        {"tall", {600, 800}, 256, {192, 256}},
        {"smaller stays", {100, 50}, 128, {100, 50}},
        {"a line keeps one pixel", {10000, 1}, 128, {128, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitCoverInto(filled(c.picture.width(), c.picture.height(), 0), c.side).size(),
                  c.fitted);
    }
}

} // namespace
} // namespace sv
