#pragma once

// The "Recent Files" submenu of "&File": the Publications opened last, most recent first,
// refilled each time the File menu opens, when files that have gone are dropped (from the
// list on disk too). An empty list leaves the submenu disabled. GUI thread only.

#include "app/recent_files.h"

#include <QObject>

class QMenu;

namespace sv {

class ReaderActions;
class ReaderSession;

class RecentFilesMenu : public QObject {
    Q_OBJECT
public:
    // Fills the File menu's submenu of `actions`; every Publication `session` opens from a
    // file of its own goes to the top. Neither is owned; both must outlive the menu.
    RecentFilesMenu(ReaderActions& actions, ReaderSession& session, QObject* parent = nullptr);

    // A Publication file was opened: it goes to the top of the list.
    void addFile(const QString& path);
    // Empties and refills the submenu from the list on disk.
    void refill();

signals:
    void fileChosen(const QString& path);

private:
    QMenu& m_menu;
    RecentFiles m_files;
};

} // namespace sv
