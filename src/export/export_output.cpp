#include "export/export_output.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <zip.h>

namespace sv {

namespace {

// ---- zip through a write-behind buffer ----------------------------------------------

// minizip goes back to each entry's header to fill in its sizes, and a seek on a file
// flushes the file's buffer: a system call or two for every entry of a book of thousands.
// Writes gather here instead, so that going back into what has not been written yet costs
// nothing; the gathered bytes go out in pieces of about a megabyte.
class WriteBehind {
public:
    explicit WriteBehind(QFileDevice& file) : m_file(file) { m_pending.reserve(kPiece); }

    qint64 write(const char* data, qint64 size) {
        if (!m_ok) {
            return 0;
        }
        if (m_pos < m_start || m_pos > m_start + m_pending.size()) {
            flush();
            m_start = m_pos;
        }
        const qsizetype offset = qsizetype(m_pos - m_start);
        if (size >= kPiece && offset == m_pending.size()) {
            // A large picture goes straight out, after what is gathered.
            flush();
            m_ok = m_ok && (m_file.pos() == m_pos || m_file.seek(m_pos)) &&
                   m_file.write(data, size) == size;
            m_pos += size;
            m_start = m_pos;
        } else {
            if (offset + size > m_pending.size()) {
                m_pending.resize(offset + qsizetype(size));
            }
            std::memcpy(m_pending.data() + offset, data, size_t(size));
            m_pos += size;
            if (m_pending.size() >= kPiece && m_pos == m_start + m_pending.size()) {
                flush();
            }
        }
        m_end = std::max(m_end, m_pos);
        return m_ok ? size : 0;
    }
    bool seek(qint64 to) {
        if (to < 0 || to > m_end) {
            return false;
        }
        m_pos = to;
        return true;
    }
    qint64 pos() const { return m_pos; }
    qint64 end() const { return m_end; }
    bool ok() const { return m_ok; }
    bool flush() {
        if (!m_pending.isEmpty()) {
            m_ok = m_ok && (m_file.pos() == m_start || m_file.seek(m_start)) &&
                   m_file.write(m_pending) == m_pending.size();
            m_start += m_pending.size();
            m_pending.resize(0);
        }
        return m_ok;
    }

private:
    static constexpr qsizetype kPiece = 1 << 20;
    QFileDevice& m_file;
    QByteArray m_pending; // the bytes from m_start on
    qint64 m_start = 0;
    qint64 m_pos = 0;
    qint64 m_end = 0;
    bool m_ok = true;
};

voidpf openDevice(voidpf opaque, const void*, int) {
    return opaque;
}
uLong readDevice(voidpf, voidpf, void*, uLong) {
    return 0; // the zip is only written
}
uLong writeDevice(voidpf, voidpf stream, const void* buf, uLong size) {
    return uLong(
        static_cast<WriteBehind*>(stream)->write(static_cast<const char*>(buf), qint64(size)));
}
ZPOS64_T tellDevice(voidpf, voidpf stream) {
    return ZPOS64_T(static_cast<WriteBehind*>(stream)->pos());
}
long seekDevice(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* device = static_cast<WriteBehind*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = device->pos();
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = device->end();
    }
    return device->seek(base + qint64(offset)) ? 0 : -1;
}
int closeDevice(voidpf, voidpf stream) {
    // The QSaveFile is committed or dropped by its owner.
    return static_cast<WriteBehind*>(stream)->flush() ? 0 : -1;
}
int errorDevice(voidpf, voidpf stream) {
    return static_cast<WriteBehind*>(stream)->ok() ? 0 : -1;
}

class ZipOutput : public ExportOutput {
public:
    explicit ZipOutput(const QString& target) : m_file(target), m_device(m_file) {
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
        functions.opaque = &m_device;
        m_zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
        if (m_zip == nullptr) {
            m_error = QStringLiteral("Could not start the zip file");
        }
        // Every entry is dated with the export's start.
        const QDateTime now = QDateTime::currentDateTime();
        m_info.tmz_date.tm_year = uInt(now.date().year());
        m_info.tmz_date.tm_mon = uInt(now.date().month() - 1);
        m_info.tmz_date.tm_mday = uInt(now.date().day());
        m_info.tmz_date.tm_hour = uInt(now.time().hour());
        m_info.tmz_date.tm_min = uInt(now.time().minute());
        m_info.tmz_date.tm_sec = uInt(now.time().second());
    }
    ~ZipOutput() override {
        if (m_zip != nullptr) {
            zipClose(m_zip, nullptr);
        }
        if (m_compressor != nullptr) {
            libdeflate_free_compressor(m_compressor);
        }
        // A QSaveFile destroyed without commit() removes its temporary file.
    }

    bool beginFile(const QString& name, bool compress) override {
        return open(name, compress, false);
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
    // A whole file at once is packed by libdeflate, at about twice zlib's speed and as
    // small, and handed to minizip packed.
    bool addFile(const QString& name, QByteArrayView bytes, bool compress) override {
        if (!compress || bytes.size() >= (qsizetype(1) << 30)) {
            return ExportOutput::addFile(name, bytes, compress);
        }
        if (m_compressor == nullptr) {
            // Markup packs well at the fastest level, which keeps packing from costing more
            // than the rest of the export.
            m_compressor = libdeflate_alloc_compressor(1);
            if (m_compressor == nullptr) {
                return ExportOutput::addFile(name, bytes, compress);
            }
        }
        m_packed.resize(
            qsizetype(libdeflate_deflate_compress_bound(m_compressor, size_t(bytes.size()))));
        const size_t packed =
            libdeflate_deflate_compress(m_compressor, bytes.data(), size_t(bytes.size()),
                                        m_packed.data(), size_t(m_packed.size()));
        if (packed == 0) {
            return ExportOutput::addFile(name, bytes, compress);
        }
        const uLong crc = libdeflate_crc32(0, bytes.data(), size_t(bytes.size()));
        return open(name, true, true) && write(QByteArrayView(m_packed.constData(), packed)) &&
               check(zipCloseFileInZipRaw64(m_zip, ZPOS64_T(bytes.size()), crc) == ZIP_OK);
    }
    bool commit() override {
        if (m_zip == nullptr) {
            return false;
        }
        const int closed = zipClose(m_zip, nullptr);
        m_zip = nullptr;
        if (closed != ZIP_OK || !m_device.ok()) {
            m_error = errorOfFile();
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
    bool open(const QString& name, bool compress, bool packed) {
        if (m_zip == nullptr) {
            return false;
        }
        // No extra fields and no zip64 records: the EPUB's first entry must be bare. What
        // zlib packs as it goes (long lists) is packed at its fastest level too.
        const int result = zipOpenNewFileInZip3_64(
            m_zip, name.toUtf8().constData(), &m_info, nullptr, 0, nullptr, 0, nullptr,
            compress ? Z_DEFLATED : 0, compress ? Z_BEST_SPEED : 0, packed ? 1 : 0, -MAX_WBITS,
            DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0);
        return check(result == ZIP_OK);
    }
    QString errorOfFile() const {
        return m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                      : QStringLiteral("Writing failed");
    }
    bool check(bool ok) {
        if (!ok && m_error.isEmpty()) {
            m_error = errorOfFile();
        }
        return ok;
    }

    QSaveFile m_file;
    WriteBehind m_device;
    zipFile m_zip = nullptr;
    zip_fileinfo m_info{};
    libdeflate_compressor* m_compressor = nullptr;
    QByteArray m_packed; // reused: one page's packed bytes at a time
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
