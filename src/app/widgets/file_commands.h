#pragma once

// The open command and "Save as an EXE...": their dialogs, the filter and folder they
// remember, and handing the chosen file to the session.

#include "app/reader_settings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace sv {

class ReaderActions;
class ReaderSession;

class FileCommands : public QObject {
    Q_OBJECT
public:
    // `exePath` is the running executable, the front of every saved e-book.
    // Carries out the open commands and "Save as an EXE..." of `actions`.
    FileCommands(ReaderActions& actions, QWidget& window, ReaderSession& session,
                 const QString& exePath);

    // "OpenDialog.FilterIndex" and "OpenFilename"; the dialog starts in that file's folder
    // until a book is shown, then in the folder of the book's file.
    void apply(const ReaderSettings& settings);
    void store(ReaderSettings& settings) const;

    int filterIndex() const { return m_filterIndex; }
    QString dialogFolder() const { return m_dialogFolder; }

    // Runs a prepared open or save dialog: the chosen file, or nothing when cancelled.
    // Tests answer here; the reader runs the dialog modally.
    using FileDialogRunner = std::function<std::optional<QString>(QFileDialog&)>;
    void setFileDialogRunner(FileDialogRunner runner) { m_runDialog = std::move(runner); }

    // The open command: the dialog, then the load. The dialog's sidebar adds the folders of
    // the files opened last.
    void open();
    // Loads the file as the open command does once a file is chosen (a recent file, a file
    // dropped on the window).
    void openFile(const QString& path);
    // Writes the reader with the current Publication file appended.
    void saveAsExe();

signals:
    // Writing an e-book failed; the text says why.
    void saveFailed(const QString& error);

private:
    std::optional<QString> runDialog(QFileDialog& dialog);

    QWidget& m_window;
    ReaderSession& m_session;
    QString m_exePath;
    int m_filterIndex = 1;
    QString m_dialogFolder;
    FileDialogRunner m_runDialog;
};

} // namespace sv
