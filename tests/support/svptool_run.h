#pragma once

// Runs svptool in-process as its command line would, keeping what it prints: for tests
// that link the tool's commands (svptool_commands).

#include "svptool.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

namespace sv::test {

struct ToolRun {
    int exitCode = 0;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runSvptool(const QStringList& args) {
    ToolRun r;
    QBuffer out(&r.out);
    QBuffer err(&r.err);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    svptool::Io io{out, err};
    r.exitCode = svptool::runTool(args, io);
    return r;
}

} // namespace sv::test
