/*
 * Decides whether this process is the first of its name and lets later ones pass their parameters
 * to it. The parameters travel through the settings store, while the socket carries only a fixed
 * four-byte message saying that they are there. isFirstInstance either takes the lock and starts
 * the server, or sends that message and reports false. The lock is what makes a process first; the
 * server runs only while the lock is held.
 */
#include "app/widgets/instance_guard.h"

#include "app/command_line.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcInstance, "sv.app.instance")

namespace sv {

namespace {

// A later instance retries this often while the first one may still be starting its server.
constexpr int kConnectAttempts = 5;
// Used both as the limit for one connection attempt and as the pause after a failed one, so five
// failed attempts take at most about 5 * (300 + 300) = 3000 ms.
constexpr int kConnectWaitMs = 300;

// The temp folder stands in when the platform names no runtime folder, so the lock and socket
// paths are not built on an empty folder name.
QString runtimeFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    return dir;
}

// Compares the user id the kernel recorded for the other end of the connection with the own one.
// If the credentials cannot be had, the peer counts as a stranger.
bool peerIsSameUser(QLocalSocket* socket) {
#if defined(Q_OS_LINUX)
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
        return false;
    }
    return cred.uid == getuid();
#else
    // Elsewhere the server's user-only access option is the check.
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

QString instanceLockName(const QString& exeFileName) {
    return exeFileName.toLower() + QStringLiteral(".mutex");
}

void writeLastParams(const QString& value) {
    QSettings store(QStringLiteral("Zorv"), QStringLiteral("zOvir Erivov"));
    store.setValue(QStringLiteral("LastParams"), value);
    // Written out at once, because the reader of this value is another process, which may look as
    // soon as it is notified.
    store.sync();
}

QString readLastParams() {
    QSettings store(QStringLiteral("Zorv"), QStringLiteral("zOvir Erivov"));
    // A value that was never stored reads as an empty string.
    return store.value(QStringLiteral("LastParams")).toString();
}

InstanceGuard::InstanceGuard(const QString& exeFilePath, QObject* parent) : QObject(parent) {
    const QFileInfo exe(exeFilePath);
    // Only the last suffix is cut: "Garden.EXE" gives the server name "garden", while the lock
    // name keeps the whole file name as "garden.exe.mutex".
    const QString base = exe.completeBaseName().toLower();
#ifdef Q_OS_WIN
    m_lockPath = QStringLiteral("Local\\") + instanceLockName(exe.fileName());
    m_serverName = base;
#else
    const QString dir = runtimeFolder();
    m_lockPath = dir + QLatin1Char('/') + instanceLockName(exe.fileName());
    m_serverName = dir + QLatin1Char('/') + base;
#endif
}

// Does nothing further if releaseInstanceLock was already called, since that resets both the
// server and the handle.
InstanceGuard::~InstanceGuard() {
    releaseInstanceLock();
}

bool InstanceGuard::isFirstInstance(const QStringList& params) {
    // Stored before the lock is tried, so the value is in place by the time a running instance is
    // notified. An empty first parameter leaves the earlier value untouched.
    if (!params.isEmpty() && !params.first().isEmpty()) {
        writeLastParams(handOffValue(params));
    }
#ifdef Q_OS_WIN
    const std::wstring name = m_lockPath.toStdWString();
    HANDLE h = CreateMutexW(nullptr, TRUE, name.c_str());
    // CreateMutexW also returns a valid handle when the mutex already exists, so the handle alone
    // does not prove this process is first; the last error tells the two cases apart.
    const bool first = h != nullptr && GetLastError() == 0;
    if (h != nullptr) {
        m_lockHandle = reinterpret_cast<qintptr>(h);
    }
#else
    // flock is dropped by the kernel when the process ends, so a crashed instance never
    // leaves a lock behind; O_EXCL-style files would.
    const QByteArray path = QFile::encodeName(m_lockPath);
    // O_CLOEXEC keeps the descriptor out of programs this process starts. A flock belongs to the
    // open file, so an inherited descriptor would hold the lock after this process had ended.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    bool first = false;
    if (fd >= 0) {
        m_lockHandle = fd;
        // LOCK_NB makes a lock held elsewhere fail at once; without it a later instance would wait
        // here until the first one ended.
        first = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
#endif
    if (first) {
        // Holding the lock, so a socket left by a crashed instance can safely go.
        QLocalServer::removeServer(m_serverName);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        // A failed listen is only logged: this process still holds the lock and counts as first,
        // but later instances cannot reach it.
        if (m_server->listen(m_serverName)) {
            qCInfo(lcInstance).noquote() << "listening for later instances on" << m_serverName;
        } else {
            qCWarning(lcInstance) << "cannot listen for later instances:"
                                  << m_server->errorString();
        }
        connect(m_server, &QLocalServer::newConnection, this, &InstanceGuard::acceptConnections);
        return true;
    }
    if (!notifyRunningInstance()) {
        qCInfo(lcInstance) << "no running instance answered; the hand-off is lost";
    }
    return false;
}

// The server goes before the lock. Closing it removes the socket file on Unix, and a successor
// that already had the lock could lose its new socket to that.
void InstanceGuard::releaseInstanceLock() {
    if (m_server != nullptr) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lockHandle == -1) {
        return;
    }
#ifdef Q_OS_WIN
    CloseHandle(reinterpret_cast<HANDLE>(m_lockHandle));
#else
    ::close(int(m_lockHandle));
#endif
    m_lockHandle = -1;
}

void InstanceGuard::acceptConnections() {
    // One newConnection signal may stand for several waiting connections, so the queue is emptied
    // until it returns null.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsSameUser(socket)) {
            qCWarning(lcInstance) << "refused a hand-off from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Every whole message is read before anything acts on one: acting may open a
            // modal box, whose event loop can delete the socket that is still reading.
            int handOffs = 0;
            // Fewer than four bytes stay buffered until more arrive: of six bytes, four are read
            // now and two wait. A number other than kHandOffMessage is read and dropped.
            while (socket->bytesAvailable() >= 4) {
                const QByteArray bytes = socket->read(4);
                if (qFromLittleEndian<quint32>(bytes.constData()) == kHandOffMessage) {
                    ++handOffs;
                }
            }
            for (int i = 0; i < handOffs; ++i) {
                QMetaObject::invokeMethod(this, &InstanceGuard::handOffArrived,
                                          Qt::QueuedConnection);
            }
        });
    }
}

// True means the message left this process, not that the other one acted on it. Only a failed
// connection is retried; once connected, the result of the write is final.
bool InstanceGuard::notifyRunningInstance() const {
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(kConnectWaitMs)) {
            char bytes[4];
            // The byte order is fixed to match the reading side: 0x410 goes out as 10 04 00 00 on
            // every machine.
            qToLittleEndian<quint32>(kHandOffMessage, bytes);
            socket.write(bytes, 4);
            const bool sent = socket.waitForBytesWritten(kConnectWaitMs);
            socket.disconnectFromServer();
            return sent;
        }
        QThread::msleep(kConnectWaitMs);
    }
    return false;
}

} // namespace sv
