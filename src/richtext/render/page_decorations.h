#pragma once

// What a page draws that QTextDocument does not: paragraph borders (single, double,
// triple, thick inside or outside, on the sides the style asks for, at the style's
// offsets around the text; consecutive paragraphs of one style share one border) and the
// rules of breaks in their style, colour and width. The builder marks the blocks;
// paintPageDecorations() draws over the laid-out document, on the screen and in print.

#include "richtext/document.h"

#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QTextFormat>

class QPainter;
class QPixmap;
class QTextBlockFormat;
class QTextDocument;

namespace sv {

struct BreakItem;
struct ParagraphBorder;

enum PageBlockProperty {
    // Paragraph border: an id shared by the blocks of one border, and how it looks.
    BorderGroup = QTextFormat::UserProperty + 100,
    BorderStyle,
    BorderWidth,
    BorderInnerWidth,
    BorderColor,
    BorderSides, // bits: 1 left, 2 top, 4 right, 8 bottom
    BorderOffsets,
    // Break rule: style (0 line, 1 rectangle, 2 3-D, 3 dotted, 4 dashed), colour, width.
    RuleStyle,
    RuleColor,
    RuleWidth,
};

// Marks format with border; lengths in pixels. A border of style 0 marks nothing.
void markParagraphBorder(QTextBlockFormat& format, int group, const ParagraphBorder& border,
                         qreal width, qreal innerWidth, QMarginsF offsets);
void markBreakRule(QTextBlockFormat& format, int style, QColor color, qreal width);

// Draws the marked decorations of doc that meet `exposed`; painter in document coordinates.
void paintPageDecorations(QPainter& painter, const QTextDocument& doc, const QRectF& exposed);

// Draws the page's background picture into `view` (the visible part of the page, painter in
// view coordinates) by its mode; `scroll` moves the tiles that scroll with the text.
void paintPageBackground(QPainter& painter, BackgroundMode mode, const QPixmap& picture,
                         const QRect& view, QPoint scroll);

} // namespace sv
