/*
 * Turns drag and drop events on a window into one signal that carries a file path. The event
 * filter judges the dragged data when it enters, keeps the verdict in m_dragTaken for the moves
 * that follow, and judges the data afresh on the drop itself.
 */
#include "app/widgets/file_drop_handler.h"

#include "publication/publication_loader.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace sv {

std::optional<QString> findDroppedPublication(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) {
        return std::nullopt;
    }
    const QString path = urls.first().toLocalFile();
    // Comes last, so the signature is checked only for a single local file; two dragged files are
    // refused before this.
    if (!hasPublicationSignature(path)) {
        return std::nullopt;
    }
    return path;
}

FileDropHandler::FileDropHandler(QWidget& window) : QObject(&window) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool FileDropHandler::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // The file is looked at once per drag, not at every move of the mouse.
        if (event->type() == QEvent::DragEnter) {
            m_dragTaken = findDroppedPublication(drag->mimeData()).has_value();
        }
        if (m_dragTaken) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QString> path = findDroppedPublication(drop->mimeData());
        if (!path) {
            drop->ignore();
            return true;
        }
        // Copy is set whatever the source proposed, so a source offering a move is not told that
        // its file was moved away.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The zero timer fires from the event loop, after this handler has returned. The lambda
        // holds its own copy of the path, and with `this` as context it is dropped if the handler
        // is destroyed first.
        QTimer::singleShot(0, this, [this, file = *path] { emit publicationDropped(file); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace sv
