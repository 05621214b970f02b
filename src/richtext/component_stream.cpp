/*
 * Turns the bytes of a TPF0 component stream, or one object, value or collection cut from such a
 * stream, into a tree of component objects, properties and values. An entry point makes a Reader
 * over the bytes, starts one recursive descent and hands the outcome to resultOf. Objects hold
 * properties, properties hold values, and lists, collections and table cells lead back into the
 * same methods, which share one read position, one nesting depth and one failure flag. The first
 * fault sets that flag and the loops unwind, handing back what was complete enough to keep. The
 * caller then gets either an error or a tree with a warning and the number of bytes consumed.
 */
#include "richtext/component_stream.h"

#include "publication/ansi_text.h"
#include "publication/byte_reader.h"
#include "publication/limits.h"

#include <cstring>

namespace sv {

namespace {

// The array also holds a terminating zero, so the comparison in readSignature gives the length 4
// explicitly.
constexpr char kSignature[] = "TPF0";

// ASCII ranges only, independent of locale. The dot lets through names that reach into a
// sub-object, such as Font.Color.
bool isPropertyNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

bool isValidPropertyName(const QByteArray& name) {
    if (name.isEmpty()) {
        return false;
    }
    for (char c : name) {
        if (!isPropertyNameChar(c)) {
            return false;
        }
    }
    return true;
}

// Looser than the rule for property names: anything but control characters passes. The cast
// matters where char is signed: byte 0xE9 would compare as -23 and be refused, while as quint8 it
// is 233 and accepted.
bool isValidClassName(const QByteArray& name) {
    if (name.isEmpty()) {
        return false;
    }
    for (char c : name) {
        if (quint8(c) < 0x20) {
            return false;
        }
    }
    return true;
}

// The reader proper. It stops at the first fault (m_failed) and every caller returns what
// it has: a stream that is out of step cannot be resynchronised.
class Reader {
public:
    // Both members view the caller's bytes without copying them, so the buffer must outlive the
    // Reader.
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes), m_in(bytes) {}

    bool failed() const { return m_failed; }
    qsizetype pos() const { return m_in.pos(); }
    // Moves the list out, so it is meant to be called once, after reading has finished.
    QStringList takeWarnings() { return std::move(m_warnings); }

    // Consumes the four bytes and so must run before readObject. A mismatch or a short input
    // returns false without recording a fault; the caller words that error itself.
    bool readSignature() {
        const QByteArrayView signature = m_in.readView(4);
        return m_in.ok() && signature == QByteArrayView(kSignature, 4);
    }

    std::optional<ComponentValue> readValue();
    std::optional<ComponentObject> readObject();

private:
    // Counts one level for as long as it lives, so that deeply nested input cannot exhaust the
    // call stack. The constructor cannot stop its caller: going too deep only sets m_failed, which
    // the caller has to test before it recurses. The destructor takes the level back on every
    // return path, including that one.
    class DepthGuard {
    public:
        explicit DepthGuard(Reader& reader) : m_reader(reader) {
            if (++m_reader.m_depth > limits::kMaxNestingDepth) {
                m_reader.fail(
                    QStringLiteral("nesting deeper than %1 levels").arg(limits::kMaxNestingDepth));
            }
        }
        ~DepthGuard() { --m_reader.m_depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        Reader& m_reader;
    };

    void fail(const QString& why) {
        // Only the first fault is kept, since later ones would merely follow from it; the warning
        // list therefore holds at most one entry. The offset is where the reader stands when the
        // fault is noticed: an unknown type code in byte 0 is reported at offset 1.
        if (!m_failed) {
            m_failed = true;
            m_warnings << QStringLiteral("%1 at offset %2").arg(why).arg(m_in.pos());
        }
    }
    // True when the last read ran past the end; records the fault once.
    bool truncated() {
        if (!m_in.ok()) {
            fail(QStringLiteral("stream ends inside a value"));
            return true;
        }
        return false;
    }
    // Looks at the next byte without consuming it, so a loop can tell an end marker from the start
    // of another item. Indexing m_bytes with the position of m_in works because both begin at the
    // same byte.
    std::optional<quint8> peekByte() const {
        if (m_in.atEnd()) {
            return std::nullopt;
        }
        return quint8(m_bytes[m_in.pos()]);
    }
    // One length byte, then that many bytes, so 0 to 255 of them. The single check after both
    // reads counts on ok() still being false if the length byte itself was missing. An empty
    // string is a valid result, distinct from nullopt.
    std::optional<QByteArray> readShortString() {
        const quint8 length = m_in.readU8();
        const QByteArray text = m_in.readBytes(length);
        if (truncated()) {
            return std::nullopt;
        }
        return text;
    }
    std::optional<QByteArray> readLongBytes() {
        const qint32 length = m_in.readI32Le();
        if (truncated()) {
            return std::nullopt;
        }
        // Compared with what is left before anything is read, so a damaged length is reported as
        // such and never used as a size.
        if (length < 0 || length > m_in.remaining()) {
            fail(QStringLiteral("length %1 exceeds the %2 bytes left")
                     .arg(length)
                     .arg(m_in.remaining()));
            return std::nullopt;
        }
        return m_in.readBytes(length);
    }
    std::optional<QString> readUtf16() {
        const qint32 count = m_in.readI32Le();
        if (truncated()) {
            return std::nullopt;
        }
        // The count is in UTF-16 units of two bytes. It is widened before doubling because
        // 1073741824 * 2 no longer fits in 32 bits and could slip past the check.
        if (count < 0 || qint64(count) * 2 > m_in.remaining()) {
            fail(QStringLiteral("string of %1 characters exceeds the %2 bytes left")
                     .arg(count)
                     .arg(m_in.remaining()));
            return std::nullopt;
        }
        return fromUtf16Le(m_in.readView(qsizetype(count) * 2));
    }
    // Reads a whole value of whatever type comes next and then insists on an integer of any width.
    // A value of another type has been consumed by then, which does no harm because the fault ends
    // the reading.
    std::optional<qint64> readIntegerValue() {
        std::optional<ComponentValue> value = readValue();
        if (!value) {
            return std::nullopt;
        }
        if (!value->isInteger()) {
            fail(QStringLiteral("integer expected"));
            return std::nullopt;
        }
        return value->toInt();
    }

    std::optional<ComponentValue> readList();
    ComponentValue readSet();
    std::optional<ComponentValue> readCollection();
    void readProperties(ComponentProperties& properties, const QByteArray& className);
    std::optional<ComponentValue> readTableCells();

    // The same bytes m_in reads, kept for peekByte.
    QByteArrayView m_bytes;
    ByteReader m_in;
    QStringList m_warnings;
    // Once set it is never cleared. Loops test it on every round, so a fault deep in the tree ends
    // each level above it.
    bool m_failed = false;
    // Open levels of objects, lists, collections and cell lists together, not of each kind apart.
    int m_depth = 0;
};

// Reads one type byte and then the payload that type calls for. Nullopt comes back only once a
// fault is recorded, so callers can simply stop. The container types differ: on a fault inside
// them they return the part already read, and the caller must look at m_failed to know.
std::optional<ComponentValue> Reader::readValue() {
    if (m_failed) {
        return std::nullopt;
    }
    const quint8 code = m_in.readU8();
    if (truncated()) {
        return std::nullopt;
    }
    const auto type = ComponentValueType(code);
    switch (type) {
    case ComponentValueType::Null:
        return ComponentValue();
    case ComponentValueType::Nil:
        return ComponentValue::fromNil();
    case ComponentValueType::False:
        return ComponentValue::fromBool(false);
    case ComponentValueType::True:
        return ComponentValue::fromBool(true);
    case ComponentValueType::List:
        return readList();
    case ComponentValueType::Set:
        return readSet();
    case ComponentValueType::Collection:
        return readCollection();
    case ComponentValueType::Int8: {
        // The byte is reinterpreted as signed, so 0xFF gives -1. The type code goes along with the
        // number, so the stored width is not lost.
        const auto v = qint8(m_in.readU8());
        return truncated() ? std::nullopt : std::optional(ComponentValue::fromInteger(type, v));
    }
    case ComponentValueType::Int16: {
        const qint16 v = m_in.readI16Le();
        return truncated() ? std::nullopt : std::optional(ComponentValue::fromInteger(type, v));
    }
    case ComponentValueType::Int32: {
        const qint32 v = m_in.readI32Le();
        return truncated() ? std::nullopt : std::optional(ComponentValue::fromInteger(type, v));
    }
    case ComponentValueType::Int64:
    // QWord shares the signed read: a stored value of 2^63 or more is negative in v, and only the
    // type passed along tells the two apart.
    case ComponentValueType::QWord: {
        const qint64 v = m_in.readI64Le();
        return truncated() ? std::nullopt : std::optional(ComponentValue::fromInteger(type, v));
    }
    case ComponentValueType::Extended: {
        const QByteArrayView bytes = m_in.readView(10);
        if (truncated()) {
            return std::nullopt;
        }
        return ComponentValue::fromExtended(extendedToDouble(bytes));
    }
    case ComponentValueType::Single: {
        const quint32 bits = m_in.readU32Le();
        if (truncated()) {
            return std::nullopt;
        }
        float v;
        // Copies the bit pattern into the float; a numeric conversion would turn the bits
        // 0x3F800000 into 1065353216 instead of 1.0.
        std::memcpy(&v, &bits, sizeof v);
        return ComponentValue::fromSingle(v);
    }
    case ComponentValueType::Double:
    case ComponentValueType::Date: {
        const double v = m_in.readF64Le();
        if (truncated()) {
            return std::nullopt;
        }
        return type == ComponentValueType::Date ? ComponentValue::fromDate(v)
                                                : ComponentValue::fromDouble(v);
    }
    // Handed over as the stored 64-bit integer, with no conversion to floating point here.
    case ComponentValueType::Currency: {
        const qint64 v = m_in.readI64Le();
        return truncated() ? std::nullopt : std::optional(ComponentValue::fromCurrency(v));
    }
    case ComponentValueType::String:
    case ComponentValueType::Ident: {
        std::optional<QByteArray> text = readShortString();
        if (!text) {
            return std::nullopt;
        }
        return type == ComponentValueType::Ident ? ComponentValue::fromIdent(*text)
                                                 : ComponentValue::fromAnsiString(*text);
    }
    case ComponentValueType::LString:
    case ComponentValueType::Binary: {
        std::optional<QByteArray> bytes = readLongBytes();
        if (!bytes) {
            return std::nullopt;
        }
        if (type == ComponentValueType::Binary) {
            return ComponentValue::fromBinary(*bytes);
        }
        // Kept as a long string even when short, so that it writes back the same.
        return ComponentValue::fromLongString(*bytes);
    }
    case ComponentValueType::WString: {
        std::optional<QString> text = readUtf16();
        if (!text) {
            return std::nullopt;
        }
        return ComponentValue::fromWideString(*text);
    }
    case ComponentValueType::Utf8String: {
        std::optional<QByteArray> bytes = readLongBytes();
        if (!bytes) {
            return std::nullopt;
        }
        return ComponentValue::fromUtf8String(QString::fromUtf8(*bytes));
    }
    // These two types are built in memory by readTableCells and have no form of their own in a
    // stream, so meeting their codes is the same fault as meeting a code outside the enum.
    case ComponentValueType::Object:
    case ComponentValueType::Sequence:
        break;
    }
    fail(QStringLiteral("unknown value type 0x%1").arg(code, 2, 16, QLatin1Char('0')));
    return std::nullopt;
}

// Values up to a zero byte. After a fault the values before it are returned, and a nested
// container that broke off is kept as its last, partial element.
std::optional<ComponentValue> Reader::readList() {
    DepthGuard guard(*this);
    if (m_failed) {
        return std::nullopt;
    }
    ComponentValue::List values;
    while (!m_failed) {
        const std::optional<quint8> next = peekByte();
        if (!next) {
            fail(QStringLiteral("list not ended"));
            break;
        }
        // The end marker has to be tested before readValue, which would take the byte for the
        // start of a value.
        if (*next == 0) {
            m_in.skip(1);
            break;
        }
        std::optional<ComponentValue> value = readValue();
        if (!value) {
            break;
        }
        values.push_back(std::move(*value));
    }
    return ComponentValue::fromList(std::move(values));
}

// Short strings up to an empty one, whose zero length byte is the end marker. It needs no
// DepthGuard because it does not recurse.
ComponentValue Reader::readSet() {
    QList<QByteArray> members;
    while (!m_failed) {
        std::optional<QByteArray> member = readShortString();
        if (!member || member->isEmpty()) {
            break;
        }
        members.append(*member);
    }
    return ComponentValue::fromSet(members);
}

std::optional<ComponentValue> Reader::readCollection() {
    DepthGuard guard(*this);
    if (m_failed) {
        return std::nullopt;
    }
    ComponentCollection items;
    while (!m_failed) {
        const std::optional<quint8> next = peekByte();
        if (!next) {
            fail(QStringLiteral("collection not ended"));
            break;
        }
        if (*next == 0) {
            m_in.skip(1);
            break;
        }
        ComponentCollectionItem item;
        // An item normally opens with the List code. Anything else is read as an order value
        // first, so an item with order 5 is the integer 5, then the List code, then its
        // properties.
        if (*next != quint8(ComponentValueType::List)) {
            // Legacy order value; one writer family is known to put an identifier there.
            item.order = readValue();
            if (!item.order) {
                break;
            }
            if (!item.order->isInteger() && item.order->type() != ComponentValueType::Ident) {
                fail(QStringLiteral("collection item expected"));
                break;
            }
        }
        // If the byte is missing, truncated() has already recorded the fault; the other message is
        // for a byte that is there but wrong.
        if (m_in.readU8() != quint8(ComponentValueType::List)) {
            if (!truncated()) {
                fail(QStringLiteral("collection item expected"));
            }
            break;
        }
        // The empty class name keeps the table rule in readProperties from applying, so a property
        // named C in an item is an ordinary value. The item is kept even if its properties break
        // off.
        readProperties(item.properties, QByteArray());
        items.push_back(std::move(item));
    }
    return ComponentValue::fromCollection(std::move(items));
}

// Pairs of a short-string name and a value, up to a zero byte where the next name's length would
// be. Properties go straight into the caller's object, so those read before a fault survive it.
void Reader::readProperties(ComponentProperties& properties, const QByteArray& className) {
    while (!m_failed) {
        const std::optional<quint8> next = peekByte();
        if (!next) {
            fail(QStringLiteral("property list not ended"));
            return;
        }
        if (*next == 0) {
            m_in.skip(1);
            return;
        }
        std::optional<QByteArray> name = readShortString();
        if (!name) {
            return;
        }
        if (!isValidPropertyName(*name)) {
            // Most likely the previous value was longer than the generic grammar knows.
            fail(QStringLiteral("property name expected"));
            return;
        }
        std::optional<ComponentValue> value;
        // Read generically, this property would end after its row count, and the bytes of the
        // column count would be taken for the next property name. Both names are matched exactly,
        // including case.
        if (className == "TRVTableSW" && *name == "C") {
            value = readTableCells();
        } else {
            value = readValue();
        }
        // A missing value means a fault is recorded, so the name is dropped and the loop ends. A
        // partial container does count as a value and is stored.
        if (value) {
            properties.append(std::move(*name), std::move(*value));
        }
    }
}

// The table wrapper writes its cells as one defined property of several values: row count,
// column count, then a list of (column span, row span, cell object) for every cell that a
// merge does not cover.
std::optional<ComponentValue> Reader::readTableCells() {
    ComponentValue::List sequence;
    const std::optional<qint64> rows = readIntegerValue();
    if (!rows) {
        return std::nullopt;
    }
    sequence.push_back(ComponentValue::fromInt(*rows));
    // With no rows, neither a column count nor a cell list is read; the next byte belongs to the
    // property list again.
    if (*rows <= 0) {
        return ComponentValue::fromSequence(std::move(sequence));
    }
    const std::optional<qint64> columns = readIntegerValue();
    if (!columns) {
        // The fault is already recorded; returning the row count alone still lets readProperties
        // store what is known of the table.
        return ComponentValue::fromSequence(std::move(sequence));
    }
    sequence.push_back(ComponentValue::fromInt(*columns));
    if (m_in.readU8() != quint8(ComponentValueType::List)) {
        if (!truncated()) {
            fail(QStringLiteral("cell list expected"));
        }
        return ComponentValue::fromSequence(std::move(sequence));
    }
    // No test of m_failed is needed here: if this level is too deep, the loop does not start and
    // the cell list stays empty.
    DepthGuard guard(*this);
    ComponentValue::List cells;
    // Merges make the number of cells differ from rows times columns, so only the zero byte ends
    // the list. A 2 by 2 table without merges gives four cells and 12 entries; merged into a
    // single cell it gives 3.
    while (!m_failed) {
        const std::optional<quint8> next = peekByte();
        if (!next) {
            fail(QStringLiteral("cell list not ended"));
            break;
        }
        if (*next == 0) {
            m_in.skip(1);
            break;
        }
        const std::optional<qint64> columnSpan = readIntegerValue();
        // If the column span failed, this call returns nullopt at once without reading, so one
        // test covers both.
        const std::optional<qint64> rowSpan = readIntegerValue();
        if (!columnSpan || !rowSpan) {
            break;
        }
        std::optional<ComponentObject> cell = readObject();
        if (!cell) {
            break;
        }
        // Added only once all three parts are there, which keeps the flat list a multiple of
        // three: cell k has its column span at 3k, its row span at 3k + 1 and its object at 3k +
        // 2.
        cells.push_back(ComponentValue::fromInt(*columnSpan));
        cells.push_back(ComponentValue::fromInt(*rowSpan));
        cells.push_back(ComponentValue::fromObject(std::move(*cell)));
    }
    sequence.push_back(ComponentValue::fromList(std::move(cells)));
    return ComponentValue::fromSequence(std::move(sequence));
}

// Reads an optional flag byte, the class name, the object name, the properties up to their zero
// byte, then child objects up to another. A fault in the header gives nullopt; a later one gives
// the object as far as it was read.
std::optional<ComponentObject> Reader::readObject() {
    if (m_failed) {
        return std::nullopt;
    }
    DepthGuard guard(*this);
    if (m_failed) {
        return std::nullopt;
    }
    ComponentObject object;
    const std::optional<quint8> first = peekByte();
    // A high half of 0xF marks a flag byte, with the flags in the low half: 0xF4 gives flags 4.
    // Any other byte is left in place, as it is the length of the class name.
    if (first && (*first & 0xF0) == 0xF0) {
        m_in.skip(1);
        object.flags = *first & 0x0F;
        if (object.flags & kComponentHasChildPos) {
            const std::optional<qint64> position = readIntegerValue();
            if (!position) {
                return std::nullopt;
            }
            object.childPos = *position;
        }
    }
    std::optional<QByteArray> className = readShortString();
    if (!className) {
        return std::nullopt;
    }
    // This also refuses an empty class name, whereas the object name read next may be empty and is
    // not checked.
    if (!isValidClassName(*className)) {
        fail(QStringLiteral("class name expected"));
        return std::nullopt;
    }
    std::optional<QByteArray> name = readShortString();
    if (!name) {
        return std::nullopt;
    }
    object.className = std::move(*className);
    object.name = std::move(*name);
    // Takes the class name from the object because the local one has just been moved from. From
    // here on the method always returns the object.
    readProperties(object.properties, object.className);
    while (!m_failed) {
        const std::optional<quint8> next = peekByte();
        if (!next) {
            fail(QStringLiteral("child list not ended"));
            break;
        }
        // A child starts with a flag byte or a non-empty class name, so a zero here can only be
        // the end marker.
        if (*next == 0) {
            m_in.skip(1);
            break;
        }
        std::optional<ComponentObject> child = readObject();
        // A child whose header could not be read is left out. One that broke off later is added
        // below, and the loop condition then ends the list.
        if (!child) {
            break;
        }
        object.children.push_back(std::move(*child));
    }
    return object;
}

} // namespace

// ---- Entry points

namespace {

// The read is an argument of the call, so it has finished before the warnings and the position are
// taken here. No value means an error, with the first warning put into the failure text. A value
// with a warning still counts as a result, so callers who need a complete tree must check the
// warnings.
template <typename T>
ComponentRead<T> resultOf(Reader& reader, std::optional<T> value, const QString& failure,
                          const QString& firstFault) {
    QStringList warnings = reader.takeWarnings();
    if (!value) {
        return unexpected(ComponentReadError{failure.arg(warnings.value(0, firstFault))});
    }
    // The position counts from the start of the bytes given, so for a whole stream it includes the
    // four signature bytes. After a fault it is where reading stopped.
    return ComponentReadResult<T>{std::move(*value), std::move(warnings), reader.pos()};
}

} // namespace

ComponentRead<ComponentObject> readComponentStream(QByteArrayView bytes) {
    Reader reader(bytes);
    if (!reader.readSignature()) {
        return unexpected(
            ComponentReadError{QStringLiteral("not a component stream (no TPF0 signature)")});
    }
    return resultOf(reader, reader.readObject(), QStringLiteral("unreadable root object: %1"),
                    QStringLiteral("no class name"));
}

// For an object without the signature: the bytes start at its flag byte or class name. Bytes after
// the object are not looked at, and the consumed count tells where they begin.
ComponentRead<ComponentObject> readComponentObject(QByteArrayView bytes) {
    Reader reader(bytes);
    return resultOf(reader, reader.readObject(), QStringLiteral("unreadable object: %1"),
                    QStringLiteral("no class name"));
}

// The bytes start at the type code. The failure text is just the placeholder, so the error is the
// recorded fault itself.
ComponentRead<ComponentValue> readComponentValue(QByteArrayView bytes) {
    Reader reader(bytes);
    return resultOf(reader, reader.readValue(), QStringLiteral("%1"), QStringLiteral("no value"));
}

ComponentRead<ComponentCollection> readComponentCollection(QByteArrayView bytes) {
    // Checking the type code first is what allows asCollection() to be dereferenced below: for
    // this code readValue gives either a collection or an error.
    if (bytes.isEmpty() || quint8(bytes[0]) != quint8(ComponentValueType::Collection)) {
        return unexpected(ComponentReadError{QStringLiteral("not a collection value")});
    }
    ComponentRead<ComponentValue> read = readComponentValue(bytes);
    if (!read) {
        return unexpected(read.error());
    }
    return ComponentReadResult<ComponentCollection>{*read->value.asCollection(),
                                                    std::move(read->warnings), read->consumed};
}

} // namespace sv
