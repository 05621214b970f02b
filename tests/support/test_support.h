#pragma once

#include <QString>

namespace sv::test {

// The conformance corpus: $SVREADER_CORPUS, else ../shared/corpus beside the checkout.
QString corpusDir();

} // namespace sv::test
