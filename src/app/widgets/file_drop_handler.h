#pragma once

// Files dropped on the main window: a single local Publication file is taken (it opens as
// the open command opens a chosen file); anything else is refused while it is dragged, so
// the cursor says no, and nothing is said. Watches the window's drag and drop events; its
// child widgets hand on the drags they do not take themselves.

#include <QObject>
#include <QString>

#include <optional>

class QMimeData;
class QWidget;

namespace sv {

class FileDropHandler : public QObject {
    Q_OBJECT
public:
    explicit FileDropHandler(QWidget& window);

signals:
    // Emitted once the drop is over, so that a password prompt of the load does not run
    // inside the drop.
    void publicationDropped(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_dragTaken = false;
};

// The Publication file the data carries: exactly one local file that begins like a
// Publication.
std::optional<QString> findDroppedPublication(const QMimeData* data);

} // namespace sv
