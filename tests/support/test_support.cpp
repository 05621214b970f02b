/*
 * Locates the test corpus and writes scratch files for tests built on GoogleTest.
 */
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sv::test {

QString corpusDir() {
    const QString fromEnv = qEnvironmentVariable("SVREADER_CORPUS");
    // An empty variable counts as unset, so the compiled-in default applies.
    return QDir::cleanPath(fromEnv.isEmpty() ? QStringLiteral(SV_DEFAULT_CORPUS) : fromEnv);
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // EXPECT, unlike ASSERT, lets the function go on and return the path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
    return path;
}

} // namespace sv::test
