#pragma once

// Text search in a built page, as the page search window and the publication search use
// it: forward from a document position, text run by text run (an occurrence never spans
// two items), with match case, whole words and Perl-style regular expressions
// (QRegularExpression, the one dialect for checking and searching).

#include "richtext/render/page_document.h"

#include <QString>

#include <optional>

namespace sv {

struct SearchOptions {
    bool matchCase = false;
    bool wholeWords = false;
    // The text is a regular expression. Case follows `matchCase`; the page search window
    // searches expressions without it.
    bool regularExpression = false;
};

// Document positions [start, end) of an occurrence.
struct TextRange {
    int start = 0;
    int end = 0;

    bool operator==(const TextRange&) const = default;
};

// The sentence a new expression is tried on before it is searched for.
QString searchExpressionSample();

// Whether `pattern` compiles and runs as the search will use it (ignoring case); on
// failure `error` gets Qt's description.
bool isValidSearchExpression(const QString& pattern, QString* error = nullptr);

// Characters that end a word for the whole-words option: blanks, punctuation, symbols and
// controls (line breaks, inline objects).
bool isWordDelimiter(QChar c);

// The first occurrence starting at or after `from`, or nothing. An empty text or an
// invalid expression finds nothing; an expression's empty matches are passed over.
std::optional<TextRange> findText(const PageDocument& page, const QString& text, int from,
                                  const SearchOptions& options);

} // namespace sv
