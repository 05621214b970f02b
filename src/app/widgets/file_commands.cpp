/*
 * Runs the open and save dialogs and passes their answers on: an opened file to the session, a
 * saved book to writeSelfContainedBook. Both go through runDialog, where a runner, if set, answers
 * in place of the modal loop. The start folder and the filter index last from one open dialog to
 * the next; apply and store exchange the filter index and the session's current file name with the
 * settings.
 */
#include "app/widgets/file_commands.h"

#include "app/reader_session.h"
#include "app/recent_files.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/self_contained_book.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace sv {

namespace {

const QString kOpenDialogTitle = QStringLiteral("Zorv zOvir Erivov - Open a file");
// The order matters to stored settings: m_filterIndex counts these from 1, so 1 is *.svp and 2 is
// *.svo.
const QStringList kOpenFilters = {QStringLiteral("Scrivolo Publication files (*.svp)"),
                                  QStringLiteral("Scrivolo files (*.svo)")};

// The sidebar holds folders only: the recent files are offered by their folders, each once,
// most recent first, after the dialog's own places.
QList<QUrl> sidebarWithRecentFolders(QList<QUrl> sidebar, const QStringList& recentFiles) {
    for (const QString& file : recentFiles) {
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(file).absolutePath());
        // Checks the dialog's own places as well as folders added earlier: /a/1.svp, /b/2.svp and
        // /a/3.svp add /a, then /b.
        if (!sidebar.contains(folder)) {
            sidebar.append(folder);
        }
    }
    return sidebar;
}

} // namespace

FileCommands::FileCommands(ReaderActions& actions, QWidget& window, ReaderSession& session,
                           const QString& exePath)
    : QObject(&window), m_window(window), m_session(session), m_exePath(exePath) {
    actions.onTriggered(Command::Open, this, &FileCommands::open);
    actions.onTriggered(Command::SaveAsExe, this, &FileCommands::saveAsExe);
    m_dialogFolder = QFileInfo(m_session.currentFileName()).absolutePath();
    // Wherever the shown book's file came from (the command line, a drop, the recent
    // files), the dialog starts in its folder.
    connect(&m_session, &ReaderSession::publicationReplaced, this, [this] {
        if (!m_session.publicationAppended() && !m_session.publicationPath().isEmpty()) {
            m_dialogFolder = QFileInfo(m_session.publicationPath()).absolutePath();
        }
    });
}

void FileCommands::apply(const ReaderSettings& s) {
    if (s.openDialogFilterIndex) {
        m_filterIndex = *s.openDialogFilterIndex;
    }
    if (s.openFilename) {
        m_session.setCurrentFileName(*s.openFilename);
    }
    // Worked out after the stored name is set, so the folder follows that name, or the session's
    // present one when none was stored.
    m_dialogFolder = QFileInfo(m_session.currentFileName()).absolutePath();
}

void FileCommands::store(ReaderSettings& s) const {
    s.openDialogFilterIndex = m_filterIndex;
    s.openFilename = m_session.currentFileName();
}

std::optional<QString> FileCommands::runDialog(QFileDialog& dialog) {
    if (m_runDialog) {
        return m_runDialog(dialog);
    }
    // Accepting without a selected file counts as cancelling.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

void FileCommands::open() {
    QFileDialog dialog(&m_window, kOpenDialogTitle, m_dialogFolder);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("svp"));
    dialog.setNameFilters(kOpenFilters);
    // The index counts from 1 and the list from 0. A stored value outside the list, such as 0 or
    // 5, falls back to the first filter.
    dialog.selectNameFilter(kOpenFilters.value(m_filterIndex - 1, kOpenFilters.first()));
    dialog.setSidebarUrls(
        sidebarWithRecentFolders(dialog.sidebarUrls(), RecentFiles().existingFiles()));
    const std::optional<QString> chosen = runDialog(dialog);
    if (!chosen) {
        return;
    }
    // Back to counting from 1: the second filter gives 2, and an unknown one gives -1 + 1 = 0,
    // which is raised to 1. A cancelled dialog returns earlier and keeps the old index.
    m_filterIndex = std::max(1, int(kOpenFilters.indexOf(dialog.selectedNameFilter())) + 1);
    openFile(*chosen);
}

void FileCommands::openFile(const QString& path) {
    // Set before the load, so the folder is remembered without waiting for its outcome.
    m_dialogFolder = QFileInfo(path).absolutePath();
    m_session.openFile(path);
}

void FileCommands::saveAsExe() {
    const QString current = m_session.currentFileName();
    const QFileInfo file(current);
    // The file is the source of the copy, so without a real one on disk the command ends silently.
    if (current.isEmpty() || current == kUntitledFileName || !file.isFile()) {
        return;
    }
    QFileDialog dialog(&m_window, QStringLiteral("Save as an EXE"), file.absolutePath());
    dialog.setObjectName(QStringLiteral("SaveAsExeDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
#ifdef Q_OS_WIN
    // On Windows a name typed without an extension, such as guide, becomes guide.exe; elsewhere
    // the name stays as entered.
    dialog.setNameFilter(QStringLiteral("EXE Files (*.exe)"));
    dialog.setDefaultSuffix(QStringLiteral("exe"));
#endif
    dialog.selectFile(proposedBookName(current));
    const std::optional<QString> target = runDialog(dialog);
    if (!target) {
        return;
    }
    const QString error = writeSelfContainedBook(m_exePath, file.absoluteFilePath(), *target);
    // An empty text means success; any other is passed on to the listeners of saveFailed.
    if (!error.isEmpty()) {
        emit saveFailed(error);
    }
}

} // namespace sv
