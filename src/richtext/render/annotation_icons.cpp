/*
 * Draws note icons in code and keeps each finished image for later calls. annotationIcon checks
 * the index, looks in the cache and on a miss has drawIcon paint the note at the set's size; the
 * index alone settles both colour and open or closed form.
 */
#include "richtext/render/annotation_icons.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace sv {

namespace {

// One colour per closed form, light enough for the dark outline to show.
constexpr QRgb kNoteColors[kAnnotationOpenOffset] = {
    0xFFFFE066, 0xFF9AD0F5, 0xFFA8E6A1, 0xFFF7A8A8, 0xFFD3B5F0,
    0xFFFFC27A, 0xFFB8E8E0, 0xFFE0E0E0, 0xFFF5B8DE, 0xFFCFE38A,
};

QImage drawIcon(QSize size, QColor fill, bool open) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal w = size.width();
    const qreal h = size.height();
    // A third of the height: 5.33 for 16 and 3.33 for 10.
    const qreal fold = qMax<qreal>(3, h / 3);
    const QColor outline(0x50, 0x48, 0x30);
    // A sheet with a folded corner; the open form lies back on a second sheet and shows
    // lines of text.
    QPainterPath sheet;
    // Half a pixel in, so the one-pixel outline falls on whole pixels and stays inside the image.
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    sheet.moveTo(r.left(), r.top());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.right(), r.bottom());
    sheet.lineTo(r.left(), r.bottom());
    sheet.closeSubpath();
    if (open) {
        // Painted first, so that the white front sheet covers most of it.
        p.setPen(QPen(outline.lighter(150), 1));
        p.setBrush(fill.darker(115));
        p.drawRect(QRectF(r.left() + 2, r.top(), r.width() - 2, r.height() - 1));
    }
    p.setPen(QPen(outline, 1));
    p.setBrush(open ? QColor(Qt::white) : fill);
    p.drawPath(sheet);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
    if (open) {
        p.setPen(QPen(fill.darker(160), 1));
        // Starts below the fold and stops short of the bottom edge: three lines at height 16, one
        // at height 10.
        for (qreal y = r.top() + fold + 2; y < r.bottom() - 1; y += 3) {
            p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
        }
    }
    return image;
}

} // namespace

QSize annotationIconSize(AnnotationIconSet set) {
    return set == AnnotationIconSet::Large ? QSize(16, 16) : QSize(12, 10);
}

QImage annotationIcon(AnnotationIconSet set, int index) {
    if (index < 0 || index >= kAnnotationIconCount) {
        return {};
    }
    static QHash<int, QImage> cache;
    // Both sets share one cache: icon 3 is key 6 when large and 7 when small.
    const int key = index * 2 + (set == AnnotationIconSet::Small ? 1 : 0);
    auto it = cache.find(key);
    if (it == cache.end()) {
        const bool open = index >= kAnnotationOpenOffset;
        // The remainder pairs open with closed: 3 and 13 both take colour 3.
        it = cache.insert(
            key, drawIcon(annotationIconSize(set),
                          QColor::fromRgba(kNoteColors[index % kAnnotationOpenOffset]), open));
    }
    return *it;
}

} // namespace sv
