/*
 * Each start() binds one pool task to a new watcher, and m_watcher points to the only watcher
 * still listened to. The task pushes matches through a BatchSender into a promise; the watcher's
 * signals then run takeBatches() and searchEnded() on the GUI thread, which emit found() and
 * finished(). The total travels with the last batch, so a search that ends while m_total is still
 * empty was stopped early and is reported as cancelled().
 */
#include "navigation/search_runner.h"

#include "publication/publication.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace sv {

namespace {

// Gathers matching notes on the searching thread and hands them over in batches: the first
// note at once, so that the first row shows early, then whatever came in kBatchMs.
class BatchSender {
public:
    explicit BatchSender(QPromise<std::shared_ptr<SearchRunner::Batch>>& promise)
        : m_promise(promise) {
        m_sinceSent.start();
    }

    // The clock is looked at only when a note arrives, so notes gathered after the last hand-over
    // wait for the next match or for the final send().
    void add(SearchResultNote&& note) {
        m_notes.push_back(std::move(note));
        if (!m_sentAny || m_sinceSent.elapsed() >= SearchRunner::kBatchMs ||
            int(m_notes.size()) >= SearchRunner::kBatchNotes) {
            send({});
        }
    }

    // An empty batch is sent only when it carries the total, so a search without matches still
    // delivers its count of 0.
    void send(std::optional<int> total) {
        if (!m_notes.empty() || total) {
            m_promise.addResult(std::make_shared<SearchRunner::Batch>(
                SearchRunner::Batch{std::move(m_notes), total}));
            m_notes = {};
            m_sentAny = true;
        }
        m_sinceSent.restart();
    }

private:
    QPromise<std::shared_ptr<SearchRunner::Batch>>& m_promise;
    std::vector<SearchResultNote> m_notes;
    QElapsedTimer m_sinceSent;
    bool m_sentAny = false;
};

} // namespace

SearchRunner::SearchRunner(QObject* parent) : QObject(parent) {}

SearchRunner::~SearchRunner() {
    // The search ends on its own at its next note; it holds everything it reads.
    stopRunning();
}

void SearchRunner::setPublication(const Publication* publication, const NoteLock* lock,
                                  qint64 pageTextBudget) {
    cancel();
    m_publication = publication;
    m_lock = lock;
    m_search = publication != nullptr && lock != nullptr
                   ? std::make_shared<PublicationSearch>(*publication, pageTextBudget)
                   : nullptr;
}

bool SearchRunner::start(const QString& query) {
    stopRunning();
    if (m_search == nullptr) {
        return false;
    }
    // Worked out here, on the GUI thread, and moved into the task, which captures neither the lock
    // nor the Publication pointer.
    std::vector<bool> readable = readableNotes(*m_publication, *m_lock);
    // A stop source stays stopped once asked, so each search needs a fresh one.
    m_stop = std::stop_source();
    m_total.reset();
    auto* watcher = new Watcher(this);
    m_watcher = watcher;
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this,
            [this, watcher](int done) { emit progressed(done, watcher->progressMaximum()); });
    connect(watcher, &QFutureWatcherBase::resultsReadyAt, this,
            [this, watcher](int begin, int end) { takeBatches(watcher, begin, end); });
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher] { searchEnded(watcher); });
    m_clock.start();
    // The future is set after the connects so that no signal is missed. The task captures
    // everything by value and not `this`, so it can outlive the runner.
    watcher->setFuture(QtConcurrent::run([search = m_search, query, readable = std::move(readable),
                                          stop = m_stop.get_token()](
                                             QPromise<std::shared_ptr<Batch>>& promise) {
        const auto progress = [&promise](int done, int total) {
            promise.setProgressRange(0, total);
            promise.setProgressValue(done);
        };
        BatchSender sender(promise);
        const std::optional<int> total = search->search(
            query, readable, [&sender](SearchResultNote&& note) { sender.add(std::move(note)); },
            progress, stop);
        // Without a total, the notes still waiting in the sender are dropped.
        if (total) {
            sender.send(total);
        }
    }));
    emit started();
    return true;
}

void SearchRunner::cancel() {
    if (stopRunning()) {
        emit cancelled();
    }
}

bool SearchRunner::stopRunning() {
    if (m_watcher == nullptr) {
        return false;
    }
    m_stop.request_stop();
    // Nothing more of it is told; the task itself ends at its next note.
    m_watcher->disconnect(this);
    // Deleted later because a receiver of found() may call cancel() while this watcher is still
    // emitting.
    m_watcher->deleteLater();
    m_watcher = nullptr;
    return true;
}

void SearchRunner::takeBatches(Watcher* watcher, int begin, int end) {
    // The watcher is compared again on every turn, since a receiver of found() may cancel or start
    // another search.
    for (int i = begin; i < end && watcher == m_watcher; ++i) {
        // The future keeps the emptied pointer; the batch itself goes to the receiver.
        std::shared_ptr<Batch> batch = watcher->future().resultAt(i);
        if (batch->total) {
            m_total = batch->total;
        }
        if (!batch->notes.empty()) {
            std::vector<SearchResultNote> notes = std::move(batch->notes);
            batch.reset();
            emit found(notes);
        }
    }
}

void SearchRunner::searchEnded(Watcher* watcher) {
    if (watcher != m_watcher) {
        return;
    }
    const double seconds = double(m_clock.nsecsElapsed()) / 1e9;
    // Cleared before the signals, so that isRunning() is already false in a receiver and it may
    // start the next search.
    m_watcher = nullptr;
    watcher->deleteLater();
    if (!m_total) {
        emit cancelled();
        return;
    }
    emit finished(*m_total, seconds);
}

bool SearchRunner::hasAllPageTexts() const {
    if (m_search == nullptr) {
        return false;
    }
    return m_search->hasAllPageTexts(readableNotes(*m_publication, *m_lock));
}

} // namespace sv
