#pragma once

// What the export tests share: a book with every kind of note and page content, built by
// the writers, and the independent tools that read the output back (epubcheck, pandoc).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sv::test {

// A book with a notebook board, styled pages (headings, marks, a list, nested tables,
// pictures, a drawing, an annotation, a text box, a movie, note and outside links, an
// anchor), a page with the styled page's bitmap again, an RTF page, a picture note, a doodle and a
// page locked with "pw".
QByteArray richExportBook();
// Its notes' ids, by what they show.
constexpr int kRichStyledPage = 2;
constexpr int kRichAnchorPage = 3;
constexpr int kRichRtfPage = 4;
constexpr int kRichLockedPage = 7;

// The words of a text (runs of letters and digits), in order.
QStringList wordsOf(const QString& text);
// True when every word of `wanted` appears in `text` after those before it; `from` moves on
// to after the last one found, so that several pages can be checked in book order.
bool wordsInOrder(const QStringList& text, const QStringList& wanted, qsizetype& from,
                  QString* missing);

struct ToolOutput {
    int exitCode = -1;
    QString out;
};
// pandoc ARGS... : what pandoc read, as text in document order (its HTML without the tags).
ToolOutput pandocText(const QStringList& args);
// epubcheck on an EPUB file, run as java -jar on the jar its command links to.
ToolOutput epubcheck(const QString& epub);

// One entry of a zip file, empty when it is not there.
QByteArray zipEntry(const QString& zip, const QString& name);
// Local links and pictures of the HTML files of a folder that lead nowhere (file or id).
QStringList brokenLocalLinks(const QString& folder);

} // namespace sv::test
