/*
 * Flattens a rich text Document into the blocks and runs of an ExportPage and lists the anchor
 * names a document holds. PageBlockBuilder walks the items in order: blocksOf() opens and closes
 * paragraphs, addContent() and addControl() fill them with runs, and tableBlock() and the controls
 * with documents of their own lead back into blocksOf() one level deeper. Footnotes and the anchor
 * ids in use are gathered in the builder across all levels. The finished page points into the
 * document's tables and styles, so the document must outlive it.
 */
#include "export/page_blocks.h"

#include "export/export_links.h"
#include "publication/limits.h"
#include "richtext/embedded_controls.h"
#include "richtext/plain_text.h"

#include <QRegularExpression>

#include <algorithm>

namespace sv {

namespace {

// The heading level a style name gives: "Heading", "Heading 2", "Subheading", "Title".
int headingFromName(const QString& name) {
    // Most names are none of these: they are turned away before the expression runs.
    if (!name.contains(QLatin1String("heading"), Qt::CaseInsensitive) &&
        !name.contains(QLatin1String("title"), Qt::CaseInsensitive)) {
        return 0;
    }
    // Takes at most one digit, so "Heading 12" does not match and ends up with no level. Being
    // static, the expression is compiled once.
    static const QRegularExpression heading(QStringLiteral("^\\s*heading\\s*(\\d?)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = heading.match(name);
    if (m.hasMatch()) {
        const int n = m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
        // Named headings start one level down: "Heading" and "Heading 1" give 2, "Heading 2" gives
        // 3, and "Heading 9" is held at 6.
        return std::clamp(n + 1, 2, 6);
    }
    if (name.trimmed().compare(QLatin1String("subheading"), Qt::CaseInsensitive) == 0) {
        return 3;
    }
    if (name.trimmed().compare(QLatin1String("title"), Qt::CaseInsensitive) == 0) {
        return 2;
    }
    return 0;
}

// Builds one page. run() moves the gathered results out at its end, so a builder is good for a
// single call.
class PageBlockBuilder {
public:
    explicit PageBlockBuilder(const ExportPageContext& context) : m_context(context) {}

    ExportPage run(const Document& document) {
        // Made once: copies share its lists.
        static const StyleSheet kDefault = defaultStyleSheet();
        // Sheets are held by pointer because blocks and runs keep addresses of styles inside them;
        // the vector may grow, but a sheet stays where it is.
        m_page.sheets.push_back(std::make_unique<StyleSheet>(kDefault));
        m_defaultSheet = m_page.sheets.back().get();
        // A page that brings no styles shows in the page view's own.
        const StyleSheet& sheet =
            document.styles.textStyles.isEmpty() && document.styles.paragraphStyles.isEmpty()
                ? *m_defaultSheet
                : document.styles;
        m_page.blocks = blocksOf(document, sheet, 0);
        // Footnotes are complete only once blocksOf() has returned, as annotations are met during
        // the walk.
        m_page.footnotes = std::move(m_footnotes);
        return std::move(m_page);
    }

private:
    // A nested document's sheet: the enclosing one with what the document brings of its own.
    const StyleSheet& sheetFor(const Document& doc, const StyleSheet& enclosing);
    std::vector<ExportBlock> blocksOf(const Document& doc, const StyleSheet& sheet, int depth);
    void addContent(const Item& item, const StyleSheet& sheet, ExportBlock& paragraph,
                    std::vector<ExportBlock>& deferred, int depth);
    void addControl(const Item& item, const ControlItem& control, ExportBlock& paragraph,
                    std::vector<ExportBlock>& deferred, int depth);
    ExportBlock tableBlock(const TableItem& table, const StyleSheet& sheet, bool twips, int depth);
    QString linkOf(const QString& link) const;

    // Held by reference, so the context has to live until run() is done.
    const ExportPageContext& m_context;
    ExportPage m_page;
    const StyleSheet* m_defaultSheet = nullptr;
    std::vector<ExportFootnote> m_footnotes;
    QSet<QString> m_anchors; // ids given out on this page
};

QString PageBlockBuilder::linkOf(const QString& link) const {
    // An empty address means "no link" to the printers, which also covers a context without a link
    // function.
    return m_context.href ? m_context.href(link) : QString();
}

// A list of styles is taken over whole or not at all, since items refer to styles by index and a
// mix of two lists would shift them. A document with text styles alone keeps the paragraph and
// list styles around it. The merged sheet goes to the page, which keeps the returned reference
// valid after the walk.
const StyleSheet& PageBlockBuilder::sheetFor(const Document& doc, const StyleSheet& enclosing) {
    const StyleSheet& own = doc.styles;
    if (own.textStyles.isEmpty() && own.paragraphStyles.isEmpty() && own.listStyles.isEmpty()) {
        return enclosing;
    }
    auto merged = std::make_unique<StyleSheet>(enclosing);
    if (!own.textStyles.isEmpty()) {
        merged->textStyles = own.textStyles;
    }
    if (!own.paragraphStyles.isEmpty()) {
        merged->paragraphStyles = own.paragraphStyles;
    }
    if (!own.listStyles.isEmpty()) {
        merged->listStyles = own.listStyles;
    }
    m_page.sheets.push_back(std::move(merged));
    return *m_page.sheets.back();
}

// One paragraph at most is open at a time. Tables, breaks and items that start a paragraph close
// it, and the headings are worked out at the end, when the runs of each paragraph are known.
std::vector<ExportBlock> PageBlockBuilder::blocksOf(const Document& doc, const StyleSheet& given,
                                                    int depth) {
    const StyleSheet* sheet = &given;
    std::vector<ExportBlock> blocks;
    std::vector<ExportBlock> deferred;
    std::optional<ExportBlock> paragraph;
    ListMarkerText markers;
    // Text boxes met inside a paragraph wait until it is closed, as a block cannot stand among
    // runs: "A", box, "B" comes out as the paragraph "AB" followed by the box.
    auto close = [&] {
        if (paragraph) {
            blocks.push_back(std::move(*paragraph));
            paragraph.reset();
        }
        for (ExportBlock& box : deferred) {
            blocks.push_back(std::move(box));
        }
        // The boxes have been moved from, so the list must be emptied or the next close would add
        // hollow ones.
        deferred.clear();
    };
    // Ids must be unique on a page, so the first place with a name gets it and later ones get no
    // run. The set is shared with nested documents, and the check is on the exported id, not the
    // name.
    auto anchorRun = [&](const QString& name) -> std::optional<ExportRun> {
        const QString id = exportedAnchorId(name);
        if (m_anchors.contains(id)) {
            return std::nullopt;
        }
        m_anchors.insert(id);
        ExportRun run;
        run.kind = ExportRun::Kind::Anchor;
        run.text = id;
        return run;
    };
    for (const Item& item : doc.items) {
        if (const TableItem* table = item.find<TableItem>()) {
            close();
            // A table has no runs to carry an anchor, so a paragraph with nothing else in it goes
            // in front.
            if (item.checkpoint()) {
                if (auto run = anchorRun(item.checkpoint()->name)) {
                    ExportBlock marker;
                    marker.runs.push_back(std::move(*run));
                    blocks.push_back(std::move(marker));
                }
            }
            // Stops the descent at the nesting limit, where the table is left out but its anchor
            // has already been written.
            if (depth < limits::kMaxNestingDepth) {
                blocks.push_back(tableBlock(*table, *sheet, doc.lengthsInTwips, depth));
            }
            continue;
        }
        if (item.kind() == ItemKind::Break) {
            close();
            ExportBlock rule;
            rule.kind = ExportBlock::Kind::Rule;
            blocks.push_back(std::move(rule));
            continue;
        }
        // The first item, or one right after a table or break, opens a paragraph even if it does
        // not ask for one, so the code below can count on `paragraph` being set.
        if (!paragraph || item.startsParagraph()) {
            close();
            paragraph.emplace();
            const auto& styles = sheet->paragraphStyles;
            if (!styles.isEmpty()) {
                // An index outside the list falls back to the first style. With no styles at all
                // the pointer is left alone, and the heading step passes over paragraphs where it
                // is null.
                const int index = item.paragraphStyle >= 0 && item.paragraphStyle < styles.size()
                                      ? item.paragraphStyle
                                      : 0;
                paragraph->paragraph = &styles[index];
            }
            paragraph->twips = doc.lengthsInTwips;
        } else if (item.flow == ItemFlow::LineBreak) {
            ExportRun run;
            run.kind = ExportRun::Kind::LineBreak;
            paragraph->runs.push_back(std::move(run));
        }
        // The anchor goes in before the item's own content, so that a jump lands at its start.
        if (item.checkpoint()) {
            if (auto run = anchorRun(item.checkpoint()->name)) {
                paragraph->runs.push_back(std::move(*run));
            }
        }
        if (const auto* marker = std::get_if<ListMarkerItem>(&item.content)) {
            // A level of 0 or more is what marks the paragraph as a list item for the heading step
            // and the printers.
            paragraph->listLevel = std::clamp(marker->level, 0, 8);
            // One marker object serves the whole walk of this document, while each nested document
            // gets its own.
            const QString text = markers.next(*marker, *sheet);
            if (!text.isEmpty()) {
                ExportRun run;
                run.text = text;
                paragraph->runs.push_back(std::move(run));
            }
            continue;
        }
        addContent(item, *sheet, *paragraph, deferred, depth);
    }
    close();
    // A checkpoint after the last item has no item to go with, so it gets a paragraph of its own
    // at the end.
    if (doc.endCheckpoint) {
        if (auto run = anchorRun(doc.endCheckpoint->name)) {
            ExportBlock marker;
            marker.runs.push_back(std::move(*run));
            blocks.push_back(std::move(marker));
        }
    }
    // Headings by style: a paragraph's outline level, else its style's or its text's name.
    for (ExportBlock& block : blocks) {
        // List items are never headings, whatever their style is called.
        if (block.kind != ExportBlock::Kind::Paragraph || block.listLevel >= 0 ||
            block.paragraph == nullptr) {
            continue;
        }
        const auto text = std::find_if(block.runs.begin(), block.runs.end(), [](const auto& r) {
            return r.kind == ExportRun::Kind::Text && !r.text.trimmed().isEmpty();
        });
        // A paragraph of pictures or blanks alone would make an empty heading, so it stays plain.
        if (text == block.runs.end()) {
            continue;
        }
        // Outline levels move down by one like the names do: 1 gives 2, and 5 and above give 6.
        // The style's name counts only when there is no outline level.
        int level = block.paragraph->outlineLevel > 0
                        ? std::min(block.paragraph->outlineLevel + 1, 6)
                        : headingFromName(block.paragraph->styleName);
        // Asked last: the style of the first text that is not blank decides, so a plain paragraph
        // whose text opens in a "Heading 1" style gets level 2.
        if (level == 0 && text->style != nullptr) {
            level = headingFromName(text->style->styleName);
        }
        block.heading = level;
    }
    return blocks;
}

// Adds the runs for one item to the open paragraph. A kind of content without a branch here adds
// nothing.
void PageBlockBuilder::addContent(const Item& item, const StyleSheet& sheet, ExportBlock& paragraph,
                                  std::vector<ExportBlock>& deferred, int depth) {
    item.visit([&](const auto& content) {
        using T = std::decay_t<decltype(content)>;
        ExportRun run;
        if constexpr (std::is_same_v<T, TextItem>) {
            const TextStyle* style = findTextStyle(sheet, content.textStyle);
            // Hidden text is left out altogether, its link included.
            if (style != nullptr && style->hidden) {
                return;
            }
            run.text = content.text;
            run.style = style;
            if (style != nullptr && style->jump) {
                // Jump text without a tag names its target by its own words.
                run.href = linkOf(item.tag().isEmpty() ? content.text : item.tag());
            }
            paragraph.runs.push_back(std::move(run));
        } else if constexpr (std::is_same_v<T, LabelItem>) {
            run.text = content.text;
            run.style = findTextStyle(sheet, content.textStyle);
            paragraph.runs.push_back(std::move(run));
        } else if constexpr (std::is_same_v<T, TabItem>) {
            run.text = QStringLiteral("\t");
            run.style = findTextStyle(sheet, content.textStyle);
            paragraph.runs.push_back(std::move(run));
        } else if constexpr (std::is_same_v<T, PictureItem>) {
            const QString source = m_context.picture ? m_context.picture(content) : QString();
            if (source.isEmpty()) {
                // A picture that has data but could not be exported leaves a visible mark in the
                // text; one without data vanishes.
                if (!content.data.isEmpty()) {
                    run.kind = ExportRun::Kind::Placeholder;
                    run.text = QStringLiteral("Picture");
                    paragraph.runs.push_back(std::move(run));
                }
                return;
            }
            run.kind = ExportRun::Kind::Picture;
            run.source = source;
            // The text for the picture comes from its alt text, then the item's hint, then a fixed
            // word, so it is not left empty.
            run.text = !content.alt.isEmpty()   ? content.alt
                       : !item.hint().isEmpty() ? item.hint()
                                                : QStringLiteral("Picture");
            // A twip is 1/1440 inch and the page counts 96 pixels to the inch, so a width of 2880
            // twips becomes 192.
            const qreal scale = paragraph.twips ? 96.0 / 1440.0 : 1.0;
            run.width = std::clamp(int(content.width * scale), 0, 10000);
            run.height = std::clamp(int(content.height * scale), 0, 10000);
            if (content.hot) {
                run.href = linkOf(item.tag());
            }
            paragraph.runs.push_back(std::move(run));
        } else if constexpr (std::is_same_v<T, ControlItem>) {
            addControl(item, content, paragraph, deferred, depth);
        }
    });
}

// Picks the export form by what the control's stream holds; a stream that cannot be read, or a
// kind not named below, adds nothing.
void PageBlockBuilder::addControl(const Item&, const ControlItem& control, ExportBlock& paragraph,
                                  std::vector<ExportBlock>& deferred, int depth) {
    const auto read = readEmbeddedControl(control.stream);
    if (!read) {
        return;
    }
    ExportRun run;
    if (const auto* annotation = std::get_if<AnnotationControl>(&read->kind)) {
        ExportFootnote note;
        note.number = int(m_footnotes.size()) + 1;
        note.title = annotation->titleCaption;
        if (const Document* doc = control.nestedDocument(kAnnotationDocumentProperty);
            doc && depth < limits::kMaxNestingDepth) {
            // Annotations and text boxes build on the default sheet, not on the page's, so the
            // page's styles do not leak into them. Table cells, by contrast, inherit the sheet
            // around them.
            note.blocks = blocksOf(*doc, sheetFor(*doc, *m_defaultSheet), depth + 1);
        }
        run.kind = ExportRun::Kind::NoteRef;
        run.footnote = note.number;
        m_footnotes.push_back(std::move(note));
        paragraph.runs.push_back(std::move(run));
    } else if (std::holds_alternative<RichTextBoxControl>(read->kind)) {
        // The box is kept even if its document is absent or nested too deep; it then has no
        // children.
        ExportBlock box;
        box.kind = ExportBlock::Kind::Box;
        if (const Document* doc = control.nestedDocument(kRichTextBoxDocumentProperty);
            doc && depth < limits::kMaxNestingDepth) {
            box.children = blocksOf(*doc, sheetFor(*doc, *m_defaultSheet), depth + 1);
        }
        deferred.push_back(std::move(box));
    } else if (const auto* paint = std::get_if<PaintControl>(&read->kind)) {
        const QString source = m_context.drawing && !paint->bitmap.isEmpty()
                                   ? m_context.drawing(paint->bitmap)
                                   : QString();
        // Unlike a picture, a drawing that is empty or cannot be exported leaves no placeholder.
        if (source.isEmpty()) {
            return;
        }
        run.kind = ExportRun::Kind::Picture;
        run.source = source;
        run.text = QStringLiteral("Drawing");
        paragraph.runs.push_back(std::move(run));
    } else if (std::holds_alternative<FlashControl>(read->kind)) {
        run.kind = ExportRun::Kind::Placeholder;
        run.text = QStringLiteral("Flash movie");
        paragraph.runs.push_back(std::move(run));
    } else if (std::holds_alternative<OleContainerControl>(read->kind)) {
        run.kind = ExportRun::Kind::Placeholder;
        run.text = QStringLiteral("Embedded object");
        paragraph.runs.push_back(std::move(run));
    }
}

ExportBlock PageBlockBuilder::tableBlock(const TableItem& table, const StyleSheet& sheet,
                                         bool twips, int depth) {
    ExportBlock block;
    block.kind = ExportBlock::Kind::Table;
    block.table = &table;
    block.twips = twips;
    // Caps the number of rows, so a damaged or huge table cannot make the export grow without end.
    const size_t rows = std::min<size_t>(table.rows.size(), size_t(limits::kMaxTableGridCells));
    for (size_t r = 0; r < rows; ++r) {
        std::vector<ExportCell> cells;
        for (const TableCell& cell : table.rows[r].cells) {
            // Each cell keeps a pointer to its source next to its blocks, which is how the
            // Markdown printer gets at the column span.
            cells.push_back(
                {&cell, blocksOf(cell.content, sheetFor(cell.content, sheet), depth + 1)});
        }
        block.rows.push_back(std::move(cells));
    }
    return block;
}

// Collects the names as the document has them, not the exported ids, and goes through cells and
// control documents alike. Being a set, it holds a repeated name once.
void collectAnchors(const Document& doc, QSet<QString>& names, int depth) {
    // Keeps a deeply nested document from exhausting the stack.
    if (depth > limits::kMaxNestingDepth) {
        return;
    }
    for (const Item& item : doc.items) {
        if (item.checkpoint()) {
            names.insert(item.checkpoint()->name);
        }
        if (const TableItem* table = item.find<TableItem>()) {
            for (const TableRow& row : table->rows) {
                for (const TableCell& cell : row.cells) {
                    collectAnchors(cell.content, names, depth + 1);
                }
            }
        } else if (const ControlItem* control = item.find<ControlItem>()) {
            for (const NestedDocument& nested : control->documents) {
                // The holder of a nested document may be empty, so it is checked before front() is
                // called.
                if (!nested.document.empty()) {
                    collectAnchors(nested.document.front(), names, depth + 1);
                }
            }
        }
    }
    if (doc.endCheckpoint) {
        names.insert(doc.endCheckpoint->name);
    }
}

} // namespace

// The builder lives for this one call, so no footnotes or anchor ids carry over from one page to
// the next.
ExportPage buildExportPage(const Document& document, const ExportPageContext& context) {
    return PageBlockBuilder(context).run(document);
}

QSet<QString> documentAnchors(const Document& document) {
    QSet<QString> names;
    collectAnchors(document, names, 0);
    return names;
}

} // namespace sv
