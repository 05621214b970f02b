#pragma once

// The picture view: one 32-bit ARGB bitmap at scale 1 with scroll bars, centred
// while it is smaller than the view. The bitmap is drawn opaquely: its alpha is not used,
// so a pixel of ARGB 0 shows black. The rest of the view is filled with the view's colour.

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>

namespace sv {

class PictureView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    // Format_ARGB32; a null image when empty.
    const QImage& bitmap() const { return m_bitmap; }
    // Shows bitmap (converted to Format_ARGB32) from its top-left corner.
    void setBitmap(QImage bitmap);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    // Where the bitmap's top-left corner is drawn in the viewport.
    QPoint bitmapOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    QSize viewportSizeHint() const override;

private:
    void updateBars();

    QImage m_bitmap;
    QImage m_opaque; // m_bitmap with the alpha byte set, as drawn
    QColor m_color;
};

} // namespace sv
