#include "publication/page_content.h"

namespace sv {

bool IsPackedContent(QByteArrayView stream) {
    return stream.size() <= 2 || stream[0] != '-' || stream[1] != '8';
}

bool UnpackContent(const QByteArray& source, QByteArray& target, AlgoError* why) {
    if (!IsPackedContent(source)) {
        target = source;
        return false;
    }
    TCompAlgo_Zip zip(0);
    // Shares the bytes with source until Decode writes; Decode builds its result aside.
    QByteArray work = source;
    const AlgoResult result = zip.Decode(work, work, work.size());
    if (!result) {
        if (why) {
            *why = result.error();
        }
        target = source;
        return false;
    }
    target = std::move(work);
    return true;
}

PageDocument preparePageDocument(qint32 contentFormat, const QByteArray& content) {
    if (content.isEmpty()) {
        return {};
    }
    switch (contentFormat) {
    case kContentFormatCompressed: {
        PageDocument doc{PageDocumentKind::Rvf, {}};
        UnpackContent(content, doc.bytes);
        return doc;
    }
    case kContentFormatRtf:
        return {PageDocumentKind::Rtf, content};
    default:
        return {PageDocumentKind::Rvf, content};
    }
}

} // namespace sv
