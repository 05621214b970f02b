#include "support/test_support.h"

#include <QDir>

namespace sv::test {

QString corpusDir() {
    const QString fromEnv = qEnvironmentVariable("SVREADER_CORPUS");
    return QDir::cleanPath(fromEnv.isEmpty() ? QStringLiteral(SV_DEFAULT_CORPUS) : fromEnv);
}

} // namespace sv::test
