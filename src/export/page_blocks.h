#pragma once

// A page as the export writes it: blocks (paragraphs, rules, tables, boxed text) of inline
// runs, and the page's footnotes. Built from the rich text document model for one page at a
// time; the XHTML and Markdown writers only print it. Styles point into the document the
// blocks were built from, which must outlive them.
//
// What becomes what: paragraphs keep their paragraph style and become headings when their
// style says so (an outline level, or a style named "Heading", "Subheading" or "Title");
// paragraphs that start with a list marker are list items with the marker's own text;
// pictures and drawings become picture files; annotations become numbered footnotes with
// their title; rich text boxes become boxed blocks after the paragraph they stand in;
// movies and embedded objects a short labelled placeholder. Hidden text is left out, as on
// the page.

#include "richtext/document.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace sv {

struct PaintBitmap;

struct ExportRun {
    enum class Kind { Text, LineBreak, Picture, NoteRef, Placeholder, Anchor };
    Kind kind = Kind::Text;
    QString text; // Text, Placeholder: the text; Picture: the alternative text; Anchor: the id
    const TextStyle* style = nullptr; // Text: its style, null for the page's default
    QString href;                     // Text, Picture: where it links; empty when nowhere
    QString source;                   // Picture: the file, relative to the page
    int width = 0, height = 0;        // Picture: display size in pixels, 0 when natural
    int footnote = 0;                 // NoteRef: the footnote's number
};

struct ExportCell;

struct ExportBlock {
    enum class Kind { Paragraph, Rule, Table, Box };
    Kind kind = Kind::Paragraph;
    // Paragraph
    const ParagraphStyle* paragraph = nullptr;
    int heading = 0;    // 2 to 6 for headings (the note's title is level 1), else 0
    int listLevel = -1; // the list level of a list item, else -1
    std::vector<ExportRun> runs;
    // Table: rows of cells
    const TableItem* table = nullptr;
    std::vector<std::vector<ExportCell>> rows;
    // Box
    std::vector<ExportBlock> children;
    // Lengths of this block's styles are twips, not pixels.
    bool twips = false;
};

struct ExportCell {
    const TableCell* cell = nullptr;
    std::vector<ExportBlock> blocks;
};

struct ExportFootnote {
    int number = 0;
    QString title;
    std::vector<ExportBlock> blocks;
};

struct ExportPage {
    std::vector<ExportBlock> blocks;
    std::vector<ExportFootnote> footnotes;
    // Style sheets made for the page (the default one, merged ones of cells and boxes), which
    // the blocks point into.
    std::vector<std::unique_ptr<StyleSheet>> sheets;
};

// What the builder asks of the book: links resolved to the output's files, picture files.
struct ExportPageContext {
    // Where a link of the page leads in the output: a note's file (with "#anchor" when the
    // note has that anchor), an outside address, or nowhere (empty).
    std::function<QString(const QString& link)> href;
    // The file a page picture or a drawing was written to, relative to the page; empty when
    // it could not be made.
    std::function<QString(const PictureItem&)> picture;
    std::function<QString(const PaintBitmap&)> drawing;
};

ExportPage buildExportPage(const Document& document, const ExportPageContext& context);

// The checkpoint names of a document, tables and boxes included: where links may point.
QSet<QString> documentAnchors(const Document& document);

} // namespace sv
