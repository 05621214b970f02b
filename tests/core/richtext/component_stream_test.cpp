/*
 * Checks the reader and writer of binary component streams in both directions: hand-written bytes
 * must decode to hand-built objects, and those objects must encode to the same bytes. Single
 * values, collections, objects and whole streams with the TPF0 signature are each read through
 * their own function, which returns either an error or a value with its warnings and the number of
 * bytes consumed. Damaged input is expected to keep what was read before the fault and add a
 * warning, and to fail outright only when there is nothing usable to return. The last test covers
 * pictures stored inside binary properties.
 */
#include "richtext/component_stream.h"

#include "publication/limits.h"
#include "richtext/stored_graphic.h"
#include "support/component_stream_writer.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sv {
namespace {

// A small control with assorted value types, byte for byte as a stream writer lays it out.
QByteArray demoControlBytes() {
    // After the signature TPF0 come the class name and the object name, each behind a length byte
    // (0C is 12 for TDemoControl). A property is a name with its length, a type byte and the data:
    // 03 2C 01 is Int16 0x012C, or 300, and 04 70 11 01 00 is Int32 0x00011170, or 70000. False is
    // the type byte 08 alone. The closing 00 00 ends the property list and then the child list.
    return QByteArray::fromHex("54504630 0C 54 44 65 6D 6F 43 6F 6E 74 72 6F 6C"
                               "05 44 65 6D 6F 31"
                               "04 4C 65 66 74 02 08"
                               "03 54 6F 70 03 2C 01"
                               "03 54 61 67 04 70 11 01 00"
                               "07 43 61 70 74 69 6F 6E 06 02 48 69"
                               "05 43 6F 6C 6F 72 07 08 63 6C 57 69 6E 64 6F 77"
                               "0A 46 6F 6E 74 2E 53 74 79 6C 65"
                               "0B 06 66 73 42 6F 6C 64 08 66 73 49 74 61 6C 69 63 00"
                               "07 56 69 73 69 62 6C 65 08"
                               "04 44 61 74 61 0A 04 00 00 00 DE AD BE EF"
                               "00 00");
}

// The same control as demoControlBytes(), built by hand. The properties must stay in the order of
// the bytes, since the write test compares the encoded streams byte for byte.
ComponentObject demoControl() {
    ComponentObject object;
    object.className = "TDemoControl";
    object.name = "Demo1";
    object.properties = {
        {"Left", ComponentValue::fromInt(8)},
        {"Top", ComponentValue::fromInt(300)},
        {"Tag", ComponentValue::fromInt(70000)},
        {"Caption", ComponentValue::fromString("Hi")},
        {"Color", ComponentValue::fromColor(kColorWindow)},
        {"Font.Style", ComponentValue::fromSet({"fsBold", "fsItalic"})},
        {"Visible", ComponentValue::fromBool(false)},
        {"Data", ComponentValue::fromBinary(QByteArray::fromHex("DEADBEEF"))},
    };
    return object;
}

// Three text styles as the first style record of a stored page holds them.
QByteArray textStylesBytes() {
    // 0E opens the collection and 01 opens an item. A 00 in place of a property name closes the
    // item, and a 00 in place of an item closes the collection, hence the two zeros at the end.
    // Items carry neither a class nor an object name.
    return QByteArray::fromHex(
        "0E 01 09 53 74 79 6C 65 4E 61 6D 65 06 06 4E 6F 72 6D 61 6C 08 46 6F 6E 74 4E 61 6D 65 "
        "06 05 41 72 69 61 6C 07 55 6E 69 63 6F 64 65 08 00 01 09 53 74 79 6C 65 4E 61 6D 65 06 "
        "04 4C 69 6E 6B 08 46 6F 6E 74 4E 61 6D 65 06 05 41 72 69 61 6C 05 53 74 79 6C 65 0B 0B "
        "66 73 55 6E 64 65 72 6C 69 6E 65 00 05 43 6F 6C 6F 72 07 06 63 6C 42 6C 75 65 04 4A 75 "
        "6D 70 09 07 55 6E 69 63 6F 64 65 08 00 01 09 53 74 79 6C 65 4E 61 6D 65 06 03 55 6E 69 "
        "08 46 6F 6E 74 4E 61 6D 65 06 05 41 72 69 61 6C 07 55 6E 69 63 6F 64 65 09 00 00");
}

// The counterpart of textStylesBytes(), property for property. The colour 0xFF0000 has red in its
// low byte, so it is blue and is stored as the name clBlue.
ComponentCollection textStyles() {
    ComponentCollection items(3);
    items[0].properties = {{"StyleName", ComponentValue::fromString("Normal")},
                           {"FontName", ComponentValue::fromString("Arial")},
                           {"Unicode", ComponentValue::fromBool(false)}};
    items[1].properties = {{"StyleName", ComponentValue::fromString("Link")},
                           {"FontName", ComponentValue::fromString("Arial")},
                           {"Style", ComponentValue::fromSet({"fsUnderline"})},
                           {"Color", ComponentValue::fromColor(0xFF0000)},
                           {"Jump", ComponentValue::fromBool(true)},
                           {"Unicode", ComponentValue::fromBool(false)}};
    items[2].properties = {{"StyleName", ComponentValue::fromString("Uni")},
                           {"FontName", ComponentValue::fromString("Arial")},
                           {"Unicode", ComponentValue::fromBool(true)}};
    return items;
}

TEST(ComponentStream, ReadsTheDemoControlWithEveryPropertyTyped) {
    const QByteArray bytes = demoControlBytes();
    // Guards the hex text itself: fromHex skips characters that are not hex digits, so a typing
    // slip would otherwise show up as a puzzling read failure.
    ASSERT_EQ(bytes.size(), 128);
    const auto read = readComponentStream(bytes);
    ASSERT_TRUE(read) << read.error().detail.toStdString();
    EXPECT_TRUE(read->warnings.isEmpty()) << read->warnings.join('\n').toStdString();
    // The reader must stop exactly behind the 00 that ends the child list.
    EXPECT_EQ(read->consumed, bytes.size());
    const ComponentObject& object = read->value;
    EXPECT_EQ(object.className, "TDemoControl");
    EXPECT_EQ(object.name, "Demo1");
    EXPECT_EQ(object.flags, 0);
    EXPECT_TRUE(object.children.empty());
    const ComponentProperties& p = object.properties;
    EXPECT_EQ(p.size(), 8);
    // The stored width is checked as well as the number, because the writer can only reproduce the
    // bytes if the type survives reading.
    EXPECT_EQ(p.find("Left")->type(), ComponentValueType::Int8);
    EXPECT_EQ(p.intValue("Left", -1), 8);
    EXPECT_EQ(p.find("Top")->type(), ComponentValueType::Int16);
    EXPECT_EQ(p.intValue("Top", -1), 300);
    EXPECT_EQ(p.intValue("Tag", -1), 70000);
    EXPECT_EQ(p.stringValue("Caption"), "Hi");
    // One stored name answers both lookups: as the identifier itself and as the colour it stands
    // for.
    EXPECT_EQ(p.identValue("Color"), "clWindow");
    EXPECT_EQ(p.colorValue("Color", 0), kColorWindow);
    EXPECT_EQ(p.setValue("Font.Style"), QList<QByteArray>({"fsBold", "fsItalic"}));
    EXPECT_FALSE(p.boolValue("Visible", true));
    EXPECT_EQ(p.binaryValue("Data"), QByteArray::fromHex("DEADBEEF"));
}

TEST(ComponentStream, WritesTheDemoControlByteForByte) {
    // Comparing spaced hex makes a failure show the differing bytes in readable form.
    EXPECT_EQ(writeComponentStream(demoControl()).toHex(' '), demoControlBytes().toHex(' '));
    EXPECT_EQ(readComponentStream(demoControlBytes())->value, demoControl());
}

TEST(ComponentStream, ReadsAndWritesTheTextStyleCollection) {
    const QByteArray bytes = textStylesBytes();
    ASSERT_EQ(bytes.size(), 172);
    const auto read = readComponentCollection(bytes);
    ASSERT_TRUE(read) << read.error().detail.toStdString();
    EXPECT_TRUE(read->warnings.isEmpty());
    const ComponentCollection& items = read->value;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items, textStyles());

    const ComponentProperties& link = items[1].properties;
    EXPECT_EQ(link.stringValue("StyleName"), "Link");
    EXPECT_TRUE(link.boolValue("Jump", false));
    EXPECT_EQ(link.colorValue("Color", kColorWindowText), 0xFF0000u);
    EXPECT_EQ(link.intValue("Size", 10), 10) << "absent keeps the default";
    // "Normal" stores no colour, so the lookup returns the default passed in.
    EXPECT_EQ(items[0].properties.colorValue("Color", kColorWindowText), kColorWindowText);
    EXPECT_TRUE(items[2].properties.boolValue("Unicode", false));
    // An item has an order only if a value stood before it in the stream; an absent one is not the
    // same as an order of 0.
    EXPECT_FALSE(items[0].order.has_value());

    EXPECT_EQ(writeComponentCollection(textStyles()).toHex(' '), bytes.toHex(' '));
}

// The first byte must be 0E. Empty input, a list (01) and an object stream (54, the letter T) are
// errors rather than empty collections.
TEST(ComponentStream, CollectionMustStartWithItsTypeByte) {
    EXPECT_FALSE(readComponentCollection(QByteArray()));
    EXPECT_FALSE(readComponentCollection(QByteArray::fromHex("01 00")));
    EXPECT_FALSE(readComponentCollection(QByteArray("TPF0")));
}

TEST(ComponentStream, EveryValueTypeSurvivesARoundTrip) {
    ComponentCollection items(2);
    items[0].properties = {{"Align", ComponentValue::fromIdent("rvtaRight")},
                           {"Position", ComponentValue::fromInt(120)}};
    // Only the second item has an order, so the round trip covers items with and without one in
    // the same collection.
    items[1].order = ComponentValue::fromInt(4);
    ComponentObject nested;
    nested.className = "TD";
    nested.properties = {{"C.Color", ComponentValue::fromColor(kColorNone)}};

    struct Case {
        const char* name;
        ComponentValue value;
        ComponentValueType type;
    };
    // fromInt picks the narrowest type that holds the number: -128 still fits Int8, -129 needs
    // Int16, and 32768 is one above the Int16 maximum and needs Int32. fromInteger keeps the type
    // it is given, even for a 5 stored as Int64. fromString chooses in a similar way: String for
    // short ASCII text, LString for 300 characters, WString for text outside ASCII.
    const Case cases[] = {
        {"null", ComponentValue(), ComponentValueType::Null},
        {"nil", ComponentValue::fromNil(), ComponentValueType::Nil},
        {"false", ComponentValue::fromBool(false), ComponentValueType::False},
        {"true", ComponentValue::fromBool(true), ComponentValueType::True},
        {"int8", ComponentValue::fromInt(-128), ComponentValueType::Int8},
        {"int16", ComponentValue::fromInt(-129), ComponentValueType::Int16},
        {"int32", ComponentValue::fromInt(32768), ComponentValueType::Int32},
        {"int64", ComponentValue::fromInt(qint64(1) << 40), ComponentValueType::Int64},
        {"int64 small", ComponentValue::fromInteger(ComponentValueType::Int64, 5),
         ComponentValueType::Int64},
        {"qword", ComponentValue::fromInteger(ComponentValueType::QWord, -1),
         ComponentValueType::QWord},
        {"extended", ComponentValue::fromExtended(-1234.5625), ComponentValueType::Extended},
        {"single", ComponentValue::fromSingle(0.5f), ComponentValueType::Single},
        {"double", ComponentValue::fromDouble(1e300), ComponentValueType::Double},
        {"date", ComponentValue::fromDate(45000.75), ComponentValueType::Date},
        {"currency", ComponentValue::fromCurrency(-123456789), ComponentValueType::Currency},
        {"string", ComponentValue::fromString("Arial"), ComponentValueType::String},
        {"long string", ComponentValue::fromString(QString(300, 'x')), ComponentValueType::LString},
        {"short long string", ComponentValue::fromLongString("ab"), ComponentValueType::LString},
        {"wide string", ComponentValue::fromString(QStringLiteral("Gr\u00FC\u00DFe \U0001F600")),
         ComponentValueType::WString},
        {"utf-8 string", ComponentValue::fromUtf8String(QStringLiteral("\u0416")),
         ComponentValueType::Utf8String},
        {"empty string", ComponentValue::fromString(QString()), ComponentValueType::String},
        {"ident", ComponentValue::fromIdent("rvaCenter"), ComponentValueType::Ident},
        {"set", ComponentValue::fromSet({"a", "bb"}), ComponentValueType::Set},
        {"empty set", ComponentValue::fromSet({}), ComponentValueType::Set},
        {"binary", ComponentValue::fromBinary(QByteArray(1000, '\x7F')),
         ComponentValueType::Binary},
        {"list",
         ComponentValue::fromList({ComponentValue::fromInt(1), ComponentValue::fromString("x"),
                                   ComponentValue::fromList({ComponentValue::fromBool(true)})}),
         ComponentValueType::List},
        {"collection", ComponentValue::fromCollection(items), ComponentValueType::Collection},
        {"empty collection", ComponentValue::fromCollection({}), ComponentValueType::Collection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the choice made by the factory function before anything is written, so a wrong
        // type is not mistaken for a fault in the reader or writer.
        EXPECT_EQ(c.value.type(), c.type);
        const QByteArray bytes = writeComponentValue(c.value);
        const auto read = readComponentValue(bytes);
        ASSERT_TRUE(read) << read.error().detail.toStdString();
        EXPECT_EQ(read->value, c.value);
        // A value followed by others in a stream must consume exactly its own bytes, or everything
        // after it would be read out of step.
        EXPECT_EQ(read->consumed, bytes.size());
        EXPECT_TRUE(read->warnings.isEmpty());
        // Writing the value that was read catches a loss that the equality check above might
        // overlook.
        EXPECT_EQ(writeComponentValue(read->value), bytes);
    }
}

TEST(ComponentStream, ExtendedFloatsConvertExactly) {
    struct Case {
        const char* name;
        const char* hex;
        double value;
    };
    // An extended is 10 bytes, little-endian: a 64-bit significand whose top bit is the explicit
    // leading 1, then 15 bits of exponent biased by 16383 and the sign. For -2.5 the significand
    // A0... is 1.25 and C000 is the sign with exponent 0x4000, so 1.25 times 2 to the power 1,
    // negated. In the smallest double, 0x3BCD is 15309, and 15309 - 16383 gives -1074.
    const Case cases[] = {
        {"one", "0000000000000080FF3F", 1.0},
        {"minus two and a half", "00000000000000A000C0", -2.5},
        {"zero", "00000000000000000000", 0.0},
        {"three tenths", "9A99999999999999FD3F", 0.3}, // rounded to the nearest double
        {"smallest double", "0000000000000080CD3B", std::ldexp(1.0, -1074)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extendedToDouble(QByteArray::fromHex(c.hex)), c.value);
    }
    // An extended has more significand bits and a wider exponent than a double, so going there and
    // back must return the very same value, even for the smallest subnormal.
    for (const double value : {1.0, -2.5, 0.0, 1e300, -1e-300, std::ldexp(1.0, -1074), 0.1}) {
        EXPECT_EQ(extendedToDouble(doubleToExtended(value)), value);
    }
    EXPECT_EQ(doubleToExtended(1.0).toHex(), "0000000000000080ff3f");
    // -0.0 == 0.0 is true in C++, so an equality check would not notice a lost sign.
    EXPECT_TRUE(std::signbit(extendedToDouble(doubleToExtended(-0.0))));
    EXPECT_TRUE(std::isinf(extendedToDouble(doubleToExtended(-HUGE_VAL))));
    // NaN compares unequal to everything, itself included, so it cannot go into the loop above.
    EXPECT_TRUE(std::isnan(extendedToDouble(doubleToExtended(std::nan("")))));
    // Beyond the range of a double: infinity rather than garbage.
    EXPECT_TRUE(std::isinf(extendedToDouble(QByteArray::fromHex("0000000000000080FF7F"))));
    // Exponent 1 means 2 to the power -16382, far below the smallest double, so the result
    // underflows to zero.
    EXPECT_EQ(extendedToDouble(QByteArray::fromHex("00000000000000800100")), 0.0);
}

TEST(ComponentStream, StringsOfEveryStoredTypeDecode) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int codePage;
        QString text;
    };
    // The length field differs by type. 06 has one length byte, while 0C, 12 and 14 have four,
    // little-endian. For UTF-16 it counts code units, so 2 covers four bytes; for UTF-8 it counts
    // bytes, so 2 covers the single character D0 96.
    const Case cases[] = {
        {"ansi in the process code page", QByteArray::fromHex("06 03 43 61 E9"), 0,
         QStringLiteral("Ca\u00E9")},
        {"ansi in a chosen code page", QByteArray::fromHex("06 02 CF F0"), 1251,
         QStringLiteral("\u041F\u0440")},
        {"long ansi", QByteArray::fromHex("0C 02000000 4F 4B"), 0, "OK"},
        {"utf-16", QByteArray::fromHex("12 02000000 1604 3D00"), 0, QStringLiteral("\u0416=")},
        {"utf-8", QByteArray::fromHex("14 02000000 D0 96"), 0, QStringLiteral("\u0416")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readComponentValue(c.bytes);
        ASSERT_TRUE(read);
        // The code page is given here and not to the reader, so the stored bytes have to be kept
        // undecoded until the text is asked for. CF F0 becomes two Cyrillic letters only because
        // 1251 is passed.
        EXPECT_EQ(read->value.toString(c.codePage), c.text);
    }
    // 256 is one more than a length byte can hold, so the writer moves to the long form with the
    // length 00 01 00 00.
    EXPECT_EQ(writeComponentValue(ComponentValue::fromString(QString(256, 'a'))).left(5),
              QByteArray::fromHex("0C 00010000"));
    // A single character outside ASCII is enough to switch to UTF-16, which keeps the text
    // independent of any code page.
    EXPECT_EQ(writeComponentValue(ComponentValue::fromString(QStringLiteral("\u00E9"))),
              QByteArray::fromHex("12 01000000 E900"));
}

TEST(ComponentStream, ColoursReadFromNamesAndNumbers) {
    // A web colour #123456 is TColor 0x00563412: no name, so an integer.
    EXPECT_EQ(writeComponentValue(ComponentValue::fromColor(0x00563412)),
              QByteArray::fromHex("04 12345600"));
    // The literal is split after \x06 because a hex escape takes in all hex digits that follow,
    // and the c of clBlue is one. The 8 bytes are the type, the length 6 and the name.
    EXPECT_EQ(writeComponentValue(ComponentValue::fromColor(0xFF0000)), QByteArray("\x07\x06"
                                                                                   "clBlue",
                                                                                   8));
    // System colours may be stored as numbers too: 0xFF000008 is -16777208 as a signed Int32 and
    // must give the same colour as the name would.
    const ComponentProperties p = {
        {"Named", ComponentValue::fromIdent("clBtnFace")},
        {"System", ComponentValue::fromInt(qint32(0xFF000008))},
        {"Unknown", ComponentValue::fromIdent("clWebOrchid")},
        {"Text", ComponentValue::fromString("red")},
    };
    EXPECT_EQ(p.colorValue("Named", 0), kColorBtnFace);
    EXPECT_EQ(p.colorValue("System", 0), kColorWindowText);
    EXPECT_EQ(p.colorValue("Unknown", 7), 7u) << "unknown names fall back to the default";
    // A string is not taken for a colour name; only identifiers and integers are.
    EXPECT_EQ(p.colorValue("Text", 7), 7u);
    EXPECT_EQ(p.colorValue("Absent", 7), 7u);

    // Two names share this value. Both can be read, but writing always yields clSilver.
    EXPECT_EQ(identFromColor(0xC0C0C0), QByteArray("clSilver"));
    EXPECT_EQ(colorFromIdent("clLtGray"), 0xC0C0C0u);
}

TEST(ComponentStream, TypedLookupsFallBackToTheirDefaults) {
    // "Size" is there twice on purpose, and the other entries give each typed lookup a value of a
    // type it has to convert or refuse.
    const ComponentProperties p = {
        {"Size", ComponentValue::fromInt(12)},
        {"Size", ComponentValue::fromInt(14)},
        {"Name", ComponentValue::fromIdent("x")},
        {"Scale", ComponentValue::fromSingle(0.25f)},
        {"Price", ComponentValue::fromCurrency(12345)},
        {"Charset", ComponentValue::fromIdent("RUSSIAN_CHARSET")},
        {"Charset2", ComponentValue::fromInt(238)},
        {"Charset3", ComponentValue::fromIdent("NO_SUCH_CHARSET")},
    };
    EXPECT_EQ(p.intValue("Size", 10), 14) << "the last record wins";
    EXPECT_EQ(p.intValue("Name", 10), 10);
    EXPECT_EQ(p.stringValue("Name", "d"), "d");
    EXPECT_TRUE(p.boolValue("Size", true));
    EXPECT_EQ(p.doubleValue("Scale", 1.0), 0.25);
    // An integer is accepted where a double is wanted, and the last of the two records counts here
    // as well.
    EXPECT_EQ(p.doubleValue("Size", 1.0), 14.0);
    // Currency is a 64-bit integer in units of 1/10000, so 12345 reads as 1.2345.
    EXPECT_EQ(p.doubleValue("Price", 0.0), 1.2345);
    // Charset names map to their Windows numbers, here 204; a plain number passes through
    // unchanged, and an unknown name gives the default.
    EXPECT_EQ(p.charsetValue("Charset", 1), 204);
    EXPECT_EQ(p.charsetValue("Charset2", 1), 238);
    EXPECT_EQ(p.charsetValue("Charset3", 1), 1);
    EXPECT_EQ(p.binaryValue("Size"), QByteArray());
    // The list and collection lookups take no default, so a caller must be ready for a null
    // pointer when the type does not match.
    EXPECT_EQ(p.listValue("Size"), nullptr);
    EXPECT_EQ(p.collectionValue("Size"), nullptr);
    EXPECT_EQ(p.setValue("Name", {"d"}), QList<QByteArray>({"d"}));
}

TEST(ComponentStream, NestedChildrenAndPrefixFlagsRoundTrip) {
    ComponentObject root;
    root.className = "TPanel";
    root.name = "Panel1";
    root.properties = {
        {"Lines.Strings", ComponentValue::fromList({ComponentValue::fromString("abc"),
                                                    ComponentValue::fromString(QString())})}};
    ComponentObject inherited;
    inherited.className = "TButton";
    inherited.name = "Button1";
    // Flags go into a prefix byte F0 to FF in front of the class name, with the flag bits in its
    // low half: these two together give F3, and kComponentInline alone gives F4.
    inherited.flags = kComponentInherited | kComponentHasChildPos;
    inherited.childPos = 3;
    ComponentObject frame;
    frame.className = "TFrame1";
    frame.name = "Frame";
    frame.flags = kComponentInline;
    ComponentObject grandchild;
    grandchild.className = "TLabel";
    grandchild.properties = {{"Caption", ComponentValue::fromString("deep")}};
    frame.children.push_back(grandchild);
    // The children are copied here, so the grandchild has to be in frame already. The order of
    // this list is the order in the stream.
    root.children = {inherited, frame};

    const QByteArray bytes = writeComponentStream(root);
    // Prefix byte F3 then the child position as Int8 3, before the class name.
    EXPECT_TRUE(bytes.contains(QByteArray("\xF3\x02\x03\x07TButton", 11)));
    EXPECT_TRUE(bytes.contains(QByteArray("\xF4\x07TFrame1", 9)));
    const auto read = readComponentStream(bytes);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->warnings.isEmpty());
    EXPECT_EQ(read->value, root);
    ASSERT_EQ(read->value.children.size(), 2u);
    EXPECT_EQ(read->value.children[1].children[0].properties.stringValue("Caption"), "deep");

    // writeComponentObject leaves out the signature, as does its reader. Unlike a whole stream, an
    // object may be followed by other data, and consumed tells the caller where that begins: here
    // 8 bytes before the end, the length of "trailing".
    const QByteArray withTail = writeComponentObject(frame) + "trailing";
    const auto object = readComponentObject(withTail);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->value, frame);
    EXPECT_EQ(object->consumed, withTail.size() - 8);
}

ComponentObject tableWrapper() {
    ComponentObject cell;
    cell.className = "TD";
    // C.Data starts with the little-endian size 3, which matches the three bytes of "-8 " behind
    // it.
    cell.properties = {
        {"C.Color", ComponentValue::fromColor(0xFFFF00)},
        {"C.Data", ComponentValue::fromBinary(QByteArray::fromHex("03000000") + "-8 ")}};
    ComponentObject wrapper;
    wrapper.className = "TRVTableSW";
    // "C" is a bare sequence of values rather than one framed value: 1, then 2, then a list with
    // two cells. Each cell is two spans and a TD object, and the second cell is an empty object.
    // RowVAlign is an ordinary list, placed after it to show that the reader finds its way back to
    // normal properties.
    wrapper.properties = {
        {"T.BorderWidth", ComponentValue::fromInt(1)},
        {"C", ComponentValue::fromSequence(
                  {ComponentValue::fromInt(1), ComponentValue::fromInt(2),
                   ComponentValue::fromList(
                       {ComponentValue::fromInt(1), ComponentValue::fromInt(1),
                        ComponentValue::fromObject(cell), ComponentValue::fromInt(1),
                        ComponentValue::fromInt(1),
                        ComponentValue::fromObject(ComponentObject{"TD", {}, 0, 0, {}, {}})})})},
        {"RowVAlign", ComponentValue::fromList({ComponentValue::fromInt(3)})},
    };
    return wrapper;
}

TEST(ComponentStream, ReadsTheTableWrapperCellsThatAreNotPlainValues) {
    // In the expected bytes the two spans are 02 01 02 01, and the cell follows at once as 02 TD
    // 00: name length, class and empty object name. The length byte 02 could also be taken for the
    // Int8 type byte, so these cells need special handling.
    const QByteArray bytes = writeComponentStream(tableWrapper());
    // C: Int8 1, Int8 2, list begin, then span, span and an object with no type byte.
    EXPECT_TRUE(bytes.contains(QByteArray("\x01"
                                          "C\x02\x01\x02\x02\x01\x02\x01\x02\x01\x02TD\x00",
                                          15)));
    const auto read = readComponentStream(bytes);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->warnings.isEmpty()) << read->warnings.join('\n').toStdString();
    EXPECT_EQ(read->value, tableWrapper());
    // A sequence is reached through listValue like a real list, with its values as the elements.
    const ComponentValue::List* c = read->value.properties.listValue("C");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->size(), 3u);
    // Index 2 of the sequence is the cell list, and index 2 within that is the first object,
    // behind its two spans.
    const ComponentObject* firstCell = (*c)[2].asList()->at(2).asObject();
    ASSERT_NE(firstCell, nullptr);
    EXPECT_EQ(firstCell->properties.colorValue("C.Color", 0), 0xFFFF00u);
    EXPECT_EQ(read->value.properties.intValue("T.BorderWidth", 0), 1);
    EXPECT_NE(read->value.properties.listValue("RowVAlign"), nullptr);

    // An empty table stores only its row count.
    ComponentObject empty;
    empty.className = "TRVTableSW";
    // Nothing may follow the 0, so the reader must go straight on to the end of the property list
    // instead of expecting a second number and a list.
    empty.properties = {{"C", ComponentValue::fromSequence({ComponentValue::fromInt(0)})}};
    const auto emptyRead = readComponentStream(writeComponentStream(empty));
    ASSERT_TRUE(emptyRead);
    EXPECT_TRUE(emptyRead->warnings.isEmpty());
    EXPECT_EQ(emptyRead->value, empty);
}

// Cuts each stream at every possible length. The header, meaning signature, class name and object
// name, is required; beyond it the reader returns a partial object with a warning.
TEST(ComponentStream, CutAnywhereEndsCleanlyWithWhatWasRead) {
    const QByteArray inputs[] = {demoControlBytes(), writeComponentStream(tableWrapper())};
    for (const QByteArray& whole : inputs) {
        // Reset for each input, since the count only has meaning within cuts of the same stream.
        int previousProperties = 0;
        for (qsizetype length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(length);
            const auto read = readComponentStream(whole.left(length));
            // Byte 4 is the length of the class name, as neither root has a prefix byte. For the
            // demo control it is 12, so the object name's length byte is at 4 + 1 + 12 = 17, and
            // with the 5 letters of "Demo1" the header ends at 17 + 1 + 5 = 23. The table wrapper
            // has an empty name, so its header ends right behind that length byte, at 16.
            const qsizetype nameAt = 4 + 1 + whole[4];
            const qsizetype headerEnd = nameAt + 1 + whole[nameAt];
            EXPECT_EQ(bool(read), length >= headerEnd) << "only a cut header is an error";
            if (!read) {
                continue;
            }
            EXPECT_FALSE(read->warnings.isEmpty()) << "a cut stream says so";
            // A longer cut must never give fewer properties than a shorter one, which shows that
            // complete properties are not lost when a later one is cut.
            EXPECT_GE(read->value.properties.size(), previousProperties);
            previousProperties = int(read->value.properties.size());
        }
        EXPECT_TRUE(readComponentStream(whole)->warnings.isEmpty());
    }
    const QByteArray styles = textStylesBytes();
    // Starts at 1 because empty input lacks the type byte and is an error; with just the 0E the
    // result is an empty collection and a warning.
    for (qsizetype length = 1; length < styles.size(); ++length) {
        SCOPED_TRACE(length);
        const auto items = readComponentCollection(styles.left(length));
        ASSERT_TRUE(items) << "a cut collection keeps the items read so far";
        EXPECT_FALSE(items->warnings.isEmpty());
        EXPECT_LE(items->value.size(), 3u);
    }
}

TEST(ComponentStream, RejectsLengthsBeyondTheInput) {
    struct Case {
        const char* name;
        QByteArray value;
    };
    // The lengths are little-endian, so FFFFFF7F is 0x7FFFFFFF and FFFFFFFF is -1. The wide string
    // is the awkward one: its length counts 2-byte units, and doubling 0x7FFFFFFF in 32 bits would
    // wrap round to -2. A length therefore has to be compared with the bytes left before it is
    // multiplied or used to allocate. The extended and the Int32 have fixed sizes, 10 and 4 bytes,
    // of which two are present.
    const Case cases[] = {
        {"binary of 2 GB", QByteArray::fromHex("0A FFFFFF7F 0102")},
        {"negative binary", QByteArray::fromHex("0A FFFFFFFF 0102")},
        {"long string", QByteArray::fromHex("0C 10000000 41")},
        {"wide string", QByteArray::fromHex("12 FFFFFF7F 4100")},
        {"negative wide string", QByteArray::fromHex("12 00000080 4100")},
        {"utf-8 string", QByteArray::fromHex("14 05000000 41")},
        {"short string", QByteArray::fromHex("06 09 41")},
        {"ident", QByteArray::fromHex("07 02 41")},
        {"extended", QByteArray::fromHex("05 0000")},
        {"int32", QByteArray::fromHex("04 0000")},
        {"unknown type", QByteArray::fromHex("17")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto value = readComponentValue(c.value);
        // Read on its own, a bad value leaves nothing to keep, so this is an error and not a
        // warning.
        EXPECT_FALSE(value);

        // Inside an object: the property is dropped, those before it are kept.
        const QByteArray stream =
            QByteArray::fromHex("54504630 01 54 00 04 4C 65 66 74 02 08 01 58") + c.value;
        // The stream is an object of class T with an empty name, Left as Int8 8, and a property X
        // that holds the faulty value.
        const auto object = readComponentStream(stream);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->value.properties.size(), 1);
        EXPECT_EQ(object->value.properties.intValue("Left", 0), 8);
        EXPECT_FALSE(object->warnings.isEmpty());
    }
}

TEST(ComponentStream, UnendedListsAndCollectionsKeepWhatWasRead) {
    // 01 opens a list holding Int8 5 and Int8 6, and the 00 that should close it is absent.
    const auto list = readComponentValue(QByteArray::fromHex("01 02 05 02 06"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->value,
              ComponentValue::fromList({ComponentValue::fromInt(5), ComponentValue::fromInt(6)}));
    EXPECT_EQ(list->warnings.size(), 1);

    const auto items =
        readComponentCollection(QByteArray::fromHex("0E 01 01 41 02 07 00 01 01 42 02 08"));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->value.size(), 2u);
    EXPECT_EQ(items->value[1].properties.intValue("B", 0), 8);
    // Both the second item and the collection are left open, yet the cut is reported once.
    EXPECT_EQ(items->warnings.size(), 1);

    // Order values before items are read and kept; anything else before an item is not.
    const auto ordered =
        readComponentCollection(QByteArray::fromHex("0E 02 05 01 00 07 01 58 01 00 00"));
    ASSERT_TRUE(ordered);
    ASSERT_EQ(ordered->value.size(), 2u);
    // 02 05 is an Int8 order of 5 and 07 01 58 the identifier X, each followed by 01 00, an item
    // with no properties.
    EXPECT_EQ(ordered->value[0].order, ComponentValue::fromInt(5));
    EXPECT_EQ(ordered->value[1].order, ComponentValue::fromIdent("X"));
    const auto bad = readComponentCollection(QByteArray::fromHex("0E 01 00 06 01 58 01 00 00"));
    ASSERT_TRUE(bad);
    // After the first item comes 06 01 58, a string where an item or an order should be. Reading
    // stops there, so the item behind it is not picked up.
    EXPECT_EQ(bad->value.size(), 1u);
    EXPECT_FALSE(bad->warnings.isEmpty());
}

TEST(ComponentStream, DeepNestingIsCutOff) {
    const int depth = 10000;
    // Each byte 01 opens another list inside the one before, which makes 10000 levels out of 10000
    // bytes.
    const auto lists = readComponentValue(QByteArray(depth, '\x01'));
    ASSERT_TRUE(lists);
    // ASSERT, because the next line indexes the first warning.
    ASSERT_FALSE(lists->warnings.isEmpty());
    EXPECT_TRUE(lists->warnings[0].contains("nesting"));
    int levels = 0;
    // Walks down the first elements and counts only lists that contain something. The innermost
    // one is empty and ends the walk uncounted, hence the limit minus one.
    for (const ComponentValue* v = &lists->value; v->asList() && !v->asList()->empty();
         v = &v->asList()->front()) {
        ++levels;
    }
    EXPECT_EQ(levels, limits::kMaxNestingDepth - 1);

    // Objects inside objects: each child is class "TX", no name, no properties.
    QByteArray objects("TPF0");
    for (int i = 0; i < depth; ++i) {
        // 02 TX is the class, the first 00 the empty name and the second the end of the
        // properties. No child list is ever closed, so every record becomes a child of the one
        // before. The explicit length 5 is needed because the literal contains zero bytes.
        objects += QByteArray("\x02TX\x00\x00", 5);
    }
    const auto root = readComponentStream(objects);
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->warnings.isEmpty());

    QByteArray collections;
    for (int i = 0; i < depth; ++i) {
        // Collection, item, then a property named P whose value is the next collection, so this
        // nesting passes through items and properties as well.
        collections += QByteArray("\x0E\x01\x01P", 4);
    }
    const auto nested = readComponentCollection(collections);
    ASSERT_TRUE(nested);
    EXPECT_FALSE(nested->warnings.isEmpty());
}

TEST(ComponentStream, OutOfStepStreamsStopAtTheFault) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool readable;
    };
    // The first three have no usable header and fail. In the others the header is sound and the
    // fault comes later: 02 41 20 is the two-byte name "A " in front of a valid Int8 1, so only
    // the name can be the reason to stop. In the last one the child's class name is the single
    // byte 09.
    const Case cases[] = {
        {"no signature", QByteArray::fromHex("54504631 01 54 00 00 00"), false},
        {"empty class name", QByteArray::fromHex("54504630 00 00 00 00"), false},
        {"nothing after the signature", QByteArray("TPF0"), false},
        {"property name with a space",
         QByteArray::fromHex("54504630 01 54 00 02 41 20 02 01 00 00"), true},
        {"property name with a control byte",
         QByteArray::fromHex("54504630 01 54 00 02 41 01 02 01 00 00"), true},
        {"child with a control byte in its class",
         QByteArray::fromHex("54504630 01 54 00 00 01 09 00 00 00 00"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readComponentStream(c.bytes);
        // ASSERT keeps a wrong outcome from reaching the checks below, which use the value that
        // was read.
        ASSERT_EQ(bool(read), c.readable);
        if (read) {
            EXPECT_FALSE(read->warnings.isEmpty());
            // The faulty property or child is dropped, not kept under its odd name.
            EXPECT_TRUE(read->value.properties.isEmpty());
            EXPECT_TRUE(read->value.children.empty());
        }
    }
}

TEST(ComponentStream, PicturePropertiesYieldTheGraphicFile) {
    const QByteArray bmp = QByteArray("BM") + QByteArray(20, '\x01');
    const QByteArray png = QByteArray("\x89PNG\r\n", 6);
    // Puts a 4-byte little-endian size in front of the data: the 22 bytes of bmp get 16 00 00 00.
    // qToLittleEndian makes that hold on a host of either byte order.
    auto sized = [](const QByteArray& bytes) {
        QByteArray out(4, '\0');
        qToLittleEndian<qint32>(qint32(bytes.size()), out.data());
        return out + bytes;
    };
    struct Case {
        const char* name;
        QByteArray stored;
        std::optional<StoredGraphic> graphic;
    };
    // The stored form is a class name behind its length byte, then the graphic's data. The size is
    // removed only if it equals the number of bytes after it: with the extra "x" it says 22 where
    // 23 follow, so all of it is kept. A matching size is not enough by itself, as "abc" keeps its
    // prefix. A zero name length means no graphic, and so does a name length of 9 with 4 letters
    // present.
    const Case cases[] = {
        {"bitmap behind its size", "\x07TBitmap" + sized(bmp), StoredGraphic{"TBitmap", bmp}},
        {"png bare", "\x09TPngImage" + png, StoredGraphic{"TPngImage", png}},
        {"size that does not match", "\x07TBitmap" + sized(bmp) + "x",
         StoredGraphic{"TBitmap", sized(bmp) + "x"}},
        {"unknown format kept whole", "\x05TIcoX" + sized("abc"),
         StoredGraphic{"TIcoX", sized("abc")}},
        {"no graphic", QByteArray(1, '\0'), std::nullopt},
        {"name beyond the bytes", QByteArray("\x09TBit"), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readPictureData(c.stored), c.graphic);
    }
    // Called directly, the unwrapping gives the same file with or without the size in front, so
    // callers need not know which form was stored.
    EXPECT_EQ(unwrapGraphicData(sized(bmp)), bmp);
    EXPECT_EQ(unwrapGraphicData(bmp), bmp);
}

} // namespace
} // namespace sv
