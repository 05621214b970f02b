#include "export/export_output.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <zip.h>

namespace sv {

namespace {

// ---- zip through a QIODevice ---------------------------------------------------------

voidpf openDevice(voidpf opaque, const void*, int) {
    return opaque;
}
uLong readDevice(voidpf, voidpf stream, void* buf, uLong size) {
    const qint64 n = static_cast<QIODevice*>(stream)->read(static_cast<char*>(buf), qint64(size));
    return n < 0 ? 0 : uLong(n);
}
uLong writeDevice(voidpf, voidpf stream, const void* buf, uLong size) {
    const qint64 n =
        static_cast<QIODevice*>(stream)->write(static_cast<const char*>(buf), qint64(size));
    return n < 0 ? 0 : uLong(n);
}
ZPOS64_T tellDevice(voidpf, voidpf stream) {
    return ZPOS64_T(static_cast<QIODevice*>(stream)->pos());
}
long seekDevice(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* device = static_cast<QIODevice*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = device->pos();
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = device->size();
    }
    return device->seek(base + qint64(offset)) ? 0 : -1;
}
int closeDevice(voidpf, voidpf) {
    return 0; // the QSaveFile is committed or dropped by its owner
}
int errorDevice(voidpf, voidpf stream) {
    return static_cast<QIODevice*>(stream)->isOpen() ? 0 : -1;
}

class ZipOutput : public ExportOutput {
public:
    explicit ZipOutput(const QString& target) : m_file(target) {
        if (!m_file.open(QIODevice::WriteOnly)) {
            m_error = m_file.errorString();
            return;
        }
        zlib_filefunc64_def functions{};
        functions.zopen64_file = openDevice;
        functions.zread_file = readDevice;
        functions.zwrite_file = writeDevice;
        functions.ztell64_file = tellDevice;
        functions.zseek64_file = seekDevice;
        functions.zclose_file = closeDevice;
        functions.zerror_file = errorDevice;
        functions.opaque = &m_file;
        m_zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
        if (m_zip == nullptr) {
            m_error = QStringLiteral("Could not start the zip file");
        }
    }
    ~ZipOutput() override {
        if (m_zip != nullptr) {
            zipClose(m_zip, nullptr);
        }
        // A QSaveFile destroyed without commit() removes its temporary file.
    }

    bool beginFile(const QString& name, bool compress) override {
        if (m_zip == nullptr) {
            return false;
        }
        const QDateTime now = QDateTime::currentDateTime();
        zip_fileinfo info{};
        info.tmz_date.tm_year = uInt(now.date().year());
        info.tmz_date.tm_mon = uInt(now.date().month() - 1);
        info.tmz_date.tm_mday = uInt(now.date().day());
        info.tmz_date.tm_hour = uInt(now.time().hour());
        info.tmz_date.tm_min = uInt(now.time().minute());
        info.tmz_date.tm_sec = uInt(now.time().second());
        // No extra fields and no zip64 records: the EPUB's first entry must be bare. Markup
        // packs well at the fastest level, which keeps packing from costing more than the
        // rest of the export.
        const int result = zipOpenNewFileInZip3_64(
            m_zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
            compress ? Z_DEFLATED : 0, compress ? Z_BEST_SPEED : 0, 0, -MAX_WBITS, DEF_MEM_LEVEL,
            Z_DEFAULT_STRATEGY, nullptr, 0, 0);
        return check(result == ZIP_OK);
    }
    bool write(QByteArrayView bytes) override {
        while (!bytes.isEmpty()) {
            const qsizetype piece = std::min<qsizetype>(bytes.size(), 1 << 30);
            if (!check(zipWriteInFileInZip(m_zip, bytes.data(), unsigned(piece)) == ZIP_OK)) {
                return false;
            }
            bytes = bytes.sliced(piece);
        }
        return true;
    }
    bool endFile() override { return check(zipCloseFileInZip(m_zip) == ZIP_OK); }
    bool commit() override {
        if (m_zip == nullptr) {
            return false;
        }
        const int closed = zipClose(m_zip, nullptr);
        m_zip = nullptr;
        if (closed != ZIP_OK) {
            m_error = m_file.errorString();
            return false;
        }
        if (!m_file.commit()) {
            m_error = m_file.errorString();
            return false;
        }
        return true;
    }
    QString errorString() const override { return m_error; }

private:
    bool check(bool ok) {
        if (!ok && m_error.isEmpty()) {
            m_error = m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                             : QStringLiteral("Writing failed");
        }
        return ok;
    }

    QSaveFile m_file;
    zipFile m_zip = nullptr;
    QString m_error;
};

// ---- folder --------------------------------------------------------------------------

class FolderOutput : public ExportOutput {
public:
    FolderOutput(const QString& target, const QString& parent)
        : m_target(target),
          m_temporary(QDir(parent).filePath(QFileInfo(target).fileName() + ".part-XXXXXX")) {
        if (!m_temporary.isValid()) {
            m_error = m_temporary.errorString();
        }
    }

    bool valid() const { return m_temporary.isValid(); }

    bool beginFile(const QString& name, bool) override {
        const QString path = m_temporary.filePath(name);
        if (!QDir().mkpath(QFileInfo(path).path())) {
            m_error = QStringLiteral("Could not make the folder of %1").arg(name);
            return false;
        }
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_error = m_file.errorString();
            return false;
        }
        return true;
    }
    bool write(QByteArrayView bytes) override {
        if (m_file.write(bytes.data(), bytes.size()) != bytes.size()) {
            m_error = m_file.errorString();
            return false;
        }
        return true;
    }
    bool endFile() override {
        m_file.close();
        if (m_file.error() != QFileDevice::NoError) {
            m_error = m_file.errorString();
            return false;
        }
        return true;
    }
    bool commit() override {
        // An empty folder of the target's name gives way; anything else was refused at the
        // start, and rename() never replaces a folder that holds something.
        QDir().rmdir(m_target);
        if (!QDir().rename(m_temporary.path(), m_target)) {
            m_error = QStringLiteral("Could not move the export to %1").arg(m_target);
            return false;
        }
        m_temporary.setAutoRemove(false);
        return true;
    }
    QString errorString() const override { return m_error; }

private:
    QString m_target;
    QTemporaryDir m_temporary;
    QFile m_file;
    QString m_error;
};

} // namespace

std::unique_ptr<ExportOutput> openZipOutput(const QString& target, QString* error) {
    auto output = std::make_unique<ZipOutput>(target);
    if (!output->errorString().isEmpty()) {
        *error = output->errorString();
        return nullptr;
    }
    return output;
}

std::unique_ptr<ExportOutput> openFolderOutput(const QString& target, QString* error) {
    const QFileInfo info(target);
    if (info.exists() &&
        !(info.isDir() && QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot))) {
        *error = QStringLiteral("%1 already exists; choose a new folder").arg(target);
        return nullptr;
    }
    const QString parent = info.absolutePath();
    if (!QFileInfo(parent).isDir()) {
        *error = QStringLiteral("The folder %1 does not exist").arg(parent);
        return nullptr;
    }
    auto output = std::make_unique<FolderOutput>(info.absoluteFilePath(), parent);
    if (!output->valid()) {
        *error = output->errorString();
        return nullptr;
    }
    return output;
}

} // namespace sv
