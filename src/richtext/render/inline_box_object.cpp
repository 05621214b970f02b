/*
 * Sizes and paints the placeholder objects in a page's text layout. What to draw travels in the
 * character format: makeFormat stores kind and size, intrinsicSize hands the size to the layout,
 * and drawObject reads the kind back to choose between an image-list picture and a framed box.
 */
#include "richtext/render/inline_box_object.h"

#include "richtext/render/page_document.h"

#include <QFontMetricsF>
#include <QPainter>

namespace sv {

InlineBoxObject::InlineBoxObject(const ImageListProvider* imageLists, QObject* parent)
    : QObject(parent), m_imageLists(imageLists) {}

// The list tag, image index and label are not set here; drawObject reads them as 0 or empty when
// the format lacks them.
QTextCharFormat InlineBoxObject::makeFormat(Kind kind, QSizeF size) {
    QTextCharFormat format;
    format.setObjectType(kObjectType);
    format.setProperty(BoxKind, int(kind));
    format.setProperty(BoxSize, size);
    return format;
}

QSizeF InlineBoxObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    return format.property(BoxSize).toSizeF();
}

void InlineBoxObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                 const QTextFormat& format) {
    const auto kind = Kind(format.intProperty(BoxKind));
    if (kind == Kind::ImageList) {
        if (m_imageLists == nullptr) {
            return;
        }
        const QImage image =
            m_imageLists->image(format.intProperty(ImageListTag), format.intProperty(ImageIndex));
        // A missing picture paints nothing, not even the frame.
        if (!image.isNull()) {
            painter->drawImage(rect, image);
        }
        return;
    }
    if (rect.width() < 2 || rect.height() < 2) {
        return;
    }
    painter->save();
    painter->setPen(QPen(Qt::gray, 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    const QString label = format.stringProperty(BoxLabel);
    if (!label.isEmpty() && rect.width() > 8 && rect.height() > 8) {
        QFont font = painter->font();
        font.setPointSizeF(8);
        painter->setFont(font);
        const QRectF inside = rect.adjusted(3, 3, -3, -3);
        // The margins of 3 leave 34 of a 40-wide box for text; a longer label ends in an ellipsis.
        const QString shown = QFontMetricsF(font).elidedText(label, Qt::ElideRight, inside.width());
        painter->drawText(inside, Qt::AlignCenter, shown);
    }
    painter->restore();
}

} // namespace sv
