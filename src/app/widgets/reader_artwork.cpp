/*
 * Paints an open book with a bookmark on a dark glow, with nearly all coordinates given as
 * fractions of the width and height so that the drawing follows the requested size. Later layers
 * cover earlier ones, hence the order of background, pages, ribbon and name. Pen widths are fixed,
 * so lines look relatively heavier in a small picture.
 */
#include "app/widgets/reader_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace sv {

QPixmap makeReaderArtwork(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::black);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();

    QRadialGradient glow(QPointF(w / 2, h * 0.42), w * 0.75);
    glow.setColorAt(0, QColor(30, 58, 96));
    glow.setColorAt(1, Qt::black);
    p.fillRect(pixmap.rect(), glow);

    // Two pages opening from a spine, with a few lines of text on each.
    const QPointF spine(w / 2, h * 0.30);
    const qreal pageWidth = w * 0.36;
    const qreal pageHeight = h * 0.30;
    // The sign multiplies the x offsets only, so the same path gives the left page and its mirror
    // image.
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(spine);
        page.cubicTo(spine + QPointF(side * pageWidth * 0.4, -h * 0.03),
                     spine + QPointF(side * pageWidth * 0.8, -h * 0.02),
                     spine + QPointF(side * pageWidth, h * 0.01));
        page.lineTo(spine + QPointF(side * pageWidth, pageHeight + h * 0.01));
        page.cubicTo(spine + QPointF(side * pageWidth * 0.8, pageHeight - h * 0.02),
                     spine + QPointF(side * pageWidth * 0.4, pageHeight - h * 0.03),
                     spine + QPointF(0, pageHeight));
        page.closeSubpath();
        QLinearGradient paper(spine, spine + QPointF(side * pageWidth, 0));
        paper.setColorAt(0, QColor(196, 210, 228));
        paper.setColorAt(1, QColor(240, 244, 250));
        p.setPen(QPen(QColor(120, 150, 190), 1.2));
        p.setBrush(paper);
        p.drawPath(page);
        p.setPen(QPen(QColor(120, 140, 170), 1.5));
        for (int line = 0; line < 7; ++line) {
            const qreal y = spine.y() + pageHeight * (0.18 + line * 0.1);
            const qreal inner = side * pageWidth * 0.14;
            // The seventh line stops at 0.55 of the page, like the short end of a paragraph.
            const qreal outer = side * pageWidth * (line == 6 ? 0.55 : 0.86);
            p.drawLine(QPointF(spine.x() + inner, y), QPointF(spine.x() + outer, y));
        }
    }
    // A ribbon bookmark hanging from the right page.
    QPainterPath ribbon;
    const QPointF top = spine + QPointF(pageWidth * 0.62, pageHeight * 0.9);
    ribbon.moveTo(top);
    ribbon.lineTo(top + QPointF(w * 0.05, 0));
    ribbon.lineTo(top + QPointF(w * 0.05, h * 0.12));
    // The middle point ends 0.02 of the height above the two corners, which cuts the notch into
    // the ribbon's end.
    ribbon.lineTo(top + QPointF(w * 0.025, h * 0.10));
    ribbon.lineTo(top + QPointF(0, h * 0.12));
    ribbon.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(73, 141, 216));
    p.drawPath(ribbon);

    if (w < 80) {
        return pixmap; // an icon: no room for the name
    }
    QFont title(QStringLiteral("Verdana"));
    // A width of 330 gives 30 pixels; at 80 the division gives 7, and the minimum of 12 keeps the
    // name legible.
    title.setPixelSize(qMax(12, int(w / 11)));
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(214, 230, 245));
    p.drawText(QRectF(0, h * 0.70, w, h * 0.08), Qt::AlignCenter, QStringLiteral("zOvir Erivov"));
    return pixmap;
}

} // namespace sv
