#pragma once

// Text search in a built page, as the page search window and the publication search use
// it: forward from a document position, text run by text run (an occurrence never spans
// two items), with match case, whole words and Perl-style regular expressions
// (QRegularExpression, the one dialect for checking and searching).

#include "richtext/render/page_document.h"

#include <QDeadlineTimer>
#include <QString>

#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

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

// What a search reads of a page: its text and the runs it searches, [start, end) in
// document order. A copy, so that a search may run on another thread while the page changes.
struct SearchablePage {
    QString text;
    std::vector<std::pair<int, int>> runs;
};
SearchablePage searchablePage(const PageDocument& page);

// A regular expression can take longer than the age of the universe on one paragraph. The
// search stops when asked or past the deadline, between two tries of the expression (one
// try is bounded by the engine's match limit).
struct SearchLimits {
    std::stop_token stop;
    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever);
};

enum class FindOutcome {
    Found,
    NotFound,
    // The expression hit the engine's match limit, or the deadline passed: whether the
    // page holds a match is not known.
    TooComplex,
    Stopped,
};

struct FindResult {
    FindOutcome outcome = FindOutcome::NotFound;
    TextRange range; // when found

    bool operator==(const FindResult&) const = default;
};

// The first occurrence starting at or after `from`. An empty text or an invalid expression
// finds nothing; an expression's empty matches are passed over.
FindResult findText(const SearchablePage& page, const QString& text, int from,
                    const SearchOptions& options, const SearchLimits& limits = {});
// The same on a built page, without limits; nothing unless found.
std::optional<TextRange> findText(const PageDocument& page, const QString& text, int from,
                                  const SearchOptions& options);

} // namespace sv
