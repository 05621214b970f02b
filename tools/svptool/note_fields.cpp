/*
 * Maps NoteRecord and PublicationSettings to JSON objects and back by means of two tables that
 * pair a JSON name with a pointer to a member. The same table drives both directions, so dumping
 * and packing agree on names and types. std::visit recovers the member's type from the table
 * entry, and toJson() or fromJson() is then compiled for that type. Reading returns the names it
 * could not use and leaves it to the caller to report them.
 */
#include "publication/ansi_text.h"
#include "svptool.h"

#include <QJsonValue>

#include <variant>

namespace sv::svptool {

namespace {

using FieldPointer = std::variant<bool NoteRecord::*, qint32 NoteRecord::*, quint32 NoteRecord::*,
                                  double NoteRecord::*, QString NoteRecord::*>;

// One row of the table: the JSON key and the member it stands for. A field of a type not in
// FieldPointer needs a new alternative there, and a matching branch in toJson() and fromJson()
// unless it is an integer.
struct Field {
    const char* name;
    FieldPointer member;
};

// In the record's own order. Password and the three streams are handled apart: the
// password is never shown, the streams are shown by size and packed from files.
const Field kNoteFields[] = {
    {"Expanded", &NoteRecord::Expanded},
    {"NoteId", &NoteRecord::NoteId},
    {"Title", &NoteRecord::Title},
    {"ExtraText1", &NoteRecord::ExtraText1},
    {"ExtraText2", &NoteRecord::ExtraText2},
    {"Description", &NoteRecord::Description},
    {"Spare1", &NoteRecord::Spare1},
    {"Level", &NoteRecord::Level},
    {"NoteKind", &NoteRecord::NoteKind},
    {"IconIndex", &NoteRecord::IconIndex},
    {"Spare2", &NoteRecord::Spare2},
    {"Spare3", &NoteRecord::Spare3},
    {"Spare4", &NoteRecord::Spare4},
    {"Spare5", &NoteRecord::Spare5},
    {"BoardColor", &NoteRecord::BoardColor},
    {"BoardAutoArrange", &NoteRecord::BoardAutoArrange},
    {"BoxWidth", &NoteRecord::BoxWidth},
    {"BoxHeight", &NoteRecord::BoxHeight},
    {"BoxTitleColor", &NoteRecord::BoxTitleColor},
    {"BoxBodyColor", &NoteRecord::BoxBodyColor},
    {"BoxBorderColor", &NoteRecord::BoxBorderColor},
    {"BoxBorderWidth", &NoteRecord::BoxBorderWidth},
    {"BoxBorder", &NoteRecord::BoxBorder},
    {"BoxShadow", &NoteRecord::BoxShadow},
    {"BoxShadowColor", &NoteRecord::BoxShadowColor},
    {"BoxShadowOffsetX", &NoteRecord::BoxShadowOffsetX},
    {"BoxShadowOffsetY", &NoteRecord::BoxShadowOffsetY},
    {"BoxShadowBlur", &NoteRecord::BoxShadowBlur},
    {"BoxShadowAlpha", &NoteRecord::BoxShadowAlpha},
    {"RowColor", &NoteRecord::RowColor},
    {"AuxFontName", &NoteRecord::AuxFontName},
    {"AuxFontColor", &NoteRecord::AuxFontColor},
    {"AuxFontSize", &NoteRecord::AuxFontSize},
    {"AuxFontBold", &NoteRecord::AuxFontBold},
    {"AuxFontItalic", &NoteRecord::AuxFontItalic},
    {"AuxFontUnderline", &NoteRecord::AuxFontUnderline},
    {"AuxFontStrikeOut", &NoteRecord::AuxFontStrikeOut},
    {"Spare6", &NoteRecord::Spare6},
    {"Spare7", &NoteRecord::Spare7},
    {"Spare8", &NoteRecord::Spare8},
    {"BoardPictureMode", &NoteRecord::BoardPictureMode},
    {"BoxLeft", &NoteRecord::BoxLeft},
    {"BoxTop", &NoteRecord::BoxTop},
    {"PageNumber", &NoteRecord::PageNumber},
    {"Spare9", &NoteRecord::Spare9},
    {"Spare10", &NoteRecord::Spare10},
    {"TitleFontName", &NoteRecord::TitleFontName},
    {"TitleFontColor", &NoteRecord::TitleFontColor},
    {"TitleFontSize", &NoteRecord::TitleFontSize},
    {"TitleBold", &NoteRecord::TitleBold},
    {"TitleItalic", &NoteRecord::TitleItalic},
    {"TitleUnderline", &NoteRecord::TitleUnderline},
    {"TitleStrikeOut", &NoteRecord::TitleStrikeOut},
    {"Date1", &NoteRecord::Date1},
    {"Date2", &NoteRecord::Date2},
    {"ViewedDate", &NoteRecord::ViewedDate},
    {"ContentFormat", &NoteRecord::ContentFormat},
    {"PictureFormat", &NoteRecord::PictureFormat},
};

// Reads the member through its pointer and wraps it as a JSON value. Record is a template
// parameter so that notes and settings share the code.
template <typename Record, typename Member> QJsonValue toJson(const Record& r, Member member) {
    using T = std::remove_cvref_t<decltype(r.*member)>;
    // The branch is chosen at compile time, so each instantiation contains only the conversion
    // that fits its member.
    if constexpr (std::is_same_v<T, bool>) {
        return r.*member;
    } else if constexpr (std::is_same_v<T, QString>) {
        return r.*member;
    } else if constexpr (std::is_same_v<T, double>) {
        return r.*member;
    } else {
        // Both 32-bit integer types end here. Widening keeps large unsigned values positive:
        // 0xFF000000 comes out as 4278190080 and not as a negative number.
        return qint64(r.*member);
    }
}

// Stores the value in the member when its JSON type fits, and otherwise returns false with the
// record unchanged. Nothing is converted between types: the string "5" is refused for a number,
// and 1 is refused for a bool.
template <typename Record, typename Member>
bool fromJson(const QJsonValue& v, Record& r, Member member) {
    using T = std::remove_cvref_t<decltype(r.*member)>;
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.isBool()) {
            return false;
        }
        r.*member = v.toBool();
    } else if constexpr (std::is_same_v<T, QString>) {
        if (!v.isString()) {
            return false;
        }
        r.*member = v.toString();
    } else if constexpr (std::is_same_v<T, double>) {
        if (!v.isDouble()) {
            return false;
        }
        r.*member = v.toDouble();
    } else {
        // JSON has a single number type, so isDouble() is true for whole numbers as well.
        if (!v.isDouble()) {
            return false;
        }
        r.*member = T(v.toInteger());
    }
    return true;
}

using SettingsPointer = std::variant<qint32 PublicationSettings::*, QString PublicationSettings::*>;
// The settings' counterpart of Field. Its pointer type knows only integers and strings.
struct SettingsField {
    const char* name;
    SettingsPointer member;
};
// A setting missing from this table is neither dumped nor accepted in a manifest.
const SettingsField kSettingsFields[] = {
    {"BookTitle", &PublicationSettings::BookTitle},
    {"BookAuthor", &PublicationSettings::BookAuthor},
    {"BookCopyright", &PublicationSettings::BookCopyright},
    {"LogoAction", &PublicationSettings::LogoAction},
    {"WebAddress", &PublicationSettings::WebAddress},
    {"EmailAddress", &PublicationSettings::EmailAddress},
    {"ShowMainToolbar", &PublicationSettings::ShowMainToolbar},
    {"ShowNavigator", &PublicationSettings::ShowNavigator},
    {"AllowSelection", &PublicationSettings::AllowSelection},
    {"AllowPrinting", &PublicationSettings::AllowPrinting},
    {"AllowNavigatorToggle", &PublicationSettings::AllowNavigatorToggle},
    {"AllowSearch", &PublicationSettings::AllowSearch},
    {"AllowBookmarks", &PublicationSettings::AllowBookmarks},
    {"AllowZoom", &PublicationSettings::AllowZoom},
    {"SplashFadeIn", &PublicationSettings::SplashFadeIn},
};

// Goes through the keys of the JSON object, not the table, so a member without a key keeps the
// value it had. That lets callers lay several objects over one record. Returned are the keys that
// are in neither list or have the wrong type: for a note, {"Colour": "x", "Content": "a", "Title":
// 5} gives Colour and Title, while Content passes as handled elsewhere. Good fields are stored
// even when others are refused.
template <typename Table, typename Record>
QStringList setFromJson(const Table& table, const QJsonObject& json, Record& record,
                        const QStringList& handledElsewhere) {
    QStringList unknown;
    for (auto it = json.begin(); it != json.end(); ++it) {
        // A key on the caller's list counts as known from the start; a row of the table with the
        // same name would override that with the result of fromJson().
        bool known = handledElsewhere.contains(it.key());
        for (const auto& field : table) {
            if (it.key() == QLatin1String(field.name)) {
                // The lambda is compiled once for each pointer type in the variant, and visit()
                // calls the one that matches this row.
                known = std::visit([&](auto m) { return fromJson(it.value(), record, m); },
                                   field.member);
                break;
            }
        }
        if (!known) {
            unknown << it.key();
        }
    }
    return unknown;
}

} // namespace

// Writes the table's fields plus four facts derived from the rest of the record: whether it is
// locked and the sizes of its three streams. Those four are output only; noteFieldsFromJson()
// would report them as unknown.
QJsonObject noteFieldsToJson(const NoteRecord& record) {
    QJsonObject json;
    for (const Field& field : kNoteFields) {
        json.insert(QLatin1String(field.name),
                    std::visit([&](auto m) { return toJson(record, m); }, field.member));
    }
    json.insert("Locked", record.isLocked());
    json.insert("IconDataSize", qint64(record.IconData.size()));
    json.insert("PictureDataSize", qint64(record.PictureData.size()));
    json.insert("ContentSize", qint64(record.Content.size()));
    return json;
}

QStringList noteFieldsFromJson(const QJsonObject& json, NoteRecord& record) {
    // Keys the packer reads itself. They are listed so that they are not reported as unknown;
    // their values are not looked at here. A new note key in the manifest that is not a plain
    // field has to be added.
    static const QStringList kElsewhere = {"Password", "Content",    "ContentText", "PictureData",
                                           "IconData", "compressed", "children",    "storedLevel"};
    return setFromJson(kNoteFields, json, record, kElsewhere);
}

QJsonObject settingsToJson(const PublicationSettings& settings) {
    QJsonObject json;
    for (const SettingsField& field : kSettingsFields) {
        json.insert(QLatin1String(field.name),
                    std::visit([&](auto m) { return toJson(settings, m); }, field.member));
    }
    return json;
}

// No key is handled elsewhere for settings, so a name outside the table is always returned as
// unknown.
QStringList settingsFromJson(const QJsonObject& json, PublicationSettings& settings) {
    return setFromJson(kSettingsFields, json, settings, {});
}

} // namespace sv::svptool
