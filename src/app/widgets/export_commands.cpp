/*
 * Runs one export at a time on a worker thread. A start asks for a choice, notes which notes are
 * open, and gives the worker copies of the Publication and the request. While it works, the two
 * sides talk through the Job: atomics carry progress out and the cancel flag in. A timer polls the
 * Job into the progress dialog, and the watcher's finished signal leads to finish, which clears
 * the running state before it reports.
 */
#include "app/widgets/export_commands.h"

#include "app/reader_session.h"
#include "app/widgets/export_dialog.h"
#include "app/widgets/reader_actions.h"
#include "export/render/export_picture_files.h"

#include <QAction>
#include <QMenu>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace sv {

// What the worker and the window share: how far the export is, and whether to stop.
struct ExportCommands::Job {
    // Both counts are stored one after the other, so a poll may pair values of two reports; they
    // serve only the display.
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> cancel{false};
};

ExportCommands::ExportCommands(ReaderActions& actions, ReaderSession& session, QWidget& window)
    : QObject(&window), m_session(session), m_window(window), m_ticker(new QTimer(this)) {
    actions.onTriggered(Command::Export, this, &ExportCommands::exportShownPublication);
    // The export's callback runs on the worker thread, where widgets must not be touched, so the
    // GUI thread looks at the counts ten times a second instead.
    m_ticker->setInterval(100);
    connect(m_ticker, &QTimer::timeout, this, &ExportCommands::showProgress);
    connect(&m_watcher, &QFutureWatcher<ExportResult>::finished, this, &ExportCommands::finish);
    m_report = [](MessageKind kind, const QString& text) {
        showReaderMessage(kind, text);
    };
}

ExportCommands::~ExportCommands() {
    if (m_job) {
        // Raised before the wait, or closing would last as long as the rest of the export. The
        // worker reads the flag at its next progress call.
        m_job->cancel = true;
    }
    m_watcher.waitForFinished();
}

std::optional<ExportChoice> ExportCommands::choose(const QString& publicationPath) {
    if (m_chooser) {
        return m_chooser(publicationPath);
    }
    ExportDialog dialog(publicationPath, &m_window);
    if (dialog.exec() != QDialog::Accepted || dialog.target().isEmpty()) {
        return std::nullopt;
    }
    return ExportChoice{dialog.format(), dialog.target()};
}

void ExportCommands::exportShownPublication() {
    ReaderSession& session = m_session;
    const Publication* shown = session.publication();
    // A second start would replace the Job and the watched future of the export still in progress.
    if (shown == nullptr || running()) {
        return;
    }
    if (!exportAllowed(*shown)) {
        m_report(MessageKind::Warning, kExportNotAllowedMessage);
        return;
    }
    // The dialog runs a nested event loop: another book may be opened meanwhile, and the
    // choice was made for this one.
    bool replaced = false;
    const QMetaObject::Connection watch = connect(&session, &ReaderSession::publicationReplaced,
                                                  this, [&replaced] { replaced = true; });
    const std::optional<ExportChoice> choice = choose(session.publicationPath());
    // The lambda refers to a local variable, so the connection must end before this function
    // returns.
    disconnect(watch);
    shown = session.publication();
    if (!choice || replaced || shown == nullptr) {
        return;
    }
    ExportRequest request;
    request.format = choice->format;
    request.target = choice->target;
    request.unlocked.resize(size_t(shown->notes.size()));
    // Lock states are read here on the GUI thread, one flag per note in note order, so the worker
    // never needs the session.
    for (int i = 0; i < shown->notes.size(); ++i) {
        request.unlocked[size_t(i)] =
            session.noteLock().opensWithoutPrompt(shown->notes.recordAt(i));
    }
    m_target = choice->target;
    m_job = std::make_shared<Job>();
    m_job->total = shown->notes.size();
    m_watcher.setFuture(
        QtConcurrent::run([job = m_job, publication = *shown, request = std::move(request)] {
            const ExportPictureFiles pictures;
            return exportPublication(publication, request, pictures, [&job](int done, int total) {
                job->done = done;
                job->total = total;
                return !job->cancel;
            });
        }));

    // A range of 0 to 0 would show a busy indicator, so a book without notes gets a maximum of 1.
    m_progress =
        new QProgressDialog(QStringLiteral("Exporting the book..."), QStringLiteral("Cancel"), 0,
                            std::max(1, int(m_job->total)), &m_window);
    m_progress->setObjectName(QStringLiteral("ExportProgress"));
    m_progress->setWindowTitle(QStringLiteral("Export"));
    m_progress->setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would reset and hide itself at the last count, say 40 of 40, though the
    // worker may not have returned yet.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    connect(m_progress, &QProgressDialog::canceled, this, [job = m_job] { job->cancel = true; });
    m_progress->show();
    m_ticker->start();
}

void ExportCommands::showProgress() {
    if (m_progress != nullptr && m_job) {
        // The maximum goes first because a value outside the range is ignored. Being modal, the
        // dialog processes events inside setValue, so finish may run there; nothing after that
        // call may use m_progress.
        m_progress->setMaximum(std::max(1, int(m_job->total)));
        m_progress->setValue(m_job->done);
    }
}

void ExportCommands::finish() {
    m_ticker->stop();
    if (m_progress != nullptr) {
        // Out of sight before the report, whose modal loop would keep it up.
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    // From here running() is false, before the report and before exportFinished is emitted. The
    // result is copied and m_target read ahead of the report, so an export started later cannot
    // change what is told.
    m_job.reset();
    const ExportResult result = m_watcher.result();
    switch (result.status) {
    case ExportStatus::Done: {
        QString text = QStringLiteral("The book was exported to\r\n%1").arg(m_target);
        if (!result.leftOut.isEmpty()) {
            text += QStringLiteral("\r\n\r\nLocked notes left out: %1")
                        .arg(result.leftOut.join(QStringLiteral(", ")));
        }
        m_report(MessageKind::Information, text);
        break;
    }
    case ExportStatus::NotAllowed:
        m_report(MessageKind::Warning, result.message);
        break;
    case ExportStatus::Failed:
        m_report(MessageKind::Error,
                 QStringLiteral("The book could not be exported.\r\n%1").arg(result.message));
        break;
    case ExportStatus::Cancelled:
        break; // the user asked for it; nothing was left behind
    }
    emit exportFinished(result.status);
}

} // namespace sv
