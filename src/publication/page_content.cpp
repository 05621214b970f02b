/*
 * Turns stored page bytes into a document and its kind. Only the compressed format goes through
 * unpackContent, which tells plain from packed by the first bytes and falls back to the stored
 * ones when decoding fails.
 */
#include "publication/page_content.h"

namespace sv {

bool isPackedContent(QByteArrayView stream) {
    return stream.size() <= 2 || stream[0] != '-' || stream[1] != '8';
}

bool unpackContent(const QByteArray& source, QByteArray& target, AlgoError* why) {
    if (!isPackedContent(source)) {
        target = source;
        return false;
    }
    ZlibChunkCodec zip(0);
    // Shares the bytes with source until decode writes; decode builds its result aside.
    QByteArray work = source;
    const AlgoResult result = zip.decode(work, work, work.size());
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
        // The result can be ignored: doc.bytes is filled either way.
        unpackContent(content, doc.bytes);
        return doc;
    }
    case kContentFormatRtf:
        return {PreparedPageKind::Rtf, content};
    default:
        return {PreparedPageKind::Rvf, content};
    }
}

} // namespace sv
