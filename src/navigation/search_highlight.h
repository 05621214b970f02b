#pragma once

// Where the query words are marked in a piece of page text that is drawn in one go (one
// style, one line), and in which colour. Painting the marks belongs to the page view; this
// says only which characters they go under.

#include "navigation/search_words.h"

#include <QList>
#include <QStringView>

namespace sv {

struct WordMark {
    int word = 0;         // index in the query words; it picks the colour
    qsizetype start = 0;  // first marked character in the run, 0-based
    qsizetype length = 0; // characters under the mark

    bool operator==(const WordMark&) const = default;
};

// At most one mark per word and run: under the first occurrence, ignoring case, that is
// followed by a word end or ends the run. Marks come in word order.
QList<WordMark> findWordMarks(QStringView run, const SearchWords& words);

// ARGB colour of the mark of the word at `word` in the query: red, green, blue, olive and
// magenta, then round again.
quint32 highlightColor(int word);

} // namespace sv
