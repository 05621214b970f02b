#pragma once

// The "Recent Files" submenu of "&File": the Publications opened last, most recent first,
// refilled each time the File menu opens, when files that have gone are dropped (from the
// list on disk too). An empty list leaves the submenu disabled. GUI thread only.

#include "app/recent_files.h"

#include <QObject>

class QMenu;

namespace sv {

class RecentFilesMenu : public QObject {
    Q_OBJECT
public:
    // `menu` is the submenu, `parentMenu` the menu that holds it; neither owned.
    RecentFilesMenu(QMenu& menu, QMenu& parentMenu, QObject* parent = nullptr);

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
