#pragma once

// What kind of address a link text is: outside addresses open through the desktop, the
// two "scrivolo://" forms lead to notes of the shown Publication. Pure text tests.

#include <QStringView>

namespace sv {

// The codes are those the reader has always used.
enum class LinkKind {
    Unknown = 0,
    Http = 1,
    Https = 2,
    Ftp = 3,
    LocalFile = 4,
    Gopher = 5,
    Mail = 8,
    News = 9,
    Telnet = 10,
    Wais = 11,
    Www = 12,
    FtpHost = 13,
    NoteById = 100,
    NoteByGo = 101,
};

// A prefix decides first; a local path (":\" or "|\" anywhere) then wins over everything,
// and an e-mail look-alike over every prefix.
LinkKind classifyLink(QStringView text);

// True when the text starts with one of the prefixes of outside addresses or "scrivolo://".
bool isInternetLink(QStringView text);

// True when the first "@" is not the first character and the last "." stands after it.
bool looksLikeEmail(QStringView text);

} // namespace sv
