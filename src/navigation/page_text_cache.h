#pragma once

// The text the Publication search reads from pages, extracted once per loaded Publication
// and kept, so that only the first search pays for unpacking and reading every page.
//
// Memory: each kept page costs about 4 bytes per character of its text (the text and its
// upper-cased copy, both UTF-16) plus some 150 bytes. Pages are kept until the budget is
// spent; the texts of later pages are then extracted again by every search, so a very large
// Publication searches correctly, only more slowly. The default budget of 512 MiB holds
// about 130 million characters of page text.
//
// Threads: every member may be called from any thread at any time. A text handed out stays
// valid for as long as its holder keeps it, also after clear().

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace sv {

struct PageText {
    QString text;  // as the plain-text export gives it: one line per paragraph, CR LF between
    QString upper; // upperCased(text), position for position

    qint64 memoryBytes() const;
};

// The page text of a page note's content, whatever its storage (packed, RTF, stored
// format). Content that cannot be read gives what could be read, or an empty text.
PageText extractPageText(qint32 contentFormat, const QByteArray& content);

constexpr qint64 kDefaultPageTextBudget = qint64(512) * 1024 * 1024;

class PageTextCache {
public:
    explicit PageTextCache(qint64 budgetBytes = kDefaultPageTextBudget) : m_budget(budgetBytes) {}

    // Reads a page's content; nullopt when it cannot be read now.
    using ContentReader = std::function<std::optional<QByteArray>()>;

    // The text kept under `key`, else the text of the content `read` gives, extracted now and
    // kept when the budget allows. Content that cannot be read gives an empty text, which is
    // not kept. Reading and extraction run outside the lock: two threads asking for the same
    // new page may both extract it, and the first one's text is kept.
    std::shared_ptr<const PageText> textFor(int key, qint32 contentFormat,
                                            const ContentReader& read);

    bool contains(int key) const;
    qint64 memoryBytes() const;
    qint64 budgetBytes() const { return m_budget; }
    // True once a page has been turned away for want of budget.
    bool isFull() const;
    // Drops every kept text (for memory pressure); later searches extract again.
    void clear();

private:
    mutable QMutex m_mutex;
    std::unordered_map<int, std::shared_ptr<const PageText>> m_texts;
    qint64 m_bytes = 0;
    bool m_full = false;
    const qint64 m_budget;
};

} // namespace sv
