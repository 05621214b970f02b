#include "navigation/link_action.h"

#include "written_publication.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::addNote;

struct Links {
    PublicationWriter w;
    int chapter = addNote(w, "Chapter One", NoteKind::Notebook, 7);
    int intro = addNote(w, "Intro", NoteKind::Page, 12, chapter);
    int chapterPage = addNote(w, "chapter one", NoteKind::Page, 13, chapter);
    int picture = addNote(w, "Map", NoteKind::Picture, 14);
    // An id shared by a notebook and, later, a page: id links reach the page.
    int sharedNotebook = addNote(w, "Shared", NoteKind::Notebook, 20);
    int sharedPage = addNote(w, "Shared page", NoteKind::Page, 20);
    int summer = addNote(w, QStringLiteral("\u00c9t\u00e9"), NoteKind::Page, 21);
    Publication pub = test::loadWritten(w);
};

QString missing(const QString& link) {
    return link + QStringLiteral("\r\n\r\nUnable to find the item where this Hyperlink links to.");
}

TEST(LinkAction, FollowsNoteLinksByIdAndByTitle) {
    const Links l;
    using K = LinkActionKind;
    struct Case {
        QString link;
        LinkAction expected;
    };
    const Case cases[] = {
        {"scrivolo://id.12", {K::ShowNote, l.intro, "", ""}},
        {"SCRIVOLO://ID.12#intro", {K::ShowNote, l.intro, "intro", ""}},
        {"scrivolo://id.12#a#b", {K::ShowNote, l.intro, "a#b", ""}},
        {"scrivolo://id.12 \t\r\n", {K::ShowNote, l.intro, "", ""}},
        {"scrivolo://id.+12", {K::ShowNote, l.intro, "", ""}},
        {"scrivolo://id.20", {K::ShowNote, l.sharedPage, "", ""}},
        // Id links reach pages only; one that names no page is said to be missing.
        {"scrivolo://id.7", {K::NoteNotFound, -1, "", missing("scrivolo://id.7")}},
        {"scrivolo://id.14#x", {K::NoteNotFound, -1, "", missing("scrivolo://id.14#x")}},
        {"scrivolo://id.999", {K::NoteNotFound, -1, "", missing("scrivolo://id.999")}},
        // Ids that are no number, or a negative one, end quietly.
        {"scrivolo://id.x12", {}},
        {"scrivolo://id.-12", {}},
        {"scrivolo://id.", {}},
        {"scrivolo://id. 12", {}},
        {"scrivolo://id.99999999999", {}},
        // The prefix counts only at the very start, before trimming.
        {" scrivolo://id.12", {}},
        // Titles: any kind, the first in document order, A to Z compared without case.
        {"scrivolo://go.chapter one", {K::ShowNote, l.chapter, "", ""}},
        {"Scrivolo://Go.CHAPTER ONE#top", {K::ShowNote, l.chapter, "top", ""}},
        {"scrivolo://go.map", {K::ShowNote, l.picture, "", ""}},
        {QStringLiteral("scrivolo://go.\u00c9T\u00e9"), {K::ShowNote, l.summer, "", ""}},
        {QStringLiteral("scrivolo://go.\u00e9t\u00e9"),
         {K::NoteNotFound, -1, "", missing(QStringLiteral("scrivolo://go.\u00e9t\u00e9"))}},
        {"scrivolo://go.Nowhere ", {K::NoteNotFound, -1, "", missing("scrivolo://go.Nowhere ")}},
        // A local path is a file link, whatever its start.
        {"scrivolo://go.C:\\Notes", {K::OpenOutside, -1, "", "scrivolo://go.C:\\Notes"}},
        {"http://example.org/a \r\n", {K::OpenOutside, -1, "", "http://example.org/a"}},
        {"me@example.org", {K::OpenOutside, -1, "", "me@example.org"}},
        {" http://example.org", {}},
        {"plain words", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        const LinkAction action = resolveLink(c.link, l.pub.notes);
        EXPECT_EQ(action.kind, c.expected.kind);
        EXPECT_EQ(action.note, c.expected.note);
        EXPECT_EQ(action.anchor, c.expected.anchor);
        EXPECT_EQ(action.text, c.expected.text);
    }
}

TEST(LinkAction, OutsideLinksCarryTheirFinishedTarget) {
    struct Case {
        QString text;
        std::optional<OutsideTarget> expected;
    };
#ifdef Q_OS_WIN
    const QString fileLink = "file:///C:/books/a.txt";
    const QString filePath = "C:/books/a.txt";
#else
    const QString fileLink = "file:///home/ann/a.txt";
    const QString filePath = "/home/ann/a.txt";
#endif
    const Case cases[] = {
        // Only the forms without a scheme get "http://".
        {"www.example.com/a", OutsideTarget{false, "http://www.example.com/a"}},
        {"ftp.example.com", OutsideTarget{false, "http://ftp.example.com"}},
        {"HTTPS://example.com/", OutsideTarget{false, "HTTPS://example.com/"}},
        {"news:comp.lang", OutsideTarget{false, "news:comp.lang"}},
        // E-mail addresses get "mailto:" once.
        {"ann@example.com", OutsideTarget{false, "mailto:ann@example.com"}},
        {"MAILTO:ann@example.com", OutsideTarget{false, "MAILTO:ann@example.com"}},
        // "file:///" names a local path, in any case and wherever it stands.
        {fileLink, OutsideTarget{true, filePath}},
        {"FILE" + fileLink.mid(4), OutsideTarget{true, filePath}},
        {"C:\\Notes\\a.txt", OutsideTarget{true, "C:\\Notes\\a.txt"}},
        {"readme.txt", OutsideTarget{true, "readme.txt"}},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<OutsideTarget> target = outsideTargetFor(c.text);
        ASSERT_EQ(target.has_value(), c.expected.has_value());
        if (target) {
            EXPECT_EQ(target->localFile, c.expected->localFile);
            EXPECT_EQ(target->address, c.expected->address);
        }
    }
    // A followed link carries its target, finished from the trimmed text.
    const Links l;
    const LinkAction web = resolveLink("www.example.com \r\n", l.pub.notes);
    EXPECT_EQ(web.kind, LinkActionKind::OpenOutside);
    EXPECT_EQ(web.outside, (OutsideTarget{false, "http://www.example.com"}));
    // A note link holding a local path opens outside, as the address it is.
    const LinkAction path = resolveLink("scrivolo://go.C:\\Notes", l.pub.notes);
    EXPECT_EQ(path.outside, (OutsideTarget{false, "scrivolo://go.C:\\Notes"}));
}

TEST(LinkAction, CommandLineSwitchesBuildTheSameLinks) {
    const Links l;
    EXPECT_EQ(resolveLink(kNoteIdLinkPrefix + QStringLiteral("13#end"), l.pub.notes),
              (LinkAction{LinkActionKind::ShowNote, l.chapterPage, "end", ""}));
    EXPECT_EQ(resolveLink(kNoteTitleLinkPrefix + QStringLiteral("Intro"), l.pub.notes),
              (LinkAction{LinkActionKind::ShowNote, l.intro, "", ""}));
}

TEST(LinkAction, SplitsNoteLinksAfterRemovingEveryPrefix) {
    const NoteLinkParts parts =
        splitNoteLink(u"\tscrivolo://go.A SCRIVOLO://GO.b#c#d ", kNoteTitleLinkPrefix);
    EXPECT_EQ(parts.target, "A b");
    EXPECT_EQ(parts.anchor, "c#d");
}

} // namespace
} // namespace sv
