/*
 * Moves ReaderSettings between memory and the user's ini file. The overloads that take an
 * executable name find the folder, open a store on the file there and pass it to the overloads
 * that take a store, which read and write key by key. A key that is missing or unusable becomes an
 * unset field, and an unset field is not written, so what the file holds for it is left alone. Key
 * names are spelled out in both load and save and must agree.
 */
#include "app/reader_settings.h"

#include "storage/ini_settings_store.h"
#include "storage/user_data_folder.h"

namespace sv {

namespace {

// A value that does not read as a number counts as missing, so the setting keeps its
// default: read as 0 it would turn a theme black, and be written back so at close.
std::optional<qint32> readInt(const IniSettingsStore& store, const QString& key) {
    if (!store.valueExists(key)) {
        return std::nullopt;
    }
    // Empty text, trailing letters as in "12x" and numbers beyond 32 bits leave ok false.
    bool ok = false;
    const qint32 value = store.readString(key).toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// Goes through readInt, so -1 reads as true, while the word "true" is no number and counts as
// missing.
std::optional<bool> readBool(const IniSettingsStore& store, const QString& key) {
    const std::optional<qint32> value = readInt(store, key);
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

std::optional<int> readScrambleValue(const IniSettingsStore& store, const QString& key) {
    const std::optional<qint32> value = readInt(store, key);
    // scrambleSettings() narrows these values to quint16, where 65536 would silently turn into 0.
    if (value && (*value < 0 || *value > 0xFFFF)) {
        return std::nullopt;
    }
    return value;
}

void writeInt(IniSettingsStore& store, const QString& key, const std::optional<qint32>& value) {
    if (value) {
        store.writeInteger(key, *value);
    }
}

void writeBool(IniSettingsStore& store, const QString& key, const std::optional<bool>& value) {
    if (value) {
        store.writeBool(key, *value);
    }
}

} // namespace

QString readerSettingsFile(const QString& folder, const QString& exeBaseName) {
    QString path = folder;
    // An empty folder gets no slash: the result is then a bare file name, not a path in the root.
    if (!path.isEmpty() && !path.endsWith(u'/')) {
        path += u'/';
    }
    return path + exeBaseName + QStringLiteral(".ini");
}

ReaderSettings loadReaderSettings(IniSettingsStore& store) {
    ReaderSettings s;
    if (!store.openKey(kReaderSettingsSection, false)) {
        return s;
    }
    s.maximized = readBool(store, QStringLiteral("Maximized"));
    s.top = readInt(store, QStringLiteral("Top"));
    s.left = readInt(store, QStringLiteral("Left"));
    s.width = readInt(store, QStringLiteral("Width"));
    s.height = readInt(store, QStringLiteral("Height"));
    s.vstShrunken = readBool(store, QStringLiteral("VstShrunken"));
    s.lastVstPositionW2 = readInt(store, QStringLiteral("LastVstPositionW2"));
    s.openDialogFilterIndex = readInt(store, QStringLiteral("OpenDialog.FilterIndex"));
    if (store.valueExists(QStringLiteral("OpenFilename"))) {
        s.openFilename = store.readString(QStringLiteral("OpenFilename"));
    }
    s.themeColor = readInt(store, QStringLiteral("ThemeColor"));
    s.passwordKey = readScrambleValue(store, QStringLiteral("PasswordKey"));
    s.passwordMultiplier = readScrambleValue(store, QStringLiteral("PasswordMultiplier"));
    s.passwordAddend = readScrambleValue(store, QStringLiteral("PasswordAddend"));
    store.closeKey();
    return s;
}

void saveReaderSettings(const ReaderSettings& s, IniSettingsStore& store) {
    if (!store.openKey(kReaderSettingsSection, true)) {
        return;
    }
    // With maximized unset the else branch runs and writeBool leaves the key untouched. A set
    // false has to be written there, or a true from an earlier save would be read again at the
    // next load.
    if (s.maximized.value_or(false)) {
        store.writeBool(QStringLiteral("Maximized"), true);
    } else {
        writeInt(store, QStringLiteral("Top"), s.top);
        writeInt(store, QStringLiteral("Left"), s.left);
        writeInt(store, QStringLiteral("Width"), s.width);
        writeInt(store, QStringLiteral("Height"), s.height);
        writeBool(store, QStringLiteral("Maximized"), s.maximized);
    }
    writeInt(store, QStringLiteral("OpenDialog.FilterIndex"), s.openDialogFilterIndex);
    if (s.openFilename) {
        store.writeString(QStringLiteral("OpenFilename"), *s.openFilename);
    }
    writeBool(store, QStringLiteral("VstShrunken"), s.vstShrunken);
    writeInt(store, QStringLiteral("LastVstPositionW2"), s.lastVstPositionW2);
    writeInt(store, QStringLiteral("ThemeColor"), s.themeColor);
    // Written without a range check; the next load drops a value outside 0..65535.
    writeInt(store, QStringLiteral("PasswordKey"), s.passwordKey);
    writeInt(store, QStringLiteral("PasswordMultiplier"), s.passwordMultiplier);
    writeInt(store, QStringLiteral("PasswordAddend"), s.passwordAddend);
    store.closeKey();
}

ReaderSettings loadReaderSettings(const QString& exeBaseName, const QString& appData) {
    const QString base = appData.isEmpty() ? appDataFolder() : appData;
    const QString folder = userDataFolder(base, kUserDataFolderName, false);
    // Without this return the path would be a bare file name, looked up in the current directory.
    if (folder.isEmpty()) {
        return {};
    }
    IniSettingsStore store(readerSettingsFile(folder, exeBaseName));
    return loadReaderSettings(store);
}

bool saveReaderSettings(const ReaderSettings& settings, const QString& exeBaseName,
                        const QString& appData) {
    const QString base = appData.isEmpty() ? appDataFolder() : appData;
    const QString folder = userDataFolder(base, kUserDataFolderName, true);
    if (folder.isEmpty()) {
        return false;
    }
    IniSettingsStore store(readerSettingsFile(folder, exeBaseName));
    saveReaderSettings(settings, store);
    // The store overload returns nothing, so the caller learns of a failed write from flush.
    return store.flush();
}

} // namespace sv
