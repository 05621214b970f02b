/*
 * Builds, reads and compares the typed values of the component stream, and looks them up by
 * property name. A value is a type tag plus a variant payload; the builders set both together, and
 * the accessors test the tag before they touch the payload, so a mismatched request gives nullopt
 * or a null pointer instead of an exception. The property lookups go through find() and then one
 * of those accessors, falling back to the caller's default. Colour and charset names are resolved
 * through two constant tables, and the functions at the end convert between double and the
 * ten-byte extended format.
 */
#include "richtext/component_value.h"

#include "publication/ansi_text.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace sv {

namespace {

// One row of the name tables below. Colours use all 32 bits of value, while charset numbers stay
// within 0 to 255 and so convert to int without loss.
struct NamedValue {
    const char* name;
    quint32 value;
};

// Colour names of the stream; where two names share a value the first is written.
constexpr NamedValue kColorNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", kColorNone},
    {"clDefault", kColorDefault},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
    {"clHotLight", 0xFF00001A},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuBar", 0xFF00001E},
};

// Searched by name only, so the two spellings for 129 can both stand here and their order does not
// matter.
constexpr NamedValue kCharsetNames[] = {
    {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},          {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"HANGUL_CHARSET", 129},      {"JOHAB_CHARSET", 130},    {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},    {"TURKISH_CHARSET", 162},
    {"VIETNAMESE_CHARSET", 163},  {"HEBREW_CHARSET", 177},   {"ARABIC_CHARSET", 178},
    {"BALTIC_CHARSET", 186},      {"RUSSIAN_CHARSET", 204},  {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238},  {"OEM_CHARSET", 255},
};

// Fallback for payloads whose own == is good enough. The non-template overloads below win for
// double and for object pointers. Lists and collections come through here, but their elements are
// compared by ComponentValue::operator==, so the special cases still apply at depth.
template <typename T> bool sameData(const T& a, const T& b) {
    return a == b;
}

// The price of comparing bits is that 0.0 and -0.0 count as different, although == would call them
// equal.
bool sameData(const double& a, const double& b) {
    // Bitwise, so that a NaN read back equals the NaN written.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Compares objects by content, since two separately built values hold different pointers. Copies
// of one value share the pointer and skip the deep walk.
bool sameData(const std::shared_ptr<const ComponentObject>& a,
              const std::shared_ptr<const ComponentObject>& b) {
    return a == b || (a && b && *a == *b);
}

} // namespace

// ---- ComponentValue

ComponentValue::ComponentValue() = default;
// The special members are defined here and not in the header because the variant holds a vector of
// ComponentCollectionItem, which is still incomplete where the class is declared. Moving them
// inline there would instantiate that vector's members too early.
ComponentValue::~ComponentValue() = default;
ComponentValue::ComponentValue(const ComponentValue& other) = default;
ComponentValue::ComponentValue(ComponentValue&& other) noexcept = default;
ComponentValue& ComponentValue::operator=(const ComponentValue& other) = default;
ComponentValue& ComponentValue::operator=(ComponentValue&& other) noexcept = default;

// Does not check that the payload suits the type. Each builder must pass the alternative that the
// accessors expect for its tag, otherwise their std::get throws.
ComponentValue::ComponentValue(ComponentValueType type, Data data)
    : m_type(type), m_data(std::move(data)) {}

// Nil is a stored value of its own: isNull() is false for it, and it does not equal a
// default-constructed value, though both have an empty payload.
ComponentValue ComponentValue::fromNil() {
    return {ComponentValueType::Nil, std::monostate()};
}

// The truth value lives in the tag alone, which is why toBool() never looks at the payload.
ComponentValue ComponentValue::fromBool(bool value) {
    return {value ? ComponentValueType::True : ComponentValueType::False, std::monostate()};
}

// Tries the signed ranges from narrow to wide: 127 becomes Int8, 128 becomes Int16, 40000 becomes
// Int32 and 3000000000 stays Int64. The payload is a qint64 in each case; only the tag records the
// width.
ComponentValue ComponentValue::fromInt(qint64 value) {
    ComponentValueType type = ComponentValueType::Int64;
    if (value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max()) {
        type = ComponentValueType::Int8;
    } else if (value >= std::numeric_limits<qint16>::min() &&
               value <= std::numeric_limits<qint16>::max()) {
        type = ComponentValueType::Int16;
    } else if (value >= std::numeric_limits<qint32>::min() &&
               value <= std::numeric_limits<qint32>::max()) {
        type = ComponentValueType::Int32;
    }
    return {type, value};
}

// Wraps the value to the requested width, so the payload is what that width can hold: 200 as Int8
// becomes -56. A type that is not an integer type is ignored and the smallest fitting one is
// chosen instead.
ComponentValue ComponentValue::fromInteger(ComponentValueType type, qint64 value) {
    switch (type) {
    case ComponentValueType::Int8:
        return {type, qint64(qint8(value))};
    case ComponentValueType::Int16:
        return {type, qint64(qint16(value))};
    case ComponentValueType::Int32:
        return {type, qint64(qint32(value))};
    case ComponentValueType::Int64:
    case ComponentValueType::QWord:
        return {type, value};
    default:
        return fromInt(value);
    }
}

ComponentValue ComponentValue::fromString(const QString& text) {
    // Latin-1 conversion loses nothing here because pure ASCII has the same bytes in it. Other
    // text keeps its UTF-16 form and so does not depend on a code page when read back.
    if (isAscii(text)) {
        return fromAnsiString(text.toLatin1());
    }
    return fromWideString(text);
}

// The limit counts bytes: 255 still give a String, 256 give an LString.
ComponentValue ComponentValue::fromAnsiString(const QByteArray& bytes) {
    return {bytes.size() <= 255 ? ComponentValueType::String : ComponentValueType::LString, bytes};
}

ComponentValue ComponentValue::fromLongString(const QByteArray& bytes) {
    return {ComponentValueType::LString, bytes};
}

ComponentValue ComponentValue::fromWideString(const QString& text) {
    return {ComponentValueType::WString, text};
}

ComponentValue ComponentValue::fromUtf8String(const QString& text) {
    return {ComponentValueType::Utf8String, text};
}

ComponentValue ComponentValue::fromIdent(const QByteArray& name) {
    return {ComponentValueType::Ident, name};
}

ComponentValue ComponentValue::fromSet(const QList<QByteArray>& members) {
    return {ComponentValueType::Set, members};
}

ComponentValue ComponentValue::fromBinary(const QByteArray& bytes) {
    return {ComponentValueType::Binary, bytes};
}

ComponentValue ComponentValue::fromList(List values) {
    return {ComponentValueType::List, std::move(values)};
}

ComponentValue ComponentValue::fromSequence(List values) {
    return {ComponentValueType::Sequence, std::move(values)};
}

ComponentValue ComponentValue::fromCollection(ComponentCollection items) {
    return {ComponentValueType::Collection, std::move(items)};
}

// Prefers the name: 0x0000FF is stored as the identifier clRed, while 0x123456 has no name and
// becomes an integer.
ComponentValue ComponentValue::fromColor(quint32 tcolor) {
    if (std::optional<QByteArray> name = identFromColor(tcolor)) {
        return fromIdent(*name);
    }
    // The signed cast keeps colours with the top bit set within 32 bits: 0xFF000019 becomes
    // -16777191, an Int32, where the unsigned number would need an Int64. toColor() undoes this by
    // casting back.
    return fromInt(qint32(tcolor));
}

ComponentValue ComponentValue::fromExtended(double value) {
    return {ComponentValueType::Extended, value};
}

// Widening a float to double is exact, so the Single tag alone remembers the stored precision.
ComponentValue ComponentValue::fromSingle(float value) {
    return {ComponentValueType::Single, double(value)};
}

ComponentValue ComponentValue::fromDouble(double value) {
    return {ComponentValueType::Double, value};
}

ComponentValue ComponentValue::fromDate(double daysSince18991230) {
    return {ComponentValueType::Date, daysSince18991230};
}

// Kept as a scaled integer to avoid rounding: 12.5 units are passed as 125000.
ComponentValue ComponentValue::fromCurrency(qint64 tenThousandths) {
    return {ComponentValueType::Currency, tenThousandths};
}

// Copies of the value share one object, which is const, so no copy can change what another one
// sees. The pointer also breaks the type cycle, as an object contains properties that contain
// values.
ComponentValue ComponentValue::fromObject(ComponentObject object) {
    return {ComponentValueType::Object, std::make_shared<const ComponentObject>(std::move(object))};
}

bool ComponentValue::isInteger() const {
    switch (m_type) {
    case ComponentValueType::Int8:
    case ComponentValueType::Int16:
    case ComponentValueType::Int32:
    case ComponentValueType::Int64:
    case ComponentValueType::QWord:
        return true;
    default:
        return false;
    }
}

// Does not guarantee a double payload: Currency is included here but stores a qint64, so callers
// must single it out before std::get<double>.
bool ComponentValue::isFloat() const {
    switch (m_type) {
    case ComponentValueType::Extended:
    case ComponentValueType::Single:
    case ComponentValueType::Double:
    case ComponentValueType::Date:
    case ComponentValueType::Currency:
        return true;
    default:
        return false;
    }
}

bool ComponentValue::isString() const {
    switch (m_type) {
    case ComponentValueType::String:
    case ComponentValueType::LString:
    case ComponentValueType::WString:
    case ComponentValueType::Utf8String:
        return true;
    default:
        return false;
    }
}

// Accepts only the two boolean tags; an integer 0 or 1 is not converted.
std::optional<bool> ComponentValue::toBool() const {
    if (m_type == ComponentValueType::True) {
        return true;
    }
    if (m_type == ComponentValueType::False) {
        return false;
    }
    return std::nullopt;
}

std::optional<qint64> ComponentValue::toInt() const {
    if (!isInteger()) {
        return std::nullopt;
    }
    return std::get<qint64>(m_data);
}

// Integers beyond 2^53 may be rounded, and a QWord above the int64 range comes out negative
// because the payload is signed.
std::optional<double> ComponentValue::toDouble() const {
    if (isInteger()) {
        return double(std::get<qint64>(m_data));
    }
    // Must come before the isFloat() test, which is also true for Currency and would then ask the
    // variant for a double it does not hold.
    if (m_type == ComponentValueType::Currency) {
        return double(std::get<qint64>(m_data)) / 10000.0;
    }
    if (isFloat()) {
        return std::get<double>(m_data);
    }
    return std::nullopt;
}

// The code page matters only for the 8-bit types. Identifiers are not treated as text; they are
// read with toIdent().
std::optional<QString> ComponentValue::toString(int codePage) const {
    switch (m_type) {
    case ComponentValueType::String:
    case ComponentValueType::LString: {
        const QByteArray& bytes = std::get<QByteArray>(m_data);
        return codePage == 0 ? fromAnsi(bytes) : fromCodePage(bytes, codePage);
    }
    case ComponentValueType::WString:
    case ComponentValueType::Utf8String:
        return std::get<QString>(m_data);
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> ComponentValue::toIdent() const {
    if (m_type != ComponentValueType::Ident) {
        return std::nullopt;
    }
    return std::get<QByteArray>(m_data);
}

std::optional<QByteArray> ComponentValue::toBinary() const {
    if (m_type != ComponentValueType::Binary) {
        return std::nullopt;
    }
    return std::get<QByteArray>(m_data);
}

std::optional<QByteArray> ComponentValue::toAnsiBytes() const {
    if (m_type != ComponentValueType::String && m_type != ComponentValueType::LString) {
        return std::nullopt;
    }
    return std::get<QByteArray>(m_data);
}

std::optional<quint32> ComponentValue::toColor() const {
    if (isInteger()) {
        // Keeps the low 32 bits, so a system colour stored as a negative number gets its pattern
        // back: -16777211 gives 0xFF000005.
        return quint32(std::get<qint64>(m_data));
    }
    if (m_type == ComponentValueType::Ident) {
        return colorFromIdent(std::get<QByteArray>(m_data));
    }
    return std::nullopt;
}

std::optional<qint64> ComponentValue::toCurrency() const {
    if (m_type != ComponentValueType::Currency) {
        return std::nullopt;
    }
    return std::get<qint64>(m_data);
}

// This and the other as... methods return a pointer into the value instead of a copy. It must not
// be used after the value is reassigned or destroyed.
const QList<QByteArray>* ComponentValue::asSet() const {
    return m_type == ComponentValueType::Set ? &std::get<QList<QByteArray>>(m_data) : nullptr;
}

const ComponentValue::List* ComponentValue::asList() const {
    return m_type == ComponentValueType::List || m_type == ComponentValueType::Sequence
               ? &std::get<List>(m_data)
               : nullptr;
}

const ComponentCollection* ComponentValue::asCollection() const {
    return m_type == ComponentValueType::Collection ? &std::get<ComponentCollection>(m_data)
                                                    : nullptr;
}

// The object belongs to the shared pointer, so the result stays valid as long as at least one copy
// of this value still holds it.
const ComponentObject* ComponentValue::asObject() const {
    return m_type == ComponentValueType::Object
               ? std::get<std::shared_ptr<const ComponentObject>>(m_data).get()
               : nullptr;
}

// Equality is that of the stored form: 5 as Int8 differs from 5 as Int16. Checking the tag and the
// variant index first ensures that std::get<T> below finds the same alternative in the other
// value.
bool ComponentValue::operator==(const ComponentValue& other) const {
    if (m_type != other.m_type || m_data.index() != other.m_data.index()) {
        return false;
    }
    return std::visit(
        [&other](const auto& mine) {
            using T = std::decay_t<decltype(mine)>;
            return sameData(mine, std::get<T>(other.m_data));
        },
        m_data);
}

// Compares childPos even when the flags say it has no meaning, so a stray number there makes two
// objects unequal. Children are compared in order, recursively.
bool ComponentObject::operator==(const ComponentObject& other) const {
    return className == other.className && name == other.name && flags == other.flags &&
           childPos == other.childPos && properties == other.properties &&
           children == other.children;
}

// ---- ComponentProperties

void ComponentProperties::append(QByteArray name, ComponentValue value) {
    // Adds a record even if the name exists already; the earlier one stays in items() and counts
    // in size(), but find() no longer returns it.
    m_items.push_back({std::move(name), std::move(value)});
}

// Searches from the back so that the last of several records with one name is found. Names are
// matched byte for byte, including case, and a dotted path is one plain name. A later append() may
// move the records and leave the returned pointer dangling.
const ComponentValue* ComponentProperties::find(QByteArrayView name) const {
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (it->name == name) {
            return &it->value;
        }
    }
    return nullptr;
}

// The default covers both an absent name and a value of another type. If the last record has the
// wrong type, an earlier record of the right type is not tried.
qint64 ComponentProperties::intValue(QByteArrayView name, qint64 defaultValue) const {
    const ComponentValue* value = find(name);
    return value ? value->toInt().value_or(defaultValue) : defaultValue;
}

bool ComponentProperties::boolValue(QByteArrayView name, bool defaultValue) const {
    const ComponentValue* value = find(name);
    return value ? value->toBool().value_or(defaultValue) : defaultValue;
}

double ComponentProperties::doubleValue(QByteArrayView name, double defaultValue) const {
    const ComponentValue* value = find(name);
    return value ? value->toDouble().value_or(defaultValue) : defaultValue;
}

QString ComponentProperties::stringValue(QByteArrayView name, const QString& defaultValue,
                                         int codePage) const {
    const ComponentValue* value = find(name);
    return value ? value->toString(codePage).value_or(defaultValue) : defaultValue;
}

QByteArray ComponentProperties::identValue(QByteArrayView name,
                                           const QByteArray& defaultValue) const {
    const ComponentValue* value = find(name);
    return value ? value->toIdent().value_or(defaultValue) : defaultValue;
}

quint32 ComponentProperties::colorValue(QByteArrayView name, quint32 defaultValue) const {
    const ComponentValue* value = find(name);
    return value ? value->toColor().value_or(defaultValue) : defaultValue;
}

// An identifier is settled by the table alone, so an unknown one gives the default. Numbers must
// lie within 0 to 255: 204 is returned as it is, 300 gives the default.
int ComponentProperties::charsetValue(QByteArrayView name, int defaultValue) const {
    const ComponentValue* value = find(name);
    if (!value) {
        return defaultValue;
    }
    if (std::optional<QByteArray> ident = value->toIdent()) {
        return charsetFromIdent(*ident).value_or(defaultValue);
    }
    const std::optional<qint64> number = value->toInt();
    return number && *number >= 0 && *number <= 255 ? int(*number) : defaultValue;
}

QList<QByteArray> ComponentProperties::setValue(QByteArrayView name,
                                                const QList<QByteArray>& defaultValue) const {
    const ComponentValue* value = find(name);
    // Stays null for a missing property as well as for one that is not a set. A stored empty set
    // is returned as empty, not replaced by the default.
    const QList<QByteArray>* members = value ? value->asSet() : nullptr;
    return members ? *members : defaultValue;
}

QByteArray ComponentProperties::binaryValue(QByteArrayView name) const {
    const ComponentValue* value = find(name);
    return value ? value->toBinary().value_or(QByteArray()) : QByteArray();
}

const ComponentValue::List* ComponentProperties::listValue(QByteArrayView name) const {
    const ComponentValue* value = find(name);
    return value ? value->asList() : nullptr;
}

const ComponentCollection* ComponentProperties::collectionValue(QByteArrayView name) const {
    const ComponentValue* value = find(name);
    return value ? value->asCollection() : nullptr;
}

std::optional<quint32> colorFromIdent(QByteArrayView name) {
    for (const NamedValue& entry : kColorNames) {
        if (name == entry.name) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// Depends on the table order: 0xC0C0C0 gives clSilver because that row precedes clLtGray, and
// 0x808080 gives clGray, not clDkGray.
std::optional<QByteArray> identFromColor(quint32 tcolor) {
    for (const NamedValue& entry : kColorNames) {
        if (entry.value == tcolor) {
            return QByteArray(entry.name);
        }
    }
    return std::nullopt;
}

std::optional<int> charsetFromIdent(QByteArrayView name) {
    for (const NamedValue& entry : kCharsetNames) {
        if (name == entry.name) {
            return int(entry.value);
        }
    }
    return std::nullopt;
}

// x87 extended: 64-bit significand with explicit integer bit, then 15-bit exponent biased
// by 16383 and the sign bit.
double extendedToDouble(QByteArrayView tenBytes) {
    // Short input counts as zero instead of being read past its end; bytes after the tenth are
    // ignored.
    if (tenBytes.size() < 10) {
        return 0.0;
    }
    const quint64 significand = qFromLittleEndian<quint64>(tenBytes.data());
    const quint16 signAndExponent = qFromLittleEndian<quint16>(tenBytes.data() + 8);
    const bool negative = signAndExponent & 0x8000;
    const int exponent = signAndExponent & 0x7FFF;
    double value;
    if (exponent == 0x7FFF) {
        // The shift drops the explicit integer bit, leaving the fraction: zero means infinity,
        // anything else NaN.
        value = (significand << 1) == 0 ? std::numeric_limits<double>::infinity()
                                        : std::numeric_limits<double>::quiet_NaN();
    } else if (significand == 0) {
        value = 0.0;
    } else {
        // The significand is taken as a whole number, so its integer bit weighs 2^63 and 63 must
        // come off the exponent. For 1.0 it is 2^63 with exponent 16383, giving 2^63 * 2^-63.
        // Converting to double rounds to 53 bits, and ldexp yields infinity or zero when the
        // result is out of range.
        value = std::ldexp(double(significand), exponent - 16383 - 63);
    }
    return negative ? -value : value;
}

// Lossless for finite values, as 53 significant bits fit into 64. For -2.5, frexp gives 0.625 and
// k = 2, so the significand is 0xA000000000000000, the exponent 16384, and the last two bytes hold
// 0xC000. Zero skips all branches and keeps only its sign.
QByteArray doubleToExtended(double value) {
    quint64 significand = 0;
    int exponent = 0;
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        // Every NaN is written with this one significand; its payload bits are lost, its sign is
        // kept.
        significand = quint64(0xC000000000000000);
        exponent = 0x7FFF;
    } else if (std::isinf(value)) {
        significand = quint64(0x8000000000000000);
        exponent = 0x7FFF;
    } else if (value != 0.0) {
        int k = 0;
        const double fraction = std::frexp(std::fabs(value), &k);
        significand = quint64(std::ldexp(fraction, 64));
        // frexp returns a fraction from 0.5 up to 1, while the format counts from 1 up to 2, hence
        // one less than k before the bias is added.
        exponent = k - 1 + 16383;
    }
    QByteArray bytes(10, Qt::Uninitialized);
    qToLittleEndian<quint64>(significand, bytes.data());
    qToLittleEndian<quint16>(quint16(exponent | (negative ? 0x8000 : 0)), bytes.data() + 8);
    return bytes;
}

} // namespace sv
