/*
 * Sorts link texts by their prefix and by two looser shapes, the local path and the e-mail
 * address. classifyLink lets a later test replace the kind an earlier one found, so the order of
 * its steps sets the precedence. isInternetLink answers from a prefix list of its own, and the
 * prefix tests ignore letter case.
 */
#include "navigation/link_kind.h"

#include <QString>

#include <utility>

namespace sv {

namespace {

bool startsWith(QStringView text, QStringView prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

bool looksLikeEmail(QStringView text) {
    const qsizetype at = text.indexOf(u'@');
    if (at < 1) {
        return false;
    }
    return text.lastIndexOf(u'.') >= at;
}

LinkKind classifyLink(QStringView text) {
    // Tested in this order; "MAILTO:" also catches "MAILTO://".
    static const std::pair<const char16_t*, LinkKind> prefixes[] = {
        {u"HTTP://", LinkKind::Http},     {u"HTTPS://", LinkKind::Https},
        {u"FTP://", LinkKind::Ftp},       {u"FILE:///", LinkKind::LocalFile},
        {u"GOPHER://", LinkKind::Gopher}, {u"MAILTO:", LinkKind::Mail},
        {u"NEWS:", LinkKind::News},       {u"TELNET:", LinkKind::Telnet},
        {u"WAIS:", LinkKind::Wais},       {u"WWW.", LinkKind::Www},
        {u"FTP.", LinkKind::FtpHost},     {u"SCRIVOLO://ID.", LinkKind::NoteById},
    };
    LinkKind kind = LinkKind::Unknown;
    for (const auto& [prefix, k] : prefixes) {
        if (startsWith(text, prefix)) {
            kind = k;
            break;
        }
    }
    if (startsWith(text, u"SCRIVOLO://GO.")) {
        kind = LinkKind::NoteByGo;
    }
    if (text.contains(u":\\") || text.contains(u"|\\")) {
        kind = LinkKind::LocalFile;
    } else if (looksLikeEmail(text)) {
        kind = LinkKind::Mail;
    }
    return kind;
}

bool isInternetLink(QStringView text) {
    static const char16_t* const prefixes[] = {
        u"HTTP://", u"FTP://",  u"FILE:///", u"GOPHER://", u"MAILTO://",   u"HTTPS://", u"MAILTO:",
        u"NEWS:",   u"TELNET:", u"WAIS:",    u"WWW.",      u"SCRIVOLO://", u"FTP.",
    };
    for (const char16_t* prefix : prefixes) {
        if (startsWith(text, prefix)) {
            return true;
        }
    }
    return false;
}

} // namespace sv
