/*
 * Runs IniSettingsStore against real files in a temporary folder and checks both the values it
 * returns and the exact bytes it leaves on disk. A typical test writes a file, builds a store on
 * it inside an inner block, picks a section with openKey, reads or changes values, and compares
 * the file after the block. The block's end matters: the tests expect changes to be on disk by the
 * time the store is destroyed, and most never call flush.
 */
#include "storage/ini_settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace sv {
namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// folder, which QTemporaryDir removes again on destruction.
class IniSettingsStoreTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("settings.ini")) const {
        return m_dir.filePath(name);
    }
    void writeFile(const QByteArray& bytes, const QString& name = QStringLiteral("settings.ini")) {
        QFile f(path(name));
        // A failed ASSERT leaves only this helper, not the calling test. Opening with WriteOnly
        // truncates, so a second call replaces the earlier content.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& name = QStringLiteral("settings.ini")) const {
        QFile f(path(name));
        // A file that cannot be opened reads as empty, so a comparison cannot tell a missing file
        // from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(IniSettingsStoreTest, IsInertWhenTheFolderDoesNotExist) {
    const QString file = m_dir.filePath(QStringLiteral("missing/settings.ini"));
    {
        IniSettingsStore store(file);
        EXPECT_TRUE(store.isInert());
        EXPECT_FALSE(store.openKey("Main", true));
        store.writeInteger("Top", 5);
        EXPECT_FALSE(store.valueExists("Top"));
        EXPECT_EQ(store.readInteger("Top"), 0);
        // Dropped writes do not count as a failure: with no folder to write to, flush still
        // reports success.
        EXPECT_TRUE(store.flush());
    }
    // Checked after the block so that the store's destructor is covered too; it must not create
    // the folder either.
    EXPECT_FALSE(QDir(m_dir.filePath("missing")).exists());
}

TEST_F(IniSettingsStoreTest, NamesCompareWithoutCaseAndUnknownLinesStay) {
    writeFile("; written by the other reader\r\n"
              "[Other]\r\n"
              "top=1\r\n"
              "\r\n"
              "[MAIN]\r\n"
              "WIDTH=640\r\n"
              "Unknown.Key=keep me\r\n"
              "\r\n"
              "[Last]\r\n"
              "x=y\r\n");
    {
        IniSettingsStore store(path());
        ASSERT_TRUE(store.openKey("main", false));
        EXPECT_EQ(store.currentKey(), "main");
        EXPECT_TRUE(store.valueExists("Width"));
        EXPECT_FALSE(store.valueExists("Top")); // lives in another section
        EXPECT_EQ(store.readInteger("width"), 640);
        store.writeInteger("Width", 800);
        // Top is new to this section, so it goes after the section's last key and before the blank
        // line that separates it from [Last].
        store.writeInteger("Top", -20);
        ASSERT_TRUE(store.openKey("Fresh", true));
        store.writeString("Name", "value with = sign");
    }
    // An updated line keeps the key's spelling from the file: writing "Width" changes WIDTH=640 to
    // WIDTH=800 and adds no second key.
    EXPECT_EQ(readFile(), QByteArray("; written by the other reader\r\n"
                                     "[Other]\r\n"
                                     "top=1\r\n"
                                     "\r\n"
                                     "[MAIN]\r\n"
                                     "WIDTH=800\r\n"
                                     "Unknown.Key=keep me\r\n"
                                     "Top=-20\r\n"
                                     "\r\n"
                                     "[Last]\r\n"
                                     "x=y\r\n"
                                     "[Fresh]\r\n"
                                     "Name=value with = sign\r\n"));
    IniSettingsStore again(path());
    again.openKey("FRESH", false);
    // Only the first "=" splits key from value, so the later one comes back as part of the text.
    EXPECT_EQ(again.readString("name"), "value with = sign");
}

TEST_F(IniSettingsStoreTest, ReadsValuesAsTheWindowsFormDoes) {
    writeFile("[Main]\n"
              "one=1\nzero=0\ntwo=2\nword=true\nneg= -17 \nplus=+8\nhuge=99999999999\n"
              "junk=12abc\nempty=\nquoted=\"  padded \"\nsingle='x'\nhalf=\"x\n"
              "dup=first\ndup=second\n");
    IniSettingsStore store(path());
    ASSERT_TRUE(store.openKey("Main", false));
    struct Case {
        const char* key;
        bool exists;
        bool asBool;
        qint32 asInt;
        const char* asString;
    };
    // Numbers must parse whole and fit in qint32: 12abc gives 0, and 99999999999, above
    // 2147483647, gives 0 rather than the nearest limit. readBool follows the number, so 2 is true
    // but the word "true" is not. Outer spaces are trimmed and a matching pair of quotes is
    // removed, keeping the spaces inside it, while the lone quote of half stays. The first of two
    // equal keys wins.
    const Case cases[] = {
        {"one", true, true, 1, "1"},
        {"zero", true, false, 0, "0"},
        {"two", true, true, 2, "2"},
        {"word", true, false, 0, "true"},
        {"neg", true, true, -17, "-17"},
        {"plus", true, true, 8, "+8"},
        {"huge", true, false, 0, "99999999999"},
        {"junk", true, false, 0, "12abc"},
        {"empty", true, false, 0, ""},
        {"quoted", true, false, 0, "  padded "},
        {"single", true, false, 0, "x"},
        {"half", true, false, 0, "\"x"},
        {"dup", true, false, 0, "first"},
        {"absent", false, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.valueExists(c.key), c.exists);
        EXPECT_EQ(store.readBool(c.key), c.asBool);
        EXPECT_EQ(store.readInteger(c.key), c.asInt);
        EXPECT_EQ(store.readString(c.key), QString::fromUtf8(c.asString));
    }
    store.closeKey();
    // The same key was found in the loop above, so only closing the section can make it vanish.
    EXPECT_FALSE(store.valueExists("one"));
}

TEST_F(IniSettingsStoreTest, AValueCannotAddLinesOfItsOwn) {
    {
        IniSettingsStore store(path());
        store.openKey("Main", true);
        // Each CR or LF becomes one space, so CR LF leaves two. Written raw, the text would split
        // into a section header and a ThemeColor key on the next load.
        store.writeString("OpenFilename", "/tmp/a\n[Main]\r\nThemeColor=0\n.svp");
    }
    IniSettingsStore store(path());
    store.openKey("Main", false);
    EXPECT_FALSE(store.valueExists("ThemeColor"));
    EXPECT_EQ(store.readString("OpenFilename"), "/tmp/a [Main]  ThemeColor=0 .svp");
}

TEST_F(IniSettingsStoreTest, KeepsEncodingAndLineEndsAndWritesOnlyWhenChanged) {
    // "é" in the Windows ANSI code page, LF line ends, no final line break.
    const QByteArray ansi("[Main]\nOpenFilename=caf\xE9.svp\nx=1");
    writeFile(ansi);
    {
        IniSettingsStore store(path());
        store.openKey("Main", false);
        // The byte E9 followed by a dot is not valid UTF-8, so getting é here depends on falling
        // back to the code page.
        EXPECT_EQ(store.readString("OpenFilename"), QString::fromUtf8("café.svp"));
    }
    // Reading alone must not rewrite the file, or the missing final line break would be added as
    // it is after the change below.
    EXPECT_EQ(readFile(), ansi);
    {
        IniSettingsStore store(path());
        store.openKey("Main", false);
        store.writeInteger("x", 2);
    }
    EXPECT_EQ(readFile(), QByteArray("[Main]\nOpenFilename=caf\xE9.svp\nx=2\n"));
    {
        // A text the code page cannot hold turns the file into UTF-8 rather than losing it.
        IniSettingsStore store(path());
        store.openKey("Main", false);
        store.writeString("Title", QString::fromUtf8("книга"));
    }
    // The conversion covers the whole file, so é grows from the byte E9 to C3 A9 even though its
    // line was not touched. No byte order mark is added.
    EXPECT_EQ(readFile(),
              QString::fromUtf8("[Main]\nOpenFilename=café.svp\nx=2\nTitle=книга\n").toUtf8());

    writeFile("\xEF\xBB\xBF[Main]\r\nName=\xC3\xA9\r\n", "bom.ini");
    {
        IniSettingsStore store(path("bom.ini"));
        store.openKey("main", false);
        EXPECT_EQ(store.readString("Name"), QString::fromUtf8("é"));
        store.writeString("Name", QString::fromUtf8("è"));
    }
    // The byte order mark is not taken as part of the first header, and it is written back exactly
    // once.
    EXPECT_EQ(readFile("bom.ini"), QByteArray("\xEF\xBB\xBF[Main]\r\nName=\xC3\xA8\r\n"));
}

TEST_F(IniSettingsStoreTest, ListsAndDeletesKeysOfTheCurrentSectionOnly) {
    writeFile("[A]\r\nx=1\r\n; note=not a key\r\nY=2\r\nx=old\r\n[B]\r\nx=3\r\n");
    {
        IniSettingsStore store(path());
        EXPECT_TRUE(store.valueNames().isEmpty()) << "no section open";
        ASSERT_TRUE(store.openKey("a", false));
        // Names come in file order with their own spelling, repeats included; the comment line is
        // left out although it contains "=".
        EXPECT_EQ(store.valueNames(), QStringList({"x", "Y", "x"}));
        // Every line of a repeated key goes, so the older value cannot show through.
        EXPECT_TRUE(store.deleteValue("X"));
        EXPECT_FALSE(store.valueExists("x"));
        EXPECT_FALSE(store.deleteValue("x"));
        EXPECT_FALSE(store.deleteValue("missing"));
        store.openKey("Missing", false);
        EXPECT_TRUE(store.valueNames().isEmpty());
    }
    EXPECT_EQ(readFile(), QByteArray("[A]\r\n; note=not a key\r\nY=2\r\n[B]\r\nx=3\r\n"));
}

TEST_F(IniSettingsStoreTest, StartsANewFileWithCrLf) {
    {
        IniSettingsStore store(path("new.ini"));
        EXPECT_FALSE(store.isInert());
        store.openKey("Main", true);
        EXPECT_FALSE(store.valueExists("Top"));
        store.writeBool("Maximized", true);
        store.setRootKey(7);
        EXPECT_EQ(store.rootKey(), 7);
        store.closeKey();
        // Closing the key also resets the root key from 7 to 0.
        EXPECT_EQ(store.rootKey(), 0);
        store.writeInteger("Ignored", 1); // no section open
    }
    // True is stored as 1, and the write made after closeKey leaves no trace.
    EXPECT_EQ(readFile("new.ini"), QByteArray("[Main]\r\nMaximized=1\r\n"));
}

} // namespace
} // namespace sv
