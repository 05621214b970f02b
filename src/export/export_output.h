#pragma once

// Where an export writes: one zip file (the EPUB) or a folder (HTML, Markdown). Files are
// written one after the other, each in pieces, so that nothing of the book has to be held
// at once. Everything goes to a temporary name beside the target and is moved into place
// by commit(); an output dropped without a commit leaves nothing behind.

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace sv {

class ExportOutput {
public:
    virtual ~ExportOutput() = default;

    // Names are relative paths with '/' between folders.
    virtual bool beginFile(const QString& name, bool compress = true) = 0;
    virtual bool write(QByteArrayView bytes) = 0;
    virtual bool endFile() = 0;
    virtual bool addFile(const QString& name, QByteArrayView bytes, bool compress = true) {
        return beginFile(name, compress) && write(bytes) && endFile();
    }
    // Moves the output into place; false (and nothing in place) when that fails.
    virtual bool commit() = 0;
    // Why the last step failed, for the user.
    virtual QString errorString() const = 0;
};

// A zip file replacing `target` at commit (an existing file is replaced whole); nullptr
// with the reason in *error when it cannot be started.
std::unique_ptr<ExportOutput> openZipOutput(const QString& target, QString* error);
// A folder that becomes `target` at commit. An existing target must be an empty folder;
// otherwise this fails at once (nullptr, with the reason in *error).
std::unique_ptr<ExportOutput> openFolderOutput(const QString& target, QString* error);

} // namespace sv
