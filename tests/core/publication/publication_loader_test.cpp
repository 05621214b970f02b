/*
 * Checks the loading of publications in seven format versions, from 1.0 to 4.0, including damaged,
 * cut and password-protected ones. Most tests build their bytes with PublicationWriter, sometimes
 * patch them at a computed offset, load them and compare notes, settings and errors. Loads run on
 * bytes in memory, or in FileTest on files in a temporary directory. A failed load can still carry
 * a publication with the notes read so far, so success and the presence of a publication are
 * checked separately. Note streams are fetched through the loaded publication after the load,
 * which is why later changes to the file matter.
 */
#include "publication/publication_loader.h"

#include "publication/limits.h"
#include "publication/page_content.h"
#include "support/publication_writer.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace sv {
namespace {

// A fixed load time makes the results repeatable. Tests expect this exact value as Date1 wherever
// the loader has to fill in a date itself.
constexpr double kLoadTime = 45000.25;

// Overwrites any loadTime the caller set, so each load through this helper uses kLoadTime. The
// other options pass through unchanged.
LoadResult loadBytes(const QByteArray& bytes, LoadOptions options = {}) {
    options.loadTime = kLoadTime;
    return loadPublication(bytes, options);
}

// A stream's bytes; a read that fails fails the test.
QByteArray streamOf(const Publication& pub, const NoteStream& stream) {
    // The result holds either the bytes or an error, so it must be tested before it is
    // dereferenced. On an error the caller gets an empty array and the test goes on, already
    // marked as failed.
    const auto bytes = pub.readStream(stream);
    if (!bytes) {
        ADD_FAILURE() << bytes.error().detail.toStdString();
        return {};
    }
    return *bytes;
}

// EXPECT does not stop the test, so after a failed load the caller still gets a publication: the
// partial one if the loader returned it, otherwise an empty one. An ASSERT on the number of notes
// is what keeps a following recordAt in range.
Publication loadOrFail(const QByteArray& bytes, LoadOptions options = {}) {
    LoadResult result = loadBytes(bytes, std::move(options));
    EXPECT_TRUE(result.ok()) << (result.error ? result.error->detail.toStdString() : "");
    return result.publication ? std::move(*result.publication) : Publication{};
}

// Walks the notes by index, which is document order, so one comparison checks the count, the order
// and the titles.
QStringList titlesInOrder(const Publication& pub) {
    QStringList titles;
    for (int i = 0; i < pub.notes.size(); ++i) {
        titles << pub.notes.recordAt(i).Title;
    }
    return titles;
}

// Fixed little-endian order keeps the patched bytes the same on every host: 7 becomes 07 00 00 00.
QByteArray le32(qint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// Builds a prompt that gives the same answer on each call. An empty optional stands for a
// cancelled prompt, while an empty byte array would be a typed answer. The list of captions is
// held by pointer, so it must outlive the load that uses the prompt.
PasswordPrompt answer(std::optional<QByteArray> typed, QStringList* captions = nullptr) {
    return [typed, captions](const QString& caption) {
        if (captions) {
            captions->append(caption);
        }
        return typed;
    };
}

PublicationSettings titled(const QString& title) {
    PublicationSettings s;
    s.BookTitle = title;
    return s;
}

// Versions are written as ten times their number, so 25 is version 2.5. Tests that loop over this
// array cover a new version once it is added here, but their version comparisons then need
// checking too.
const int kAllVersions[] = {10, 20, 21, 25, 30, 36, 40};

TEST(loadPublication, HeaderFailuresYieldNoPublication) {
    // The signature takes 23 bytes and the number after it 4, which gives the 27 bytes asserted
    // below. Taking 26 of them is therefore one byte short of the smallest publication that loads.
    const QByteArray v10 = signatureForVersion(10) + le32(7);
    const QByteArray v25 = PublicationWriter(25).bytes();
    ASSERT_EQ(v10.size(), 27);
    struct Case {
        const char* name;
        QByteArray bytes;
        LoadErrorKind kind;
    };
    // The first four cases must fail as something that is not a publication. The last has an
    // intact signature, so it counts as a publication cut short. The 200 bytes of padding
    // guarantee that there are 155 bytes to take, however short the writer's output is.
    const Case cases[] = {
        {"26 bytes", v10.first(26), LoadErrorKind::NotAPublication},
        {"lower-case signature", v10.toLower(), LoadErrorKind::NotAPublication},
        {"zero inside the signature", QByteArray(v10).replace(5, 1, QByteArray(1, '\0')),
         LoadErrorKind::NotAPublication},
        {"empty", QByteArray(), LoadErrorKind::NotAPublication},
        {"version 2.5 of 155 bytes", (v25 + QByteArray(200, 'x')).first(155),
         LoadErrorKind::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = loadBytes(c.bytes);
        // The error is dereferenced on the next line, so a load that wrongly succeeds has to end
        // the test here.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->kind, c.kind);
        EXPECT_FALSE(result.publication.has_value());
    }
}

TEST(loadPublication, SmallestPublicationIsEmptyAndHasNoStartNote) {
    const Publication pub = loadOrFail(signatureForVersion(10) + le32(7));
    EXPECT_EQ(pub.version, 10);
    // The 7 that follows the signature must not turn up as the start note: in version 1.0 the id
    // stays at -1.
    EXPECT_EQ(pub.startNoteId, -1);
    EXPECT_TRUE(pub.notes.isEmpty());
    EXPECT_FALSE(pub.settings.has_value());
    EXPECT_FALSE(pub.navigatorBackground.has_value());
}

// Runs a right, a wrong and a cancelled password through the prompt. Version 2.5 asks with the
// note caption, versions 3.0 and later with the file caption. The comparison is case-sensitive:
// "secret" does not open a file protected with "Secret".
TEST(loadPublication, FilePasswordOutcomes) {
    struct Case {
        const char* name;
        int version;
        std::optional<QByteArray> typed;
        std::optional<LoadErrorKind> error;
        const QString& caption;
    };
    const Case cases[] = {
        {"right, 2.5", 25, QByteArray("Secret"), std::nullopt, kNotePasswordCaption},
        {"right, 3.0", 30, QByteArray("Secret"), std::nullopt, kFilePasswordCaption},
        {"right, 4.0", 40, QByteArray("Secret"), std::nullopt, kFilePasswordCaption},
        {"other case", 36, QByteArray("secret"), LoadErrorKind::WrongPassword,
         kFilePasswordCaption},
        {"cancelled", 40, std::nullopt, LoadErrorKind::Cancelled, kFilePasswordCaption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublicationWriter w(c.version);
        w.setFilePassword("Secret");
        w.addNote("A");
        QStringList captions;
        LoadOptions options;
        options.prompt = answer(c.typed, &captions);
        const LoadResult result = loadBytes(w.bytes(), options);
        // A list of exactly one caption shows that the loader asks once and does not ask again
        // after a wrong or cancelled answer.
        EXPECT_EQ(captions, QStringList{c.caption});
        if (c.error) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error->kind, *c.error);
            EXPECT_FALSE(result.publication.has_value());
            if (*c.error == LoadErrorKind::WrongPassword) {
                EXPECT_EQ(result.error->detail, "The password you entered was incorrect.");
            }
        } else {
            ASSERT_TRUE(result.ok());
            EXPECT_EQ(titlesInOrder(*result.publication), QStringList{"A"});
        }
    }
}

// A stored password counts as empty if its length is 0 or if its first byte is 0, whatever follows
// that byte.
TEST(loadPublication, EmptyStoredPasswordsNeverPrompt) {
    struct Case {
        const char* name;
        QByteArray stored;
    };
    // The explicit length of 4 keeps the leading zero and the letters after it. Built from a plain
    // C string, the array would be empty and would repeat the first case.
    const Case cases[] = {{"length 0", QByteArray()},
                          {"first stored byte 0", QByteArray("\0abc", 4)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublicationWriter w(40);
        w.setStoredFilePassword(c.stored);
        w.addNote("A");
        QStringList captions;
        LoadOptions options;
        // The prompt is set to cancel, so a loader that asked by mistake would fail the load as
        // well as leave a caption in the list.
        options.prompt = answer(std::nullopt, &captions);
        loadOrFail(w.bytes(), options);
        EXPECT_TRUE(captions.isEmpty());
    }
}

TEST(loadPublication, StoredPasswordIsCutAtFirstZero) {
    PublicationWriter w(30);
    // Only the bytes before the first zero are the scrambled password. The five bytes after them,
    // the zero included, must not take part in the comparison, or the right password "pw" would be
    // refused.
    w.setStoredFilePassword(scramblePassword("pw") + QByteArray("\0junk", 5));
    LoadOptions options;
    options.prompt = answer(QByteArray("pw"));
    loadOrFail(w.bytes(), options);
}

// Every field set to a value unlike its default, so that a field read from the wrong
// place or defaulted wrongly shows.
NoteRecord fullRecord() {
    NoteRecord r;
    r.Expanded = true;
    r.NoteId = 4242;
    r.Title = QStringLiteral("Titl\u00e9");
    r.ExtraText1 = QStringLiteral("extra one \u20ac");
    r.ExtraText2 = QStringLiteral("extra two");
    r.Description = QStringLiteral("description");
    r.Spare1 = 11;
    // As a Page, the note gets page number 1 and, in version 1.0, icon 16. Changing the kind would
    // change what the field test has to expect.
    r.setKind(NoteKind::Page);
    r.IconIndex = 33;
    r.Spare2 = 12;
    r.Spare3 = 13;
    r.Spare4 = 14;
    r.Spare5 = 15;
    r.BoardColor = 0x80112233u;
    r.BoardAutoArrange = 1;
    r.BoxWidth = 210;
    r.BoxHeight = 140;
    r.BoxTitleColor = 0xFF010203u;
    r.BoxBodyColor = 0xFF040506u;
    r.BoxBorderColor = 0xFF070809u;
    r.BoxBorderWidth = 5;
    r.BoxBorder = false;
    r.BoxShadow = true;
    r.BoxShadowColor = 0x40FFFFFFu;
    r.BoxShadowOffsetX = -3;
    r.BoxShadowOffsetY = 4;
    r.BoxShadowBlur = 6;
    r.BoxShadowAlpha = 77;
    r.RowColor = 0x00C0FFEE;
    r.AuxFontName = QStringLiteral("Aux Sans");
    r.AuxFontColor = 0x123456;
    r.AuxFontSize = 19;
    r.AuxFontBold = true;
    r.AuxFontItalic = false;
    r.AuxFontUnderline = true;
    r.AuxFontStrikeOut = true;
    r.Spare6 = 123;
    r.Spare7 = 17;
    r.Spare8 = 18;
    r.BoardPictureMode = 3;
    r.BoxLeft = 31;
    r.BoxTop = 32;
    // The loader counts pages itself, so this 99 must not come back: the test expects page 1.
    r.PageNumber = 99;
    r.Spare9 = 19;
    r.Spare10 = 20;
    r.TitleFontName = QStringLiteral("Title Serif");
    r.TitleFontColor = 0x00FF00;
    r.TitleFontSize = 14;
    r.TitleBold = true;
    r.TitleItalic = true;
    r.TitleUnderline = true;
    r.TitleStrikeOut = true;
    // The password is given in scrambled form, and the test expects the loader to hand back the
    // same scrambled bytes.
    r.Password = scramblePassword("note");
    r.Date1 = 41000.5;
    r.Date2 = 41001.25;
    r.ViewedDate = 41002.75;
    r.ContentFormat = kContentFormatRtf;
    r.PictureFormat = 102;
    r.IconData = QByteArray("icon bytes");
    r.PictureData = QByteArray("picture bytes");
    r.Content = QByteArray("{\\rtf1 content}");
    return r;
}

// Writes one full record in every version and reads it back. A field that the version's layout
// stores must return as written; a field it lacks must take the value from makeOldLayoutDefaults.
// Exceptions, such as numbers the loader works out itself, are spelled out on their own lines.
TEST(loadPublication, NoteFieldsOfEveryLayout) {
    const NoteRecord written = fullRecord();
    const NoteRecord defaults = makeOldLayoutDefaults();
    for (int version : kAllVersions) {
        SCOPED_TRACE(version);
        PublicationWriter w(version);
        w.addNote(written);
        const Publication pub = loadOrFail(w.bytes());
        ASSERT_EQ(pub.notes.size(), 1);
        const NoteRecord& r = pub.notes.recordAt(0);
        // Versions 2.1 and later store the wider set of fields, so 2.0 and 1.0 fall back to the
        // defaults. The reference below makes the same choice for fields that version 4.0 alone
        // stores.
        const NoteRecord& expectWide = version >= 21 ? written : defaults;
        const NoteRecord& expectNew = version == 40 ? written : defaults;

        // In every layout.
        EXPECT_EQ(r.Expanded, written.Expanded);
        // Version 1.0 notes are numbered by position, so the single note gets 0 and not the 4242
        // that was written.
        EXPECT_EQ(r.NoteId, version == 10 ? 0 : written.NoteId);
        EXPECT_EQ(r.Title, written.Title);
        EXPECT_EQ(r.NoteKind, written.NoteKind);
        // Three rules meet here. Version 1.0 picks the icon by kind, 16 for a Page. Version 4.0
        // finds icon data in the note and gives it the first index after the stock icons. The
        // versions between keep the stored 33.
        EXPECT_EQ(r.IconIndex, version == 10   ? 16
                               : version == 40 ? kStockIconCount
                                               : written.IconIndex);
        EXPECT_EQ(r.Level, 0);
        EXPECT_EQ(r.PageNumber, 1);
        EXPECT_EQ(pub.pageCount, 1);

        // From version 2.1 on.
        EXPECT_EQ(r.Spare6, version <= 30 ? -1 : written.Spare6);
        EXPECT_EQ(r.Spare8, expectWide.Spare8);
        EXPECT_EQ(r.BoardPictureMode, expectWide.BoardPictureMode);
        EXPECT_EQ(r.TitleFontName, expectWide.TitleFontName);
        EXPECT_EQ(r.TitleFontColor, expectWide.TitleFontColor);
        EXPECT_EQ(r.TitleFontSize, expectWide.TitleFontSize);
        EXPECT_EQ(r.TitleBold, expectWide.TitleBold);
        EXPECT_EQ(r.TitleItalic, expectWide.TitleItalic);
        EXPECT_EQ(r.TitleUnderline, expectWide.TitleUnderline);
        EXPECT_EQ(r.TitleStrikeOut, expectWide.TitleStrikeOut);
        EXPECT_EQ(r.Password, expectWide.Password);
        // Versions before 2.1 yield no date of their own here, so the note takes the load time.
        EXPECT_EQ(r.Date1, version >= 21 ? written.Date1 : kLoadTime);
        EXPECT_EQ(r.Date2, expectWide.Date2);
        EXPECT_EQ(r.ViewedDate, expectWide.ViewedDate);
        EXPECT_EQ(r.ContentFormat, expectWide.ContentFormat);
        // The loaded stream is read through the publication, while the expected record was built
        // in memory and holds its bytes itself. Hence one side uses streamOf and the other
        // heldBytes.
        EXPECT_EQ(streamOf(pub, r.Content), expectWide.Content.heldBytes());

        // Version 4.0 only.
        EXPECT_EQ(r.ExtraText1, expectNew.ExtraText1);
        EXPECT_EQ(r.ExtraText2, expectNew.ExtraText2);
        EXPECT_EQ(r.Description, expectNew.Description);
        EXPECT_EQ(r.Spare1, expectNew.Spare1);
        EXPECT_EQ(r.Spare2, expectNew.Spare2);
        EXPECT_EQ(r.Spare5, expectNew.Spare5);
        EXPECT_EQ(r.Spare7, expectNew.Spare7);
        EXPECT_EQ(r.Spare9, expectNew.Spare9);
        EXPECT_EQ(r.Spare10, expectNew.Spare10);
        EXPECT_EQ(r.BoardColor, expectNew.BoardColor);
        EXPECT_EQ(r.BoardAutoArrange, expectNew.BoardAutoArrange);
        EXPECT_EQ(r.BoxWidth, expectNew.BoxWidth);
        EXPECT_EQ(r.BoxHeight, expectNew.BoxHeight);
        EXPECT_EQ(r.BoxTitleColor, expectNew.BoxTitleColor);
        EXPECT_EQ(r.BoxBodyColor, expectNew.BoxBodyColor);
        EXPECT_EQ(r.BoxBorderColor, expectNew.BoxBorderColor);
        EXPECT_EQ(r.BoxBorderWidth, expectNew.BoxBorderWidth);
        EXPECT_EQ(r.BoxBorder, expectNew.BoxBorder);
        EXPECT_EQ(r.BoxShadow, expectNew.BoxShadow);
        EXPECT_EQ(r.BoxShadowColor, expectNew.BoxShadowColor);
        EXPECT_EQ(r.BoxShadowOffsetX, expectNew.BoxShadowOffsetX);
        EXPECT_EQ(r.BoxShadowOffsetY, expectNew.BoxShadowOffsetY);
        EXPECT_EQ(r.BoxShadowBlur, expectNew.BoxShadowBlur);
        EXPECT_EQ(r.BoxShadowAlpha, expectNew.BoxShadowAlpha);
        EXPECT_EQ(r.RowColor, expectNew.RowColor);
        EXPECT_EQ(r.AuxFontName, expectNew.AuxFontName);
        EXPECT_EQ(r.AuxFontColor, expectNew.AuxFontColor);
        EXPECT_EQ(r.AuxFontSize, expectNew.AuxFontSize);
        EXPECT_EQ(r.AuxFontBold, expectNew.AuxFontBold);
        EXPECT_EQ(r.AuxFontUnderline, expectNew.AuxFontUnderline);
        EXPECT_EQ(r.AuxFontStrikeOut, expectNew.AuxFontStrikeOut);
        EXPECT_EQ(r.BoxLeft, expectNew.BoxLeft);
        EXPECT_EQ(r.BoxTop, expectNew.BoxTop);
        EXPECT_EQ(r.PictureFormat, expectNew.PictureFormat);
        EXPECT_EQ(r.IconData, expectNew.IconData);
        EXPECT_EQ(streamOf(pub, r.PictureData), expectNew.PictureData.heldBytes());
    }
}

// Pins the actual default values. The field test compares against makeOldLayoutDefaults itself, so
// it would not notice if a default there were changed.
TEST(loadPublication, OldLayoutDefaultsMatchTheNewBoxStyle) {
    const NoteRecord d = makeOldLayoutDefaults();
    EXPECT_EQ(d.BoxWidth, 100);
    EXPECT_EQ(d.BoxHeight, 75);
    EXPECT_EQ(d.BoxTitleColor, 0xFFFFFF00u);
    EXPECT_EQ(d.BoxBodyColor, 0xFFFFFFFFu);
    EXPECT_EQ(d.BoxBorderColor, 0xFF000000u);
    EXPECT_EQ(d.BoxBorderWidth, 2);
    EXPECT_TRUE(d.BoxBorder);
    EXPECT_EQ(d.BoxShadowColor, 0xFF7F7F7Fu);
    EXPECT_EQ(d.BoxShadowAlpha, 128);
    EXPECT_EQ(d.TitleFontSize, 8);
    EXPECT_EQ(d.AuxFontSize, 8);
    EXPECT_EQ(d.TitleFontColor, kSystemWindowTextColor);
}

// Fills every block that can precede the notes and checks that each comes back. The blocks lie one
// after another, so a block read with the wrong length would also spoil the ones behind it.
TEST(loadPublication, PublicationBlocksOfVersion40) {
    PublicationWriter w(40);
    PublicationSettings s;
    s.BookTitle = "Book";
    s.BookAuthor = "Author";
    // Longer than the field can hold: of these 300 characters the first 255 must come back,
    // without an error. The bookmark name below is cut in the same way, from 90 characters to 80.
    s.BookCopyright = QString(300, 'c');
    s.LogoAction = 2;
    s.WebAddress = "https://example.org";
    s.EmailAddress = "someone@example.org";
    s.ShowMainToolbar = 1;
    s.ShowNavigator = 0;
    s.AllowSelection = 1;
    s.AllowPrinting = 0;
    s.AllowNavigatorToggle = 1;
    s.AllowSearch = 1;
    s.AllowBookmarks = 0;
    s.AllowZoom = 1;
    s.SplashFadeIn = 1;
    w.setSettings(s);
    w.setSplashPicture("jpeg");
    w.setLogoPicture("bmp!");
    NavigatorStyle style;
    style.fontName = "Tahoma";
    style.fontSize = 11;
    style.fontColor = 0x0000FF;
    style.backgroundColor = 0xEEEEEE;
    style.bold = true;
    w.setNavigatorStyle(style);
    w.setNavigatorBackground("BMbackground");
    BookmarkRecord bm;
    bm.BookmarkFlag = 7;
    bm.UserBookmark = 1;
    bm.NoteId = 3;
    bm.Name = QString(90, 'n');
    bm.LastTopRow = 1234;
    bm.CopiedFields1 = {1, 2, 3, 4, 5};
    bm.CopiedFields2 = {6, 7, 8, 9, 10, 11};
    w.addBookmark(bm);
    w.addFlag({5, QStringLiteral("first \u00e4"), 6});
    // A null string is written here, and an empty one is expected back. The two compare equal in
    // Qt.
    w.addFlag({7, QString(), 8});
    w.addNote("A");

    const Publication pub = loadOrFail(w.bytes());
    ASSERT_TRUE(pub.settings.has_value());
    // Starts from the settings as written and changes just the text that gets cut, so a field that
    // differs for any other reason fails the comparison.
    PublicationSettings expected = s;
    expected.BookCopyright = QString(255, 'c');
    EXPECT_EQ(*pub.settings, expected);
    EXPECT_EQ(pub.SplashPicture, "jpeg");
    EXPECT_EQ(pub.LogoPicture, "bmp!");
    EXPECT_EQ(pub.navigatorStyle, style);
    EXPECT_EQ(pub.navigatorBackground, QByteArray("BMbackground"));
    ASSERT_EQ(pub.bookmarks.size(), 1);
    BookmarkRecord expectedBm = bm;
    expectedBm.Name = QString(80, 'n');
    EXPECT_EQ(pub.bookmarks[0], expectedBm);
    EXPECT_EQ(pub.flags, (QList<TvFlags>{{5, QStringLiteral("first \u00e4"), 6}, {7, "", 8}}));
    // The note after the blocks loads correctly only if the reader stopped exactly at their end.
    EXPECT_EQ(titlesInOrder(pub), QStringList{"A"});
}

TEST(loadPublication, VersionsBefore30HaveNoBlocks) {
    for (int version : {10, 20, 21, 25}) {
        SCOPED_TRACE(version);
        PublicationWriter w(version);
        w.setSettings(titled("Ignored")); // not written for these versions
        w.addNote("A");
        const Publication pub = loadOrFail(w.bytes());
        EXPECT_FALSE(pub.settings.has_value());
        // Without a settings block the publication still has usable settings: effectiveSettings
        // gives the default ones.
        EXPECT_EQ(pub.effectiveSettings(), PublicationSettings{});
        EXPECT_EQ(pub.navigatorStyle, NavigatorStyle{});
        // Names the default font outright, because the comparison above would still pass if the
        // default itself were changed.
        EXPECT_EQ(pub.navigatorStyle.fontName, "Verdana");
        EXPECT_FALSE(pub.navigatorBackground.has_value());
        EXPECT_TRUE(pub.bookmarks.isEmpty());
    }
}

// Leaving out the settings must not make the loader skip the navigator style and background that
// follow, or the note after them would be read from the wrong place.
TEST(loadPublication, Version30WithoutSettingsStillReadsTheStyle) {
    PublicationWriter w(30);
    NavigatorStyle style;
    style.italic = true;
    w.setNavigatorStyle(style);
    w.setNavigatorBackground(QByteArray());
    w.addNote("A");
    const Publication pub = loadOrFail(w.bytes());
    EXPECT_FALSE(pub.settings.has_value());
    EXPECT_TRUE(pub.navigatorStyle.italic);
    // A stored background of length 0 is present but empty. That differs from versions before 3.0,
    // where the optional has no value at all.
    ASSERT_TRUE(pub.navigatorBackground.has_value());
    EXPECT_TRUE(pub.navigatorBackground->isEmpty());
    EXPECT_EQ(titlesInOrder(pub), QStringList{"A"});
}

// Bytes of a version-4.0 head without settings, bookmarks or flags, then the given tail.
QByteArray head40(const QByteArray& tail) {
    // Lets a test put a handmade or cut note record straight after a valid head, so that the
    // record's own bytes are what is being tested.
    return PublicationWriter(40).headBytes() + tail;
}

TEST(loadPublication, ShortBookmarkAndFlagListsKeepWhatIsComplete) {
    PublicationWriter w(40);
    for (int i = 0; i < 3; ++i) {
        BookmarkRecord bm;
        bm.NoteId = i;
        w.addBookmark(bm);
    }
    QByteArray bytes = w.headBytes();
    // Claim 5 bookmarks where 3 follow, then the stream ends: 3 bookmarks, no error.
    const qsizetype countAt = bytes.size() - 4 - 3 * 144 - 4;
    bytes.replace(countAt, 4, le32(5));
    // Removing the flag count makes the data end right behind the third bookmark, so the fourth of
    // the five claimed has no bytes left.
    bytes.chop(4); // no flag list at all
    const Publication pub = loadOrFail(bytes);
    EXPECT_EQ(pub.bookmarks.size(), 3);

    // A flag list cut inside its second entry keeps the first.
    PublicationWriter f(40);
    f.addFlag({1, "one", 2});
    f.addFlag({3, "three", 4});
    const QByteArray flags = f.headBytes();
    // The flags are the last thing in the head, so taking 3 bytes off the end damages the second
    // entry and leaves the first whole.
    const Publication cut = loadOrFail(flags.first(flags.size() - 3));
    EXPECT_EQ(cut.flags, (QList<TvFlags>{{1, "one", 2}}));
}

// The expected parents follow from a depth limited to the range from 0 to one more than the depth
// of the note before. For levels 0, 2, 3, 1 the depths are 0, 1, 2, 1, so the parents are none, 0,
// 1 and 0. A first note with level 3 ends up at depth 0, and a following level 1 becomes its
// child.
TEST(loadPublication, TreeFromLevels) {
    struct Case {
        const char* name;
        std::vector<qint32> levels;
        std::vector<int> parents; // expected parent index of each note
    };
    const Case cases[] = {
        {"0 1 2 1 0 1", {0, 1, 2, 1, 0, 1}, {-1, 0, 1, 0, -1, 4}},
        {"first deep, then 1", {3, 1}, {-1, 0}},
        {"jump of two becomes a child", {0, 2, 3, 1}, {-1, 0, 1, 0}},
        {"negative is top level", {0, 1, -5, 1}, {-1, 0, -1, 2}},
    };
    for (int version : {20, 40}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(version);
            PublicationWriter w(version);
            for (size_t i = 0; i < c.levels.size(); ++i) {
                const int n = w.addNote(QString::number(i));
                // The notes are added without a parent and then given a raw level, so that levels
                // no proper tree would produce, such as -5 or a jump of two, reach the loader.
                w.setStoredLevel(n, c.levels[i]);
            }
            const Publication pub = loadOrFail(w.bytes());
            ASSERT_EQ(pub.notes.size(), int(c.parents.size()));
            for (int i = 0; i < pub.notes.size(); ++i) {
                EXPECT_EQ(pub.notes.parentOf(i), c.parents[size_t(i)]) << i;
                EXPECT_EQ(pub.notes.recordAt(i).Title, QString::number(i));
            }
        }
    }
}

TEST(NoteTree, ChildrenRowsAndSubtreesFollowDocumentOrder) {
    PublicationWriter w(40);
    const int a = w.addNote("A");
    const int a1 = w.addNote("A.1", a);
    w.addNote("A.1.a", a1);
    w.addNote("A.2", a);
    w.addNote("B");
    const Publication pub = loadOrFail(w.bytes());
    const NoteTree& t = pub.notes;
    EXPECT_EQ(titlesInOrder(pub), QStringList({"A", "A.1", "A.1.a", "A.2", "B"}));
    // Copies the indices into a vector so that they can be compared with a list and printed when
    // they differ.
    auto children = [&t](int p) {
        const auto span = t.childrenOf(p);
        return std::vector<int>(span.begin(), span.end());
    };
    EXPECT_EQ(children(NoteTree::kNoParent), (std::vector<int>{0, 4}));
    EXPECT_EQ(children(0), (std::vector<int>{1, 3}));
    EXPECT_EQ(children(1), (std::vector<int>{2}));
    EXPECT_TRUE(children(4).empty());
    // A row is a position among siblings, not in the document: note 3, "A.2", is the second child
    // of "A", and note 4, "B", is the second top-level note.
    EXPECT_EQ(t.rowOf(3), 1);
    EXPECT_EQ(t.rowOf(4), 1);
    EXPECT_EQ(t.depthOf(2), 2);
    // The end is one past the last descendant. "A" covers notes 0 to 3 and so ends at 4, and the
    // childless "B" at index 4 ends at 5.
    EXPECT_EQ(t.subtreeEnd(0), 4);
    EXPECT_EQ(t.subtreeEnd(1), 3);
    EXPECT_EQ(t.subtreeEnd(4), 5);
}

// Each note is the child of the one before, the worst case for depth. Work that climbed the whole
// chain for each note would take about five billion steps, and a walk that recursed once per level
// would go 100,000 calls deep.
TEST(NoteTree, DeepChainStaysLinear) {
    NoteTree t;
    int parent = NoteTree::kNoParent;
    for (int i = 0; i < 100000; ++i) {
        // append returns the index of the new note, which becomes the parent of the next. The tree
        // is queried after finish has been called.
        parent = t.append(NoteRecord{}, parent);
    }
    t.finish();
    EXPECT_EQ(t.depthOf(99999), 99999);
    EXPECT_EQ(t.subtreeEnd(0), 100000);
    EXPECT_EQ(t.childrenOf(5).size(), 1u);
}

TEST(loadPublication, Version10And20Rules) {
    for (int version : {10, 20}) {
        SCOPED_TRACE(version);
        PublicationWriter w(version);
        // The id 7 occurs twice on purpose. Version 2.0 must keep both as stored, while version
        // 1.0 replaces all three by the positions 0, 1 and 2.
        const qint32 ids[] = {500, 7, 7};
        const NoteKind kinds[] = {NoteKind::Notebook, NoteKind::Page, NoteKind::Picture};
        const qint32 icons[] = {12, 3, 40};
        for (int i = 0; i < 3; ++i) {
            const int n = w.addNote(QString::number(i));
            w.note(n).NoteId = ids[i];
            w.note(n).setKind(kinds[i]);
            w.note(n).IconIndex = icons[i];
            // The loader has to step over this body by its exact length to find the next note. The
            // content itself is expected to be empty afterwards.
            w.note(n).Content = "body the reader skips";
        }
        const Publication pub = loadOrFail(w.bytes());
        ASSERT_EQ(pub.notes.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const NoteRecord& r = pub.notes.recordAt(i);
            EXPECT_EQ(r.NoteId, version == 10 ? i : ids[i]);
            EXPECT_TRUE(r.Content.isEmpty());
        }
        // In version 1.0 the stored 12 and 3 give way to icons chosen by kind: 0 for the Notebook
        // and 16 for the Page. Version 2.0 keeps the stored numbers.
        EXPECT_EQ(pub.notes.recordAt(0).IconIndex, version == 10 ? 0 : 12);
        EXPECT_EQ(pub.notes.recordAt(1).IconIndex, version == 10 ? 16 : 3);
        EXPECT_EQ(pub.notes.recordAt(2).IconIndex, 40);
    }
}

TEST(loadPublication, DatesPageNumbersAndStartNote) {
    PublicationWriter w(36);
    const NoteKind kinds[] = {NoteKind::Notebook, NoteKind::Page, NoteKind::Notebook,
                              NoteKind::Page};
    const double dates[] = {0.5, 2.0, 1.0, 3.0};
    const qint32 ids[] = {1, 9, 9, 4};
    for (int i = 0; i < 4; ++i) {
        const int n = w.addNote(QString::number(i));
        w.note(n).setKind(kinds[i]);
        w.note(n).Date1 = dates[i];
        w.note(n).NoteId = ids[i];
    }
    w.setStartNoteId(9);
    const Publication pub = loadOrFail(w.bytes());
    // The count goes up at each Page, and a Notebook carries the count reached so far: 0 before
    // any page, then 1, 1 and 2.
    const int pageNumbers[] = {0, 1, 1, 2};
    // Stored dates of 0.5 and 1.0 are replaced by the load time, while 2.0 and 3.0 are kept.
    const double loadedDates[] = {kLoadTime, 2.0, kLoadTime, 3.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pub.notes.recordAt(i).PageNumber, pageNumbers[i]) << i;
        EXPECT_EQ(pub.notes.recordAt(i).Date1, loadedDates[i]) << i;
    }
    EXPECT_EQ(pub.pageCount, 2);
    EXPECT_EQ(pub.startNote, 2); // the last of the two notes with id 9

    w.setStartNoteId(77);
    // An id that no note carries leaves the start note unset, and the load still has to succeed.
    EXPECT_FALSE(loadOrFail(w.bytes()).startNote.has_value());
}

TEST(loadPublication, Version40TextsAreCutAndOddUtf16Rounds) {
    NoteRecord r;
    r.TitleFontName = QString(70, 'f');
    r.AuxFontName = QString(65, 'a');
    r.Password = QByteArray(80, 'p');
    QByteArray rec = PublicationWriter::noteRecordBytes(40, r, 0, false);
    // The title's length field follows the fixed part and the three 8-bit texts.
    const qsizetype titleAt = 4 + 183 + 4 + 65 + 4 + 70 + 4 + 80;
    ASSERT_EQ(qFromLittleEndian<qint32>(rec.constData() + titleAt), 0);
    // Seven bytes make three UTF-16 units and one byte left over. The title becomes "abc", and the
    // odd byte is dropped.
    rec.replace(titleAt, 4, le32(7) + QByteArray("a\0b\0c\0d", 7));
    const Publication pub = loadOrFail(head40(rec));
    ASSERT_EQ(pub.notes.size(), 1);
    const NoteRecord& n = pub.notes.recordAt(0);
    EXPECT_EQ(n.Title, "abc");
    EXPECT_EQ(n.TitleFontName, QString(64, 'f'));
    EXPECT_EQ(n.AuxFontName, QString(64, 'a'));
    EXPECT_EQ(n.Password, QByteArray(64, 'p'));
    // These fields come after the title. They are empty only if the loader also stepped over the
    // odd seventh byte; otherwise it would read the next length one byte too early.
    EXPECT_TRUE(n.ExtraText1.isEmpty());
    EXPECT_TRUE(n.Content.isEmpty());
}

// Single fields and texts of a version-4.0 record run short quietly: the note keeps what
// was there and the load succeeds. Its streams do not: a cut stream length is a read error.
TEST(loadPublication, Version40RecordCutShort) {
    NoteRecord r;
    r.NoteId = 5;
    r.Title = "Hello";
    r.ExtraText1 = "World";
    const QByteArray rec = PublicationWriter::noteRecordBytes(40, r, 0, false);
    // The 12 stands for the lengths of three empty 8-bit texts, and 4 + 10 for the title's length
    // and the five UTF-16 units of "Hello". That puts the length of ExtraText1 at 213.
    const qsizetype extraAt = 4 + 183 + 12 + 4 + 10; // length of ExtraText1
    struct Case {
        const char* name;
        qsizetype keep;
        bool ok;
        qint32 noteId;
        QString title;
        QString extra;
    };
    // Half a character is dropped: 3 bytes of the title give "H", and 5 bytes of ExtraText1 give
    // "Wo". The record ends in three 4-byte stream lengths, so size - 12 + 2 leaves half of the
    // first. That load fails, yet its note keeps all its texts. The first case leaves just 7
    // bytes, and they still count as a note.
    const Case cases[] = {
        {"inside the fixed fields", 4 + 3, true, 0, "", ""},
        {"inside the title", 4 + 183 + 12 + 4 + 3, true, 5, "H", ""},
        {"inside ExtraText1", extraAt + 4 + 5, true, 5, "Hello", "Wo"},
        {"inside the IconData length", rec.size() - 12 + 2, false, 5, "Hello", "World"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = loadBytes(head40(rec.first(c.keep)));
        EXPECT_EQ(result.ok(), c.ok);
        ASSERT_TRUE(result.publication.has_value());
        ASSERT_EQ(result.publication->notes.size(), 1);
        const NoteRecord& n = result.publication->notes.recordAt(0);
        EXPECT_EQ(n.NoteId, c.noteId);
        EXPECT_EQ(n.Title, c.title);
        EXPECT_EQ(n.ExtraText1, c.extra);
    }
}

TEST(loadPublication, OldLayoutTitleLengthBeyondItsRoomIsCut) {
    PublicationWriter w(21);
    w.addNote(QString(83, 't'));
    QByteArray bytes = w.bytes();
    // The single record takes the last 324 bytes. Its ninth byte holds the title's length.
    const qsizetype recordAt = bytes.size() - 324;
    // Claims 200 characters where the field has room for 83. Taken at its word, the length would
    // pull the following fields into the title.
    bytes[recordAt + 8] = char(200);
    const Publication pub = loadOrFail(bytes);
    EXPECT_EQ(pub.notes.recordAt(0).Title, QString(83, 't'));
}

// Notes with icon data of their own are numbered in order of appearance after the stock icons, and
// their stored index is ignored. The middle note has no data, so it keeps its stored 6 and takes
// no number, which makes the third note's icon the second one.
TEST(loadPublication, IconIndexOfOwnIconsCountsFromTheStockIcons) {
    PublicationWriter w(40);
    const qint32 stored[] = {5, 6, 7};
    const QByteArray icons[] = {"icon", "", "icon2"};
    for (int i = 0; i < 3; ++i) {
        const int n = w.addNote(QString::number(i));
        w.note(n).IconIndex = stored[i];
        w.note(n).IconData = icons[i];
    }
    const Publication pub = loadOrFail(w.bytes());
    EXPECT_EQ(pub.notes.recordAt(0).IconIndex, kStockIconCount);
    EXPECT_EQ(pub.notes.recordAt(1).IconIndex, 6);
    EXPECT_EQ(pub.notes.recordAt(2).IconIndex, kStockIconCount + 1);
    EXPECT_EQ(pub.customIconCount, 2);
}

TEST(loadPublication, EndRuleIgnoresUpToEightTrailingBytes) {
    struct Case {
        int version;
        int trailing;
        int notes;
        bool ok;
    };
    const Case cases[] = {
        {40, 8, 1, true}, {40, 9, 2, true},  // a 9-byte record: its single fields run short
        {36, 8, 1, true}, {36, 9, 1, false}, // a 320-byte layout cannot run short
        {10, 8, 1, true}, {10, 9, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.trailing);
        PublicationWriter w(c.version);
        w.addNote("A");
        w.setTrailingBytes(QByteArray(c.trailing, '\x01'));
        const LoadResult result = loadBytes(w.bytes());
        EXPECT_EQ(result.ok(), c.ok);
        ASSERT_TRUE(result.publication.has_value());
        EXPECT_EQ(result.publication->notes.size(), c.notes);
        if (!c.ok) {
            EXPECT_EQ(result.error->kind, LoadErrorKind::Truncated);
            EXPECT_EQ(result.error->detail, "Stream read error");
        }
    }
}

TEST(loadPublication, LengthsBeyondTheFileAreReadErrorsThatKeepEarlierNotes) {
    const qint32 huge = 0x7FFFFFF0;
    // Version 4.0: the second note's Content claims 2 GB.
    PublicationWriter w(40);
    w.addNote("A");
    w.addNote("B");
    QByteArray bytes = w.bytes();
    // The last four bytes are the length of the empty Content of "B", so overwriting them changes
    // nothing else.
    bytes.replace(bytes.size() - 4, 4, le32(huge));
    // Some bytes do follow, but far fewer than the 2,147,483,632 claimed. The length has to be
    // checked against what is really there, not merely against an empty rest.
    bytes += QByteArray(1000, 'x');
    LoadResult result = loadBytes(bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, LoadErrorKind::Truncated);
    EXPECT_EQ(result.error->detail, "Stream read error");
    ASSERT_TRUE(result.publication.has_value());
    // The note whose stream is bad is kept as well, with its title and an empty Content.
    EXPECT_EQ(titlesInOrder(*result.publication), QStringList({"A", "B"}));
    EXPECT_TRUE(result.publication->notes.recordAt(1).Content.isEmpty());

    // Version 3.0: the splash picture claims 2 GB.
    PublicationWriter s(30);
    s.setSettings(PublicationSettings{});
    QByteArray head = s.headBytes();
    // The sum gives offset 1216, of which the first 23 bytes are the signature. The patch keeps
    // the head's size and changes the length alone.
    const qsizetype splashAt = 23 + 129 + 4 + 4 + 1056;
    head.replace(splashAt, 4, le32(huge));
    result = loadBytes(head);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, LoadErrorKind::Truncated);
    ASSERT_TRUE(result.publication.has_value());
    EXPECT_TRUE(result.publication->notes.isEmpty());
}

// A cut anywhere must give either a complete load or a clean read error, never a crash
// and never more notes than were written.
TEST(loadPublication, EveryPrefixLoadsOrFailsCleanly) {
    for (int version : kAllVersions) {
        SCOPED_TRACE(version);
        PublicationWriter w(version);
        w.setSettings(titled("T"));
        w.setSplashPicture("splash");
        w.addBookmark(BookmarkRecord{});
        w.addFlag({1, "f", 2});
        const int a = w.addNote(fullRecord());
        w.addNote(fullRecord(), a);
        const QByteArray bytes = w.bytes();
        // Starts at the empty array and includes the full length, so each possible cut and the
        // uncut publication are loaded once.
        for (qsizetype n = 0; n <= bytes.size(); ++n) {
            const LoadResult result = loadBytes(bytes.first(n));
            if (!result.ok()) {
                const LoadErrorKind kind = result.error->kind;
                EXPECT_TRUE(kind == LoadErrorKind::Truncated ||
                            kind == LoadErrorKind::NotAPublication)
                    << n;
            }
            // Checked apart from success, because a failed load may also return a publication with
            // notes in it.
            if (result.publication) {
                EXPECT_LE(result.publication->notes.size(), 2) << n;
            }
        }
    }
}

TEST(PublicationSource, ChecksEveryRangeAgainstItsBytesAndTheLimit) {
    const PublicationSource source(QByteArray("0123456789"));
    struct Case {
        const char* name;
        qint64 offset;
        qint64 size;
        std::optional<LoadErrorKind> error;
    };
    // A range may end exactly at the 10 available bytes, as 7 + 3 and 10 + 0 do, but not beyond,
    // as 8 + 3 does. An offset of 11 is refused even for an empty range. The last case breaks both
    // the size of the data and the stream limit, and must report the limit.
    const Case cases[] = {
        {"inside", 2, 3, std::nullopt},
        {"up to the end", 7, 3, std::nullopt},
        {"empty at the end", 10, 0, std::nullopt},
        {"past the end", 8, 3, LoadErrorKind::Corrupt},
        {"starts past the end", 11, 0, LoadErrorKind::Corrupt},
        {"negative offset", -1, 2, LoadErrorKind::Corrupt},
        {"negative size", 2, -1, LoadErrorKind::Corrupt},
        {"beyond the stream limit", 0, limits::kMaxNoteStreamBytes + 1, LoadErrorKind::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = source.read(c.offset, c.size);
        // Compares presence of a value with absence of an expected error, and stops on a mismatch,
        // so that the branches below never dereference the wrong half of the result.
        ASSERT_EQ(bytes.hasValue(), !c.error);
        if (c.error) {
            EXPECT_EQ(bytes.error().kind, *c.error);
        } else {
            EXPECT_EQ(*bytes, QByteArray("0123456789").mid(c.offset, c.size));
        }
    }
}

// Gives each test a temporary directory of its own. GoogleTest creates a new fixture object per
// test, and QTemporaryDir deletes the directory with the object, so files do not carry over
// between tests.
class FileTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        return test::writeFile(m_dir, name, bytes);
    }
    QTemporaryDir m_dir;
};

TEST_F(FileTest, OpensFilesAndReportsMissingOnes) {
    PublicationWriter w(25);
    w.addNote("A");
    const LoadResult result = openPublicationFile(write("a.svp", w.bytes()));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(titlesInOrder(*result.publication), QStringList{"A"});

    // Bodies and streams larger than the loader's read-ahead, skipped and read from a file.
    for (int version : {20, 40}) {
        PublicationWriter big(version);
        for (int i = 0; i < 3; ++i) {
            // The three lengths 5000, 5001 and 5002 and the three letters differ, so a body
            // skipped or read with another note's length or position shows up.
            big.note(big.addNote(QString::number(i))).Content = QByteArray(5000 + i, char('a' + i));
        }
        const LoadResult r = openPublicationFile(write("big.svp", big.bytes()));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(titlesInOrder(*r.publication), QStringList({"0", "1", "2"}));
        // Version 2.0 bodies are skipped and leave Content empty, so there are bytes to compare
        // for 4.0 alone.
        if (version == 40) {
            EXPECT_EQ(streamOf(*r.publication, r.publication->notes.recordAt(2).Content),
                      QByteArray(5002, 'c'));
        }
    }

    const LoadResult missing = openPublicationFile(m_dir.filePath("none.svp"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error->kind, LoadErrorKind::Io);
}

TEST_F(FileTest, AppendedPublications) {
    PublicationWriter w(40);
    w.note(w.addNote("In the book")).Content = "the book's page";
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the E of "ELF" would become part of the escape.
    const QByteArray exe = QByteArray("\x7f"
                                      "ELF pretend executable") +
                           QByteArray(5000, '\0');
    struct Case {
        const char* name;
        QByteArray bytes;
        bool has;
        bool loads;
    };
    QByteArray wrongOffset = PublicationWriter::appendToExecutable(exe, w.bytes(), kTrailerMagic);
    // The start offset sits in the first 4 of the last 8 bytes. Adding 3 points it past the start
    // of the publication, where no signature matches.
    wrongOffset.replace(wrongOffset.size() - 8, 4, le32(qint32(exe.size() + 3)));
    const Case cases[] = {
        {"magic E", PublicationWriter::appendToExecutable(exe, w.bytes(), kTrailerMagic), true,
         true},
        {"magic D", PublicationWriter::appendToExecutable(exe, w.bytes(), kTrailerMagicAlt), true,
         true},
        {"wrong offset", wrongOffset, true, false},
        {"plain executable", exe, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.name, c.bytes);
        // With the wrong offset this is still true: the answer comes from the trailer and does not
        // promise that the publication loads.
        EXPECT_EQ(hasAppendedPublication(path), c.has);
        const LoadResult result = loadAppendedPublication(path);
        EXPECT_EQ(result.ok(), c.loads);
        if (c.loads) {
            EXPECT_EQ(titlesInOrder(*result.publication), QStringList{"In the book"});
            // Reading a page back shows that stream positions allow for the executable's bytes in
            // front of the publication.
            EXPECT_EQ(streamOf(*result.publication, result.publication->notes.recordAt(0).Content),
                      "the book's page");
        } else {
            EXPECT_EQ(result.error->kind, LoadErrorKind::NotAPublication);
        }
    }
}

// Three pages of 20,000 bytes each, so that a cut in the middle falls inside the second.
PublicationWriter threePages() {
    PublicationWriter w(40);
    for (int i = 0; i < 3; ++i) {
        w.note(w.addNote(QString::number(i))).Content = QByteArray(20000, char('a' + i));
    }
    return w;
}

// Once the size differs from that at load time, every read must fail, even for pages whose own
// bytes are untouched. In the "grown" case all the old bytes are still in the file, so checking
// ranges would not be enough.
TEST_F(FileTest, AFileChangedInPlaceIsAnErrorForEveryLaterRead) {
    const QByteArray bytes = threePages().bytes();
    struct Case {
        const char* name;
        qint64 newSize;
    };
    const Case cases[] = {
        {"cut inside the second page", bytes.size() / 2},
        {"cut after the last page", bytes.size() - 10},
        {"emptied", 0},
        {"grown", bytes.size() + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write("changing.svp", bytes);
        const LoadResult result = openPublicationFile(path);
        ASSERT_TRUE(result.ok());
        const Publication& pub = *result.publication;
        // A read before the change must work, which shows that the later failures come from the
        // resize.
        EXPECT_EQ(streamOf(pub, pub.notes.recordAt(0).Content), QByteArray(20000, 'a'));

        // Resizing changes the very file that was loaded, unlike the rename in a later test, which
        // puts another file under the same name.
        ASSERT_TRUE(QFile::resize(path, c.newSize));
        for (int i = 0; i < 3; ++i) {
            const auto read = pub.readStream(pub.notes.recordAt(i).Content);
            ASSERT_FALSE(read.hasValue()) << i;
            EXPECT_EQ(read.error().kind, LoadErrorKind::Changed);
            EXPECT_EQ(read.error().detail, "The Publication file has changed on disk");
        }
    }
}

// With the size unchanged, the modification time is what gives the change away.
TEST_F(FileTest, AFileRewrittenInPlaceToTheSameSizeIsAnErrorToo) {
    const QString path = write("rewritten.svp", threePages().bytes());
    const LoadResult result = openPublicationFile(path);
    ASSERT_TRUE(result.ok());
    const Publication& pub = *result.publication;
    const NoteStream& second = pub.notes.recordAt(1).Content;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(second.offset()));
        file.write(QByteArray(100, 'x'));
        // Flushing comes before setting the time. Bytes still in the buffer would otherwise be
        // written afterwards, when the file is closed, and could replace the time set here.
        ASSERT_TRUE(file.flush());
        // A later time whatever the clock's grain: the write alone may land in the same tick.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(10),
                                     QFileDevice::FileModificationTime));
    }
    const auto read = pub.readStream(second);
    ASSERT_FALSE(read.hasValue());
    EXPECT_EQ(read.error().kind, LoadErrorKind::Changed);
}

TEST_F(FileTest, AFileReplacedUnderItsNameIsReadAsItWasLoadedUntilLoadedAgain) {
    const QString path = write("book.svp", threePages().bytes());
    const LoadResult result = openPublicationFile(path);
    ASSERT_TRUE(result.ok());
    PublicationWriter other(40);
    other.note(other.addNote("new")).Content = "new page";
    const QString saved = write("book.svp.new", other.bytes());
    // Uses std::rename because QFile::rename refuses to replace an existing file. Both names lie
    // in the same directory, so the rename stays within one file system.
    ASSERT_EQ(
        std::rename(QFile::encodeName(saved).constData(), QFile::encodeName(path).constData()), 0);

    const Publication& pub = *result.publication;
    // The old page can still be read only if reads go to the file that was opened at load time and
    // do not look up the name again. Opening the path anew, as below, finds the new file.
    EXPECT_EQ(streamOf(pub, pub.notes.recordAt(1).Content), QByteArray(20000, 'b'));
    const LoadResult reloaded = openPublicationFile(path);
    ASSERT_TRUE(reloaded.ok());
    EXPECT_EQ(titlesInOrder(*reloaded.publication), QStringList{"new"});
    EXPECT_EQ(streamOf(*reloaded.publication, reloaded.publication->notes.recordAt(0).Content),
              "new page");
}

TEST_F(FileTest, ThreadsReadStreamsOfOneFileAtOnce) {
    const LoadResult result = openPublicationFile(write("shared.svp", threePages().bytes()));
    ASSERT_TRUE(result.ok());
    const Publication& pub = *result.publication;
    // The threads only count mismatches, and the main thread checks the total after joining them.
    // The counter is atomic because several threads may raise it at once.
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The loop variable is captured by value since it changes while the threads run. The
        // publication and the counter are captured by reference and outlive the threads, which are
        // joined below.
        threads.emplace_back([&pub, &wrong, t] {
            for (int round = 0; round < 200; ++round) {
                // Shifts each thread by its number, so that in the same round threads 0, 1 and 2
                // read different notes and thread 3 reads the same one as thread 0. Reads sharing
                // one file position could then return another page's letters.
                const int note = (t + round) % 3;
                const auto bytes = pub.readStream(pub.notes.recordAt(note).Content);
                if (!bytes || *bytes != QByteArray(20000, char('a' + note))) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(FileTest, RecognisesAPublicationByItsSignature) {
    PublicationWriter current(40);
    current.addNote("Now");
    PublicationWriter oldest(10);
    oldest.addNote("Then");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool publication;
    };
    // The signature alone is enough, even with nothing behind it, but one byte less is not. It
    // must stand at the start of the file: a publication appended to an executable does not count
    // here, although hasAppendedPublication finds it.
    const Case cases[] = {
        {"version 4.0", current.bytes(), true},
        {"version 1.0", oldest.bytes(), true},
        {"signature alone", signatureForVersion(36), true},
        {"signature cut short", signatureForVersion(40).left(kSignatureBytes - 1), false},
        {"an e-book", PublicationWriter::appendToExecutable("ELF", current.bytes(), kTrailerMagic),
         false},
        {"text", "Zorv - Scrivolo v9.9 - and then some", false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hasPublicationSignature(write(c.name, c.bytes)), c.publication);
    }
    // A missing file and a directory both give a plain false, so callers need not test the path
    // first.
    EXPECT_FALSE(hasPublicationSignature(m_dir.filePath("none.svp")));
    EXPECT_FALSE(hasPublicationSignature(m_dir.path()));
}

} // namespace
} // namespace sv
