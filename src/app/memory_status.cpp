#include "app/memory_status.h"

#include "app/byte_size.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <limits>
#include <sys/resource.h>

namespace sv {

namespace {

// User address space of a 64-bit Linux process on the usual 4-level page tables (128 TB);
// a 32-bit process has at most 4 GB.
constexpr quint64 kAddressSpace64 = quint64(1) << 47;
constexpr quint64 kAddressSpace32 = quint64(1) << 32;

// "<key>:   <n> kB" in bytes; -1 when the key is missing or its value does not fit.
qint64 kilobyteField(const QByteArray& text, const QByteArray& key) {
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != key) {
            continue;
        }
        QByteArray value = line.mid(colon + 1).trimmed();
        if (value.endsWith("kB")) {
            value.chop(2);
        }
        bool ok = false;
        const qint64 kb = value.trimmed().toLongLong(&ok);
        if (!ok || kb < 0 || kb > std::numeric_limits<qint64>::max() / 1024) {
            return -1;
        }
        return kb * 1024;
    }
    return -1;
}

QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    // These files are a few kilobytes; a size is not announced for /proc files.
    return file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
}

} // namespace

MemoryStatus parseMemoryStatus(const QByteArray& meminfo, const QByteArray& processStatus,
                               quint64 addressSpace) {
    MemoryStatus s;
    s.totalPhysical = kilobyteField(meminfo, "MemTotal");
    s.availablePhysical = kilobyteField(meminfo, "MemAvailable");
    if (s.availablePhysical < 0) {
        // Kernels before 3.14 do not estimate what is available.
        s.availablePhysical = kilobyteField(meminfo, "MemFree");
    }
    const qint64 mapped = kilobyteField(processStatus, "VmSize");
    if (mapped >= 0 && addressSpace <= quint64(std::numeric_limits<qint64>::max())) {
        s.availableAddressSpace = std::max<qint64>(0, qint64(addressSpace) - mapped);
    }
    return s;
}

MemoryStatus readMemoryStatus() {
    quint64 space = sizeof(void*) == 8 ? kAddressSpace64 : kAddressSpace32;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        space = std::min<quint64>(space, limit.rlim_cur);
    }
    return parseMemoryStatus(readSmallFile(QStringLiteral("/proc/meminfo")),
                             readSmallFile(QStringLiteral("/proc/self/status")), space);
}

QString totalMemoryText(const MemoryStatus& status) {
    return formatByteSize(status.totalPhysical);
}

QString availableMemoryText(const MemoryStatus& status) {
    return formatByteSize(status.availablePhysical) + QStringLiteral("  ( Virt. RAM: ") +
           formatByteSize(status.availableAddressSpace) + QStringLiteral(")");
}

} // namespace sv
