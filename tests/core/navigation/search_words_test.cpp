/*
 * Tests the word rules beneath the search: splitting a query, upper-casing, matching, exact
 * scanning and marking words in a run of text. Matching works on an upper-cased copy of the text,
 * so upper-casing may not shift any position, or hits would point to the wrong place in the
 * original. Most tests are tables of small texts; the scan is compared with Qt's own indexOf() on
 * random input.
 */
#include "navigation/search_words.h"

#include "navigation/search_highlight.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace sv {
namespace {

// 1-based like the result rows, -1 for none.
int matchAt(const QString& text, const QString& query, int start, MatchMode mode) {
    // The text must be upper-cased by the caller, while the query goes in as typed. The start is
    // turned to 0-based and the result back to 1-based, so start 1 searches the whole text.
    const auto m = matchWords(upperCased(text), SearchWords(query), start - 1, mode);
    return m ? int(m->index + 1) : -1;
}

TEST(SearchWords, TrimsAndSplitsAtRunsOfSpacesOnly) {
    struct Case {
        const char* name;
        QString query;
        QStringList words;
    };
    // Blanks and control characters are stripped only at the two ends; inside, a space alone
    // separates words. So "cat\tdog, bird." gives two words, the first with its tab and comma.
    const Case cases[] = {
        {"one word", "cat", {"cat"}},
        {"two spaces count as one", "cat  dog", {"cat", "dog"}},
        {"blanks and controls trimmed", QStringLiteral("\t\r\n cat dog \x01"), {"cat", "dog"}},
        {"tab and punctuation stay inside", "cat\tdog, bird.", {"cat\tdog,", "bird."}},
        {"only blanks", " \t ", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchWords(c.query).words(), c.words);
    }
    // Trimming leaves the two inner spaces; joining runs of spaces is left to the splitting.
    EXPECT_EQ(trimBlanks(u"  cat  dog\t"), u"cat  dog");
}

TEST(SearchWords, UpperCasingKeepsEveryPosition) {
    struct Case {
        const char* name;
        QString text;
        QString upper;
    };
    const Case cases[] = {
        {"ASCII", "Cat, dog.", "CAT, DOG."},
        {"accents and Cyrillic", QString::fromUtf8("café привет"),
         QString::fromUtf8("CAFÉ ПРИВЕТ")},
        // Full case mapping would make SS of the sharp s and move every later position.
        {"sharp s stays one character", QString::fromUtf8("straße x"),
         QString::fromUtf8("STRAßE X")},
        {"dotless i", QString::fromUtf8("ı"), "I"},
        {"supplementary letter", QString::fromUcs4(U"\U00010428a"),
         QString::fromUcs4(U"\U00010400A")},
        {"lone surrogate kept", QString(QChar(0xD801)) + "a", QString(QChar(0xD801)) + "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString upper = upperCased(c.text);
        EXPECT_EQ(upper, c.upper);
        // The size counts UTF-16 units, the same unit that match positions use, so a supplementary
        // letter counts as two before and after.
        EXPECT_EQ(upper.size(), c.text.size());
    }
}

TEST(MatchWords, FollowsTheWordRulesWithEveryOccurrenceTried) {
    using enum MatchMode;
    struct Case {
        const char* name;
        QString text;
        QString query;
        int start;
        MatchMode mode;
        int position; // 1-based, -1 none
    };
    // In the "word ends" row all seven letters must match, so one result of 1 proves slash,
    // semicolon, comma, full stop, CR, tab and LF at once. In the AnyWord row from 6, dog at 9 is
    // nearer, but cat comes first in the query and gives 13.
    const Case cases[] = {
        // All words must occur; the result is the first word's place, not the smallest.
        {"first query word's position", "dog cat dog cat", "cat dog", 1, AllWords, 5},
        {"a word missing", "dog cat", "cat bird", 1, AllWords, -1},
        // Only the character after a word is tested, not the one before it.
        {"end of a longer word", "bobcat is here", "cat", 1, AllWords, 4},
        {"end of the text is a word end", "the cat", "cat", 1, AllWords, 5},
        {"case ignored", "The CAT sat", "cAt", 1, AllWords, 5},
        {"word ends", "a/b;c,d.e\rf\tg\nh", "a b c d e f g", 1, AllWords, 1},
        {"dash is no word end", "cat-like", "cat", 1, AllWords, -1},
        // A later occurrence with a word end counts when the first has none.
        {"later occurrence counts", "cats and cat.", "cat", 1, AllWords, 10},
        {"catalogue then cat", "catalogue, cat ", "cat", 1, AllWords, 12},
        {"start skips earlier ones", "cat cat", "cat", 2, AllWords, 5},
        {"empty text", "", "cat", 1, AllWords, -1},
        {"empty query", "cat", "", 1, AllWords, -1},
        // Any word: list order decides, no word-end rule.
        {"list order wins", "dog cat", "cat dog", 1, AnyWord, 5},
        {"inside a longer word", "concatenate", "cat", 1, AnyWord, 4},
        {"from the start position", "dog cat dog cat", "cat dog", 6, AnyWord, 13},
        {"none left", "dog cat dog cat", "cat dog", 14, AnyWord, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matchAt(c.text, c.query, c.start, c.mode), c.position);
    }
}

TEST(FindExact, AgreesWithAPlainScanAcrossBlockEdges) {
    // The fast scan works in blocks of eight; needles and places around every edge.
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        QString haystack;
        const int n = random.bounded(0, 70);
        for (int i = 0; i < n; ++i) {
            // With only A, B and C, partial matches are frequent, which tests the scan harder than
            // varied text would.
            haystack += QChar(u'A' + random.bounded(0, 3));
        }
        const int m = random.bounded(1, 6);
        QString needle;
        for (int i = 0; i < m; ++i) {
            needle += QChar(u'A' + random.bounded(0, 3));
        }
        // The upper bound is exclusive, so from reaches n + 1, one past the end of the text. That
        // start must give no match, and the expected value is set to -1 without asking indexOf().
        const int from = random.bounded(0, n + 2);
        const qsizetype expected = from > n ? -1 : haystack.indexOf(needle, from);
        SCOPED_TRACE(qPrintable(haystack + " / " + needle));
        EXPECT_EQ(findExact(haystack, needle, from).value_or(-1), expected);
    }
    // An empty needle is found at the start position itself, and a needle longer than the text
    // gives no match.
    EXPECT_EQ(findExact(u"abc", u"", 1), 1);
    EXPECT_FALSE(findExact(u"ab", u"abc", 0));
}

TEST(WordMarks, MarkTheFirstOccurrenceWithAWordEndInEachRun) {
    const SearchWords catDog(QStringLiteral("cat dog"));
    struct Case {
        const char* name;
        QString run;
        QList<WordMark> marks;
    };
    // A mark is the word's place in the query, the 0-based offset in the run and the length. In
    // "big DOG" the mark has word 1 although cat does not occur, so a word keeps its number
    // whichever others are found. Each word gets at most one mark per run.
    const Case cases[] = {
        {"both words", "The cat saw the dog", {{0, 4, 3}, {1, 16, 3}}},
        {"second cat gets no mark", "cat and cat", {{0, 0, 3}}},
        // The first CAT is followed by a letter; the later one still gets its mark.
        {"catalogue then cat", "catalogue of a cat here", {{0, 15, 3}}},
        {"only inside longer words", "catalogue", {}},
        {"case ignored, run end is a word end", "big DOG", {{1, 4, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findWordMarks(c.run, catDog), c.marks);
    }
    // Without query words there is nothing to mark.
    EXPECT_TRUE(findWordMarks(u"cat", SearchWords()).isEmpty());
}

TEST(WordMarks, ColoursGoRoundAfterFive) {
    // Five colours are shared by word number, so word 5 gets the colour of word 0 again.
    const quint32 expected[] = {0xFFFF0000, 0xFF008000, 0xFF0000FF,
                                0xFF808000, 0xFFFF00FF, 0xFFFF0000};
    for (int word = 0; word < 6; ++word) {
        EXPECT_EQ(highlightColor(word), expected[word]) << word;
    }
}

} // namespace
} // namespace sv
