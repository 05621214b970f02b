/*
 * Searches a page's text for a literal string or a regular expression, one text item at a time.
 * searchablePage copies the text and the items' ranges. findText picks the first run reaching past
 * the start position and hands each run in turn to findInRun, which passes over empty matches and
 * partial words and answers in offsets into the run; findText turns these back into document
 * positions. Stop requests and the deadline are looked at before each run and before each try of
 * an expression.
 */
#include "richtext/render/page_search.h"

#include <QRegularExpression>

#include <algorithm>

namespace sv {

QString searchExpressionSample() {
    return QStringLiteral("\"The quick brown fox jumped\" over the lazy dog.");
}

bool isValidSearchExpression(const QString& pattern, QString* error) {
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!re.isValid()) {
        if (error != nullptr) {
            *error = re.errorString();
        }
        return false;
    }
    const QRegularExpressionMatch match = re.match(searchExpressionSample());
    // An invalid match means that the engine gave up, not that the sample holds no match; an
    // expression that finds nothing in the sample is accepted.
    if (!match.isValid()) {
        if (error != nullptr) {
            *error = QStringLiteral("the expression cannot be matched");
        }
        return false;
    }
    return true;
}

// The underscore is punctuation to Qt, so it ends a word here, unlike in an expression's \w: "foo"
// is a whole word in "foo_bar".
bool isWordDelimiter(QChar c) {
    return c.isSpace() || c.isPunct() || c.isSymbol() || c.category() == QChar::Other_Control ||
           c.category() == QChar::Other_Format || c == QChar::ObjectReplacementCharacter ||
           c == QChar::LineSeparator;
}

namespace {

// Only the characters beside the match count, not those in it. The run's two ends serve as word
// ends, whatever the neighbouring item holds.
bool isWholeWord(QStringView run, qsizetype start, qsizetype end) {
    return (start == 0 || isWordDelimiter(run[start - 1])) &&
           (end >= run.size() || isWordDelimiter(run[end]));
}

bool mustStop(const SearchLimits& limits) {
    return limits.stop.stop_requested() || limits.deadline.hasExpired();
}

// The engine checks a subject's UTF-16 at every try unless told not to, which makes trying
// at every place of a long run quadratic; told not to, it must never see a lone surrogate.
// Replacing them keeps every position.
QString validSubject(QStringView run) {
    QString subject = run.toString();
    if (!run.isValidUtf16()) {
        for (qsizetype i = 0; i < subject.size(); ++i) {
            const QChar c = subject[i];
            // A proper pair is stepped over as a whole. A lone half is replaced by one unit, so
            // offsets in the subject hold for the run too.
            if (c.isHighSurrogate() && i + 1 < subject.size() && subject[i + 1].isLowSurrogate()) {
                ++i;
            } else if (c.isSurrogate()) {
                subject[i] = QChar::ReplacementCharacter;
            }
        }
    }
    return subject;
}

struct RunMatch {
    FindOutcome outcome = FindOutcome::NotFound;
    qsizetype start = 0;
    qsizetype end = 0;
};

// The first occurrence in `run` at or after `offset`, as offsets into the run.
RunMatch findInRun(QStringView run, qsizetype offset, const QString& text,
                   const QRegularExpression* re, const SearchOptions& options,
                   const SearchLimits& limits) {
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Made once for the run rather than at each try; a literal search reads `run` itself and
    // leaves this empty.
    const QString subject = re != nullptr ? validSubject(run) : QString();
    while (offset <= run.size()) {
        qsizetype start = -1;
        qsizetype length = 0;
        if (re != nullptr) {
            // Only expressions are checked here. A literal search goes through its run without
            // stopping and is checked between runs.
            if (mustStop(limits)) {
                return {limits.stop.stop_requested() ? FindOutcome::Stopped
                                                     : FindOutcome::TooComplex,
                        0, 0};
            }
            // The whole subject is passed with an offset, not a cut-off piece, so that lookbehinds
            // and ^ still see what stands before the offset.
            const QRegularExpressionMatch m =
                re->match(subject, offset, QRegularExpression::NormalMatch,
                          QRegularExpression::DontCheckSubjectStringMatchOption);
            if (!m.isValid()) {
                return {FindOutcome::TooComplex, 0, 0};
            }
            if (!m.hasMatch()) {
                return {};
            }
            start = m.capturedStart();
            length = m.capturedLength();
            // Goes on one place further, or the same empty match would come back forever. With x*
            // on "ax", offset 0 matches nothing, and offset 1 finds the "x".
            if (length == 0) {
                offset = start + 1;
                continue;
            }
        } else {
            start = run.indexOf(text, offset, cs);
            if (start < 0) {
                return {};
            }
            length = text.size();
        }
        if (!options.wholeWords || isWholeWord(run, start, start + length)) {
            return {FindOutcome::Found, start, start + length};
        }
        // Advances by one, not by the match's length, so overlapping places get their turn. For "a
        // a" as whole words in "ba a a", the place at 1 fails and the one at 3 is found.
        offset = start + 1;
    }
    return {};
}

} // namespace

SearchablePage searchablePage(const PageDocument& page) {
    SearchablePage searchable;
    searchable.text = page.rawText();
    for (const ItemSpan& span : page.spans()) {
        // Items other than text and labels are left out. The bounds check keeps each run inside
        // the copied text.
        if ((span.kind == ItemKind::Text || span.kind == ItemKind::Label) &&
            span.start <= span.end && span.end <= searchable.text.size()) {
            searchable.runs.emplace_back(span.start, span.end);
        }
    }
    return searchable;
}

FindResult findText(const SearchablePage& page, const QString& text, int from,
                    const SearchOptions& options, const SearchLimits& limits) {
    if (text.isEmpty()) {
        return {};
    }
    std::optional<QRegularExpression> re;
    if (options.regularExpression) {
        re.emplace(text, options.matchCase ? QRegularExpression::NoPatternOption
                                           : QRegularExpression::CaseInsensitiveOption);
        if (!re->isValid()) {
            return {};
        }
    }
    // Runs are searched in document order; the first that reaches past `from` may have
    // started before it.
    auto it = std::upper_bound(page.runs.begin(), page.runs.end(), from,
                               [](int p, const std::pair<int, int>& run) { return p < run.first; });
    // With runs [0, 10) and [12, 30) and `from` 15, the search ends past the last run and steps
    // back to [12, 30), which is then read from offset 3.
    if (it != page.runs.begin()) {
        --it;
    }
    for (; it != page.runs.end(); ++it) {
        const auto [start, end] = *it;
        if (end <= from) {
            continue;
        }
        if (mustStop(limits)) {
            return {limits.stop.stop_requested() ? FindOutcome::Stopped : FindOutcome::TooComplex,
                    {}};
        }
        const QStringView run = QStringView(page.text).mid(start, end - start);
        const RunMatch found =
            findInRun(run, std::max(from - start, 0), text, re ? &*re : nullptr, options, limits);
        if (found.outcome == FindOutcome::Found) {
            return {FindOutcome::Found,
                    TextRange{start + int(found.start), start + int(found.end)}};
        }
        // A run that was given up may hold an earlier occurrence, so later runs are not tried.
        if (found.outcome != FindOutcome::NotFound) {
            return {found.outcome, {}};
        }
    }
    return {};
}

std::optional<TextRange> findText(const PageDocument& page, const QString& text, int from,
                                  const SearchOptions& options) {
    // With the default limits nothing asks the search to stop, but the engine's match limit still
    // applies; an expression that hits it also gives nothing here.
    const FindResult result = findText(searchablePage(page), text, from, options);
    if (result.outcome != FindOutcome::Found) {
        return std::nullopt;
    }
    return result.range;
}

} // namespace sv
