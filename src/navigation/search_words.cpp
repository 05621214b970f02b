/*
 * Finds query words by comparing raw UTF-16 units of texts that were upper-cased beforehand, so no
 * comparison here deals with case. findExact() is the scan under everything else;
 * findWordWithEnd() keeps only its hits that a word end follows, and matchWords() combines the two
 * by mode. Callers must pass text from upperCased(), since the words are held in that form.
 */
#include "navigation/search_words.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sv {

namespace {

bool unitsEqual(const char16_t* a, const char16_t* b, qsizetype count) {
    return std::memcmp(a, b, size_t(count) * sizeof(char16_t)) == 0;
}

} // namespace

SearchWords::SearchWords(QStringView query) {
    // Both lists grow together, so an index means the same word in each. A word typed twice is
    // kept twice.
    for (QStringView word : trimBlanks(query).split(u' ', Qt::SkipEmptyParts)) {
        m_words.append(word.toString());
        m_upper.append(upperCased(word));
    }
}

QString upperCased(QStringView text) {
    const qsizetype n = text.size();
    QString out(n, Qt::Uninitialized);
    const char16_t* in = text.utf16();
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            to[i] = c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(c, in[i + 1]));
            // If the capital would not be a surrogate pair, both units are copied unchanged, so
            // the length stays n.
            const bool keepsLength = QChar::requiresSurrogates(upper);
            to[i] = keepsLength ? QChar::highSurrogate(upper) : c;
            to[i + 1] = keepsLength ? QChar::lowSurrogate(upper) : in[i + 1];
            ++i;
        } else {
            // QChar's own mapping leaves a character whose capital lies outside the BMP alone.
            to[i] = QChar(c).toUpper().unicode();
        }
    }
    return out;
}

bool isWordEnd(QChar c) {
    switch (c.unicode()) {
    case u' ':
    case u'/':
    case u';':
    case u',':
    case u'.':
    case u'\r':
    case u'\t':
    case u'\n':
        return true;
    default:
        return false;
    }
}

// QStringView::indexOf runs at well under 1 GB/s on long texts; this filters 8 places at a
// time by the needle's first and last units and compares only where both fit.
std::optional<qsizetype> findExact(QStringView haystack, QStringView needle, qsizetype from) {
    const qsizetype m = needle.size();
    const qsizetype n = haystack.size();
    if (from < 0) {
        from = 0;
    }
    // An empty needle is found at `from` itself: in 5 units, from 3 gives 3 and from 6 gives
    // nothing. Past this point w[0] and w[m - 1] exist.
    if (m == 0) {
        return from <= n ? std::optional<qsizetype>(from) : std::nullopt;
    }
    if (m > n) {
        return std::nullopt;
    }
    const char16_t* s = haystack.utf16();
    const char16_t* w = needle.utf16();
    const qsizetype lastStart = n - m;
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(short(w[0]));
    const __m128i last = _mm_set1_epi16(short(w[m - 1]));
    // The bound keeps both loads inside the text. With n = 20 and m = 3, lastStart is 17: blocks
    // run at 0 and 8, and the loop below takes 16 and 17.
    for (; i + 7 <= lastStart; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + m - 1));
        auto mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, last))));
        while (mask != 0) {
            // The mask has two bits per unit: a fit at unit 3 sets bits 6 and 7, so bit is 6 and
            // the place i + 3. The lowest bit comes first, which makes the result the earliest
            // occurrence.
            const int bit = __builtin_ctz(mask);
            const qsizetype at = i + bit / 2;
            if (unitsEqual(s + at + 1, w + 1, m - 1)) {
                return at;
            }
            mask &= ~(3u << bit);
        }
    }
#endif
    for (; i <= lastStart; ++i) {
        if (s[i] == w[0] && unitsEqual(s + i, w, m)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<qsizetype> findWordWithEnd(QStringView upperText, QStringView upperWord,
                                         qsizetype from) {
    // Goes on one unit after a rejected place, so overlapping occurrences count: "AA" in "AAA"
    // fails at 0 and is found at 1.
    for (std::optional<qsizetype> at = findExact(upperText, upperWord, from); at;
         at = findExact(upperText, upperWord, *at + 1)) {
        const qsizetype end = *at + upperWord.size();
        if (end == upperText.size() || isWordEnd(upperText[end])) {
            return at;
        }
    }
    return std::nullopt;
}

std::optional<WordMatch> matchWords(QStringView upperText, const SearchWords& words, qsizetype from,
                                    MatchMode mode) {
    if (words.isEmpty() || upperText.isEmpty()) {
        return std::nullopt;
    }
    if (mode == MatchMode::AnyWord) {
        // List order outranks text order: for the words B and A in "A B" the match is B at 2.
        for (int w = 0; w < words.size(); ++w) {
            if (const auto at = findExact(upperText, words.upperWordAt(w), from)) {
                return WordMatch{*at, w};
            }
        }
        return std::nullopt;
    }
    std::optional<qsizetype> firstWordAt;
    for (int w = 0; w < words.size(); ++w) {
        // Every word is looked for from the same start, so their order in the text does not matter
        // and equal words may share one occurrence.
        const auto at = findWordWithEnd(upperText, words.upperWordAt(w), from);
        if (!at) {
            return std::nullopt;
        }
        if (w == 0) {
            firstWordAt = at;
        }
    }
    return WordMatch{*firstWordAt, 0};
}

} // namespace sv
