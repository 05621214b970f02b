#pragma once

// Texts as Publications store them. 8-bit texts are in the Windows "ANSI" code page of the
// machine that wrote them; the reader assumes one code page for the whole process
// (Windows-1252 unless set otherwise), as the original reader used the system's. Unicode
// texts are UTF-16LE.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace sv {

constexpr int kDefaultAnsiCodePage = 1252;

// Sets the code page used by fromAnsi/toAnsi; an unknown code page keeps the current one.
bool setAnsiCodePage(int codePage);
int ansiCodePage();

QString fromAnsi(QByteArrayView bytes);
// Characters the code page cannot hold become '?', as Windows' conversion does.
QByteArray toAnsi(const QString& text);

// The Windows code page of a font charset number (ANSI_CHARSET 0 -> 1252, RUSSIAN_CHARSET
// 204 -> 1251, ...); 0 for DEFAULT_CHARSET, SYMBOL_CHARSET and unknown numbers, which
// take the writer's default.
int codePageOfCharset(int charset);

// ASCII reads the same in every code page: callers skip the conversion for it.
bool isAscii(QByteArrayView bytes);
bool isAscii(QStringView text);

// UTF-16LE code units as they are, unpaired surrogates included; an odd last byte is
// dropped. The bytes need not be aligned.
QString fromUtf16Le(QByteArrayView bytes);

// Decoding in an explicit Windows code page (RTF \ansicpg, \fcharset), falling back to
// Windows-1252 when the code page is unknown.
QString fromCodePage(QByteArrayView bytes, int codePage);

} // namespace sv
