/*
 * Draws a fixed set of small pictures in code and hands them out by index. The first request for
 * an image draws the whole set, and later ones read from it. Shapes are written in coordinates of
 * a 16 by 16 square and do not scale with kSide. The image list tag is ignored, so every list
 * shows the same pictures.
 */
#include "richtext/render/page_image_list.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>

namespace sv {

namespace {

const QColor kInk(0x1F, 0x4E, 0x8C);
const QColor kGreen(0x2E, 0x8B, 0x3A);
const QColor kRed(0xC0, 0x30, 0x30);
const QColor kGold(0xE0, 0xA0, 0x10);

QPolygonF arrow(qreal angleDegrees) {
    // An arrow pointing right, turned about the centre.
    const QPolygonF right({{3, 6}, {8, 6}, {8, 3}, {13, 8}, {8, 13}, {8, 10}, {3, 10}});
    QTransform turn;
    // The calls apply to points in reverse: centre to the origin, turn, then back. As y grows
    // downwards, 90 degrees takes the tip from (13, 8) to (8, 13), an arrow pointing down.
    turn.translate(8, 8).rotate(angleDegrees).translate(-8, -8);
    return turn.map(right);
}

void drawBadge(QPainter& p, QColor color, const QString& glyph) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QFont font = p.font();
    font.setBold(true);
    // A size in pixels keeps the glyph fitted to the disc whatever the screen's resolution.
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, glyph);
}

QImage drawPicture(int index) {
    QImage image(PageImageList::kSide, PageImageList::kSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    switch (index) {
    case 0:
        p.drawEllipse(QRectF(4, 4, 8, 8));
        break;
    case 1:
        p.drawRect(QRectF(4, 4, 8, 8));
        break;
    case 2:
        p.drawPolygon(QPolygonF({{8, 2}, {14, 8}, {8, 14}, {2, 8}}));
        break;
    case 3:
        p.drawPolygon(arrow(0));
        break;
    case 4:
        p.setPen(QPen(kGreen, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({{3, 8.5}, {6.5, 12}, {13, 4}}));
        break;
    case 5:
        p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case 6: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners, 36 degrees apart, alternate between radius 7 and 3 to make five points.
            // The first, at -90 degrees, is the top one at (8, 1.5).
            const qreal r = i % 2 == 0 ? 7.0 : 3.0;
            const qreal a = (-90 + i * 36) * M_PI / 180;
            star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
        }
        p.setBrush(kGold);
        p.drawPolygon(star);
        break;
    }
    case 7:
        p.setPen(QPen(kInk, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4, 4, 8, 8));
        break;
    case 8:
        p.drawRect(QRectF(7, 3, 2, 10));
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case 9:
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case 10:
        p.drawPolygon(arrow(180));
        break;
    case 11:
        p.drawPolygon(arrow(-90));
        break;
    case 12:
        p.drawPolygon(arrow(90));
        break;
    case 13:
        drawBadge(p, kInk, QStringLiteral("i"));
        break;
    case 14:
        drawBadge(p, kGreen, QStringLiteral("?"));
        break;
    case 15:
        drawBadge(p, kRed, QStringLiteral("!"));
        break;
    // An index without a case leaves the picture transparent, so raising kCount calls for a new
    // case here.
    default:
        break;
    }
    return image;
}

} // namespace

QSize PageImageList::imageSize(int) const {
    return QSize(kSide, kSide);
}

QImage PageImageList::image(int, int imageIndex) const {
    // Drawn on first use and not at program start, because the badges need fonts and those need a
    // running QGuiApplication.
    static const std::array<QImage, kCount> pictures = [] {
        std::array<QImage, kCount> all;
        for (int i = 0; i < kCount; ++i) {
            all[size_t(i)] = drawPicture(i);
        }
        return all;
    }();
    // An index out of range, such as -1 or kCount, shows picture 0.
    return pictures[imageIndex >= 0 && imageIndex < kCount ? size_t(imageIndex) : 0];
}

const PageImageList& pageImageList() {
    // The one shared list lives until the program ends, so a pointer to it can be kept by pages.
    static const PageImageList list;
    return list;
}

} // namespace sv
