/*
 * Records the files opened and builds menu entries that announce the path picked, without opening
 * it. Adding a file changes only the list; the entries follow at the next refill().
 */
#include "app/widgets/recent_files_menu.h"

#include "app/reader_session.h"
#include "app/widgets/reader_actions.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace sv {

namespace {

// "&1 /books/Garden.svp": the number is the entry's access key; an '&' of the path is
// doubled so that it shows as itself.
QString entryText(int number, const QString& path) {
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // From 10 on the last digit is the key: 12 gives "1&2" and so shares its key with entry 2.
    const QString key = number < 10 ? QStringLiteral("&%1").arg(number)
                                    : QStringLiteral("%1&%2").arg(number / 10).arg(number % 10);
    return key + QLatin1Char(' ') + shown;
}

} // namespace

RecentFilesMenu::RecentFilesMenu(ReaderActions& actions, ReaderSession& session, QObject* parent)
    : QObject(parent), m_menu(*actions.menu(CommandPlace::RecentFilesMenu)) {
    // Tied to the File menu, not to the submenu: once disabled, the submenu cannot open and would
    // never be refilled.
    connect(actions.menu(CommandPlace::FileMenu), &QMenu::aboutToShow, this,
            &RecentFilesMenu::refill);
    connect(&session, &ReaderSession::publicationReplaced, this, [this, &session] {
        if (!session.publicationAppended() && !session.publicationPath().isEmpty()) {
            addFile(session.publicationPath());
        }
    });
}

void RecentFilesMenu::addFile(const QString& path) {
    m_files.addFile(path);
}

void RecentFilesMenu::refill() {
    m_menu.clear();
    const QStringList files = m_files.existingFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QAction* entry = m_menu.addAction(entryText(i + 1, path));
        // The path is captured by value because `files` ends with this call. clear() deletes the
        // entries, and these connections go with them.
        connect(entry, &QAction::triggered, this, [this, path] { emit fileChosen(path); });
    }
    m_menu.setEnabled(!files.isEmpty());
}

} // namespace sv
