// The loader over hostile bytes, as the reader calls it for a file; a protected file gets
// a password so that the blocks behind the password block are reached too. Every note
// stream the loader skipped is then read back, as showing or searching the note would:
// from bytes in memory, a range the loader accepted must read whole.

#include "publication/publication_loader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    sv::LoadOptions options;
    options.loadTime = 45000.0;
    options.prompt = [](const QString&) {
        return std::optional<QByteArray>("pw");
    };
    const sv::LoadResult result = sv::loadPublication(bytes, options);
    if (result.publication) {
        // Walk the tree the way the navigator will.
        const sv::NoteTree& tree = result.publication->notes;
        qint64 sum = 0;
        for (int i = 0; i < tree.size(); ++i) {
            for (int child : tree.childrenOf(i)) {
                sum += tree.parentOf(child) == i ? tree.rowOf(child) : -1;
            }
            sum += tree.subtreeEnd(i) - i + tree.depthOf(i);
            const sv::NoteRecord& record = tree.recordAt(i);
            for (const sv::NoteStream* stream : {&record.Content, &record.PictureData}) {
                const auto read = result.publication->readStream(*stream);
                if (!read || read->size() != stream->size()) {
                    __builtin_trap();
                }
                sum += read->size();
            }
        }
        for (int top : tree.childrenOf(sv::NoteTree::kNoParent)) {
            sum += top;
        }
        if (sum == -42) {
            return 1;
        }
    }
    return 0;
}
