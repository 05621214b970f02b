/*
 * Picks a reader for page content by the kind that preparePage reports and moves the reader's
 * document and warnings into one result. Content of no kind yields a document holding just the
 * default style sheet.
 */
#include "richtext/page_loader.h"

#include "publication/page_content.h"
#include "richtext/rtf_reader.h"

namespace sv {

PageLoadResult loadPageDocument(qint32 contentFormat, const QByteArray& content,
                                const RvfReadOptions& options) {
    PageLoadResult result;
    const PreparedPage page = preparePage(contentFormat, content);
    switch (page.kind) {
    case PreparedPageKind::None:
        result.document.styles = defaultStyleSheet();
        break;
    case PreparedPageKind::Rvf: {
        RvfReadResult read = readRvf(page.bytes, options);
        result.document = std::move(read.document);
        result.warnings = std::move(read.warnings);
        break;
    }
    case PreparedPageKind::Rtf: {
        Expected<RtfReadResult, RtfReadError> read = readRtf(page.bytes);
        if (!read) {
            // The result keeps usable styles beside the error, so the error path and the None path
            // hand back the same document.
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
