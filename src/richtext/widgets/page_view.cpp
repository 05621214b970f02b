#include "richtext/widgets/page_view.h"

#include "richtext/document.h"
#include "richtext/page_loader.h"
#include "richtext/render/page_decorations.h"
#include "richtext/render/page_document.h"
#include "richtext/render/page_picture.h"
#include "richtext/render/page_runs.h"
#include "richtext/widgets/page_controls.h"
#include "richtext/widgets/page_scroller.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextFrame>
#include <QWheelEvent>

namespace sv {

namespace {

Q_LOGGING_CATEGORY(lcPage, "sv.richtext")

} // namespace

PageView::PageView(QWidget* parent) : QTextEdit(parent), m_empty(new QTextDocument(this)) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // The window offers its own commands; the standard menu would select and copy even
    // where the Publication forbids selection.
    setContextMenuPolicy(Qt::NoContextMenu);
    setDocument(m_empty);
    verticalScrollBar()->setSingleStep(1);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    applyInteraction();
    applyBackground();

    // Links in the page's controls are followed once the control's own click is over.
    m_scroller = new PageScroller(this);
    m_controls = new PageControls(*this);
    connect(m_controls, &PageControls::linkActivated, this, &PageView::linkActivated,
            Qt::QueuedConnection);
}

PageView::~PageView() {
    m_controls->clear();
    // The edit control must let go of the page's document before the page goes.
    setDocument(m_empty);
}

void PageView::loadPage(qint32 contentFormat, const QByteArray& content, int zoom,
                        const ImageListProvider* imageLists) {
    clear();
    Document model;
    if (!content.isEmpty()) {
        PageLoadResult loaded = loadPageDocument(contentFormat, content);
        if (loaded.error) {
            qCWarning(lcPage) << "page not read:" << *loaded.error;
        }
        for (const QString& warning : std::as_const(loaded.warnings)) {
            qCDebug(lcPage) << "page:" << warning;
        }
        model = std::move(loaded.document);
    }
    showDocument(std::move(model), zoom, imageLists);
}

void PageView::showDocument(Document document, int zoom, const ImageListProvider* imageLists) {
    clear();
    auto model = std::make_unique<Document>(std::move(document));
    setPage(PageDocument::build(*model, PageBuildOptions{zoom, imageLists}));
    m_model = std::move(model);
    m_controls->build(*m_page, *m_model, NestedPageSetup{imageLists, m_selectionAllowed});
}

void PageView::setPage(std::unique_ptr<PageDocument> page) {
    m_controls->clear();
    setDocument(m_empty);
    m_model.reset();
    m_page = std::move(page);
    ++m_pageGeneration;
    m_backgroundPicture = QPixmap();
    m_hovered.clear();
    m_pressedLink.clear();
    if (m_page != nullptr) {
        const Background& background = m_page->background();
        if (background.mode != BackgroundMode::None) {
            if (const PictureResult picture =
                    decodePagePicture(background.picture, background.pictureClass)) {
                m_backgroundPicture = QPixmap::fromImage(*picture);
            }
        }
        if (!m_backgroundPicture.isNull()) {
            // The layout fills the whole exposed area with the root frame's colour, which
            // would hide the picture: the view paints the colour itself.
            QTextFrame* root = m_page->textDocument()->rootFrame();
            QTextFrameFormat format = root->frameFormat();
            format.clearBackground();
            root->setFrameFormat(format);
        }
        setDocument(m_page->textDocument());
    }
    applyInteraction();
    applyBackground();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void PageView::clear() {
    setPage(nullptr);
}

void PageView::setSelectionAllowed(bool allowed) {
    m_selectionAllowed = allowed;
    applyInteraction();
}

void PageView::applyInteraction() {
    // Keyboard selection stays off in both cases: the arrow keys scroll the page.
    setTextInteractionFlags(m_selectionAllowed
                                ? Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                : Qt::LinksAccessibleByMouse);
    if (!m_selectionAllowed) {
        QTextCursor cursor = textCursor();
        if (cursor.hasSelection()) {
            cursor.clearSelection();
            setTextCursor(cursor);
        }
    }
}

void PageView::applyBackground() {
    QPalette p = palette();
    const QColor base = QApplication::palette(this).color(QPalette::Base);
    QColor color = base;
    if (m_page != nullptr && m_page->background().color != kNoColor) {
        color = QColor::fromRgba(m_page->background().color);
    }
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

const ItemSpan* PageView::findItemAt(QPoint viewportPoint) const {
    if (m_page == nullptr) {
        return nullptr;
    }
    const QPointF point(viewportPoint.x() + horizontalScrollBar()->value(),
                        viewportPoint.y() + verticalScrollBar()->value());
    return m_page->findItemAt(point);
}

void PageView::setHovered(const ItemPath& path) {
    // Qt 6.4 compares an emptied list with a never-filled one by memcmp on a null pointer.
    if (path.isEmpty() && m_hovered.isEmpty()) {
        return;
    }
    if (path != m_hovered) {
        m_hovered = path;
        emit hoveredItemChanged(m_hovered);
    }
}

void PageView::updateCursor(QPoint viewportPoint) {
    const bool overLink = !anchorAt(viewportPoint).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PageView::paintEvent(QPaintEvent* event) {
    if (!m_backgroundPicture.isNull()) {
        QPainter painter(viewport());
        painter.setClipRect(event->rect());
        paintPageBackground(painter, m_page->background().mode, m_backgroundPicture,
                            viewport()->rect(),
                            QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
    }
    QTextEdit::paintEvent(event);

    // Paragraph borders and break rules, which the document's layout does not draw.
    if (m_page != nullptr) {
        QPainter painter(viewport());
        const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
        painter.translate(-scroll);
        paintPageDecorations(painter, *m_page->textDocument(),
                             QRectF(event->rect()).translated(scroll));
    }
    paintTextMarks(event->rect());
}

void PageView::mousePressEvent(QMouseEvent* event) {
    m_pressedLink =
        event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(event);
}

void PageView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    QTextEdit::mouseMoveEvent(event);
    updateCursor(pos);
    const ItemSpan* span = findItemAt(pos);
    setHovered(span != nullptr ? span->path : ItemPath());
}

void PageView::mouseReleaseEvent(QMouseEvent* event) {
    // A drag that selected text is a selection, not a click.
    const bool selected = textCursor().hasSelection();
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || m_pressedLink.isEmpty()) {
        return;
    }
    const QString link = std::exchange(m_pressedLink, QString());
    if (selected || anchorAt(event->position().toPoint()) != link) {
        return;
    }
    // The edit control marks an activated link by selecting it; the page shows no mark.
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
    emit linkActivated(link);
}

void PageView::leaveEvent(QEvent* event) {
    QTextEdit::leaveEvent(event);
    setHovered({});
}

void PageView::changeEvent(QEvent* event) {
    // The edit control hands a font change of the widget on to the document as its default
    // font; the page keeps the font it was built with.
    if (event->type() == QEvent::FontChange) {
        const QFont pageFont = document()->defaultFont();
        QTextEdit::changeEvent(event);
        document()->setDefaultFont(pageFont);
        return;
    }
    QTextEdit::changeEvent(event);
}

void PageView::keyPressEvent(QKeyEvent* event) {
    // The edit control selects all and copies whatever its flags say.
    if (!m_selectionAllowed &&
        (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy))) {
        event->ignore();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void PageView::wheelEvent(QWheelEvent* event) {
    // Control + wheel would change the document's font size: zoom is the window's command.
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    const QPoint delta = event->angleDelta();
    if (delta.y() == 0 || delta.x() != 0) {
        QTextEdit::wheelEvent(event);
        return;
    }
    // With a 1-pixel single step the standard wheel would move 3 pixels a notch.
    QScrollBar* bar = verticalScrollBar();
    const int pixels = delta.y() * QApplication::wheelScrollLines() * kWheelLinePixels / 120;
    bar->setValue(bar->value() - pixels);
    event->accept();
}

// ---- search highlighting ---------------------------------------------------------------

void PageView::setTextMarker(TextMarker marker) {
    m_textMarker = std::move(marker);
    viewport()->update();
}

void PageView::selectRange(int start, int end) {
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void PageView::paintTextMarks(const QRect& exposed) {
    if (!m_textMarker || m_page == nullptr) {
        return;
    }
    // The marks reach 3 pixels above a line's bottom and 1 below it.
    constexpr int kMarkHeight = 3;
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRectF area =
        QRectF(exposed).adjusted(0, -kMarkHeight, 0, kMarkHeight).translated(scroll);
    QPainter painter(viewport());
    painter.setClipRect(exposed);
    painter.translate(-scroll);
    for (const TextRun& run : textRunsIn(*m_page, area)) {
        for (const TextMark& mark : m_textMarker(run.text)) {
            const qreal x1 = run.xAt(mark.start);
            const qreal x2 = run.xAt(mark.start + mark.length);
            const qreal y = run.rect.bottom();
            painter.setPen(QPen(mark.color, 1));
            painter.drawLine(QPointF(x1, y - kMarkHeight), QPointF(x1, y));
            painter.drawLine(QPointF(x2, y - kMarkHeight), QPointF(x2, y));
            painter.setPen(QPen(mark.color, 3));
            painter.drawLine(QPointF(x1, y), QPointF(x2, y));
        }
    }
}

} // namespace sv
