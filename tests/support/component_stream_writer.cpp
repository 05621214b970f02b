/*
 * Turns component objects and values into the bytes of a component stream, and controls into such
 * objects. Writing is recursive: objects write properties and children, properties write values,
 * and values may hold lists, collections or whole objects. Everything is appended to one buffer
 * and nothing is patched later, so the order of calls is the byte layout. Nested parts mostly
 * carry no count but end with a zero byte. For a control, the object is built first and then
 * written like any other.
 */
#include "support/component_stream_writer.h"

#include <QtEndian>

#include <cstring>
#include <type_traits>
#include <variant>

namespace sv {

namespace {

void writeU8(QByteArray& out, quint8 value) {
    out.append(char(value));
}

// Callers name T explicitly, since its size decides how many bytes are written: the value 1 as
// qint32 gives 01 00 00 00, as qint16 only 01 00.
template <typename T> void writeLe(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(bytes, sizeof(T));
}

// The length has to fit one byte, so text may hold at most 255 bytes. Empty text becomes a single
// zero, the same byte that ends property lists and sets.
void writeShortString(QByteArray& out, const QByteArray& text) {
    Q_ASSERT(text.size() <= 255);
    writeU8(out, quint8(text.size()));
    out.append(text);
}

// The length is a signed 32-bit count of bytes, so three bytes of data take seven in the stream.
void writeLongBytes(QByteArray& out, const QByteArray& bytes) {
    writeLe<qint32>(out, qint32(bytes.size()));
    out.append(bytes);
}

// Declared ahead because values can contain objects and objects contain values.
void writeObject(QByteArray& out, const ComponentObject& object);
void writeValue(QByteArray& out, const ComponentValue& value);

void writeProperties(QByteArray& out, const ComponentProperties& properties) {
    for (const ComponentProperty& property : properties) {
        writeShortString(out, property.name);
        writeValue(out, property.value);
    }
    // Stands where the length byte of the next name would be, so it reads as an empty name and
    // ends the list. Property names therefore must not be empty.
    writeU8(out, 0);
}

void writeValue(QByteArray& out, const ComponentValue& value) {
    const ComponentValueType type = value.type();
    // An object begins directly with its flag prefix or class name, and a sequence is just its
    // elements; a type byte would put an extra byte in front of them.
    if (type != ComponentValueType::Object && type != ComponentValueType::Sequence) {
        writeU8(out, quint8(type));
    }
    // The type byte is already out, so each case must add exactly the payload that belongs to it.
    // Where an accessor yields no value, zero or empty data is written to keep the payload's
    // shape.
    switch (type) {
    // The type byte alone is the whole value.
    case ComponentValueType::Null:
    case ComponentValueType::Nil:
    case ComponentValueType::False:
    case ComponentValueType::True:
        break;
    case ComponentValueType::Int8:
        // Goes through the signed type first, so that -1 is stored as 0xFF.
        writeU8(out, quint8(qint8(value.toInt().value_or(0))));
        break;
    case ComponentValueType::Int16:
        writeLe<qint16>(out, qint16(value.toInt().value_or(0)));
        break;
    case ComponentValueType::Int32:
        writeLe<qint32>(out, qint32(value.toInt().value_or(0)));
        break;
    case ComponentValueType::Int64:
    case ComponentValueType::QWord:
        // Both types take eight bytes, and a signed write gives the same bit pattern as an
        // unsigned one.
        writeLe<qint64>(out, value.toInt().value_or(0));
        break;
    case ComponentValueType::Currency:
        // Written as the integer that toCurrency returns, with no scaling here.
        writeLe<qint64>(out, value.toCurrency().value_or(0));
        break;
    case ComponentValueType::Extended:
        out.append(doubleToExtended(value.toDouble().value_or(0.0)));
        break;
    case ComponentValueType::Single: {
        const float single = float(value.toDouble().value_or(0.0));
        quint32 bits;
        // Copies the bit pattern instead of converting the number: 1.0 becomes 0x3F800000 and is
        // stored as 00 00 80 3F.
        std::memcpy(&bits, &single, sizeof bits);
        writeLe<quint32>(out, bits);
        break;
    }
    case ComponentValueType::Double:
    // Dates share the eight-byte floating-point payload; only the type byte tells them apart.
    case ComponentValueType::Date: {
        const double number = value.toDouble().value_or(0.0);
        quint64 bits;
        std::memcpy(&bits, &number, sizeof bits);
        writeLe<quint64>(out, bits);
        break;
    }
    case ComponentValueType::String:
        // Has a one-byte length and so the 255-byte limit, unlike LString below with its 32-bit
        // length.
        writeShortString(out, value.toAnsiBytes().value_or(QByteArray()));
        break;
    case ComponentValueType::LString:
        writeLongBytes(out, value.toAnsiBytes().value_or(QByteArray()));
        break;
    case ComponentValueType::Ident:
        writeShortString(out, value.toIdent().value_or(QByteArray()));
        break;
    case ComponentValueType::Binary:
        writeLongBytes(out, value.toBinary().value_or(QByteArray()));
        break;
    case ComponentValueType::WString: {
        const QString text = value.toString().value_or(QString());
        // The length counts UTF-16 units, not bytes: "ab" writes 2 followed by four bytes, and a
        // character outside the basic plane counts as two.
        writeLe<qint32>(out, qint32(text.size()));
        for (QChar c : text) {
            writeLe<quint16>(out, c.unicode());
        }
        break;
    }
    case ComponentValueType::Utf8String:
        writeLongBytes(out, value.toString().value_or(QString()).toUtf8());
        break;
    case ComponentValueType::Set:
        // Members are short strings ended by an empty one, so an empty member would end the set
        // early.
        for (const QByteArray& member : *value.asSet()) {
            writeShortString(out, member);
        }
        writeU8(out, 0);
        break;
    case ComponentValueType::List:
        // Elements bring their own type bytes and may differ in type; the zero after them closes
        // the list.
        for (const ComponentValue& element : *value.asList()) {
            writeValue(out, element);
        }
        writeU8(out, 0);
        break;
    case ComponentValueType::Sequence:
        // Like a list but without the closing zero: nothing in the bytes marks where a sequence
        // ends.
        for (const ComponentValue& element : *value.asList()) {
            writeValue(out, element);
        }
        break;
    case ComponentValueType::Collection:
        for (const ComponentCollectionItem& item : *value.asCollection()) {
            // The optional order value comes before the item's opening byte, so an item starts
            // either with an integer type or with the List byte.
            if (item.order) {
                writeValue(out, *item.order);
            }
            // Opens the item; the zero written by writeProperties closes it, and the zero after
            // the loop ends the collection. An empty collection is thus its type byte and one
            // zero.
            writeU8(out, quint8(ComponentValueType::List));
            writeProperties(out, item.properties);
        }
        writeU8(out, 0);
        break;
    case ComponentValueType::Object:
        writeObject(out, *value.asObject());
        break;
    }
}

void writeObject(QByteArray& out, const ComponentObject& object) {
    if (object.flags != 0) {
        // The high half 0xF marks a prefix where the class name's length byte would otherwise
        // stand, and the low half holds the flags: flags of 2 give 0xF2. Only the low four bits
        // are stored.
        writeU8(out, quint8(0xF0 | (object.flags & 0x0F)));
        if (object.flags & kComponentHasChildPos) {
            // Written as a complete value with its own type byte, between the prefix and the class
            // name.
            writeValue(out, ComponentValue::fromInt(object.childPos));
        }
    }
    writeShortString(out, object.className);
    writeShortString(out, object.name);
    writeProperties(out, object.properties);
    // Each child ends itself with its own zero. The last zero below stands where another child
    // would begin and closes the child list, so it is needed even without children.
    for (const ComponentObject& child : object.children) {
        writeObject(out, child);
    }
    writeU8(out, 0);
}

} // namespace

QByteArray writeComponentStream(const ComponentObject& root) {
    // The byte array takes the four characters without the literal's terminating null.
    QByteArray out("TPF0");
    writeObject(out, root);
    return out;
}

QByteArray writeComponentObject(const ComponentObject& object) {
    QByteArray out;
    writeObject(out, object);
    return out;
}

QByteArray writeComponentValue(const ComponentValue& value) {
    QByteArray out;
    writeValue(out, value);
    return out;
}

QByteArray writeComponentCollection(const ComponentCollection& items) {
    // Goes through writeValue, so the result starts with the Collection type byte.
    return writeComponentValue(ComponentValue::fromCollection(items));
}

QByteArray wrapSizedBytes(const QByteArray& bytes) {
    QByteArray out;
    writeLongBytes(out, bytes);
    return out;
}

QByteArray writePaintBitmap(const PaintBitmap& bitmap) {
    QByteArray out;
    writeLe<qint32>(out, bitmap.width);
    writeLe<qint32>(out, bitmap.height);
    // The pixels carry no length of their own; whatever the bitmap holds is appended as it is.
    out.append(bitmap.pixels);
    return out;
}

namespace {

QByteArray classNameOf(const ControlKind& kind) {
    return std::visit(
        [](const auto& control) -> QByteArray {
            using T = std::decay_t<decltype(control)>;
            if constexpr (std::is_same_v<T, AnnotationControl>) {
                return kAnnotationClass;
            } else if constexpr (std::is_same_v<T, RichTextBoxControl>) {
                return kRichTextBoxClass;
            } else if constexpr (std::is_same_v<T, PaintControl>) {
                return kPaintClass;
            } else if constexpr (std::is_same_v<T, FlashControl>) {
                return kFlashClass;
            } else if constexpr (std::is_same_v<T, RangeBarControl>) {
                return kRangeBarClass;
            } else if constexpr (std::is_same_v<T, OleContainerControl>) {
                return kOleContainerClass;
            } else {
                // Reached by GenericControl, which has no fixed class; such a control has to bring
                // its own className.
                return {};
            }
        },
        kind);
}

// Properties are compared with a default-constructed control, so a changed default in the struct
// also changes what is written. The overloads for the other kinds follow the same pattern, and
// buildControlObject picks one by the control's kind.
void appendOwnProperties(ComponentProperties& p, const AnnotationControl& c) {
    const AnnotationControl defaults;
    if (!c.caption.isEmpty()) {
        p.append("Caption", ComponentValue::fromString(c.caption));
    }
    // The colour is optional, so it is written whenever it is set, whatever its value.
    if (c.color) {
        p.append("Color", ComponentValue::fromColor(*c.color));
    }
    if (!c.titleCaption.isEmpty()) {
        p.append("TitleCaption", ComponentValue::fromString(c.titleCaption));
    }
    if (c.lastWidth != defaults.lastWidth) {
        p.append("LastWidth", ComponentValue::fromInt(c.lastWidth));
    }
    if (c.lastHeight != defaults.lastHeight) {
        p.append("LastHeight", ComponentValue::fromInt(c.lastHeight));
    }
    if (c.imageIndexOpen != defaults.imageIndexOpen) {
        p.append("ImageIndexOpen", ComponentValue::fromInt(c.imageIndexOpen));
    }
    if (!c.document.isEmpty()) {
        // The document gets two lengths: one from wrapSizedBytes inside the data and one from the
        // Binary value around it. Ten bytes of document give an inner length of 10 and an outer
        // one of 14.
        p.append(kAnnotationDocumentProperty,
                 ComponentValue::fromBinary(wrapSizedBytes(c.document)));
    }
}

void appendOwnProperties(ComponentProperties& p, const RichTextBoxControl& c) {
    if (!c.document.isEmpty()) {
        p.append(kRichTextBoxDocumentProperty,
                 ComponentValue::fromBinary(wrapSizedBytes(c.document)));
    }
}

void appendOwnProperties(ComponentProperties& p, const PaintControl& c) {
    if (c.color) {
        p.append("Color", ComponentValue::fromColor(*c.color));
    }
    if (!c.bitmap.isEmpty()) {
        p.append(kPaintBitmapProperty, ComponentValue::fromBinary(writePaintBitmap(c.bitmap)));
    }
    // The comparison uses the field's own type; narrowing to float happens only for the stored
    // value.
    if (c.scale != PaintControl().scale) {
        p.append("Scale", ComponentValue::fromSingle(float(c.scale)));
    }
}

void appendOwnProperties(ComponentProperties& p, const FlashControl& c) {
    if (!c.movie.isEmpty()) {
        p.append(kFlashMovieProperty, ComponentValue::fromBinary(wrapSizedBytes(c.movie)));
    }
}

void appendOwnProperties(ComponentProperties& p, const RangeBarControl& c) {
    const RangeBarControl defaults;
    if (c.kind != defaults.kind) {
        p.append("Kind", ComponentValue::fromIdent(c.kind));
    }
    if (c.range != defaults.range) {
        p.append("Range", ComponentValue::fromInt(c.range));
    }
    if (c.position != defaults.position) {
        p.append("Position", ComponentValue::fromInt(c.position));
    }
    if (c.increment != defaults.increment) {
        p.append("Increment", ComponentValue::fromInt(c.increment));
    }
}

void appendOwnProperties(ComponentProperties& p, const OleContainerControl& c) {
    const OleContainerControl defaults;
    if (c.allowInPlace != defaults.allowInPlace) {
        p.append("AllowInPlace", ComponentValue::fromBool(c.allowInPlace));
    }
    if (c.autoActivate != defaults.autoActivate) {
        p.append("AutoActivate", ComponentValue::fromIdent(c.autoActivate));
    }
    if (c.borderStyle != defaults.borderStyle) {
        p.append("BorderStyle", ComponentValue::fromIdent(c.borderStyle));
    }
    if (!c.caption.isEmpty()) {
        p.append("Caption", ComponentValue::fromString(c.caption));
    }
    if (c.iconic != defaults.iconic) {
        p.append("Iconic", ComponentValue::fromBool(c.iconic));
    }
    if (c.sizeMode != defaults.sizeMode) {
        p.append("SizeMode", ComponentValue::fromIdent(c.sizeMode));
    }
    if (!c.data.isEmpty()) {
        // Stored without the inner length that documents and movies get.
        p.append("Data", ComponentValue::fromBinary(c.data));
    }
}

// A generic control has no typed fields; its properties arrive through control.object. The empty
// overload is needed for std::visit to compile for this kind.
void appendOwnProperties(ComponentProperties&, const GenericControl&) {}

} // namespace

ComponentObject buildControlObject(const EmbeddedControl& control) {
    ComponentObject object;
    object.className = control.className.isEmpty() ? classNameOf(control.kind) : control.className;
    object.name = control.name;
    ComponentProperties& p = object.properties;
    p.append("Left", ComponentValue::fromInt(control.geometry.left));
    p.append("Top", ComponentValue::fromInt(control.geometry.top));
    p.append("Width", ComponentValue::fromInt(control.geometry.width));
    p.append("Height", ComponentValue::fromInt(control.geometry.height));
    if (!control.visible) {
        p.append("Visible", ComponentValue::fromBool(false));
    }
    // The generic lambda lets overload resolution choose the function for the kind that the
    // variant holds.
    std::visit([&p](const auto& kind) { appendOwnProperties(p, kind); }, control.kind);
    for (const ComponentProperty& extra : control.object.properties) {
        // Values already written from the control's fields win: with geometry.left at 10 and a
        // kept Left of 5, the object gets 10. A name repeated among the extras is likewise taken
        // only once, the first time.
        if (!p.contains(extra.name)) {
            p.append(extra.name, extra.value);
        }
    }
    // Children are taken over unchanged, but the flags and child position of control.object are
    // not carried along.
    object.children = control.object.children;
    return object;
}

QByteArray writeEmbeddedControl(const EmbeddedControl& control) {
    return writeComponentStream(buildControlObject(control));
}

} // namespace sv
