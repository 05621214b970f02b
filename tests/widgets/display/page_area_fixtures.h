#pragma once

// Stored pages for the page area tests. Kept apart from the test itself: the rich text
// model and the picture decoder both name a PictureFormat, so no file may see both.

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QTextDocument;

namespace sv {
class ImageListProvider;
}

namespace sv::test {

// One paragraph in style 0 ("Normal text") at the given size.
QByteArray rvfPage(const QString& text, int fontSize = 10);
// `count` numbered paragraphs: a page several screens long.
QByteArray rvfLongPage(int count);
// Text, then a "Jump 1" hyperlink with the given target, then more text.
QByteArray rvfLinkPage(const QString& before, const QString& link, const QString& target);
// Text after an item of image list 0, picture 0.
QByteArray rvfImageListPage(const QString& text);
// An empty page with a stored background: colour, picture (file bytes) and mode number.
QByteArray rvfBackgroundPage(quint32 argb, const QByteArray& picture, int mode);

// Text and a picture of the given graphic class holding `data`.
QByteArray rvfPicturePage(const QString& className, const QByteArray& data);
// The size of the image at the first picture of the shown document; invalid when the
// picture shows as an empty box.
QSize shownPictureSize(const QTextDocument& document);

// An image list of 16 x 16 pictures in one colour that calls `asked` whenever the page asks
// for a size or a picture.
std::shared_ptr<const ImageListProvider> imageListProbe(QColor color, std::function<void()> asked);

} // namespace sv::test
