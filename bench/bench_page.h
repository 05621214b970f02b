#pragma once

// The large page the page benchmarks show: paragraphs of styled runs of 15 to 80
// characters, links, a small table every 150 paragraphs and a picture every 250.

#include "richtext/document.h"

#include <QByteArray>

namespace sv::bench {

// About `characters` characters of text.
Document makeBenchPage(qsizetype characters);
// The same page stored as RVF, about `bytes` long.
QByteArray storedBenchPage(qsizetype bytes);

} // namespace sv::bench
