#pragma once

// The values of the binary component stream ("TPF0"), the form in which embedded controls,
// table wrappers and the style collections of stored pages were saved by their writer's
// object streaming: a generic tree of objects, ordered properties and typed values.
// Mapping class names and property paths to meaning is left to the caller. Names
// (classes, objects, properties, identifiers, set members) are kept as the stored bytes.
//
// Plain values: copies are independent and may move between threads.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace sv {

class ComponentValue;
struct ComponentObject;
struct ComponentCollectionItem;

// The stored type byte of a value. Object and Sequence never appear as a type byte: they
// stand for the nested objects and the back-to-back values that some defined properties
// write (the table wrapper's cells).
enum class ComponentValueType : quint16 {
    Null = 0x00,
    List = 0x01,
    Int8 = 0x02,
    Int16 = 0x03,
    Int32 = 0x04,
    Extended = 0x05,
    String = 0x06,
    Ident = 0x07,
    False = 0x08,
    True = 0x09,
    Binary = 0x0A,
    Set = 0x0B,
    LString = 0x0C,
    Nil = 0x0D,
    Collection = 0x0E,
    Single = 0x0F,
    Currency = 0x10,
    Date = 0x11,
    WString = 0x12,
    Int64 = 0x13,
    Utf8String = 0x14,
    Double = 0x15, // the writers of our data read 0x15 as a double, never as a wide string
    QWord = 0x16,
    Object = 0x100,
    Sequence = 0x101,
};

using ComponentCollection = std::vector<ComponentCollectionItem>;

class ComponentValue {
public:
    using List = std::vector<ComponentValue>;

    ComponentValue(); // Null
    ~ComponentValue();
    ComponentValue(const ComponentValue& other);
    ComponentValue(ComponentValue&& other) noexcept;
    ComponentValue& operator=(const ComponentValue& other);
    ComponentValue& operator=(ComponentValue&& other) noexcept;

    // Builders. Those taking a logical value pick the stored type a writer would: the
    // smallest integer that fits, ASCII strings as 8-bit strings, others as UTF-16,
    // named colours as identifiers.
    static ComponentValue fromNil();
    static ComponentValue fromBool(bool value);
    static ComponentValue fromInt(qint64 value);
    static ComponentValue fromString(const QString& text);
    static ComponentValue fromIdent(const QByteArray& name);
    static ComponentValue fromSet(const QList<QByteArray>& members);
    static ComponentValue fromBinary(const QByteArray& bytes);
    static ComponentValue fromList(List values);
    static ComponentValue fromCollection(ComponentCollection items);
    static ComponentValue fromColor(quint32 tcolor);
    static ComponentValue fromExtended(double value);
    static ComponentValue fromSingle(float value);
    static ComponentValue fromDouble(double value);
    static ComponentValue fromDate(double daysSince18991230);
    static ComponentValue fromCurrency(qint64 tenThousandths);
    static ComponentValue fromObject(ComponentObject object);
    static ComponentValue fromSequence(List values);
    // Exact stored types, for streams that must look a certain way.
    static ComponentValue fromInteger(ComponentValueType type, qint64 value); // Int8..Int64, QWord
    static ComponentValue fromAnsiString(const QByteArray& bytes);            // String or LString
    static ComponentValue fromLongString(const QByteArray& bytes);            // LString
    static ComponentValue fromWideString(const QString& text);                // WString
    static ComponentValue fromUtf8String(const QString& text);                // Utf8String

    ComponentValueType type() const { return m_type; }
    bool isNull() const { return m_type == ComponentValueType::Null; }
    bool isInteger() const;
    bool isFloat() const; // Extended, Single, Double, Date, Currency
    bool isString() const;

    std::optional<bool> toBool() const;
    // Integers of every size; a QWord above the int64 range comes back as its bit pattern.
    std::optional<qint64> toInt() const;
    // Floats and integers; a currency value is returned in units, not ten-thousandths.
    std::optional<double> toDouble() const;
    // Any string type; 8-bit strings are decoded in codePage (0: the process ANSI code page).
    std::optional<QString> toString(int codePage = 0) const;
    std::optional<QByteArray> toIdent() const;
    std::optional<QByteArray> toBinary() const;
    // The stored bytes of an 8-bit string, for callers that pick the code page later.
    std::optional<QByteArray> toAnsiBytes() const;
    // A colour as its integer (TColor) value, from an integer or a colour identifier.
    std::optional<quint32> toColor() const;
    std::optional<qint64> toCurrency() const; // ten-thousandths

    const QList<QByteArray>* asSet() const;
    const List* asList() const; // List and Sequence
    const ComponentCollection* asCollection() const;
    const ComponentObject* asObject() const;

    bool operator==(const ComponentValue& other) const;

private:
    using Data =
        std::variant<std::monostate, qint64, double, QByteArray, QString, QList<QByteArray>, List,
                     ComponentCollection, std::shared_ptr<const ComponentObject>>;
    ComponentValue(ComponentValueType type, Data data);

    ComponentValueType m_type = ComponentValueType::Null;
    Data m_data;
};

struct ComponentProperty {
    QByteArray name; // may be a dotted path into a sub-object: "Font.Style"
    ComponentValue value;

    bool operator==(const ComponentProperty& other) const = default;
};

// The properties of an object or collection item in stored order, with typed lookups.
// When a name repeats, the last record wins, as it does for the stream's own reader.
// The typed lookups return the default when the property is absent or of another type.
class ComponentProperties {
public:
    ComponentProperties() = default;
    ComponentProperties(std::initializer_list<ComponentProperty> items) : m_items(items) {}

    void append(QByteArray name, ComponentValue value);

    const std::vector<ComponentProperty>& items() const { return m_items; }
    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    const ComponentValue* find(QByteArrayView name) const;
    bool contains(QByteArrayView name) const { return find(name) != nullptr; }

    qint64 intValue(QByteArrayView name, qint64 defaultValue) const;
    bool boolValue(QByteArrayView name, bool defaultValue) const;
    double doubleValue(QByteArrayView name, double defaultValue) const;
    QString stringValue(QByteArrayView name, const QString& defaultValue = {},
                        int codePage = 0) const;
    QByteArray identValue(QByteArrayView name, const QByteArray& defaultValue = {}) const;
    // TColor value; an unknown colour identifier also yields the default.
    quint32 colorValue(QByteArrayView name, quint32 defaultValue) const;
    // Windows charset number, from its identifier (ANSI_CHARSET, ...) or an integer.
    int charsetValue(QByteArrayView name, int defaultValue) const;
    QList<QByteArray> setValue(QByteArrayView name,
                               const QList<QByteArray>& defaultValue = {}) const;
    QByteArray binaryValue(QByteArrayView name) const;
    const ComponentValue::List* listValue(QByteArrayView name) const;
    const ComponentCollection* collectionValue(QByteArrayView name) const;

    bool operator==(const ComponentProperties& other) const = default;

private:
    std::vector<ComponentProperty> m_items;
};

struct ComponentCollectionItem {
    // Legacy order value written before an item by some writers; usually absent.
    std::optional<ComponentValue> order;
    ComponentProperties properties;

    bool operator==(const ComponentCollectionItem& other) const = default;
};

// Prefix flags of an object.
enum ComponentObjectFlag : quint8 {
    kComponentInherited = 0x01,
    kComponentHasChildPos = 0x02,
    kComponentInline = 0x04,
};

struct ComponentObject {
    QByteArray className;
    QByteArray name; // often empty
    quint8 flags = 0;
    qint64 childPos = 0; // meaningful when flags has kComponentHasChildPos
    ComponentProperties properties;
    std::vector<ComponentObject> children;

    bool operator==(const ComponentObject& other) const;
};

// Colour and charset identifiers of the stream (clRed, clWindowText, RUSSIAN_CHARSET...).
std::optional<quint32> colorFromIdent(QByteArrayView name);
std::optional<QByteArray> identFromColor(quint32 tcolor);
std::optional<int> charsetFromIdent(QByteArrayView name);

// TColor special values.
constexpr quint32 kColorNone = 0x1FFFFFFF;
constexpr quint32 kColorDefault = 0x20000000;
constexpr quint32 kColorWindow = 0xFF000005;
constexpr quint32 kColorWindowText = 0xFF000008;
constexpr quint32 kColorBtnFace = 0xFF00000F;
constexpr quint32 kColorBtnHighlight = 0xFF000014;
constexpr quint32 kColorHighlight = 0xFF00000D;

// x87 80-bit extended floats (10 bytes, little-endian) to and from double.
double extendedToDouble(QByteArrayView tenBytes);
QByteArray doubleToExtended(double value);

} // namespace sv
