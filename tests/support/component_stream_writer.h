#pragma once

// Writer of the binary component stream, the counterpart of richtext/component_stream.h,
// for tests and sample files. Output is canonical: no prefix byte unless the object has
// flags, values in the stored type they carry (the ComponentValue builders pick the type
// a stream writer would), collections without order values unless an item has one.

#include "richtext/component_stream.h"
#include "richtext/embedded_controls.h"

#include <QByteArray>

namespace sv {

// "TPF0" and the root object.
QByteArray writeComponentStream(const ComponentObject& root);
// One object without signature.
QByteArray writeComponentObject(const ComponentObject& object);
// One value: type byte and payload (none for Object and Sequence, which write their
// contents only).
QByteArray writeComponentValue(const ComponentValue& value);
// A bare collection value, as style collections are stored.
QByteArray writeComponentCollection(const ComponentCollection& items);

// A control as its class stores itself: Left, Top, Width, Height, Visible when false, the
// class's own properties unless at their defaults, its binary data last; then any property
// of control.object not written yet. The class name is control.className, or the kind's
// class when that is empty.
ComponentObject buildControlObject(const EmbeddedControl& control);
// "TPF0" and the control, the payload of a control record.
QByteArray writeEmbeddedControl(const EmbeddedControl& control);
// A 32-bit length and the bytes, as the controls store nested documents and movies.
QByteArray wrapSizedBytes(const QByteArray& bytes);
// A drawing's "Data": width, height, pixels.
QByteArray writePaintBitmap(const PaintBitmap& bitmap);

} // namespace sv
