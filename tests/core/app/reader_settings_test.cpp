/*
 * Tests how the reader's settings are saved to and loaded from one INI file per executable, kept
 * in a folder below the application data. Each setting is optional, so a key missing from the file
 * stays distinct from one with an empty value. Some tests save and load again; others write the
 * file by hand, to control its spelling and values. The scramble numbers read from it are then
 * used to unlock a note, and the last test covers finding and creating the folder itself.
 */
#include "app/reader_settings.h"

#include "publication/note_lock.h"
#include "publication/note_record.h"
#include "storage/ini_settings_store.h"
#include "storage/user_data_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Fills in the window and dialog values but leaves the password numbers unset, so the round trip
// can also show that an absent value stays absent. The negative position and colour check that
// signs survive.
ReaderSettings everything() {
    ReaderSettings s;
    s.maximized = false;
    s.top = 10;
    s.left = -5;
    s.width = 700;
    s.height = 500;
    s.vstShrunken = true;
    s.lastVstPositionW2 = 210;
    s.openDialogFilterIndex = 2;
    s.openFilename = QStringLiteral("/home/me/My Books/garden.svp");
    s.themeColor = -16777201; // a system colour
    return s;
}

class ReaderSettingsTest : public ::testing::Test {
protected:
    // Stands in for the system's application data folder, so the tests never touch the user's own
    // settings.
    QString appData() const { return m_dir.path(); }
    QString settingsFile(const QString& base) const {
        return readerSettingsFile(m_dir.filePath(kUserDataFolderName), base);
    }
    QTemporaryDir m_dir;
};

TEST_F(ReaderSettingsTest, RoundTripsEveryKeyOfMain) {
    ASSERT_TRUE(saveReaderSettings(everything(), "svreader", appData()));
    EXPECT_TRUE(QFile::exists(settingsFile("svreader")));

    const ReaderSettings s = loadReaderSettings("svreader", appData());
    const ReaderSettings e = everything();
    EXPECT_EQ(s.maximized, e.maximized);
    EXPECT_EQ(s.top, e.top);
    EXPECT_EQ(s.left, e.left);
    EXPECT_EQ(s.width, e.width);
    EXPECT_EQ(s.height, e.height);
    EXPECT_EQ(s.vstShrunken, e.vstShrunken);
    EXPECT_EQ(s.lastVstPositionW2, e.lastVstPositionW2);
    EXPECT_EQ(s.openDialogFilterIndex, e.openDialogFilterIndex);
    EXPECT_EQ(s.openFilename, e.openFilename);
    EXPECT_EQ(s.themeColor, e.themeColor);
    EXPECT_FALSE(s.passwordKey.has_value());
}

TEST_F(ReaderSettingsTest, MaximizedKeepsThePlacementSavedBefore) {
    ASSERT_TRUE(saveReaderSettings(everything(), "svreader", appData()));
    ReaderSettings maximized = everything();
    // A maximized window reports the size of the screen, so its 0 and 1920 must not replace the
    // stored 10 and 700 that restoring needs.
    maximized.maximized = true;
    maximized.top = 0;
    maximized.width = 1920;
    ASSERT_TRUE(saveReaderSettings(maximized, "svreader", appData()));

    const ReaderSettings s = loadReaderSettings("svreader", appData());
    EXPECT_EQ(s.maximized, true);
    EXPECT_EQ(s.top, 10);
    EXPECT_EQ(s.width, 700);
}

TEST_F(ReaderSettingsTest, ReadsNothingWithoutTheFolderAndOnlyTheKeysPresent) {
    EXPECT_FALSE(loadReaderSettings("svreader", appData()).top.has_value());
    // Loading must not create the folder; just saving may.
    EXPECT_FALSE(QDir(m_dir.filePath(kUserDataFolderName)).exists());

    ASSERT_TRUE(QDir(appData()).mkpath(kUserDataFolderName));
    QFile f(settingsFile("mybook"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section and the colour key are in another case than the names used elsewhere, so
    // matching has to ignore case. 70000 is above 65535 and -1 below 0, while 777 is in range:
    // each number is judged alone, and a bad one does not discard the good key.
    f.write("[main]\r\nthemecolor=255\r\nOpenFilename=\r\nPasswordKey=777\r\n"
            "PasswordMultiplier=70000\r\nPasswordAddend=-1\r\n");
    // Closed before loading, so that the buffered text has reached the file.
    f.close();

    // Each executable has its own file.
    EXPECT_FALSE(loadReaderSettings("svreader", appData()).themeColor.has_value());
    const ReaderSettings s = loadReaderSettings("mybook", appData());
    EXPECT_EQ(s.themeColor, 255);
    // The key is present with nothing after it, which gives an empty string and not a missing
    // value.
    EXPECT_EQ(s.openFilename, QString());
    EXPECT_FALSE(s.maximized.has_value());
    EXPECT_FALSE(s.width.has_value());
    EXPECT_EQ(s.scrambleKey(), 777);
    // Out of the scrambler's 16-bit range: the defaults stay.
    EXPECT_FALSE(s.passwordMultiplier.has_value());
    EXPECT_EQ(s.scrambleMultiplier(), kDefaultScrambleMultiplier);
    EXPECT_EQ(s.scrambleAddend(), kDefaultScrambleAddend);

    // Saving keeps the keys the window does not write.
    ReaderSettings changed = s;
    changed.themeColor = 1;
    ASSERT_TRUE(saveReaderSettings(changed, "mybook", appData()));
    // Read through the store because loadReaderSettings would drop 70000 as out of range, and the
    // point is that the file still holds it.
    IniSettingsStore store(settingsFile("mybook"));
    store.openKey("Main", false);
    EXPECT_EQ(store.readInteger("ThemeColor"), 1);
    EXPECT_EQ(store.readInteger("PasswordMultiplier"), 70000);
}

TEST_F(ReaderSettingsTest, PasswordKeyOpensNotesScrambledWithIt) {
    ASSERT_TRUE(QDir(appData()).mkpath(kUserDataFolderName));
    QFile f(settingsFile("svreader"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Main]\r\nPasswordKey=1\r\n");
    f.close();
    const ScrambleSettings fromFile = loadReaderSettings("svreader", appData()).scrambleSettings();

    NoteRecord note;
    // The file names just the key, so the multiplier and addend given here have to equal the
    // defaults for the unlock below to succeed.
    note.Password = scramblePassword("open sesame", ScrambleSettings{1, 52845, 22719});
    const PasswordPrompt typed = [](const QString&) {
        return std::optional<QByteArray>("open sesame");
    };
    // The writer's other key is only honoured when the settings name it.
    NoteLock withFileKey(fromFile);
    EXPECT_TRUE(withFileKey.unlockNote(&note, false, typed, {}));
    NoteLock withDefaults(ReaderSettings{}.scrambleSettings());
    // Same note and same typed password: the key alone makes this one fail.
    EXPECT_FALSE(withDefaults.unlockNote(&note, false, typed, {}));
}

TEST(userDataFolder, FindsOrCreatesTheFolderUnderAppData) {
    QTemporaryDir dir;
    const QString expected = dir.path() + "/Zorv eBooks/";
    // The order counts: the folder is missing at first, the second call creates it, and the third
    // finds it without being allowed to create.
    EXPECT_EQ(userDataFolder(dir.path(), kUserDataFolderName, false), QString());
    EXPECT_EQ(userDataFolder(dir.path(), kUserDataFolderName, true), expected);
    // A slash at the end of the base must not be doubled in the result.
    EXPECT_EQ(userDataFolder(dir.path() + "/", kUserDataFolderName, false), expected);
    // An empty base gives an empty result even when creating is allowed, so no folder appears
    // relative to the working directory.
    EXPECT_EQ(userDataFolder(QString(), kUserDataFolderName, true), QString());

    // A file in the folder's place is no folder.
    QFile blocker(dir.path() + "/Blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(userDataFolder(dir.path(), "Blocked", true), QString());

    // The default lives in the system's generic data location.
    QStandardPaths::setTestModeEnabled(true);
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(appDataFolder(), base + "/");
    QStandardPaths::setTestModeEnabled(false);
}

} // namespace
} // namespace sv
