#pragma once

// Runs Publication searches off the GUI thread. To its caller there is at most one search
// at a time: a new search, a new Publication or cancel() drops the running one, of which
// nothing more is told. The searching itself happens on the global thread pool over the
// search's own copies of the notes (publication_search.h), so the GUI thread goes on
// showing notes meanwhile. The matching notes stream in while later notes are searched, a
// few times a second, so that a list can show the first rows at once. All members and
// signals on the GUI thread.

#include "navigation/publication_search.h"
#include "navigation/search_results.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace sv {

class NoteLock;
struct Publication;

class SearchRunner : public QObject {
    Q_OBJECT
public:
    // How long the searching thread gathers matching notes before it hands them over, and
    // how many at most: each hand-over costs the GUI thread a short stop.
    static constexpr int kBatchMs = 40;
    static constexpr int kBatchNotes = 4000;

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

    // What the searching thread hands over: matching notes in document order, and with the
    // last batch the count of all hit rows.
    struct Batch {
        std::vector<SearchResultNote> notes;
        std::optional<int> total;
    };

signals:
    void started();
    // Notes done of all notes; the last report may come with done < total.
    void progressed(int done, int total);
    // Matching notes found since the last time, in document order; a receiver may take them.
    void found(std::vector<sv::SearchResultNote>& notes);
    // After the last found(): the hit rows of all notes and the seconds the search took.
    void finished(int total, double seconds);
    void cancelled();

private:
    using Watcher = QFutureWatcher<std::shared_ptr<Batch>>;

    bool stopRunning();
    void takeBatches(Watcher* watcher, int begin, int end);
    void searchEnded(Watcher* watcher);

    const Publication* m_publication = nullptr;
    const NoteLock* m_lock = nullptr;
    // Shared with searches still ending after they were dropped.
    std::shared_ptr<PublicationSearch> m_search;
    Watcher* m_watcher = nullptr;
    std::stop_source m_stop;
    QElapsedTimer m_clock;
    std::optional<int> m_total;
};

} // namespace sv
