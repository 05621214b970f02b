#pragma once

// "Export..." in the File menu and the page pop-up: the export dialog, then the export of the
// shown Publication on a worker thread, with a progress dialog whose Cancel stops it. The
// command belongs to the printing group, so a book that forbids printing cannot be exported.
// What goes out is what the user may read now: locked notes opened with the remembered
// password, and no others. The worker exports its own copy of the Publication, so loading
// another book meanwhile changes nothing; closing the window cancels and waits. GUI thread.

#include "app/widgets/reader_message_box.h"
#include "export/book_export.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QProgressDialog;
class QTimer;

namespace sv {

class ReaderActions;
class ReaderSession;

struct ExportChoice {
    ExportFormat format = ExportFormat::Epub;
    QString target;
};

class ExportCommands : public QObject {
    Q_OBJECT
public:
    // Carries out the File menu's and the page pop-up's export command.
    // The dialogs and the progress open over `window`. None of the references is owned.
    ExportCommands(ReaderActions& actions, ReaderSession& session, QWidget& window);
    ~ExportCommands() override;

    // From the start until exportFinished (the worker may be done a moment earlier).
    bool running() const { return m_job != nullptr; }
    QProgressDialog* progressDialog() const { return m_progress; }

    // Seams for tests: the dialog's answer (nothing: cancelled) and the closing report.
    void setChooser(std::function<std::optional<ExportChoice>(const QString& publicationPath)> c) {
        m_chooser = std::move(c);
    }
    void setReporter(std::function<void(MessageKind, const QString&)> reporter) {
        m_report = std::move(reporter);
    }

    // The command: asks, then starts the export.
    void exportShownPublication();

signals:
    void exportFinished(sv::ExportStatus status);

private:
    struct Job;
    std::optional<ExportChoice> choose(const QString& publicationPath);
    void showProgress();
    void finish();

    ReaderSession& m_session;
    QWidget& m_window;
    std::function<std::optional<ExportChoice>(const QString&)> m_chooser;
    std::function<void(MessageKind, const QString&)> m_report;
    std::shared_ptr<Job> m_job;
    QFutureWatcher<ExportResult> m_watcher;
    QProgressDialog* m_progress = nullptr;
    QTimer* m_ticker = nullptr;
    QString m_target;
};

} // namespace sv
