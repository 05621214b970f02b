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

// A GIF of a few dozen bytes whose header claims a logical screen of width x height: one
// 1 x 1 frame of a two-colour table.
inline QByteArray gifClaiming(int width, int height) {
    QByteArray gif("GIF89a");
    const auto le16 = [&gif](int v) {
        gif.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    };
    le16(width);
    le16(height);
    gif.append("\x80\x00\x00", 3); // a global table of 2 colours
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    gif.append(',');
    le16(0);
    le16(0);
    le16(1);
    le16(1);
    gif.append('\0');
    gif.append("\x02\x02\x44\x01\x00", 5); // LZW: clear, index 0, end
    gif.append(';');
    return gif;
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
