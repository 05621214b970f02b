/*
 * Checks how a link's text is sorted into a LinkKind, and the separate yes-or-no questions whether
 * it is an internet link or looks like an e-mail address. Both tests walk a table of texts, and
 * print the text when a case fails.
 */
#include "navigation/link_kind.h"

#include <QString>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(LinkKind, ClassifiesByPrefixThenPathThenMailLookAlike) {
    struct Case {
        const char* text;
        LinkKind kind;
    };
    const Case cases[] = {
        {"http://example.org/a", LinkKind::Http},
        {"HTTPS://example.org", LinkKind::Https},
        {"ftp://files.example.org", LinkKind::Ftp},
        {"file:///home/me/book.svp", LinkKind::LocalFile},
        {"gopher://old.example.org", LinkKind::Gopher},
        {"mailto:me", LinkKind::Mail},
        {"MailTo://me", LinkKind::Mail},
        {"news:comp.lang", LinkKind::News},
        {"telnet:host", LinkKind::Telnet},
        {"wais:host", LinkKind::Wais},
        {"www.example", LinkKind::Www},
        {"ftp.example", LinkKind::FtpHost},
        {"scrivolo://id.42", LinkKind::NoteById},
        {"Scrivolo://Go.12", LinkKind::NoteByGo},
        {"scrivolo://go.Chapter One#start", LinkKind::NoteByGo},
        {"scrivolo://other", LinkKind::Unknown},
        {"plain words", LinkKind::Unknown},
        {"", LinkKind::Unknown},
        // A local path wins over every prefix, an e-mail look-alike over the prefixes.
        {"C:\\Books\\a.svp", LinkKind::LocalFile},
        {"http://x/C:\\y", LinkKind::LocalFile},
        {"C|\\Books", LinkKind::LocalFile},
        {"http://user@example.org", LinkKind::Mail},
        {"scrivolo://go.me@example.org", LinkKind::Mail},
        {"me@example.org", LinkKind::Mail},
        {"first.last@host", LinkKind::Unknown},
        {"@example.org", LinkKind::Unknown},
        {"http://a.b/@c", LinkKind::Http},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyLink(QString::fromUtf8(c.text)), c.kind) << c.text;
    }
}

TEST(LinkKind, TellsInternetLinksAndMailLookAlikes) {
    struct Case {
        const char* text;
        bool internet;
        bool email;
    };
    const Case cases[] = {
        {"http://a", true, false},     {"HTTPS://a", true, false}, {"Mailto://a", true, false},
        {"mailto:a", true, false},     {"www.a.b", true, false},   {"ftp.a.b", true, false},
        {"scrivolo://x", true, false}, {"file:///a", true, false}, {"news:a", true, false},
        {"telnet:a", true, false},     {"wais:a", true, false},    {"gopher://a", true, false},
        {"a@b.c", false, true},        {"a@b", false, false},      {"@b.c", false, false},
        {"a.b@c", false, false},       {"x@y.z@w", false, true},   {"book.svp", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isInternetLink(QString::fromUtf8(c.text)), c.internet) << c.text;
        EXPECT_EQ(looksLikeEmail(QString::fromUtf8(c.text)), c.email) << c.text;
    }
}

} // namespace
} // namespace sv
