#include "app/reader_settings.h"

#include "app/user_data_folder.h"
#include "app/zorv_registry.h"

namespace sv {

namespace {

std::optional<qint32> readInt(const TzorvRegistry& store, const QString& key) {
    if (!store.ValueExists(key)) {
        return std::nullopt;
    }
    return store.ReadInteger(key);
}

std::optional<bool> readBool(const TzorvRegistry& store, const QString& key) {
    if (!store.ValueExists(key)) {
        return std::nullopt;
    }
    return store.ReadBool(key);
}

std::optional<int> readScrambleValue(const TzorvRegistry& store, const QString& key) {
    const std::optional<qint32> value = readInt(store, key);
    if (value && (*value < 0 || *value > 0xFFFF)) {
        return std::nullopt;
    }
    return value;
}

void writeInt(TzorvRegistry& store, const QString& key, const std::optional<qint32>& value) {
    if (value) {
        store.WriteInteger(key, *value);
    }
}

void writeBool(TzorvRegistry& store, const QString& key, const std::optional<bool>& value) {
    if (value) {
        store.WriteBool(key, *value);
    }
}

} // namespace

QString readerSettingsFile(const QString& folder, const QString& exeBaseName) {
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(u'/')) {
        path += u'/';
    }
    return path + exeBaseName + QStringLiteral(".ini");
}

ReaderSettings LoadReaderSettings(TzorvRegistry& store) {
    ReaderSettings s;
    if (!store.OpenKey(kReaderSettingsSection, false)) {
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
    if (store.ValueExists(QStringLiteral("OpenFilename"))) {
        s.openFilename = store.ReadString(QStringLiteral("OpenFilename"));
    }
    s.themeColor = readInt(store, QStringLiteral("ThemeColor"));
    s.passwordKey = readScrambleValue(store, QStringLiteral("PasswordKey"));
    s.passwordMultiplier = readScrambleValue(store, QStringLiteral("PasswordMultiplier"));
    s.passwordAddend = readScrambleValue(store, QStringLiteral("PasswordAddend"));
    store.CloseKey();
    return s;
}

void SaveReaderSettings(const ReaderSettings& s, TzorvRegistry& store) {
    if (!store.OpenKey(kReaderSettingsSection, true)) {
        return;
    }
    if (s.maximized.value_or(false)) {
        store.WriteBool(QStringLiteral("Maximized"), true);
    } else {
        writeInt(store, QStringLiteral("Top"), s.top);
        writeInt(store, QStringLiteral("Left"), s.left);
        writeInt(store, QStringLiteral("Width"), s.width);
        writeInt(store, QStringLiteral("Height"), s.height);
        writeBool(store, QStringLiteral("Maximized"), s.maximized);
    }
    writeInt(store, QStringLiteral("OpenDialog.FilterIndex"), s.openDialogFilterIndex);
    if (s.openFilename) {
        store.WriteString(QStringLiteral("OpenFilename"), *s.openFilename);
    }
    writeBool(store, QStringLiteral("VstShrunken"), s.vstShrunken);
    writeInt(store, QStringLiteral("LastVstPositionW2"), s.lastVstPositionW2);
    writeInt(store, QStringLiteral("ThemeColor"), s.themeColor);
    writeInt(store, QStringLiteral("PasswordKey"), s.passwordKey);
    writeInt(store, QStringLiteral("PasswordMultiplier"), s.passwordMultiplier);
    writeInt(store, QStringLiteral("PasswordAddend"), s.passwordAddend);
    store.CloseKey();
}

ReaderSettings LoadReaderSettings(const QString& exeBaseName, const QString& appData) {
    const QString base = appData.isEmpty() ? appDataFolder() : appData;
    const QString folder = UserDataFolder(base, kUserDataFolderName, false);
    if (folder.isEmpty()) {
        return {};
    }
    TzorvRegistry store(readerSettingsFile(folder, exeBaseName));
    return LoadReaderSettings(store);
}

bool SaveReaderSettings(const ReaderSettings& settings, const QString& exeBaseName,
                        const QString& appData) {
    const QString base = appData.isEmpty() ? appDataFolder() : appData;
    const QString folder = UserDataFolder(base, kUserDataFolderName, true);
    if (folder.isEmpty()) {
        return false;
    }
    TzorvRegistry store(readerSettingsFile(folder, exeBaseName));
    SaveReaderSettings(settings, store);
    return store.flush();
}

} // namespace sv
