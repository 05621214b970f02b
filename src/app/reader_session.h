#pragma once

// The shown Publication and what belongs to it: its settings, the command states they give,
// the note lock and the file it came from. A load reads into a new Publication, which
// replaces the shown one only when it was read whole; a load that fails leaves everything
// as it was and says why. GUI thread: the password prompt runs a nested event loop.

#include "app/command_states.h"
#include "publication/note_lock.h"
#include "publication/password.h"
#include "publication/publication.h"
#include "publication/publication_loader.h"

#include <QObject>
#include <QString>

#include <optional>

namespace sv {

inline const QString kUntitledFileName = QStringLiteral("untitled.svp");

class ReaderSession : public QObject {
    Q_OBJECT
public:
    explicit ReaderSession(QObject* parent = nullptr);
    ~ReaderSession() override;

    // Null until a Publication has been loaded.
    Publication* publication() { return m_publication ? &*m_publication : nullptr; }
    const Publication* publication() const { return m_publication ? &*m_publication : nullptr; }
    // The defaults before the first load, then the shown Publication's.
    const PublicationSettings& settings() const { return m_settings; }
    const CommandStates& commandStates() const { return m_commands; }
    NoteLock& noteLock() { return m_noteLock; }

    // The file of the shown Publication, or the one the reader settings remembered.
    QString currentFileName() const { return m_currentFileName; }
    void setCurrentFileName(const QString& name) { m_currentFileName = name; }

    // Where the shown Publication came from: the file opened, or the executable it is
    // appended to (publicationAppended()); empty when none is shown or it came to take().
    QString publicationPath() const { return m_publicationPath; }
    bool publicationAppended() const { return m_publicationAppended; }

    void setScrambleSettings(const ScrambleSettings& settings);
    const ScrambleSettings& scrambleSettings() const { return m_scramble; }
    // Asked for file passwords; an empty prompt cancels.
    void setPasswordPrompt(PasswordPrompt prompt) { m_prompt = std::move(prompt); }

    // True while a load runs (its password prompt may be open): no second load starts then.
    bool loading() const { return m_loading; }

    // A file; on success its path becomes the current file name (already when
    // publicationReplaced is emitted).
    bool openFile(const QString& path);
    // The Publication appended to an executable; the current file name stays.
    bool openAppended(const QString& exePath);
    // Takes a finished load that came from no file. True when it replaced the shown
    // Publication.
    bool take(LoadResult result);

signals:
    // The shown Publication is about to go: views let go of its notes now.
    void publicationAboutToBeReplaced();
    // A new Publication is shown; everything of the previous one is gone.
    void publicationReplaced();
    // Nothing changed; `error` says why (the window decides what the user hears).
    void loadFailed(const sv::LoadError& error);

private:
    LoadOptions loadOptions() const;
    bool replace(LoadResult result, const QString& path, bool appended);

    std::optional<Publication> m_publication;
    PublicationSettings m_settings;
    CommandStates m_commands;
    NoteLock m_noteLock;
    ScrambleSettings m_scramble;
    PasswordPrompt m_prompt;
    QString m_currentFileName = kUntitledFileName;
    QString m_publicationPath;
    bool m_publicationAppended = false;
    bool m_loading = false;
};

} // namespace sv
