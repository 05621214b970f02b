/*
 * Finds the query words in one drawn run of text and gives each word a colour by its place in the
 * query.
 */
#include "navigation/search_highlight.h"

namespace sv {

QList<WordMark> findWordMarks(QStringView run, const SearchWords& words) {
    QList<WordMark> marks;
    if (words.isEmpty() || run.isEmpty()) {
        return marks;
    }
    const QString upper = upperCased(run);
    for (int w = 0; w < words.size(); ++w) {
        const QString& word = words.upperWordAt(w);
        if (const auto at = findWordWithEnd(upper, word, 0)) {
            marks.append({w, *at, word.size()});
        }
    }
    return marks;
}

quint32 highlightColor(int word) {
    static constexpr quint32 kColors[] = {0xFFFF0000, 0xFF008000, 0xFF0000FF, 0xFF808000,
                                          0xFFFF00FF};
    const int count = int(std::size(kColors));
    // In C++ the remainder keeps the sign of `word`, hence the second step: -1 gives 4, and 7
    // gives 2.
    return kColors[((word % count) + count) % count];
}

} // namespace sv
