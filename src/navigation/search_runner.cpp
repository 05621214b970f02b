#include "navigation/search_runner.h"

#include "publication/publication.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace sv {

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
    std::vector<bool> readable = readableNotes(*m_publication, *m_lock);
    m_stop = std::stop_source();
    auto* watcher = new QFutureWatcher<SearchResults>(this);
    m_watcher = watcher;
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this,
            [this, watcher](int done) { emit progressed(done, watcher->progressMaximum()); });
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher] { searchEnded(watcher); });
    m_clock.start();
    watcher->setFuture(
        QtConcurrent::run([search = m_search, query, readable = std::move(readable),
                           stop = m_stop.get_token()](QPromise<SearchResults>& promise) {
            const auto progress = [&promise](int done, int total) {
                promise.setProgressRange(0, total);
                promise.setProgressValue(done);
            };
            std::optional<SearchResults> results = search->search(query, readable, progress, stop);
            if (results) {
                promise.addResult(std::move(*results));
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
    m_watcher->deleteLater();
    m_watcher = nullptr;
    return true;
}

void SearchRunner::searchEnded(QFutureWatcher<SearchResults>* watcher) {
    if (watcher != m_watcher) {
        return;
    }
    const double seconds = double(m_clock.nsecsElapsed()) / 1e9;
    QFuture<SearchResults> future = watcher->future();
    m_watcher = nullptr;
    watcher->deleteLater();
    if (future.resultCount() == 0) {
        emit cancelled();
        return;
    }
    emit finished(future.takeResult(), seconds);
}

bool SearchRunner::hasAllPageTexts() const {
    if (m_search == nullptr) {
        return false;
    }
    return m_search->hasAllPageTexts(readableNotes(*m_publication, *m_lock));
}

} // namespace sv
