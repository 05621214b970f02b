/*
 * Loads a page's stored content into a document: preparePageDocument decides what the bytes are,
 * and the switch runs the matching reader or, for none, returns default styles alone. Reader
 * warnings travel with the document, and only a failed RTF read sets an error.
 */
#include "richtext/page_document.h"

#include "publication/page_content.h"
#include "richtext/rtf_reader.h"

namespace sv {

PageLoadResult loadPageDocument(qint32 contentFormat, const QByteArray& content,
                                const RvfReadOptions& options) {
    PageLoadResult result;
    const PageDocument page = preparePageDocument(contentFormat, content);
    switch (page.kind) {
    case PageDocumentKind::None:
        result.document.styles = defaultStyleSheet();
        break;
    case PageDocumentKind::Rvf: {
        RvfReadResult read = readRvf(page.bytes, options);
        result.document = std::move(read.document);
        result.warnings = std::move(read.warnings);
        break;
    }
    case PageDocumentKind::Rtf: {
        Expected<RtfReadResult, RtfReadError> read = readRtf(page.bytes);
        if (!read) {
            // A failed read has no document to move out, so the styles are set here.
            result.document.styles = defaultStyleSheet();
            result.error = read.error().detail;
            break;
        }
        result.document = std::move(read->document);
        result.warnings = std::move(read->warnings);
        break;
    }
    }
    return result;
}

} // namespace sv
