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
    if (!match.isValid()) {
        if (error != nullptr) {
            *error = QStringLiteral("the expression cannot be matched");
        }
        return false;
    }
    return true;
}

bool isWordDelimiter(QChar c) {
    return c.isSpace() || c.isPunct() || c.isSymbol() || c.category() == QChar::Other_Control ||
           c.category() == QChar::Other_Format || c == QChar::ObjectReplacementCharacter ||
           c == QChar::LineSeparator;
}

namespace {

bool isWholeWord(QStringView run, qsizetype start, qsizetype end) {
    return (start == 0 || isWordDelimiter(run[start - 1])) &&
           (end >= run.size() || isWordDelimiter(run[end]));
}

// The first occurrence in `run` at or after `offset`, as offsets into the run.
std::optional<std::pair<qsizetype, qsizetype>> findInRun(QStringView run, qsizetype offset,
                                                         const QString& text,
                                                         const QRegularExpression* re,
                                                         const SearchOptions& options) {
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    while (offset <= run.size()) {
        qsizetype start = -1;
        qsizetype length = 0;
        if (re != nullptr) {
            const QRegularExpressionMatch m = re->match(run, offset);
            if (!m.hasMatch()) {
                return std::nullopt;
            }
            start = m.capturedStart();
            length = m.capturedLength();
            if (length == 0) {
                offset = start + 1;
                continue;
            }
        } else {
            start = run.indexOf(text, offset, cs);
            if (start < 0) {
                return std::nullopt;
            }
            length = text.size();
        }
        if (!options.wholeWords || isWholeWord(run, start, start + length)) {
            return std::make_pair(start, start + length);
        }
        offset = start + 1;
    }
    return std::nullopt;
}

} // namespace

std::optional<TextRange> findText(const PageDocument& page, const QString& text, int from,
                                  const SearchOptions& options) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    std::optional<QRegularExpression> re;
    if (options.regularExpression) {
        re.emplace(text, options.matchCase ? QRegularExpression::NoPatternOption
                                           : QRegularExpression::CaseInsensitiveOption);
        if (!re->isValid()) {
            return std::nullopt;
        }
    }
    const QString& raw = page.rawText();
    const std::vector<ItemSpan>& spans = page.spans();
    // Runs are searched in document order; the first that reaches past `from` may have
    // started before it.
    auto it = std::upper_bound(spans.begin(), spans.end(), from,
                               [](int p, const ItemSpan& s) { return p < s.start; });
    if (it != spans.begin()) {
        --it;
    }
    for (; it != spans.end(); ++it) {
        const ItemSpan& span = *it;
        if ((span.kind != ItemKind::Text && span.kind != ItemKind::Label) || span.end <= from ||
            span.end > raw.size()) {
            continue;
        }
        const QStringView run = QStringView(raw).mid(span.start, span.end - span.start);
        const auto found =
            findInRun(run, std::max(from - span.start, 0), text, re ? &*re : nullptr, options);
        if (found) {
            return TextRange{span.start + int(found->first), span.start + int(found->second)};
        }
    }
    return std::nullopt;
}

} // namespace sv
