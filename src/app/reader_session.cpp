#include "app/reader_session.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSession, "sv.app")

namespace sv {

namespace {

// Clears a flag when the scope ends, whichever way it ends.
class Flagged {
public:
    explicit Flagged(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Flagged() { m_flag = false; }
    Flagged(const Flagged&) = delete;
    Flagged& operator=(const Flagged&) = delete;

private:
    bool& m_flag;
};

} // namespace

ReaderSession::ReaderSession(QObject* parent)
    : QObject(parent), m_settings(defaultPublicationSettings()),
      m_commands(commandStatesFor(m_settings)) {}

ReaderSession::~ReaderSession() = default;

void ReaderSession::setScrambleSettings(const ScrambleSettings& settings) {
    m_scramble = settings;
    m_noteLock.setScrambleSettings(settings);
}

LoadOptions ReaderSession::loadOptions() const {
    LoadOptions options;
    options.scramble = m_scramble;
    options.prompt = m_prompt;
    return options;
}

bool ReaderSession::openFile(const QString& path) {
    if (m_loading || !QFileInfo(path).isFile()) {
        return false;
    }
    LoadResult result;
    {
        Flagged busy(m_loading);
        result = openPublicationFile(path, loadOptions());
    }
    return replace(std::move(result), path, false);
}

bool ReaderSession::openAppended(const QString& exePath) {
    if (m_loading) {
        return false;
    }
    LoadResult result;
    {
        Flagged busy(m_loading);
        result = loadAppendedPublication(exePath, loadOptions());
    }
    return replace(std::move(result), exePath, true);
}

bool ReaderSession::take(LoadResult result) {
    return replace(std::move(result), QString(), false);
}

bool ReaderSession::replace(LoadResult result, const QString& path, bool appended) {
    if (m_loading) {
        // A hand-off or a second command during a password prompt must not replace the book.
        return false;
    }
    // Notes read before a read error are not shown: two books on one screen would be.
    if (!result.ok() || !result.publication) {
        const LoadError error = result.error.value_or(LoadError{LoadErrorKind::Io, QString()});
        qCInfo(lcSession).noquote() << "load failed:" << error.detail;
        emit loadFailed(error);
        return false;
    }
    emit publicationAboutToBeReplaced();
    m_publication = std::move(result.publication);
    m_settings = m_publication->effectiveSettings();
    m_commands = commandStatesFor(m_settings);
    m_noteLock.forget();
    m_publicationPath = path;
    m_publicationAppended = appended;
    // Those who load the user's own data for the file (bookmarks) find its name here.
    if (!appended && !path.isEmpty()) {
        m_currentFileName = path;
    }
    qCInfo(lcSession).noquote() << "loaded" << m_publication->notes.size() << "notes of"
                                << m_commands.caption;
    emit publicationReplaced();
    return true;
}

} // namespace sv
