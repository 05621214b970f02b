/*
 * Turns RTF bytes into a flat run of tokens, one for each call of next(). Braces, line ends, tabs
 * and text are handled there, while a backslash goes to readControl(); both move the shared
 * position m_pos past what they took. After a \bin word the caller has to call takeBinary() before
 * next(), or the raw bytes would be read as markup. skipGroup() works on the same position but
 * counts braces instead of returning tokens.
 */
#include "richtext/rtf_tokenizer.h"

#include "richtext/hex_digit.h"

#include <algorithm>

namespace sv {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Bytes that end a text run. CR, LF and NUL are not text in RTF; a literal tab is one.
bool isSpecial(char c) {
    return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n' || c == '\t' || c == 0;
}

RtfToken token(RtfToken::Kind kind) {
    RtfToken t;
    t.kind = kind;
    return t;
}

// Parameters are signed 32-bit in RTF; longer digit strings saturate instead of wrapping.
constexpr qint64 kParamLimit = 2147483647;

} // namespace

RtfToken RtfTokenizer::next() {
    const qsizetype size = m_data.size();
    const char* data = m_data.data();
    while (m_pos < size) {
        const char c = data[m_pos];
        switch (c) {
        case '{':
            ++m_pos;
            return token(RtfToken::Kind::GroupStart);
        case '}':
            ++m_pos;
            return token(RtfToken::Kind::GroupEnd);
        case '\\':
            return readControl();
        case '\r':
        case '\n':
        case 0:
            ++m_pos;
            // Goes round the outer loop, so a long run of line ends costs no recursion and gives
            // no empty token.
            continue;
        // A raw tab gives the same token as a backslash followed by a tab, so the reader needs one
        // case for both.
        case '\t': {
            ++m_pos;
            RtfToken tab = token(RtfToken::Kind::ControlSymbol);
            tab.symbol = '\t';
            return tab;
        }
        default:
            break;
        }
        // The run holds at least one byte, because the switch above has dealt with each byte that
        // isSpecial() names.
        const qsizetype start = m_pos;
        while (m_pos < size && !isSpecial(data[m_pos])) {
            ++m_pos;
        }
        RtfToken text = token(RtfToken::Kind::Text);
        text.word = m_data.sliced(start, m_pos - start);
        return text;
    }
    return token(RtfToken::Kind::End);
}

RtfToken RtfTokenizer::readControl() {
    const qsizetype size = m_data.size();
    const char* data = m_data.data();
    ++m_pos; // the backslash
    if (m_pos >= size) {
        return token(RtfToken::Kind::End);
    }
    const char c = data[m_pos];
    if (!isLetter(c)) {
        ++m_pos;
        if (c == '\r' || c == '\n') {
            // A backslash before a line end is a paragraph mark.
            RtfToken par = token(RtfToken::Kind::ControlWord);
            // This view points at a literal and not into the input.
            par.word = QByteArrayView("par", 3);
            return par;
        }
        RtfToken symbol = token(RtfToken::Kind::ControlSymbol);
        symbol.symbol = c;
        if (c == '\'') {
            // \'e9 gives 14 * 16 + 9 = 233. If a digit is bad or absent, the position stays after
            // the quote and what follows is read as ordinary input.
            const int high = m_pos < size ? hexDigitValue(data[m_pos]) : -1;
            const int low = m_pos + 1 < size ? hexDigitValue(data[m_pos + 1]) : -1;
            if (high >= 0 && low >= 0) {
                symbol.param = high * 16 + low;
                m_pos += 2;
            } else {
                symbol.param = -1;
            }
        }
        return symbol;
    }
    const qsizetype start = m_pos;
    while (m_pos < size && isLetter(data[m_pos])) {
        ++m_pos;
    }
    RtfToken word = token(RtfToken::Kind::ControlWord);
    word.word = m_data.sliced(start, m_pos - start);
    if (m_pos < size) {
        bool negative = false;
        // A minus is a sign only before a digit; in \b-x the word is b and "-x" is text.
        if (data[m_pos] == '-' && m_pos + 1 < size && isDigit(data[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        if (m_pos < size && isDigit(data[m_pos])) {
            qint64 value = 0;
            while (m_pos < size && isDigit(data[m_pos])) {
                // Capping in every round keeps the product within 64 bits however long the digit
                // string is: 99999999999 ends as 2147483647.
                value = std::min(value * 10 + (data[m_pos] - '0'), kParamLimit + 1);
                ++m_pos;
            }
            value = std::min(value, kParamLimit);
            word.hasParam = true;
            word.param = int(negative ? -value : value);
        }
        // One space delimits a control word and is part of it.
        if (m_pos < size && data[m_pos] == ' ') {
            ++m_pos;
        }
    }
    return word;
}

QByteArrayView RtfTokenizer::takeBinary(qint64 count) {
    const qint64 available = m_data.size() - m_pos;
    // A negative count takes nothing.
    const qsizetype n = qsizetype(std::clamp<qint64>(count, 0, available));
    const QByteArrayView bytes = m_data.sliced(m_pos, n);
    m_pos += n;
    return bytes;
}

void RtfTokenizer::skipGroup() {
    const qsizetype size = m_data.size();
    const char* data = m_data.data();
    qint64 depth = 1;
    while (m_pos < size) {
        const char c = data[m_pos];
        if (c == '{') {
            ++depth;
            ++m_pos;
        } else if (c == '}') {
            ++m_pos;
            if (--depth == 0) {
                return;
            }
        } else if (c == '\\') {
            if (m_pos + 1 < size && isLetter(data[m_pos + 1])) {
                // This also consumes the number and the delimiting space, so takeBinary() starts
                // at the first raw byte and braces in the data are not counted.
                const RtfToken word = readControl();
                if (word.word == QByteArrayView("bin", 3) && word.hasParam) {
                    takeBinary(word.param);
                }
            } else {
                m_pos = std::min(m_pos + 2, size); // an escaped brace or backslash is not structure
            }
        } else {
            ++m_pos;
        }
    }
}

} // namespace sv
