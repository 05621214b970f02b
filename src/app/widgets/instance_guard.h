#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace sv {

// One running reader per executable name. The first process takes a per-user lock named
// after its lower-cased executable file name and listens on a per-user local socket named
// after the lower-cased base name; a later process stores its parameters in `LastParams`,
// pokes the socket and ends. Names are lower-cased on both sides so that a differently
// cased executable name still finds its running instance.
//
// The socket lives in the user's runtime folder (mode 0700, owned by the user) and is
// itself created user-only; each connection's peer uid is also checked, so only the same
// user can notify an instance.
class InstanceGuard : public QObject {
    Q_OBJECT
public:
    // The message number a later instance sends; the running one then reads `LastParams`.
    static constexpr quint32 kHandOffMessage = 0x410;

    explicit InstanceGuard(const QString& exeFilePath, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // Takes the lock, or hands `params` (the own parameters 1 to N) to the running instance.
    // Writes `LastParams` whenever `params` starts with a non-empty parameter. False after a
    // hand-off (or when no lock could be had at all).
    bool isFirstInstance(const QStringList& params);
    void releaseInstanceLock();

    QString lockPath() const { return m_lockPath; }
    QString serverName() const { return m_serverName; }

signals:
    // A later instance of the same executable asked this one to read `LastParams`. Comes
    // from the event loop after the connection's own handler has returned, so a receiver
    // may open a modal box (whose event loop may delete the finished connection).
    void handOffArrived();

private:
    void acceptConnections();
    bool notifyRunningInstance() const;

    QString m_lockPath;
    QString m_serverName;
    QLocalServer* m_server = nullptr;
    qintptr m_lockHandle = -1;
};

// "svreader" -> "svreader.mutex"; "Garden.EXE" -> "garden.exe.mutex".
QString instanceLockName(const QString& exeFileName);

// `LastParams` of QSettings("Zorv", "zOvir Erivov"): the registry on Windows, an ini file
// in the user's config folder elsewhere. Failures are silent, as for any setting.
void writeLastParams(const QString& value);
QString readLastParams();

} // namespace sv
