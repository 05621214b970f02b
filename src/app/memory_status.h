#pragma once

// The machine's memory figures the about window shows, in bytes (64-bit: machines have
// more than 4 GB). A figure that cannot be read is -1.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace sv {

struct MemoryStatus {
    qint64 totalPhysical = -1;
    qint64 availablePhysical = -1;
    qint64 availableAddressSpace = -1; // what this process may still map
};

// From the texts of /proc/meminfo and /proc/self/status; `addressSpace` is the size of the
// process's address space in bytes.
MemoryStatus parseMemoryStatus(const QByteArray& meminfo, const QByteArray& processStatus,
                               quint64 addressSpace);

// The running machine's figures.
MemoryStatus readMemoryStatus();

// The about window's two texts: the total, and the available physical memory followed by
// the available address space.
QString totalMemoryText(const MemoryStatus& status);
QString availableMemoryText(const MemoryStatus& status);

} // namespace sv
