/*
 * Converts between stored bytes and QString through Qt's named converters. codecName() turns a
 * Windows code page number into a converter name, which both directions use. fromAnsi() and
 * toAnsi() read the process-wide code page, while fromCodePage() takes its own and does the
 * decoding for fromAnsi() too.
 */
#include "publication/ansi_text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace sv {

namespace {

// Atomic because conversions may run on several threads while the code page is read or set.
std::atomic<int> g_codePage{kDefaultAnsiCodePage};

QByteArray codecName(int codePage) {
    switch (codePage) {
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "EUC-KR";
    case 950:
        return "Big5";
    case 65001:
        return "UTF-8";
    case 28591:
        return "ISO-8859-1";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

bool isKnown(int codePage) {
    if (codePage <= 0) {
        return false;
    }
    // Opening a converter is the test itself, so what counts as known depends on the converters Qt
    // has at run time.
    QStringDecoder decoder(codecName(codePage).constData());
    return decoder.isValid();
}

} // namespace

bool setAnsiCodePage(int codePage) {
    if (!isKnown(codePage)) {
        return false;
    }
    g_codePage = codePage;
    return true;
}

int ansiCodePage() {
    return g_codePage;
}

int codePageOfCharset(int charset) {
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 78:
        return 932;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

QString fromAnsi(QByteArrayView bytes) {
    return fromCodePage(bytes, g_codePage);
}

// When no encoder opens for the code page, the text is written as Latin-1.
QByteArray toAnsi(const QString& text) {
    QStringEncoder encoder(codecName(g_codePage).constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) {
        return text.toLatin1();
    }
    QByteArray whole = encoder.encode(text);
    // Without a SUB byte nothing was substituted, so the slower pass below is skipped.
    if (!whole.contains('\x1a')) {
        return whole;
    }
    // The converter writes SUB (0x1A) for a character the code page lacks; Windows writes
    // '?'. Encoding character by character tells a real U+001A from a substitute.
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is encoded as one character: U+1F600 takes two code units but yields a
        // single '?' in code page 1252.
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = QStringView(text).mid(i, width);
        const QByteArray encoded = encoder.encode(character);
        // In code page 1252, "a", U+4E2D, U+001A first encodes to 61 1A 1A; this pass gives 61 3F
        // 1A, keeping the real SUB.
        const bool substituted = encoded == "\x1a" && character != u"\x1a";
        out += substituted || encoded.isEmpty() ? QByteArray("?") : encoded;
        i += width;
    }
    return out;
}

QString fromCodePage(QByteArrayView bytes, int codePage) {
    if (bytes.isEmpty()) {
        return {};
    }
    // Opening a converter is costly and pages hold thousands of short texts: keep one
    // stateless decoder per code page and thread.
    thread_local std::unordered_map<int, QStringDecoder> decoders;
    auto it = decoders.find(codePage);
    if (it == decoders.end()) {
        QStringDecoder decoder(codecName(codePage).constData(), QStringConverter::Flag::Stateless);
        if (!decoder.isValid()) {
            decoder = QStringDecoder("windows-1252", QStringConverter::Flag::Stateless);
        }
        // A fallback decoder is stored under the number asked for, so an unknown code page costs
        // its failed opening once per thread.
        it = decoders.emplace(codePage, std::move(decoder)).first;
    }
    return it->second.decode(bytes);
}

bool isAscii(QByteArrayView bytes) {
    // Where char is signed, byte 0xE9 is -23 and would pass as below 0x80 without the cast. Empty
    // input counts as ASCII.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) < 0x80; });
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString fromUtf16Le(QByteArrayView bytes) {
    // Five bytes give two code units; a single byte gives an empty string.
    const qsizetype count = bytes.size() / 2;
    if (count == 0) {
        return {};
    }
    QString text(count, Qt::Uninitialized);
    qFromLittleEndian<quint16>(bytes.data(), count, text.data());
    return text;
}

} // namespace sv
