#pragma once

// The query words of the Publication search and the rules that find them in a text. The
// search and the page highlighting share them, so a word counts as found the same way in
// the result list and on the page.
//
// Case is ignored by comparing upper-cased texts. Upper-casing here keeps positions: one
// UTF-16 unit in, one out (a character whose capital needs another length stays as it is),
// so a position found in the upper-cased text is the same position in the original.
// Positions are 0-based indices into the text.

#include "richtext/plain_text.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace sv {

// The query as words: trimmed, then split at runs of spaces. Only spaces separate words;
// tabs and punctuation stay inside them.
class SearchWords {
public:
    SearchWords() = default;
    explicit SearchWords(QStringView query);

    bool isEmpty() const { return m_words.isEmpty(); }
    int size() const { return int(m_words.size()); }
    const QStringList& words() const { return m_words; }
    // The word as upperCased() gives it.
    const QString& upperWordAt(int i) const { return m_upper.at(i); }

    bool operator==(const SearchWords& other) const { return m_words == other.m_words; }

private:
    QStringList m_words;
    QStringList m_upper;
};

// Upper-cased by the Unicode simple case mapping, whatever the locale, keeping positions.
QString upperCased(QStringView text);

// Space, "/", ";", ",", ".", CR, TAB and LF. The end of the text counts as a word end too.
bool isWordEnd(QChar c);

// The first index at or after `from` where `needle` occurs in `haystack`, compared unit by
// unit. Several GB/s on long texts: this is the scan behind every search of cached text.
std::optional<qsizetype> findExact(QStringView haystack, QStringView needle, qsizetype from = 0);

// The first occurrence of `upperWord` at or after `from` that is followed by a word end.
std::optional<qsizetype> findWordWithEnd(QStringView upperText, QStringView upperWord,
                                         qsizetype from);

enum class MatchMode {
    // Every word occurs at or after the start, each with a word end after it somewhere; the
    // match is the first word's occurrence.
    AllWords,
    // The first word, in list order, that occurs at or after the start, with or without a
    // word end: its first occurrence there.
    AnyWord,
};

struct WordMatch {
    qsizetype index = 0; // where the word starts in the text
    int word = 0;        // which word of the list

    bool operator==(const WordMatch&) const = default;
};

// Matches the words against `upperText` (as upperCased() gives it) from `from` on. Nothing
// for an empty word list or an empty text.
std::optional<WordMatch> matchWords(QStringView upperText, const SearchWords& words, qsizetype from,
                                    MatchMode mode);

} // namespace sv
