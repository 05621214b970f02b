#pragma once

#include <QByteArray>
#include <QString>

class QTemporaryDir;

namespace sv::test {

// The conformance corpus: $SVREADER_CORPUS, else ../shared/corpus beside the checkout.
QString corpusDir();

// Writes `bytes` to the file `name` in `dir` and gives its path; a failed write fails the test.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

} // namespace sv::test
