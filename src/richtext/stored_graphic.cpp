/*
 * Takes stored picture bytes apart, cutting off the class name by its length byte and then an
 * optional size in front of the graphic.
 */
#include "richtext/stored_graphic.h"

#include <QtEndian>

namespace sv {

namespace {

bool startsWithGraphicMagic(QByteArrayView bytes) {
    static const QByteArrayView magics[] = {
        QByteArrayView("BM", 2),
        QByteArrayView("\xFF\xD8", 2),
        QByteArrayView("\x89PNG", 4),
        QByteArrayView("GIF8", 4),
        QByteArrayView("\xD7\xCD\xC6\x9A", 4), // placeable metafile
        QByteArrayView("\x01\x00\x00\x00", 4), // enhanced metafile header record
        QByteArrayView("\x00\x00\x01\x00", 4), // icon
    };
    for (const QByteArrayView magic : magics) {
        if (bytes.startsWith(magic)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<StoredGraphic> readPictureData(QByteArrayView bytes) {
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype nameLength = quint8(bytes[0]);
    // The name may fill all remaining bytes, which leaves the graphic empty; a lone length byte
    // above 0 is refused.
    if (nameLength == 0 || nameLength > bytes.size() - 1) {
        return std::nullopt;
    }
    return StoredGraphic{bytes.sliced(1, nameLength).toByteArray(),
                         unwrapGraphicData(bytes.sliced(1 + nameLength))};
}

QByteArray unwrapGraphicData(QByteArrayView bytes) {
    // The size goes only when it matches and a known signature follows: 70 bytes starting 42 00 00
    // 00 "BM" give the last 66.
    if (!startsWithGraphicMagic(bytes) && bytes.size() >= 4 &&
        qFromLittleEndian<quint32>(bytes.data()) == quint64(bytes.size() - 4) &&
        startsWithGraphicMagic(bytes.sliced(4))) {
        return bytes.sliced(4).toByteArray();
    }
    return bytes.toByteArray();
}

} // namespace sv
