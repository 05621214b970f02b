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

PreparedPage preparePage(qint32 contentFormat, const QByteArray& content) {
    if (content.isEmpty()) {
        return {};
    }
    switch (contentFormat) {
    case kContentFormatCompressed: {
        PreparedPage doc{PreparedPageKind::Rvf, {}};
        UnpackContent(content, doc.bytes);
        return doc;
    }
    case kContentFormatRtf:
        return {PreparedPageKind::Rtf, content};
    default:
        return {PreparedPageKind::Rvf, content};
    }
}

} // namespace sv
