#pragma once

// The page view: a read-only view over one laid-out page. The view owns the page it
// shows; inline boxes draw through the page's own handler on its document layout.
//
// Scrolling is by pixels: the vertical single step is 1 pixel (the scroll commands and
// auto-scroll move the text pixel by pixel), the mouse wheel moves a few lines' worth.
// Behind the text the view paints the page's stored background colour and picture.
//
// The view only tells: hovering reports the item under the mouse (for item hints) and a
// click on a hyperlink reports its target; acting on either is the window's business.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringView>
#include <QTextEdit>

#include <functional>
#include <memory>

class QTextDocument;

namespace sv {

// Declared only: the display code that holds this view also includes picture headers whose
// names clash with the rich text model's.
struct Document;
struct ItemSpan;
class ImageListProvider;
class PageControls;
class PageDocument;
class PageScroller;
using ItemPath = QList<int>; // as in richtext/render/page_document.h

class PageView : public QTextEdit {
    Q_OBJECT
public:
    // Lines the wheel scrolls per notch are this many pixels each.
    static constexpr int kWheelLinePixels = 16;

    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    // Reads content by the page loading rule (25 packed, 35 RTF, anything else RVF) and
    // shows it at zoom percent. Content that does not read shows as an empty page (the
    // reason goes to the log). imageLists is not owned and must outlive the page.
    void loadPage(qint32 contentFormat, const QByteArray& content, int zoom,
                  const ImageListProvider* imageLists);
    // Shows page (null shows nothing) at the top. The previous page is freed.
    void setPage(std::unique_ptr<PageDocument> page);
    // Removes the page and its background.
    void clear();
    PageDocument* page() const { return m_page.get(); }
    // Goes up with every page set: tells a page from a later one, which may be given the
    // freed page's address.
    quint64 pageGeneration() const { return m_pageGeneration; }
    // The shown page as read, addressed by the item paths of page(); null when the page was
    // given by setPage().
    const Document* pageModel() const { return m_model.get(); }

    // Whether the reader may select (and copy) text. Links work either way.
    void setSelectionAllowed(bool allowed);
    bool selectionAllowed() const { return m_selectionAllowed; }

    // The item under a point of the viewport, or nullptr.
    const ItemSpan* findItemAt(QPoint viewportPoint) const;

    // Embedded controls and moving pictures.
    // Shows a document already read (an annotation's note, a text box) as loadPage does.
    void showDocument(Document document, int zoom, const ImageListProvider* imageLists);
    // The controls laid over the shown page.
    PageControls* controls() const { return m_controls; }
    // Every move to a place in the page goes through it: it follows the growing layout.
    PageScroller& scroller() const { return *m_scroller; }
    // Search highlighting: a bracket-shaped mark under characters of the drawn text. The
    // marker is asked at every paint for each text run drawn (one style on one line) and
    // gives the marks for it, as character offsets into the run.
    struct TextMark {
        qsizetype start = 0;
        qsizetype length = 0;
        QColor color;
    };
    using TextMarker = std::function<QList<TextMark>(QStringView run)>;
    // An empty marker draws no marks. Repaints at once.
    void setTextMarker(TextMarker marker);
    // Selects the page's characters [start, end) (document positions) and scrolls them into
    // view: a found occurrence, whether or not the reader may select.
    void selectRange(int start, int end);

signals:
    // The mouse moved onto another item; an empty path when it left every item.
    void hoveredItemChanged(const sv::ItemPath& path);
    // A hyperlink was clicked; target is the link's stored target text as it stands.
    void linkActivated(const QString& target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void applyInteraction();
    void applyBackground();
    void setHovered(const ItemPath& path);
    void updateCursor(QPoint viewportPoint);
    void paintTextMarks(const QRect& exposed);

    QTextDocument* m_empty; // shown between pages; owned by the view
    std::unique_ptr<PageDocument> m_page;
    quint64 m_pageGeneration = 0;
    std::unique_ptr<Document> m_model;
    QPixmap m_backgroundPicture;
    bool m_selectionAllowed = true;
    ItemPath m_hovered;
    QString m_pressedLink;

    // Embedded controls and moving pictures.
    PageControls* m_controls = nullptr;
    PageScroller* m_scroller = nullptr;
    TextMarker m_textMarker;
};

} // namespace sv
