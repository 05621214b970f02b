#pragma once

// Inline objects of a page that Qt cannot draw by itself: embedded controls, pictures that
// do not decode, and image-list pictures. Each keeps the size stored for it in the layout.
// Controls draw as an empty framed box: the page view lays the control's own widget over
// it, and what nothing here can show (a movie, an embedded object, a picture of a format
// without a decoder) keeps the box with a quiet label saying what stood there.

#include <QObject>
#include <QSizeF>
#include <QTextFormat>
#include <QTextObjectInterface>

namespace sv {

class ImageListProvider;

class InlineBoxObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kObjectType = QTextFormat::UserObject + 1;
    enum Property {
        BoxKind = QTextFormat::UserProperty + 1,
        BoxSize,
        ImageListTag,
        ImageIndex,
        BoxLabel,
    };
    enum class Kind { Control, EmptyPicture, ImageList };

    explicit InlineBoxObject(const ImageListProvider* imageLists, QObject* parent = nullptr);

    static QTextCharFormat makeFormat(Kind kind, QSizeF size);

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

private:
    const ImageListProvider* m_imageLists;
};

} // namespace sv
