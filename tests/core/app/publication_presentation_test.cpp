/*
 * Checks the decisions that turn a publication's stored data into window behaviour: what a click
 * on the logo does, when the splash appears, and which branches and background the navigator
 * starts with. Each decision is a function called with plain values, so no window is created here.
 * The first two tests walk a table with one row per case; the third builds a small note tree and
 * changes one field at a time.
 */
#include "app/publication_presentation.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(PublicationPresentation, LogoClickFollowsLogoAction) {
    struct Case {
        const char* name;
        qint32 logoAction;
        const char* web;
        const char* email;
        LogoClick::Kind kind;
        const char* address;
    };
    using K = LogoClick::Kind;
    // Actions 1 and 2 need an address that is not blank after trimming. The rows without one fill
    // in the other address, so that a fallback to it would show. Numbers outside 0 to 3 act like
    // 0.
    const Case cases[] = {
        {"nothing", 0, "www.example.com", "ann@example.com", K::Nothing, ""},
        {"web address, trimmed", 1, "  www.example.com ", "ann@example.com", K::OpenAddress,
         "www.example.com"},
        {"blank web address", 1, "   ", "ann@example.com", K::Nothing, ""},
        {"e-mail address", 2, "www.example.com", " ann@example.com", K::OpenAddress,
         "ann@example.com"},
        {"empty e-mail address", 2, "www.example.com", "", K::Nothing, ""},
        {"document information", 3, "", "", K::ShowDocumentInformation, ""},
        {"unknown action", 7, "www.example.com", "ann@example.com", K::Nothing, ""},
        {"negative action", -1, "www.example.com", "ann@example.com", K::Nothing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublicationSettings settings = defaultPublicationSettings();
        settings.LogoAction = c.logoAction;
        settings.WebAddress = QString::fromLatin1(c.web);
        settings.EmailAddress = QString::fromLatin1(c.email);
        // The command states come from the same settings that are passed beside them, so both
        // arguments describe one publication.
        const LogoClick click = logoClickFor(commandStatesFor(settings), settings);
        EXPECT_EQ(click.kind, c.kind);
        EXPECT_EQ(click.address, QString::fromLatin1(c.address));
    }
}

TEST(PublicationPresentation, SplashShowsWhenTheWindowCanHaveIt) {
    struct Case {
        const char* name;
        bool hasSplash;
        bool visible;
        bool showing;
        SplashMoment moment;
    };
    // A missing splash decides before the window's state is looked at, and an invisible window
    // before the last flag. That flag matters just for a visible window, where it separates the
    // first show from a later load.
    const Case cases[] = {
        {"no splash", false, true, false, SplashMoment::Never},
        {"no splash while showing", false, true, true, SplashMoment::Never},
        {"window not shown yet", true, false, false, SplashMoment::WhenWindowShows},
        {"first show", true, true, true, SplashMoment::OnceLoopRuns},
        {"a load into the shown window", true, true, false, SplashMoment::NowWindowHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splashMomentFor(c.hasSplash, c.visible, c.showing), c.moment);
    }
    // Two bytes or fewer are no picture.
    EXPECT_FALSE(hasStoredPicture({}));
    EXPECT_FALSE(hasStoredPicture("BM"));
    EXPECT_TRUE(hasStoredPicture("BMx"));
}

TEST(PublicationPresentation, NavigatorOpensStoredBranchesAndKeepsOldBackgrounds) {
    // 0 Book (open), 1 Chapter (closed), 2 Part (open, inside the closed chapter), 3 Page.
    Publication publication;
    const auto add = [&publication](const char* title, bool open, int parent) {
        NoteRecord record;
        record.Title = QString::fromLatin1(title);
        record.Expanded = open;
        // append returns the new note's index, which later calls pass as the parent, so a parent
        // has to be added before its children.
        return publication.notes.append(std::move(record), parent);
    };
    const int book = add("Book", true, NoteTree::kNoParent);
    const int chapter = add("Chapter", false, book);
    add("Part", true, chapter);
    add("Page", false, book);
    publication.notes.finish();

    // Part is listed although its parent is closed: the flag is taken note by note, whatever the
    // ancestors say.
    EXPECT_EQ(navigatorOpeningFor(publication), (NavigatorOpening{{0, 2}, std::nullopt}));
    publication.startNote = 3;
    EXPECT_EQ(navigatorOpeningFor(publication).startNote, std::optional<int>(3));

    // Files before version 3.0 carry no background: the previous one stays.
    EXPECT_EQ(backgroundChangeFor(publication), BackgroundChange::Keep);
    // Present but empty is not the same as absent: the first clears the background, the second
    // keeps it.
    publication.navigatorBackground = QByteArray();
    EXPECT_EQ(backgroundChangeFor(publication), BackgroundChange::Clear);
    publication.navigatorBackground = QByteArray("BM...");
    EXPECT_EQ(backgroundChangeFor(publication), BackgroundChange::Set);
}

} // namespace
} // namespace sv
