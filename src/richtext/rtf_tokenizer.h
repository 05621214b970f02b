#pragma once

// Splits RTF bytes into groups, control words, control symbols and text runs. It keeps no
// state beyond its position: group nesting, destinations and formatting belong to the
// reader. Views returned point into the input, which must outlive the tokenizer.

#include <QByteArrayView>

namespace sv {

struct RtfToken {
    enum class Kind : quint8 {
        GroupStart,
        GroupEnd,
        ControlWord,   // `word` holds the letters, `param` the number if `hasParam`
        ControlSymbol, // `symbol` holds the character; for \'hh `param` is the byte or -1
        Text,          // `word` holds a run of literal bytes (no braces, backslashes, CR, LF)
        End
    };

    Kind kind = Kind::End;
    char symbol = 0;
    bool hasParam = false;
    int param = 0;
    QByteArrayView word;
};

class RtfTokenizer {
public:
    explicit RtfTokenizer(QByteArrayView data) : m_data(data) {}

    RtfToken next();

    // The next `count` raw bytes (for \bin), cut short at the end of the input.
    QByteArrayView takeBinary(qint64 count);

    // Skips to just after the brace that closes the group whose opening brace was the
    // last token read. Counts braces without building anything, so any depth costs only
    // time linear in its length; honours escapes and \bin. Stops at the end of the input.
    void skipGroup();

    bool atEnd() const { return m_pos >= m_data.size(); }
    qsizetype position() const { return m_pos; }

private:
    RtfToken readControl();

    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

} // namespace sv
