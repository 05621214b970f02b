/*
 * Scrambles typed passwords and compares them with the stored form, which is never unscrambled.
 */
#include "publication/password.h"

namespace sv {

QByteArray scramblePassword(QByteArrayView text, const ScrambleSettings& settings) {
    QByteArray out(text.size(), Qt::Uninitialized);
    quint16 k = settings.key;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only the state's high byte masks the text. With the default settings the state starts at
        // 0x3039, so 'A' (0x41) becomes 0x41 ^ 0x30 = 0x71; the state then turns to 0xDD21, and a
        // second 'A' becomes 0x9C.
        const quint8 scrambled = quint8(quint8(text[i]) ^ quint8(k >> 8));
        out[i] = char(scrambled);
        // The state is fed with the scrambled byte, so every byte depends on all before it.
        k = quint16((quint32(quint16(k + scrambled)) * settings.multiplier + settings.addend) &
                    0xFFFFu);
    }
    return out;
}

QString filePasswordCaption(int version) {
    return version == 25 ? kNotePasswordCaption : kFilePasswordCaption;
}

PasswordCheck checkFilePassword(QByteArrayView stored, int version, const PasswordPrompt& prompt,
                                const ScrambleSettings& settings) {
    if (!prompt) {
        return PasswordCheck::Cancelled;
    }
    std::optional<QByteArray> typed = prompt(filePasswordCaption(version));
    if (!typed) {
        return PasswordCheck::Cancelled;
    }
    // Scrambling keeps the length, so text of another length cannot match.
    const bool match = scramblePassword(*typed, settings) == stored;
    typed->fill('\0');
    return match ? PasswordCheck::Opened : PasswordCheck::Refused;
}

} // namespace sv
