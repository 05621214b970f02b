// Every RTF file of the conformance corpus must load, and its text must match the plain
// text LibreOffice exports from it (tests/data/rtf-reference), word for word, apart from
// the differences listed below with their reasons. Our text is the page text the search
// reads (the plain-text export).

#include "richtext/plain_text.h"
#include "richtext/rtf_reader.h"
#include "support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

// From the source tree: __FILE__ is relative when the compiler cache rewrites paths.
QString referenceDir() {
    return QStringLiteral(SV_SOURCE_DIR "/tests/data/rtf-reference");
}

// Any run of white space parts two words, and leading or trailing space gives no empty word, so "a
// \n\tb " yields "a" and "b". The comparison below therefore does not see how either side lays out
// its lines.
QStringList words(const QString& text) {
    QStringList out;
    QString word;
    for (QChar c : text) {
        if (c.isSpace()) {
            if (!word.isEmpty()) {
                out << word;
                word.clear();
            }
        } else {
            word += c;
        }
    }
    // The last word has no space after it, so the loop leaves it unsaved.
    if (!word.isEmpty()) {
        out << word;
    }
    return out;
}

// The two texts are plain substrings, replaced before the reference is split, so they may hold
// part of a word or a line break.
struct KnownDifference {
    const char* file;  // relative to the corpus's rtf folder
    QString reference; // as LibreOffice writes it
    QString ours;      // as we read it
    const char* reason;
};

const KnownDifference kKnownDifferences[] = {
    {"rtfpipe/Test01.rtf", QString::fromUtf8("\"\uF061\uF062\uF063\""),
     QString::fromUtf8("\"αβχ\""),
     "Symbol font letters: LibreOffice keeps the font's bytes in the private area, we map "
     "them to the Greek letters the font shows"},
    {"rtfpipe/RtfParserTest_5.rtf", QString(QChar(0xF02D)), QString(QChar(0x2212)),
     "Symbol font minus sign, as above"},
    {"rtfpipe/Test01.rtf", QStringLiteral("[G][\u0393]"), QStringLiteral("[\u0393]"),
     "\\upr holds one text twice (8-bit and \\ud Unicode); LibreOffice shows both, we read "
     "only the Unicode form, as a Unicode reader should"},
    {"rtf.js/sample.rtf", QStringLiteral("bit of hidden text"), QStringLiteral("bit of text"),
     "hidden text (\\v): LibreOffice exports it, the page text leaves it out"},
    {"rtfpipe/Issue51.rtf", QStringLiteral("reeI&W"), QStringLiteral("I&W"),
     "hidden text, as above"},
    {"rtfpipe/Issue51.rtf", QStringLiteral("\nxnu"), QStringLiteral("\n"), "hidden text, as above"},
    {"rtfpipe/Issue46.rtf", QStringLiteral("(J)"), QStringLiteral("(\uF04A)"),
     "a Wingdings character: LibreOffice writes the byte as a letter, we put it in the "
     "private area where symbol fonts' characters live"},
};

TEST(RtfCorpus, EveryFileLoadsAndMatchesTheReferenceText) {
    const QString corpus = test::corpusDir() + QStringLiteral("/rtf");
    ASSERT_TRUE(QDir(corpus).exists()) << qPrintable(corpus);
    QDirIterator it(corpus, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(corpus).relativeFilePath(path);
        SCOPED_TRACE(name.toStdString());
        ++files;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto result = readRtf(file.readAll());
        // A file that does not load stops the whole test, while a text difference further down is
        // only recorded and the next file still gets its turn.
        ASSERT_TRUE(result.hasValue()) << qPrintable(result.error().detail);

        // Cutting the four characters of ".rtf" turns rtfpipe/Test01.rtf into rtfpipe/Test01.txt
        // below the reference folder.
        QFile refFile(referenceDir() + u'/' + name.chopped(4) + QStringLiteral(".txt"));
        ASSERT_TRUE(refFile.open(QIODevice::ReadOnly)) << "no reference text";
        QString reference = QString::fromUtf8(refFile.readAll());
        for (const KnownDifference& d : kKnownDifferences) {
            if (name == QLatin1String(d.file)) {
                // An entry whose text has gone from the reference fails here, so the list cannot
                // keep outdated exceptions. Entries for one file work in list order, each on the
                // result of the one before.
                EXPECT_TRUE(reference.contains(d.reference)) << "stale exception: " << d.reason;
                reference.replace(d.reference, d.ours);
            }
        }
        const QString ours = exportPlainText(result->document);
        // U+FEFF does not count as space, so a byte order mark would stick to a word and make it
        // differ.
        const QStringList expected = words(reference.remove(QChar(0xFEFF)));
        const QStringList actual = words(ours);
        qsizetype i = 0;
        // Stops at the first differing word or at the end of the shorter list. Reaching
        // expected.size() proves that the reference is a prefix of our text; the size check after
        // it catches extra words of ours.
        while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
            ++i;
        }
        EXPECT_EQ(i, expected.size())
            << "first difference at word " << i << ": expected \"" << qPrintable(expected.value(i))
            << "\", read \"" << qPrintable(actual.value(i)) << "\"";
        EXPECT_EQ(actual.size(), expected.size());
    }
    // Without a lower bound an empty corpus folder would pass, as the loop would never run.
    EXPECT_GE(files, 38);
}

} // namespace
} // namespace sv
