// Page content as stored: chunk headers and zlib streams straight from the file. Besides
// not crashing, a failed unpack must leave the stored bytes exactly, and what unpacks must
// survive a pack and unpack unchanged.

#include "publication/page_content.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray source(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray target;
    if (!sv::unpackContent(source, target)) {
        if (target != source) {
            std::abort();
        }
        return 0;
    }
    if (target.size() <= (1 << 20)) {
        sv::ZlibChunkCodec zip(0);
        QByteArray packed;
        QByteArray back;
        if (!zip.encode(target, packed, target.size()).hasValue() ||
            !zip.decode(packed, back, packed.size()).hasValue() || back != target) {
            std::abort();
        }
    }
    return 0;
}
