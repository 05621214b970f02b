#pragma once

// The reader's per-user settings: section "Main" of <executable base name>.ini in the
// user data folder, so the reader and every e-book keep their own. Each field is set only
// when its key is in the file; the window applies what is there and keeps its own defaults
// for the rest. Nothing is read when the folder does not exist; saving creates it.

#include "publication/password.h"

#include <QString>

#include <optional>

namespace sv {

class IniSettingsStore;

inline const QString kReaderSettingsSection = QStringLiteral("Main");
// Red 214, green 230, blue 245 as a Windows colour value.
constexpr qint32 kDefaultThemeColor = 16115414;

// Password scrambling constants used unless the settings override them; the scrambler
// keeps the one copy of them.
constexpr int kDefaultScrambleKey = ScrambleSettings{}.key;
constexpr int kDefaultScrambleMultiplier = ScrambleSettings{}.multiplier;
constexpr int kDefaultScrambleAddend = ScrambleSettings{}.addend;

struct ReaderSettings {
    std::optional<bool> maximized;               // "Maximized"
    std::optional<qint32> top;                   // "Top"
    std::optional<qint32> left;                  // "Left"
    std::optional<qint32> width;                 // "Width"
    std::optional<qint32> height;                // "Height"
    std::optional<bool> vstShrunken;             // "VstShrunken": navigator pane collapsed
    std::optional<qint32> lastVstPositionW2;     // "LastVstPositionW2": navigator pane width
    std::optional<qint32> openDialogFilterIndex; // "OpenDialog.FilterIndex"
    std::optional<QString> openFilename;         // "OpenFilename": remembered, never reopened
    std::optional<qint32> themeColor;            // "ThemeColor": system colours are negative

    // The password scrambler's constants ("PasswordKey", "PasswordMultiplier",
    // "PasswordAddend"), for Publications written with other values. The scrambler works
    // on 16-bit values; a value outside 0..65535 is ignored.
    std::optional<int> passwordKey;
    std::optional<int> passwordMultiplier;
    std::optional<int> passwordAddend;

    int scrambleKey() const { return passwordKey.value_or(kDefaultScrambleKey); }
    int scrambleMultiplier() const {
        return passwordMultiplier.value_or(kDefaultScrambleMultiplier);
    }
    int scrambleAddend() const { return passwordAddend.value_or(kDefaultScrambleAddend); }
    ScrambleSettings scrambleSettings() const {
        return {quint16(scrambleKey()), quint16(scrambleMultiplier()), quint16(scrambleAddend())};
    }
};

// <folder>/<exeBaseName>.ini
QString readerSettingsFile(const QString& folder, const QString& exeBaseName);

// Opens section "Main" of the store and reads it; an inert store yields no fields.
ReaderSettings loadReaderSettings(IniSettingsStore& store);
// Opens section "Main" and writes every field that is set. When the window is maximized only
// "Maximized" of the placement is written: the size it had before stays in the file for
// the next restore.
void saveReaderSettings(const ReaderSettings& settings, IniSettingsStore& store);

// The same over the settings file of the executable in the user data folder under appData
// (the system's application data folder unless given). Load never creates the folder;
// Save creates it and returns false when it could not, or when the file was not written.
ReaderSettings loadReaderSettings(const QString& exeBaseName, const QString& appData = {});
bool saveReaderSettings(const ReaderSettings& settings, const QString& exeBaseName,
                        const QString& appData = {});

} // namespace sv
