#pragma once

// Small documents for the page bridge tests, built item by item.

#include "richtext/document.h"
#include "richtext/render/page_document.h"

#include <QBuffer>
#include <QImage>
#include <QTextDocument>

#include <memory>

namespace sv::test {

inline Item textItem(const QString& text, int style = 0, ItemFlow flow = ItemFlow::StartsParagraph,
                     int paragraph = 0) {
    return Item(TextItem{text, style, true}, flow, paragraph);
}

inline QByteArray pngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A page with the view's own style sheet: style 4 ("Jump 1") is a hyperlink style.
inline Document pageWith(std::vector<Item> items) {
    Document doc;
    doc.styles = defaultStyleSheet();
    doc.items = std::move(items);
    return doc;
}

inline std::unique_ptr<PageDocument> laidOut(const Document& doc, int width = 600,
                                             const PageBuildOptions& options = {}) {
    auto page = PageDocument::build(doc, options);
    page->textDocument()->setTextWidth(width);
    return page;
}

inline QString spanText(const PageDocument& page, const ItemSpan& span) {
    return page.rawText().mid(span.start, span.end - span.start);
}

} // namespace sv::test
