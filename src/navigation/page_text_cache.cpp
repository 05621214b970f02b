/*
 * Extracts page texts and keeps them by key within a byte budget. textFor() takes the mutex twice,
 * once to look the key up and once to store the result, and leaves it free during the slow work
 * between. m_bytes, m_full and the map change only under that mutex.
 */
#include "navigation/page_text_cache.h"

#include "navigation/search_words.h"
#include "richtext/page_loader.h"
#include "richtext/plain_text.h"

namespace sv {

namespace {

// The two strings' heads, the shared pointer's block and the map's node.
constexpr qint64 kOverheadPerPage = 150;

} // namespace

qint64 PageText::memoryBytes() const {
    return (text.capacity() + upper.capacity()) * qint64(sizeof(QChar)) + kOverheadPerPage;
}

PageText extractPageText(qint32 contentFormat, const QByteArray& content) {
    PageText page;
    if (content.isEmpty()) {
        return page;
    }
    page.text = exportPlainText(loadPageDocument(contentFormat, content).document);
    // memoryBytes() counts capacity, not length, so spare room left here would be charged to the
    // budget for as long as the page is kept.
    page.text.squeeze();
    page.upper = upperCased(page.text);
    return page;
}

std::shared_ptr<const PageText> PageTextCache::textFor(int key, qint32 contentFormat,
                                                       const ContentReader& read) {
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_texts.find(key);
        if (found != m_texts.end()) {
            return found->second;
        }
    }
    const std::optional<QByteArray> content = read();
    if (!content) {
        return std::make_shared<const PageText>();
    }
    auto text = std::make_shared<const PageText>(extractPageText(contentFormat, *content));
    const qint64 bytes = text->memoryBytes();
    QMutexLocker lock(&m_mutex);
    // The null pointer this inserts is never seen by another thread: it is filled or erased before
    // the lock is released.
    const auto [at, inserted] = m_texts.try_emplace(key);
    if (!inserted) {
        return at->second;
    }
    // A page that does not fit is returned but not kept. m_full then stays set until clear(),
    // though a smaller page may still be stored later.
    if (m_bytes + bytes > m_budget) {
        m_texts.erase(at);
        m_full = true;
        return text;
    }
    at->second = text;
    m_bytes += bytes;
    return text;
}

bool PageTextCache::contains(int key) const {
    QMutexLocker lock(&m_mutex);
    return m_texts.find(key) != m_texts.end();
}

qint64 PageTextCache::memoryBytes() const {
    QMutexLocker lock(&m_mutex);
    return m_bytes;
}

bool PageTextCache::isFull() const {
    QMutexLocker lock(&m_mutex);
    return m_full;
}

void PageTextCache::clear() {
    QMutexLocker lock(&m_mutex);
    m_texts.clear();
    m_bytes = 0;
    m_full = false;
}

} // namespace sv
