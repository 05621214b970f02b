#pragma once

// Runs Publication searches off the GUI thread. To its caller there is at most one search
// at a time: a new search, a new Publication or cancel() drops the running one, whose
// result is never told. The searching itself happens on the global thread pool over the
// search's own copies of the notes (publication_search.h), so the GUI thread goes on
// showing notes meanwhile. All members and signals on the GUI thread.

#include "navigation/publication_search.h"
#include "navigation/search_results.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <memory>
#include <stop_token>

namespace sv {

class NoteLock;
struct Publication;

class SearchRunner : public QObject {
    Q_OBJECT
public:
    explicit SearchRunner(QObject* parent = nullptr);
    ~SearchRunner() override;

    // The Publication to search and the lock that says which locked notes it may read;
    // neither owned, both must stay until replaced. Null forgets them. Cancels a running
    // search and drops the page texts kept for the previous Publication.
    void setPublication(const Publication* publication, const NoteLock* lock,
                        qint64 pageTextBudget = kDefaultPageTextBudget);

    // Starts searching for the words of `query` (the search box's text), dropping a running
    // search. False when there is no Publication.
    bool start(const QString& query);
    // Drops the running search; says cancelled() when there was one.
    void cancel();
    bool isRunning() const { return m_watcher != nullptr; }

    // True when every note the lock opens now has its page text kept: a search will only
    // scan memory.
    bool hasAllPageTexts() const;

signals:
    void started();
    // Notes done of all notes; the last report may come with done < total.
    void progressed(int done, int total);
    // The rows in document order, unsorted, and the seconds the search took.
    void finished(const sv::SearchResults& results, double seconds);
    void cancelled();

private:
    bool stopRunning();
    void searchEnded(QFutureWatcher<SearchResults>* watcher);

    const Publication* m_publication = nullptr;
    const NoteLock* m_lock = nullptr;
    // Shared with searches still ending after they were dropped.
    std::shared_ptr<PublicationSearch> m_search;
    QFutureWatcher<SearchResults>* m_watcher = nullptr;
    std::stop_source m_stop;
    QElapsedTimer m_clock;
};

} // namespace sv
