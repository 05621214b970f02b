/*
 * Makes stored pages as bytes, so that the page area tests can load them like saved content. Each
 * rvf function starts from page(), which supplies the default styles, appends its items in reading
 * order and returns what writeRvf makes of them. Two helpers serve the checks afterwards: one
 * measures the picture in a shown document, the other supplies an image list that reports when it
 * is asked.
 */
#include "page_area_fixtures.h"

#include "richtext/document.h"
#include "richtext/render/page_document.h"
#include "support/rvf_writer.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>

namespace sv::test {

namespace {

Item text(const QString& t, int style = 0, ItemFlow flow = ItemFlow::StartsParagraph) {
    return Item(TextItem{t, style, true}, flow, 0);
}

Document page() {
    Document doc;
    doc.styles = defaultStyleSheet();
    return doc;
}

// Answers every index with the same picture, so no request fails for a missing image. Both
// overrides call m_asked first; it must hold a callable, since an empty function would throw.
// Whatever the callback captures by reference has to outlive the probe.
class ImageListProbe : public ImageListProvider {
public:
    ImageListProbe(QColor color, std::function<void()> asked)
        : m_color(color), m_asked(std::move(asked)) {}
    QSize imageSize(int) const override {
        m_asked();
        return {16, 16};
    }
    QImage image(int, int) const override {
        m_asked();
        QImage image(16, 16, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, so the fill is what makes the colour dependable.
        image.fill(m_color);
        return image;
    }

private:
    QColor m_color;
    std::function<void()> m_asked;
};

} // namespace

QByteArray rvfPage(const QString& t, int fontSize) {
    Document doc = page();
    // Resizes style 0 in this document's own style sheet, which text() uses by default.
    doc.styles.textStyles[0].size = fontSize;
    doc.items.push_back(text(t));
    return writeRvf(doc);
}

QByteArray rvfLongPage(int count) {
    Document doc = page();
    for (int i = 0; i < count; ++i) {
        // Numbering starts at 0: a count of 3 ends with "Paragraph 2", and a count of 0 leaves the
        // page without items.
        doc.items.push_back(text(QStringLiteral("Paragraph %1").arg(i)));
    }
    return writeRvf(doc);
}

QByteArray rvfLinkPage(const QString& before, const QString& link, const QString& target) {
    Document doc = page();
    doc.items.push_back(text(before));
    Item jump = text(link, 4, ItemFlow::ContinuesLine);
    // The target travels as the item's tag, separate from the visible link text.
    jump.setTag(target);
    doc.items.push_back(std::move(jump));
    doc.items.push_back(text(QStringLiteral(" and after"), 0, ItemFlow::ContinuesLine));
    return writeRvf(doc);
}

QByteArray rvfImageListPage(const QString& t) {
    Document doc = page();
    doc.items.push_back(Item(ImageListItem{false, 0, 0, 0}));
    doc.items.push_back(text(t, 0, ItemFlow::ContinuesLine));
    return writeRvf(doc);
}

QByteArray rvfBackgroundPage(quint32 argb, const QByteArray& picture, int mode) {
    Document doc = page();
    doc.background.color = argb;
    // The number is cast unchecked, so callers must pass a value BackgroundMode knows.
    doc.background.mode = BackgroundMode(mode);
    doc.background.picture = picture;
    doc.background.pictureClass = QStringLiteral("TPNGObject");
    doc.items.push_back(text(QStringLiteral("On a background")));
    return writeRvf(doc);
}

QByteArray rvfPicturePage(const QString& className, const QByteArray& data) {
    Document doc = page();
    doc.items.push_back(text(QStringLiteral("Picture: ")));
    PictureItem picture;
    picture.className = className;
    picture.data = data;
    // The format comes from the bytes and not from className, so a test can store a pair that
    // disagrees.
    picture.format = sniffPictureFormat(data);
    doc.items.push_back(Item(Shared<PictureItem>(picture), ItemFlow::ContinuesLine));
    return writeRvf(doc);
}

QSize shownPictureSize(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
            // Ordinary text yields an invalid image format, and other object types are passed over
            // too; when no image is found the default QSize returned is invalid.
            if (image.isValid() && image.objectType() == QTextFormat::ImageObject) {
                return QSize(int(image.width()), int(image.height()));
            }
        }
    }
    return {};
}

std::shared_ptr<const ImageListProvider> imageListProbe(QColor color, std::function<void()> asked) {
    return std::make_shared<ImageListProbe>(color, std::move(asked));
}

} // namespace sv::test
