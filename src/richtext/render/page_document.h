#pragma once

// The bridge from a document model to a laid-out page: a QTextDocument built from a
// Document with its styles at a zoom, and the map between model items and positions in it.
//
// Ownership: a PageDocument owns its QTextDocument; a view shows it without taking it. The
// model is not kept: callers address items by ItemPath and keep the Document themselves.
// Building never fails: damaged parts (undecodable pictures, styles out of range, tables
// too large) show as empty boxes or fall back to the first style. Lengths are pixels,
// points are document coordinates of the QTextDocument (its layout's coordinates).
// GUI thread only (QTextDocument layout uses fonts).

#include "richtext/document.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace sv {

// Where an item stands: its index in the page; for an item in a table cell, the table's
// index, the row, the cell's index in that row's list of cells, then the item's index in
// the cell, and so on down nested tables.
using ItemPath = QList<int>;

// One model item in the QTextDocument: characters [start, end). Items that draw nothing of
// their own (a break, a list marker of no list) have start == end.
struct ItemSpan {
    ItemPath path;
    ItemKind kind = ItemKind::Text;
    int start = 0;
    int end = 0;
    int textStyle = -1; // text, tab and label items; -1 otherwise
    int parent = -1;    // index of the enclosing table's span, -1 for the page's own items
};

// Pictures of the application's image lists (bullets, hotspots, image-list list markers).
// Without a provider those items keep their place and draw nothing.
class ImageListProvider {
public:
    virtual ~ImageListProvider() = default;
    virtual QSize imageSize(int imageListTag) const = 0;
    // A null image draws nothing.
    virtual QImage image(int imageListTag, int imageIndex) const = 0;
};

struct PageBuildOptions {
    int zoom = 100;                                // percent
    const ImageListProvider* imageLists = nullptr; // not owned; must outlive the page
};

// A picture of the page that may move (a GIF): its file, and the image resource of the
// document that shows its current frame. Whoever animates it replaces that resource.
struct PageAnimation {
    QString resource;
    QByteArray data;
    int position = 0; // of the picture's character
};

// The zoom rule: a text style's size at a zoom, never below 4 points.
int zoomedFontSize(int size, int zoomPercent);

class PageDocument {
public:
    static std::unique_ptr<PageDocument> build(const Document& document,
                                               const PageBuildOptions& options = {});
    ~PageDocument();
    PageDocument(const PageDocument&) = delete;
    PageDocument& operator=(const PageDocument&) = delete;

    QTextDocument* textDocument() const { return m_doc.get(); }
    // The stored background; the colour is also the root frame's. Picture and mode are for
    // the view to paint.
    const Background& background() const { return m_background; }
    // The text styles as laid out (sizes after the zoom rule).
    const QList<TextStyle>& textStyles() const { return m_textStyles; }

    // Every item in document order (a table before the items of its cells), which is also
    // the order of their paths.
    const std::vector<ItemSpan>& spans() const { return m_spans; }
    const ItemSpan* findSpan(const ItemPath& path) const;
    // The innermost item holding the character at `position`.
    const ItemSpan* findItemAtPosition(int position) const;
    // The item drawn under `point`, or nullptr over empty space. Lays out as far as needed.
    const ItemSpan* findItemAt(QPointF point) const;
    // The item's rectangle, the union of its pieces on each line it covers; an item without
    // characters gives the line where it stands at zero width (a break: its whole block).
    QRectF itemRect(const ItemSpan& span) const;

    // Position of the first checkpoint named exactly `name`, in document order.
    std::optional<int> findCheckpoint(const QString& name) const;
    // The scroll position that puts that checkpoint's line at the top of the view.
    std::optional<qreal> findCheckpointScrollY(const QString& name) const;

    // Top of the laid-out line holding `position`.
    qreal lineTop(int position) const;

    // The document's characters, one per position (paragraph ends, table marks and inline
    // objects included), made once on first use.
    const QString& rawText() const;
    // Pictures that may move, in document order.
    const std::vector<PageAnimation>& animations() const { return m_animations; }

    // Draws inline boxes; a copy of the document (for printing) registers it too.
    QObject* objectHandler() const { return m_objectHandler.get(); }

private:
    PageDocument();
    friend class PageBuilder;

    std::unique_ptr<QTextDocument> m_doc;
    std::unique_ptr<QObject> m_objectHandler;
    std::vector<ItemSpan> m_spans;
    std::vector<PageAnimation> m_animations;
    QHash<QString, int> m_checkpoints;
    QList<TextStyle> m_textStyles;
    Background m_background;
    mutable QString m_rawText;
    mutable bool m_haveRawText = false;
};

} // namespace sv
