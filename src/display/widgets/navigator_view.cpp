#include "display/widgets/navigator_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace sv {

namespace {

// The selection while the tree does not have the focus.
const QColor kInactiveSelection(192, 192, 203);
const QColor kInactiveSelectionBorder(156, 156, 173);
constexpr qreal kSelectionRadius = 3;
constexpr int kIconTextGap = 4;
const QColor kTreeLineColor(192, 192, 192); // silver

// Paints a row: the note's background, the rounded selection, the icon and the title in
// the note's font. A selected title keeps the selection text colour, never the note's own.
class NavigatorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        painter->save();
        const QRect rect = opt.rect;
        if (const QVariant background = index.data(Qt::BackgroundRole); background.isValid()) {
            painter->fillRect(rect, background.value<QBrush>());
        }
        const bool selected = (opt.state & QStyle::State_Selected) != 0;
        const bool focused = opt.widget != nullptr && opt.widget->hasFocus();
        if (selected) {
            const QColor fill = focused ? opt.palette.color(QPalette::Active, QPalette::Highlight)
                                        : kInactiveSelection;
            const QColor border = focused ? fill.darker(125) : kInactiveSelectionBorder;
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(border);
            painter->setBrush(fill);
            painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), kSelectionRadius,
                                     kSelectionRadius);
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
        int x = rect.left() + 2;
        if (!opt.icon.isNull()) {
            const QRect iconRect(x, rect.top() + (rect.height() - TreeImageList::kIconSize) / 2,
                                 TreeImageList::kIconSize, TreeImageList::kIconSize);
            opt.icon.paint(painter, iconRect);
            x = iconRect.right() + 1 + kIconTextGap;
        }
        QColor text = index.data(Qt::ForegroundRole).value<QBrush>().color();
        if (selected) {
            const auto* model = qobject_cast<const NoteTreeModel*>(index.model());
            text = focused
                       ? opt.palette.color(QPalette::Active, QPalette::HighlightedText)
                       : (model != nullptr ? model->baseTextColor() : opt.palette.text().color());
        }
        painter->setFont(opt.font);
        painter->setPen(text);
        const QRect textRect(x, rect.top(), rect.right() - x - 1, rect.height());
        const QString title =
            QFontMetrics(opt.font).elidedText(opt.text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return index.data(Qt::SizeHintRole).toSize();
    }
};

// The selection is the delegate's rounded row; the style must not paint its own square
// band under the tree lines.
class NavigatorStyleProxy : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ItemView_ShowDecorationSelected) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

NavigatorView::NavigatorView(QWidget* parent) : QTreeView(parent) {
    auto* style = new NavigatorStyleProxy;
    style->setParent(this);
    setStyle(style);
    setModel(&m_model);
    setItemDelegate(new NavigatorDelegate(this));
    m_model.setImageList(&m_images);
    // The branches' state is the view's own; the model draws the open icon from it.
    m_model.setExpandedQuery([this](int note) { return isExpanded(m_model.indexOfNote(note)); });
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setIconSize(QSize(TreeImageList::kIconSize, TreeImageList::kIconSize));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(false);
    // Row heights follow each note's font; a tree with one font could use uniform heights,
    // but per-row heights measured only for the rows on screen keep expand-all fast.
    setUniformRowHeights(false);
    setAutoScroll(true);
    m_images.loadTreeIcons();
    connect(this, &QTreeView::expanded, this, &NavigatorView::noteExpanded);
    connect(this, &QTreeView::collapsed, this, &NavigatorView::noteCollapsed);
    applyColors();
}

void NavigatorView::setPublication(const Publication* publication) {
    const int old = currentNote();
    m_publication = publication;
    m_images.loadTreeIcons();
    if (publication != nullptr) {
        m_images.appendNoteIcons(*publication);
        m_model.setNavigatorStyle(publication->navigatorStyle);
    } else {
        m_model.setNavigatorStyle(NavigatorStyle{});
    }
    m_model.setTree(publication != nullptr ? &publication->notes : nullptr);
    setFont(m_model.baseFont());
    applyColors();
    // The reset dropped the current index without a currentChanged.
    if (old != -1) {
        emit focusChanged(-1);
    }
}

void NavigatorView::setBackgroundPicture(const QImage& picture) {
    m_backgroundPicture = picture;
    m_backgroundTile = QPixmap::fromImage(picture);
    viewport()->update();
}

void NavigatorView::paintEvent(QPaintEvent* event) {
    if (!m_backgroundTile.isNull()) {
        QPainter painter(viewport());
        painter.drawTiledPixmap(event->rect(), m_backgroundTile,
                                event->rect().topLeft() +
                                    QPoint(horizontalOffset(), verticalOffset()));
    }
    QTreeView::paintEvent(event);
}

void NavigatorView::applyColors() {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_model.baseBackground());
    pal.setColor(QPalette::Text, m_model.baseTextColor());
    // The branch marks are drawn in the window text colour: on the book's background, not
    // the reader theme's.
    pal.setColor(QPalette::WindowText, m_model.baseTextColor());
    setPalette(pal);
}

int NavigatorView::currentNote() const {
    return NoteTreeModel::noteOf(currentIndex());
}

void NavigatorView::setCurrentNote(int note) {
    const QModelIndex index = m_model.indexOfNote(note);
    if (!index.isValid()) {
        selectionModel()->clear();
        return;
    }
    revealNote(note);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void NavigatorView::followFocus(int note, Branches branches) {
    const QModelIndex current = currentIndex();
    if (note >= 0 && NoteTreeModel::noteOf(current) == note &&
        selectionModel()->isSelected(current)) {
        return;
    }
    const QSignalBlocker quiet(this);
    if (branches == Branches::Open) {
        setCurrentNote(note);
    } else {
        placeKeepingBranches(note);
    }
}

void NavigatorView::openBranches(const std::vector<int>& notes) {
    // Quiet: each opened branch would scroll its children into view.
    const QSignalBlocker quiet(this);
    for (const int note : notes) {
        setExpanded(m_model.indexOfNote(note), true);
    }
}

void NavigatorView::placeKeepingBranches(int note) {
    const QModelIndex index = m_model.indexOfNote(note);
    if (!index.isValid()) {
        selectionModel()->clear();
        return;
    }
    bool visible = true;
    for (QModelIndex parent = index.parent(); parent.isValid() && visible;
         parent = parent.parent()) {
        visible = isExpanded(parent);
    }
    // The item view scrolls a new current row into view, and scrolling to a hidden row
    // opens its branch.
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    setAutoScroll(autoScroll);
    if (visible) {
        scrollTo(index);
    }
}

void NavigatorView::revealNote(int note) {
    const NoteTree* tree = m_model.tree();
    for (int p = tree->parentOf(note); p != NoteTree::kNoParent; p = tree->parentOf(p)) {
        const QModelIndex parent = m_model.indexOfNote(p);
        if (!isExpanded(parent)) {
            expand(parent);
        }
    }
}

void NavigatorView::expandAll() {
    // QTreeView reports every branch it opens here; scrolling to each would cost seconds.
    m_expandingAll = true;
    QTreeView::expandAll();
    m_expandingAll = false;
    viewport()->update();
}

void NavigatorView::collapseAll() {
    QTreeView::collapseAll();
    viewport()->update();
}

void NavigatorView::keyboardSearch(const QString& search) {
    const NoteTree* tree = m_model.tree();
    if (search.isEmpty() || tree == nullptr || tree->isEmpty()) {
        return;
    }
    if (!m_typedClock.isValid() ||
        m_typedClock.elapsed() >= QApplication::keyboardInputInterval()) {
        m_typed.clear();
    }
    m_typedClock.start();
    m_typed += search;
    // A new search starts after the focused note; typing on re-checks the focused note.
    const int current = currentNote();
    int start = current < 0 ? 0 : current;
    if (m_typed.size() == search.size() && current >= 0) {
        ++start;
    }
    const int n = tree->size();
    for (int k = 0; k < n; ++k) {
        const int note = (start + k) % n;
        if (titleMatchesTyped(tree->recordAt(note).Title, m_typed)) {
            if (note != current) {
                setCurrentNote(note);
            }
            return;
        }
    }
}

void NavigatorView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    const int note = NoteTreeModel::noteOf(current);
    emit focusChanged(note);
}

void NavigatorView::drawBranches(QPainter* painter, const QRect& rect,
                                 const QModelIndex& index) const {
    const NoteTree* tree = m_model.tree();
    const int note = NoteTreeModel::noteOf(index);
    if (tree != nullptr && note >= 0) {
        const auto hasNextSibling = [tree](int n) {
            return size_t(tree->rowOf(n)) + 1 < tree->childrenOf(tree->parentOf(n)).size();
        };
        painter->save();
        QPen pen(kTreeLineColor);
        pen.setDashPattern({1, 1});
        painter->setPen(pen);
        const int step = indentation();
        const int midY = rect.top() + rect.height() / 2;
        // The note's own column: a corner to the icon, going on down when a sibling follows.
        int level = tree->depthOf(note);
        int x = rect.left() + level * step + step / 2;
        // A branch's button sits on the corner; the lines stop short of it.
        const int gap = tree->childrenOf(note).empty() ? 0 : 5;
        painter->drawLine(x, rect.top(), x, midY - gap);
        if (hasNextSibling(note)) {
            painter->drawLine(x, midY + gap, x, rect.bottom());
        }
        painter->drawLine(x + 1 + gap, midY, rect.left() + (level + 1) * step - 2, midY);
        // Ancestors' columns: a straight line while that ancestor has siblings below.
        for (int a = tree->parentOf(note); a != NoteTree::kNoParent; a = tree->parentOf(a)) {
            --level;
            if (hasNextSibling(a)) {
                x = rect.left() + level * step + step / 2;
                painter->drawLine(x, rect.top(), x, rect.bottom());
            }
        }
        painter->restore();
    }
    // The expand and collapse buttons come from the style.
    QTreeView::drawBranches(painter, rect, index);
}

void NavigatorView::mousePressEvent(QMouseEvent* event) {
    // A right click selects the row under the mouse, as a left click does.
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        }
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void NavigatorView::startDrag(Qt::DropActions) {
    // Notes are never dragged: the tree's order is the Publication's.
}

void NavigatorView::noteExpanded(const QModelIndex& index) {
    if (m_expandingAll) {
        return;
    }
    // Show as many of the children as fit, keeping the node itself in view.
    const int children = m_model.rowCount(index);
    if (children > 0) {
        scrollTo(m_model.index(children - 1, 0, index));
        scrollTo(index);
    }
}

void NavigatorView::noteCollapsed(const QModelIndex& index) {
    if (index != currentIndex()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
}

} // namespace sv
