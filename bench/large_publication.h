#pragma once

// The large Publication of the benchmarks, written note by note with the Publication writer:
// 20,000 notes in a deep tree (levels follow a random walk down to depth 24), of which 16,000
// pages with about 300 MB of packed content, 2,000 pictures (16 KB each) and 2,000
// notebooks; a box picture on every third note, an icon on every seventh, a 200 KB splash
// picture and a 64 KB navigator background. What a page holds is the caller's choice.

#include <QByteArray>
#include <QString>

#include <functional>

namespace sv::bench {

// xorshift64*: fast, reproducible filler.
struct Random {
    quint64 state = 0x9E3779B97F4A7C15ull;
    quint64 next();
    int below(int n) { return int(next() % quint64(n)); }
    void fill(char* p, qsizetype n);
};

struct LargePublicationShape {
    int noteCount = 20000;
    qint64 pageContentBytes = 300'000'000; // packed, over all pages
};

// A page's stored (unpacked) content of about `size` bytes.
using PageMaker = std::function<QByteArray(Random& random, qsizetype size)>;

// Mostly random bytes with a line of text every KB after an RVF-like head: each chunk
// packs a little but most bytes stay as they are, so the file really is that large.
QByteArray randomPageContent(Random& random, qsizetype size);

bool writeLargePublication(const QString& path, const PageMaker& makePage,
                           const LargePublicationShape& shape = {});

} // namespace sv::bench
