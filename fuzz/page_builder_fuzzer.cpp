// A page note's content on its way to the screen: loaded as the page display loads it
// (RVF, RTF or packed), built into a laid-out document with its pictures, tables, list
// markers, controls and styles, and the documents that controls hold built the same way.
// Besides not crashing or hanging, no picture may come out larger than the picture limits
// allow, and every item's span must lie inside the document.
//
// Input: the first byte picks the content format and the zoom, the rest is the content.

#include "publication/limits.h"
#include "publication/page_content.h"
#include "richtext/embedded_controls.h"
#include "richtext/page_loader.h"
#include "richtext/render/page_document.h"
#include "richtext/render/page_picture.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdlib>

namespace {

void checkPicture(const sv::PictureResult& picture) {
    if (picture && qint64(picture->width()) * picture->height() > sv::limits::kMaxPicturePixels) {
        std::abort();
    }
}

void buildAndLayOut(const sv::Document& document, int zoom, int depth) {
    const std::unique_ptr<sv::PageDocument> page =
        sv::PageDocument::build(document, sv::PageBuildOptions{zoom, nullptr});
    QTextDocument* text = page->textDocument();
    text->setTextWidth(400);
    (void)text->documentLayout()->documentSize();
    const int characters = text->characterCount();
    for (const sv::ItemSpan& span : page->spans()) {
        if (span.start < 0 || span.start > span.end || span.end > characters) {
            std::abort();
        }
    }
    const sv::Background& background = page->background();
    if (background.mode != sv::BackgroundMode::None) {
        checkPicture(sv::decodePagePicture(background.picture, background.pictureClass));
    }
    if (depth >= sv::limits::kMaxNestingDepth) {
        return;
    }
    // What the controls show: their own documents, and a drawing's bitmap at its scale.
    for (const sv::Item& item : document.items) {
        const auto* control = item.find<sv::ControlItem>();
        if (control == nullptr) {
            continue;
        }
        for (const sv::NestedDocument& nested : control->documents) {
            for (const sv::Document& inner : nested.document) {
                buildAndLayOut(inner, 100, depth + 1);
            }
        }
        const auto read = sv::readEmbeddedControl(control->stream);
        if (!read) {
            continue;
        }
        if (const auto* paint = std::get_if<sv::PaintControl>(&read->kind)) {
            const QSize picture(paint->bitmap.width, paint->bitmap.height);
            const sv::ScaledDrawing shown = sv::scaleDrawing(picture, paint->scale);
            if (shown.size.width() > sv::kMaxScaledDrawingSide ||
                shown.size.height() > sv::kMaxScaledDrawingSide) {
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // Qt's readers complain about every damaged picture; the fuzzer only cares what they do.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    static const qint32 formats[] = {0, sv::kContentFormatRtf, sv::kContentFormatCompressed};
    const qint32 format = formats[(data[0] & 3) % 3];
    const int zoom = 50 + (data[0] >> 2) * 4; // 50 to 302 percent
    const QByteArray content(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    sv::RvfReadOptions options;
    options.imageListSize = 10;
    const sv::PageLoadResult loaded = sv::loadPageDocument(format, content, options);
    buildAndLayOut(loaded.document, zoom, 0);
    return 0;
}
