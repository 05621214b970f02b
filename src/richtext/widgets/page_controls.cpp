/*
 * Lays live widgets over the boxes a page keeps for its embedded controls, and runs its moving
 * pictures. build() clears what the last page left, finds each control's model item by its path,
 * makes a widget and records it in m_placed with its character position. place() turns those
 * positions into viewport coordinates, and runs again when the layout's size, a scroll value or
 * the viewport's size changes. Animations start later from the event loop and hand their frames to
 * the text document as image resources. clear() raises m_generation, by which a delayed start sees
 * that its page is gone.
 */
#include "richtext/widgets/page_controls.h"

#include "publication/limits.h"
#include "richtext/render/inline_box_object.h"
#include "richtext/widgets/drawing_canvas.h"
#include "richtext/widgets/page_view.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QEvent>
#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QMovie>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>

namespace sv {

namespace {

Q_LOGGING_CATEGORY(lcControls, "sv.richtext")

// The item at path, down through table cells; nullptr when the path leads nowhere.
const Item* findModelItem(const Document& document, const ItemPath& path) {
    const Document* doc = &document;
    // A path is an item index, followed by row, cell and item index for each table it enters: {2,
    // 0, 1, 5} is item 5 in cell 1 of row 0 of the table at item 2. An empty path, or one that
    // stops at a row or a cell, gives nullptr.
    for (qsizetype i = 0; i < path.size();) {
        const int index = path[i];
        if (index < 0 || size_t(index) >= doc->items.size()) {
            return nullptr;
        }
        const Item& item = doc->items[size_t(index)];
        if (i == path.size() - 1) {
            return &item;
        }
        const TableItem* table = item.find<TableItem>();
        if (table == nullptr || i + 3 >= path.size()) {
            return nullptr;
        }
        const int row = path[i + 1];
        const int cell = path[i + 2];
        if (row < 0 || size_t(row) >= table->rows.size() || cell < 0 ||
            size_t(cell) >= table->rows[size_t(row)].cells.size()) {
            return nullptr;
        }
        doc = &table->rows[size_t(row)].cells[size_t(cell)].content;
        i += 3;
    }
    return nullptr;
}

// A stored size the page cannot give a widget: the box stays empty.
bool isSaneSide(qint64 side) {
    return side > 0 && side <= qint64(limits::kMaxPageBoxSide);
}

// A position inside no fragment gives an empty format. Its BoxSize then reads as an invalid size
// of -1 by -1, which makeWidget refuses.
QTextCharFormat formatAt(const QTextDocument& doc, int position) {
    const QTextBlock block = doc.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position)) {
            return fragment.charFormat();
        }
    }
    return {};
}

} // namespace

PageControls::PageControls(PageView& view)
    : QObject(&view), m_view(view), m_viewport(view.viewport()) {
    m_viewport->installEventFilter(this);
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, &PageControls::place);
    connect(view.horizontalScrollBar(), &QScrollBar::valueChanged, this, &PageControls::place);
}

// The widgets are children of the viewport, not of this object, so its own child cleanup would not
// delete them.
PageControls::~PageControls() {
    clear();
}

QList<QWidget*> PageControls::widgets() const {
    QList<QWidget*> out;
    for (const Placed& p : m_placed) {
        if (p.widget) {
            out.append(p.widget);
        }
    }
    return out;
}

int PageControls::animationFrame(int index) const {
    return index >= 0 && index < animationCount()
               ? m_animations[size_t(index)].movie->currentFrameNumber()
               : -1;
}

void PageControls::clear() {
    ++m_generation;
    // Destroying the movies also ends their frameChanged connections, which hold a bare pointer to
    // the page's document. clear() therefore has to run before that document is deleted.
    m_animations.clear();
    for (Placed& p : m_placed) {
        // The guarded pointer is null if the widget has already been deleted elsewhere, for
        // example along with the viewport, and deleting null does nothing.
        delete p.widget.data();
    }
    m_placed.clear();
}

void PageControls::build(const PageDocument& page, const Document& model, NestedPageSetup setup) {
    clear();
    const QTextDocument& doc = *page.textDocument();
    for (const ItemSpan& span : page.spans()) {
        if (span.kind != ItemKind::Control || span.end <= span.start) {
            continue;
        }
        const Item* item = findModelItem(model, span.path);
        const ControlItem* control = item != nullptr ? item->find<ControlItem>() : nullptr;
        if (control == nullptr) {
            continue;
        }
        const QSizeF box = formatAt(doc, span.start).property(InlineBoxObject::BoxSize).toSizeF();
        if (QWidget* widget = makeWidget(*control, box.toSize(), setup)) {
            // setParent hides the widget and moves it to the viewport's corner, so show() has to
            // follow it, and place() below brings the widget to its box.
            widget->setParent(m_view.viewport());
            widget->resize(box.toSize());
            widget->show();
            m_placed.push_back({widget, span.start});
        }
    }
    // The unique connection keeps a second build() on the same document from calling place() twice
    // for one signal.
    connect(doc.documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &PageControls::place, Qt::UniqueConnection);
    // A layout that is already settled may send no further signal, so the first placing is done
    // here.
    place();
    if (!page.animations().empty()) {
        // Pictures move once the page is on the screen.
        QTimer::singleShot(0, this, [this, &page, generation = m_generation] {
            // The generation is compared first: after clear() it no longer matches, and the
            // captured page reference, which may dangle by then, is not used.
            if (generation == m_generation && m_view.page() == &page) {
                startAnimations(page);
            }
        });
    }
}

// The widget comes back without a parent, and build() gives it one. nullptr means that the control
// could not be read, has an unusable size or is of a kind with no widget here; the page then shows
// its box alone.
QWidget* PageControls::makeWidget(const ControlItem& control, QSize box,
                                  const NestedPageSetup& setup) {
    Expected<EmbeddedControl, ComponentReadError> read = readEmbeddedControl(control.stream);
    if (!read) {
        return nullptr;
    }
    const ControlGeometry& stored = read->geometry;
    // The box becomes the widget's size, so it has to be positive as well as within the limit; the
    // other two sizes are held to the upper limit alone.
    const bool sane = isSaneSide(box.width()) && isSaneSide(box.height()) &&
                      stored.width <= qint64(limits::kMaxPageBoxSide) &&
                      stored.height <= qint64(limits::kMaxPageBoxSide) &&
                      control.width <= limits::kMaxPageBoxSide &&
                      control.height <= limits::kMaxPageBoxSide;
    if (!sane) {
        qCDebug(lcControls) << "control" << control.className << "of unusable size skipped";
        return nullptr;
    }
    if (const auto* annotation = std::get_if<AnnotationControl>(&read->kind)) {
        // A control without a nested document still gets its icon, with an empty note.
        const Document* note = control.nestedDocument(kAnnotationDocumentProperty);
        auto* icon = new AnnotationIcon(*annotation, note ? *note : Document(), setup);
        connect(icon, &AnnotationIcon::linkActivated, this, &PageControls::linkActivated);
        return icon;
    }
    if (std::holds_alternative<RichTextBoxControl>(read->kind)) {
        auto* view = new PageView;
        view->setObjectName(QStringLiteral("RichTextBox"));
        // This comes before showDocument, which passes the setting on to controls nested in the
        // box's own document. Those are built by this view's own PageControls.
        view->setSelectionAllowed(setup.selectionAllowed);
        const Document* content = control.nestedDocument(kRichTextBoxDocumentProperty);
        view->showDocument(content ? *content : Document(), 100, setup.imageLists);
        connect(view, &PageView::linkActivated, this, &PageControls::linkActivated);
        return view;
    }
    if (const auto* paint = std::get_if<PaintControl>(&read->kind)) {
        return new DrawingCanvas(*paint, box);
    }
    if (const auto* range = std::get_if<RangeBarControl>(&read->kind)) {
        auto* bar = new QScrollBar(range->kind == "sbVertical" ? Qt::Vertical : Qt::Horizontal);
        bar->setObjectName(QStringLiteral("RangeBar"));
        // The range is set first because the position is clamped to the bar's maximum: position
        // 120 in a range of 100 becomes 100. An increment of 0 becomes 1.
        bar->setRange(0, int(std::clamp<qint64>(range->range, 0, INT_MAX)));
        bar->setValue(int(std::clamp<qint64>(range->position, 0, bar->maximum())));
        bar->setSingleStep(int(std::clamp<qint64>(range->increment, 1, INT_MAX)));
        return bar;
    }
    return nullptr;
}

QRectF PageControls::boxRect(int position) const {
    const QTextDocument* doc = m_view.document();
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid() || block.layout() == nullptr) {
        return {};
    }
    const QTextCharFormat format = formatAt(*doc, position);
    const QSizeF size = format.property(InlineBoxObject::BoxSize).toSizeF();
    // Text lines count from the start of their block: character 215 in a block starting at 200 is
    // looked up as 15.
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    if (!line.isValid()) {
        return {};
    }
    const QPointF origin = doc->documentLayout()->blockBoundingRect(block).topLeft();
    const qreal x = origin.x() + line.cursorToX(position - block.position());
    const qreal lineTop = origin.y() + line.y();
    // By default the box stands on the baseline: with the line's top at 40, an ascent of 30 and a
    // box 20 high, its top is at 50.
    qreal top = lineTop + line.ascent() - size.height();
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignTop:
        top = lineTop;
        break;
    case QTextCharFormat::AlignBottom:
        top = lineTop + line.height() - size.height();
        break;
    case QTextCharFormat::AlignMiddle: {
        const qreal halfX = QFontMetricsF(format.font()).xHeight() / 2;
        // The box's middle lies a quarter of the x-height above the baseline. With the same
        // numbers and an x-height of 8, the top is 40 + 30 - (20 + 4) / 2 = 58.
        top = lineTop + line.ascent() - (size.height() + halfX) / 2;
        break;
    }
    default:
        break;
    }
    return QRectF(QPointF(x, top), size);
}

void PageControls::place() {
    // boxRect asks the layout for block rectangles, which can lay out more of the page and emit
    // documentSizeChanged, and that calls place() again. The flag stops this recursion.
    if (m_placing || m_placed.empty()) {
        return;
    }
    m_placing = true;
    const QPoint scroll(m_view.horizontalScrollBar()->value(), m_view.verticalScrollBar()->value());
    for (const Placed& p : m_placed) {
        if (!p.widget) {
            continue;
        }
        const QRectF rect = boxRect(p.position);
        if (rect.isNull()) {
            continue;
        }
        // Boxes are in document coordinates: one at y 1500 with the page scrolled by 1400 belongs
        // at 100 in the viewport.
        p.widget->move(rect.topLeft().toPoint() - scroll);
    }
    m_placing = false;
}

bool PageControls::paintControl(QPainter& painter, const QRectF& box, int position) const {
    const auto placed = std::find_if(m_placed.begin(), m_placed.end(), [position](const Placed& p) {
        return p.position == position;
    });
    // Both sides are divisors in the scaling below, so an empty widget counts as no control.
    if (placed == m_placed.end() || !placed->widget || placed->widget->width() <= 0 ||
        placed->widget->height() <= 0) {
        return false;
    }
    QWidget& widget = *placed->widget;
    painter.save();
    painter.translate(box.topLeft());
    // A widget 100 wide painted into a box 300 wide is drawn at three times its size; restore()
    // then gives the caller its own transform back.
    painter.scale(box.width() / widget.width(), box.height() / widget.height());
    widget.render(&painter, QPoint(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.restore();
    return true;
}

bool PageControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewport && event->type() == QEvent::Resize && !m_placed.empty()) {
        // The view lays the page out anew for its width after this event.
        QTimer::singleShot(0, this, &PageControls::place);
    }
    return QObject::eventFilter(watched, event);
}

void PageControls::startAnimations(const PageDocument& page) {
    QTextDocument* doc = page.textDocument();
    for (const PageAnimation& animation : page.animations()) {
        auto buffer = new QBuffer;
        buffer->setData(animation.data);
        // Only a GIF whose first frame its decoder accepted is here; the format is given so
        // that no other reader guesses at the bytes.
        auto movie = std::make_unique<QMovie>(buffer, QByteArrayLiteral("gif"));
        // QMovie does not own the device it reads; as its child, the buffer is deleted with it,
        // also when the movie is skipped below.
        buffer->setParent(movie.get());
        movie->setCacheMode(QMovie::CacheNone);
        // A single frame needs no movie. A count of 0 means that the number is unknown, and such a
        // movie still runs.
        if (!movie->isValid() || movie->frameCount() == 1) {
            continue;
        }
        const QUrl url(animation.resource);
        QMovie* shown = movie.get();
        connect(shown, &QMovie::frameChanged, this, [this, doc, url, shown] {
            // The frame replaces the resource held under the same URL. Just a repaint is asked
            // for, not a new layout.
            doc->addResource(QTextDocument::ImageResource, url, shown->currentImage());
            m_view.viewport()->update();
        });
        shown->start();
        m_animations.push_back({std::move(movie), animation.resource});
    }
}

} // namespace sv
