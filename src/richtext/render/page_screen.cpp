/*
 * Draws the top of a page into an image of the given size. The page is laid out to the image's
 * width, then colour, background picture, text and decorations are painted in that order, each
 * over the one before.
 */
#include "richtext/render/page_screen.h"

#include "richtext/render/page_decorations.h"
#include "richtext/render/page_picture.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTextFrame>

namespace sv {

QImage paintPageScreen(PageDocument& page, QSize screen) {
    QImage image(screen, QImage::Format_ARGB32_Premultiplied);
    // An empty size or a failed allocation gives a null image, which cannot be painted on.
    if (image.isNull()) {
        return image;
    }
    const Background& background = page.background();
    image.fill(background.color != kNoColor ? QColor::fromRgba(background.color)
                                            : QColor(Qt::white));
    QTextDocument& doc = *page.textDocument();
    doc.setTextWidth(screen.width());

    const QRect view(QPoint(0, 0), screen);
    QPainter painter(&image);
    painter.setClipRect(view);
    if (background.mode != BackgroundMode::None) {
        const PictureResult decoded =
            decodePagePicture(background.picture, background.pictureClass);
        // A picture that does not decode is passed over: the fill and the root frame's own
        // background then stay.
        if (decoded) {
            const QPixmap picture = QPixmap::fromImage(*decoded);
            // The root frame's colour would cover the picture; it is filled in above.
            QTextFrameFormat format = doc.rootFrame()->frameFormat();
            format.clearBackground();
            doc.rootFrame()->setFrameFormat(format);
            paintPageBackground(painter, background.mode, picture, view, QPoint(0, 0));
        }
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // Text without a colour of its own is drawn black, whatever the application's palette says.
    context.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, context);
    paintPageDecorations(painter, doc, view);
    return image;
}

} // namespace sv
