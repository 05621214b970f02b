/*
 * Draws a command's glyph with vector strokes and packs two sizes of it into an icon.
 * makeCommandIcon picks three inks from the palette, scales a fresh painter for each size and
 * hands it to drawGlyph, which draws the shape itself or calls a helper. Shapes are given in grid
 * units, so the same numbers serve both sizes. Some helpers leave the painter moved or turned,
 * which is harmless because each painter draws a single glyph.
 */
#include "app/widgets/command_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPolygonF>

namespace sv {

namespace {

constexpr qreal kSide = 16; // every glyph is drawn on a 16 by 16 grid

// Filled by position in makeCommandIcon. All three members are of one type, so a changed order
// would still compile and would swap the colours.
struct Inks {
    QColor line;
    QColor fill;
    QColor paper;
};

QPen linePen(const Inks& inks, qreal width = 1.3) {
    return QPen(inks.line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A triangle pointing right (a note move) or down (a page move), with a bar at its tip for
// the moves to an end, turned to its direction.
void drawMoveArrow(QPainter& p, const Inks& inks, int turn, bool bar) {
    // The origin moves to the middle of the grid before turning, so the arrow turns about its
    // centre. Positive angles turn clockwise: 0 points right, 90 down, 180 left, 270 up. With 180
    // the tip at (3, 0) lands on grid point (5, 8), and the bar, one unit beyond the tip, covers x
    // from 2 to 4.
    p.setPen(Qt::NoPen);
    p.setBrush(inks.line);
    p.translate(kSide / 2, kSide / 2);
    p.rotate(turn);
    p.drawPolygon(QPolygonF({QPointF(-4, -5), QPointF(3, 0), QPointF(-4, 5)}));
    if (bar) {
        p.drawRect(QRectF(4, -5, 2, 10));
    }
}

// One outline serves both directions. For back, the x axis is mirrored within the grid, x becoming
// 16 - x, so the tip at 14 moves to 2.
void drawHistoryArrow(QPainter& p, const Inks& inks, bool back) {
    if (back) {
        p.translate(kSide, 0);
        p.scale(-1, 1);
    }
    p.setPen(linePen(inks));
    p.setBrush(inks.fill);
    p.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(8, 6), QPointF(8, 2.5), QPointF(14, 8),
                             QPointF(8, 13.5), QPointF(8, 10), QPointF(2, 10)}));
}

// Draws the upper left corner four times, a quarter turn further each time. Both variants share
// their end points and differ in the elbow: outward it lies at grid point (1.5, 1.5), inward at
// (5.5, 5.5).
void drawCorners(QPainter& p, const Inks& inks, bool inward) {
    p.setPen(linePen(inks, 1.6));
    p.setBrush(Qt::NoBrush);
    for (int corner = 0; corner < 4; ++corner) {
        // Saved and restored for each corner, because translate and rotate add to what is already
        // set and the next corner would start from a shifted origin.
        p.save();
        p.translate(kSide / 2, kSide / 2);
        p.rotate(90 * corner);
        if (inward) {
            p.drawPolyline(
                QPolygonF({QPointF(-6.5, -2.5), QPointF(-2.5, -2.5), QPointF(-2.5, -6.5)}));
        } else {
            p.drawPolyline(
                QPolygonF({QPointF(-6.5, -2.5), QPointF(-6.5, -6.5), QPointF(-2.5, -6.5)}));
        }
        p.restore();
    }
}

void drawBookmark(QPainter& p, const Inks& inks, CommandGlyph glyph) {
    p.setPen(linePen(inks));
    p.setBrush(inks.fill);
    p.drawPolygon(QPolygonF({QPointF(2.5, 1.5), QPointF(9.5, 1.5), QPointF(9.5, 14),
                             QPointF(6, 10.5), QPointF(2.5, 14)}));
    // The badge at the lower right says what happens to the bookmark.
    p.setPen(linePen(inks, 1.8));
    switch (glyph) {
    case CommandGlyph::AddBookmark:
        p.drawLine(QPointF(12, 8), QPointF(12, 15));
        p.drawLine(QPointF(8.5, 11.5), QPointF(15.5, 11.5));
        break;
    case CommandGlyph::EditBookmark:
        p.drawLine(QPointF(9, 15), QPointF(15, 9));
        p.setPen(linePen(inks, 1));
        p.drawLine(QPointF(8.5, 15.5), QPointF(10, 15.5));
        break;
    // Delete gets the cross. It is the only other glyph drawGlyph sends here; a new bookmark glyph
    // without its own case would get the cross too.
    default:
        p.drawLine(QPointF(9.5, 9), QPointF(15, 14.5));
        p.drawLine(QPointF(15, 9), QPointF(9.5, 14.5));
        break;
    }
}

void drawLetterInCircle(QPainter& p, const Inks& inks, const QString& letter) {
    p.setPen(linePen(inks));
    p.setBrush(inks.fill);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    QFont font = p.font();
    font.setBold(true);
    // Measured in grid units like the shapes: the painter's scale makes it 22 pixels high in the
    // 32 pixel picture.
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(inks.paper);
    p.drawText(QRectF(0, 0, kSide, kSide), Qt::AlignCenter, letter);
}

// Parts drawn later cover earlier ones, so the order within a case matters. There is no default: a
// glyph without a case here draws nothing and yields a transparent icon.
void drawGlyph(QPainter& p, CommandGlyph glyph, const Inks& inks) {
    switch (glyph) {
    case CommandGlyph::Open: {
        p.setPen(linePen(inks));
        p.setBrush(inks.fill);
        p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5),
                                 QPointF(14.5, 5), QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
        // The front flap goes over the folder's back, leaving the tab and a strip of the back
        // visible above it.
        p.setBrush(inks.paper);
        p.drawPolygon(QPolygonF(
            {QPointF(1.5, 13.5), QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(14.5, 13.5)}));
        break;
    }
    case CommandGlyph::DocumentInformation:
        drawLetterInCircle(p, inks, QStringLiteral("i"));
        break;
    case CommandGlyph::About:
        drawLetterInCircle(p, inks, QStringLiteral("?"));
        break;
    case CommandGlyph::Print:
        p.setPen(linePen(inks));
        p.setBrush(inks.paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 4));
        p.setBrush(inks.fill);
        p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1, 1);
        // The printed sheet comes last, so that it covers the lower part of the body, from y 9.5
        // to 11.5, and seems to come out of it.
        p.setBrush(inks.paper);
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        break;
    case CommandGlyph::FullScreen:
        drawCorners(p, inks, false);
        break;
    case CommandGlyph::NormalWindow:
        drawCorners(p, inks, true);
        break;
    case CommandGlyph::AddBookmark:
    case CommandGlyph::EditBookmark:
    case CommandGlyph::DeleteBookmark:
        drawBookmark(p, inks, glyph);
        break;
    case CommandGlyph::Search:
        p.setPen(linePen(inks, 1.6));
        p.setBrush(inks.paper);
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        // The handle starts about 5.4 units from the lens centre, just past the rim (radius 4.5
        // plus half of the 1.6 pen), and its round cap closes the gap.
        p.setPen(QPen(inks.fill, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.3, 10.3), QPointF(14, 14));
        break;
    case CommandGlyph::Navigator:
        p.setPen(linePen(inks));
        p.setBrush(inks.paper);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(inks.fill);
        p.drawRect(QRectF(1.5, 2.5, 5, 11));
        break;
    case CommandGlyph::Theme: {
        p.setPen(linePen(inks));
        p.setBrush(inks.paper);
        QPainterPath palette;
        palette.addEllipse(QPointF(8, 8), 6.5, 6);
        QPainterPath thumbHole;
        thumbHole.addEllipse(QPointF(10.5, 10.5), 1.5, 1.5);
        // The thumb hole is cut out of the shape rather than painted over, so the button's
        // background shows through it.
        p.drawPath(palette.subtracted(thumbHole));
        p.setPen(Qt::NoPen);
        // Three dabs keep fixed colours in every theme; the last takes the highlight colour.
        // Colours and places are matched by index, and the loop's count must follow both arrays.
        const QColor dabs[] = {QColor(0xd0, 0x30, 0x30), QColor(0x30, 0xa0, 0x40),
                               QColor(0x30, 0x60, 0xd0), inks.fill};
        const QPointF places[] = {QPointF(5, 6), QPointF(8, 4.5), QPointF(11, 6), QPointF(5, 10)};
        for (int i = 0; i < 4; ++i) {
            p.setBrush(dabs[i]);
            p.drawEllipse(places[i], 1.4, 1.4);
        }
        break;
    }
    case CommandGlyph::Back:
    case CommandGlyph::Forward:
        drawHistoryArrow(p, inks, glyph == CommandGlyph::Back);
        break;
    case CommandGlyph::FirstNote:
        drawMoveArrow(p, inks, 180, true);
        break;
    case CommandGlyph::PreviousNote:
        drawMoveArrow(p, inks, 180, false);
        break;
    case CommandGlyph::NextNote:
        drawMoveArrow(p, inks, 0, false);
        break;
    case CommandGlyph::LastNote:
        drawMoveArrow(p, inks, 0, true);
        break;
    case CommandGlyph::TopOfPage:
        drawMoveArrow(p, inks, 270, true);
        break;
    case CommandGlyph::PageUp:
        drawMoveArrow(p, inks, 270, false);
        break;
    case CommandGlyph::BottomOfPage:
        drawMoveArrow(p, inks, 90, true);
        break;
    case CommandGlyph::PageDown:
        drawMoveArrow(p, inks, 90, false);
        break;
    case CommandGlyph::None:
        break;
    }
}

} // namespace

QIcon makeCommandIcon(CommandGlyph glyph, const QPalette& palette) {
    // Taken from the Active group, so the icon has the same colours whether or not the window is
    // active when it is made.
    const Inks inks{palette.color(QPalette::Active, QPalette::ButtonText),
                    palette.color(QPalette::Active, QPalette::Highlight),
                    palette.color(QPalette::Active, QPalette::Base)};
    QIcon icon;
    for (int side : {16, 32}) {
        QPixmap picture(side, side);
        // A new pixmap's contents are undefined, so it must be cleared before drawing around which
        // nothing is painted.
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        // kSide is a qreal, so the division is not truncated: the factors are 1 for 16 pixels and
        // 2 for 32.
        p.scale(side / kSide, side / kSide);
        drawGlyph(p, glyph, inks);
        // Painting has to end before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace sv
