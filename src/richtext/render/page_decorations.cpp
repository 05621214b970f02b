/*
 * Keeps paragraph borders and break rules as custom properties on block formats and paints them
 * later from the laid-out document. The two mark functions write the properties;
 * paintPageDecorations() walks the blocks, reads them back and passes each rule or merged border
 * to a drawing helper. The properties are the only link between the two steps, so their types and
 * value ranges must agree on both sides. No coordinates are stored: boxes come from the layout at
 * paint time. The background picture takes no part in this and depends on its arguments alone.
 */
#include "richtext/render/page_decorations.h"

#include "richtext/document.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace sv {

namespace {

// These bits are stored in BorderSides and tested again when painting; left and right together are
// 1 | 4 = 5.
enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8 };

// One line of a border, drawn `inset` pixels inside rect, `width` wide, on the given sides.
void drawFrameLine(QPainter& painter, const QRectF& rect, qreal inset, qreal width, int sides,
                   const QColor& color) {
    if (width <= 0) {
        return;
    }
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    // A box too small for the inset has turned inside out, as one 10 pixels wide does at inset 6
    // (10 - 12 = -2), and its line is left out.
    if (r.width() < 0 || r.height() < 0) {
        return;
    }
    if (sides & Left) {
        painter.fillRect(QRectF(r.left(), r.top(), width, r.height()), color);
    }
    if (sides & Right) {
        painter.fillRect(QRectF(r.right() - width, r.top(), width, r.height()), color);
    }
    if (sides & Top) {
        painter.fillRect(QRectF(r.left(), r.top(), r.width(), width), color);
    }
    if (sides & Bottom) {
        painter.fillRect(QRectF(r.left(), r.bottom() - width, r.width(), width), color);
    }
}

// Insets count inwards from the outer edge, so the extra lines of a multiple border use up part of
// the gap around the text. A stored width below 1 is raised to 1 to keep the line visible.
void drawBorder(QPainter& painter, const QRectF& rect, const QTextBlockFormat& format) {
    const int style = format.intProperty(BorderStyle);
    const qreal width = std::max(1.0, format.doubleProperty(BorderWidth));
    const qreal inner = std::max(0.0, format.doubleProperty(BorderInnerWidth));
    const int sides = format.intProperty(BorderSides);
    const QColor color = format.colorProperty(BorderColor);
    switch (style) {
    case 1: // single
        drawFrameLine(painter, rect, 0, width, sides, color);
        break;
    case 2: // double: two lines with the inner width between them
        drawFrameLine(painter, rect, 0, width, sides, color);
        drawFrameLine(painter, rect, width + inner, width, sides, color);
        break;
    case 3: // triple
        for (int i = 0; i < 3; ++i) {
            drawFrameLine(painter, rect, i * (width + inner), width, sides, color);
        }
        break;
    case 4: // thick line inside a thin one
        drawFrameLine(painter, rect, 0, width, sides, color);
        // Width 1 and inner width 2 give a thin line from 0 to 1, a gap up to 3 and a thick line
        // from 3 to 5.
        drawFrameLine(painter, rect, width + inner, width * 2, sides, color);
        break;
    case 5: // thick line outside a thin one
        drawFrameLine(painter, rect, 0, width * 2, sides, color);
        // The gap begins after the doubled line: with width 1 and inner width 2 the thin line
        // covers 4 to 5.
        drawFrameLine(painter, rect, width * 2 + inner, width, sides, color);
        break;
    default:
        break;
    }
}

void drawRule(QPainter& painter, const QRectF& blockRect, const QTextBlockFormat& format) {
    const qreal width = std::max(1.0, format.doubleProperty(RuleWidth));
    const QColor color = format.colorProperty(RuleColor);
    const qreal y = blockRect.center().y();
    const QRectF line(blockRect.left(), y - width / 2, blockRect.width(), width);
    painter.save();
    switch (format.intProperty(RuleStyle)) {
    case 1: // rectangle
        painter.setPen(QPen(color, 1));
        painter.setBrush(Qt::NoBrush);
        // The outline is drawn 3 pixels taller than the plain rule, so that even a rule of width 1
        // has a hollow middle. The half pixels at the ends keep the pen within the rule's length.
        painter.drawRect(line.adjusted(0.5, -1.5, -0.5, 1.5));
        break;
    case 2: { // 3-D: a dark line over a light one
        // Each half is at least 1 pixel, so a rule of width 1 comes out 2 pixels high.
        const qreal half = std::max(1.0, width / 2);
        painter.fillRect(QRectF(line.left(), y - half, line.width(), half), color.darker(150));
        painter.fillRect(QRectF(line.left(), y, line.width(), half), color.lighter(160));
        break;
    }
    case 3:
    case 4: {
        QPen pen(color, width, format.intProperty(RuleStyle) == 3 ? Qt::DotLine : Qt::DashLine,
                 Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(line.left(), y), QPointF(line.right(), y));
        break;
    }
    default:
        painter.fillRect(line, color);
        break;
    }
    painter.restore();
}

QRectF blockRect(const QTextDocument& doc, const QTextBlock& block) {
    return doc.documentLayout()->blockBoundingRect(block);
}

} // namespace

// A style outside 1 to 5 leaves the format untouched. Painting looks for BorderGroup first, so
// such a block gets no border at all.
void markParagraphBorder(QTextBlockFormat& format, int group, const ParagraphBorder& border,
                         qreal width, qreal innerWidth, QMarginsF offsets) {
    if (border.style <= 0 || border.style > 5) {
        return;
    }
    format.setProperty(BorderGroup, group);
    format.setProperty(BorderStyle, border.style);
    format.setProperty(BorderWidth, width);
    format.setProperty(BorderInnerWidth, innerWidth);
    format.setProperty(BorderColor, QColor::fromRgba(border.color));
    format.setProperty(BorderSides,
                       (border.visibleLeft ? Left : 0) | (border.visibleTop ? Top : 0) |
                           (border.visibleRight ? Right : 0) | (border.visibleBottom ? Bottom : 0));
    format.setProperty(BorderOffsets, QVariant::fromValue(offsets));
}

// The presence of RuleStyle is what marks a block as a rule, so it is written for style 0 too,
// which paints as a plain line.
void markBreakRule(QTextBlockFormat& format, int style, QColor color, qreal width) {
    format.setProperty(RuleStyle, style);
    format.setProperty(RuleColor, color);
    format.setProperty(RuleWidth, width);
}

void paintPageDecorations(QPainter& painter, const QTextDocument& doc, const QRectF& exposed) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(RuleStyle)) {
            // An empty block's box may be as narrow as its text; its line is as wide as
            // the paragraph may be.
            QRectF rect = blockRect(doc, block);
            if (block.layout()->lineCount() > 0) {
                rect.setWidth(block.layout()->lineAt(0).width());
            }
            if (rect.intersects(exposed)) {
                drawRule(painter, rect, format);
            }
            continue;
        }
        if (!format.hasProperty(BorderGroup)) {
            continue;
        }
        // The paragraphs of one border: the following blocks of the same group in the same
        // frame (a table cell has its own).
        const int group = format.intProperty(BorderGroup);
        QRectF rect = blockRect(doc, block);
        const QTextBlockFormat first = format;
        QTextBlock next = block.next();
        // Only neighbours merge: groups 5, 5, 7, 5 in a row give three borders, each looking as
        // its first paragraph asks. Moving block along with next lets the outer loop go on after
        // the last merged paragraph; otherwise that paragraph would get a second border of its
        // own.
        while (next.isValid() && next.blockFormat().hasProperty(BorderGroup) &&
               next.blockFormat().intProperty(BorderGroup) == group &&
               doc.frameAt(next.position()) == doc.frameAt(block.position())) {
            rect = rect.united(blockRect(doc, next));
            block = next;
            next = next.next();
        }
        // The lines' own box (inside the indents, without the space before and after) and
        // the style's gap around it.
        const QRectF box = rect.marginsAdded(first.property(BorderOffsets).value<QMarginsF>());
        // Tested with the offsets added, since a border can reach into the exposed area when its
        // text does not.
        if (box.intersects(exposed)) {
            drawBorder(painter, box, first);
        }
    }
}

void paintPageBackground(QPainter& painter, BackgroundMode mode, const QPixmap& picture,
                         const QRect& view, QPoint scroll) {
    const QSize size = picture.size();
    // Besides having nothing to draw, an empty picture would make the modulo below divide by zero.
    if (size.isEmpty()) {
        return;
    }
    switch (mode) {
    case BackgroundMode::None:
        break;
    case BackgroundMode::Stretched:
        painter.drawPixmap(view, picture);
        break;
    case BackgroundMode::Tiled:
        painter.drawTiledPixmap(view, picture);
        break;
    // The offset is the point inside a tile that lands on the view's top left corner. Scrolled
    // down by 130 with tiles 50 high, 130 % 50 = 30, so the top row starts 30 pixels into its
    // tile.
    case BackgroundMode::TiledAndScrolled:
        // The tiles move with the text.
        painter.drawTiledPixmap(view, picture,
                                QPoint(scroll.x() % size.width(), scroll.y() % size.height()));
        break;
    case BackgroundMode::Centered:
        // A picture larger than the view gets a negative corner and is cut on both sides: 160 wide
        // in a view of 100 starts at -30.
        painter.drawPixmap(
            QPoint((view.width() - size.width()) / 2, (view.height() - size.height()) / 2),
            picture);
        break;
    case BackgroundMode::TopLeft:
        painter.drawPixmap(QPoint(0, 0), picture);
        break;
    case BackgroundMode::TopRight:
        painter.drawPixmap(QPoint(view.width() - size.width(), 0), picture);
        break;
    case BackgroundMode::BottomLeft:
        painter.drawPixmap(QPoint(0, view.height() - size.height()), picture);
        break;
    case BackgroundMode::BottomRight:
        painter.drawPixmap(QPoint(view.width() - size.width(), view.height() - size.height()),
                           picture);
        break;
    }
}

} // namespace sv
