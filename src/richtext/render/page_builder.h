#pragma once

// Fills a PageDocument from a model: one pass with a QTextCursor inside one edit block,
// recording each item's span as it goes. Internal to the bridge.

#include "richtext/render/page_document.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <vector>

class QTextTable;

namespace sv {

class PageBuilder {
public:
    PageBuilder(PageDocument& page, const Document& model, const PageBuildOptions& options);
    void build();

private:
    // The formats of one style sheet; table cells with styles of their own get another.
    struct Styles {
        StyleSheet sheet;
        std::vector<QTextCharFormat> charFormats;
        std::vector<QTextBlockFormat> blockFormats;
    };
    struct ListCounters {
        std::vector<int> value;
        std::vector<bool> started;
    };

    Styles makeStyles(const StyleSheet& sheet) const;
    QTextCharFormat charFormat(const Styles& styles, int textStyle) const;
    QTextBlockFormat blockFormat(const Styles& styles, int paragraphStyle) const;
    qreal px(int length) const;

    void addItems(const Document& doc, const Styles& styles, const ItemPath& base, int parent,
                  int depth);
    void startItem(const Item& item, const Styles& styles, bool ownLine);
    void addText(const QString& text, QTextCharFormat format);
    void insertObject(QTextCharFormat format);
    void addPicture(const Item& item, const PictureItem& picture);
    void addImageList(const Item& item, const ImageListItem& bullet);
    void addControl(const Item& item, const ControlItem& control);
    void addListMarker(const ListMarkerItem& marker, const Styles& styles);
    void addTable(const Item& item, const TableItem& table, const Styles& styles,
                  const ItemPath& path, int spanIndex, int depth);
    void addFlattenedTable(const TableItem& table, const Styles& styles, const ItemPath& path,
                           int spanIndex, int depth);
    QString listMarkerText(const ListStyle& list, int level, const ListCounters& counters) const;
    // Returns the image's resource name.
    QString insertImage(const QImage& image, QSizeF size, QTextCharFormat format,
                        VerticalAlign vAlign = VerticalAlign::Baseline);
    // An inline object, or one floating at its side.
    void insertPictureObject(QTextCharFormat format, VerticalAlign vAlign);
    void addCheckpoint(const QString& name, int position);

    PageDocument& m_page;
    const Document& m_model;
    PageBuildOptions m_options;
    QTextCursor m_cursor;
    bool m_freshBlock = true; // the cursor stands in an empty block nobody has claimed yet
    bool m_needBlock = false; // the previous item keeps its line to itself (a break)
    int m_imageCount = 0;
    QString m_anchorName; // checkpoint of the item being added, for its first character
    QHash<int, ListCounters> m_listCounters;
};

} // namespace sv
