// Component streams as pages hold them: a control or table payload ("TPF0"), a bare style
// collection, one value. Besides not crashing, whatever reads without a warning must
// write back and read again to the same tree.

#include "publication/limits.h"
#include "richtext/component_stream.h"
#include "richtext/embedded_controls.h"
#include "richtext/stored_graphic.h"
#include "support/component_stream_writer.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // As a control record's payload; the same bytes with the signature in front too, so
    // that inputs without it reach the object grammar.
    const QByteArray withSignature = QByteArray("TPF0").append(bytes);
    for (const QByteArrayView stream : {bytes, QByteArrayView(withSignature)}) {
        const auto object = sv::readComponentStream(stream);
        if (object && object->warnings.isEmpty()) {
            const auto again = sv::readComponentStream(sv::writeComponentStream(object->value));
            if (!again || !again->warnings.isEmpty() || !(again->value == object->value)) {
                std::abort();
            }
        }
        const auto control = sv::readEmbeddedControl(stream);
        if (control.hasValue() != object.hasValue()) {
            std::abort();
        }
        // A drawing's scale is always one the display can compute with.
        if (control) {
            if (const auto* paint = std::get_if<sv::PaintControl>(&control->kind)) {
                if (!(paint->scale > 0 && paint->scale <= sv::limits::kMaxDrawingScale)) {
                    std::abort();
                }
            }
        }
    }

    const auto value = sv::readComponentValue(bytes);
    if (value && (value->consumed < 0 || value->consumed > bytes.size())) {
        std::abort();
    }
    if (value && value->warnings.isEmpty()) {
        const auto again = sv::readComponentValue(sv::writeComponentValue(value->value));
        if (!again || !again->warnings.isEmpty() || !(again->value == value->value)) {
            std::abort();
        }
    }
    const auto items = sv::readComponentCollection(bytes);
    if (items && items->warnings.isEmpty()) {
        const auto again = sv::readComponentCollection(sv::writeComponentCollection(items->value));
        if (!again || !(again->value == items->value)) {
            std::abort();
        }
    }

    // The binary property layouts, straight from the bytes.
    if (const auto graphic = sv::readPictureData(bytes)) {
        if (graphic->className.isEmpty() || graphic->data.size() >= bytes.size()) {
            std::abort();
        }
    }
    if (sv::unwrapGraphicData(bytes).size() > bytes.size()) {
        std::abort();
    }
    if (const auto bitmap = sv::readPaintBitmap(bytes)) {
        if (bitmap->pixels.size() != qsizetype(bitmap->width) * bitmap->height * 4) {
            std::abort();
        }
    }
    return 0;
}
