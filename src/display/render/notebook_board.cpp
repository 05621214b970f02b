/*
 * Holds the boxes of a notebook board, handles mouse input on them and paints everything into an
 * off-screen image. Boxes live in board coordinates; mouse points and painting use buffer
 * coordinates, and the scroll position is the difference between the two. The order of the box
 * list sets both the arranging order and the stacking, with later boxes on top. Changes to boxes
 * or size lead to updateScrollBars(), which recomputes the ranges and notifies the owner through a
 * callback. The owner then calls paintBoard() for a current image.
 */
#include "display/render/notebook_board.h"

#include "display/render/board_colors.h"

#include <QBrush>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace sv {

namespace {

constexpr int kCentredWidth = 100; // addBox centres this size, whatever the box defaults
constexpr int kCentredHeight = 75;
constexpr int kContentSlack = 100; // scrollable room beyond the farthest box
constexpr int kSelectionGrow = 5;

int clampToInt(qint64 v) {
    return int(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Draws a one-pixel outline inside the given bounds, where r and b are exclusive: bounds of 0 to
// 10 paint columns 0 and 9. Empty or reversed bounds draw nothing.
void frame(QPainter& p, int l, int t, int r, int b, const QColor& c) {
    if (r <= l || b <= t) {
        return;
    }
    p.fillRect(QRect(l, t, r - l, 1), c);
    p.fillRect(QRect(l, b - 1, r - l, 1), c);
    p.fillRect(QRect(l, t, 1, b - t), c);
    p.fillRect(QRect(r - 1, t, 1, b - t), c);
}

bool isBoxHit(BoardHit code) {
    return code == BoardHit::Inside || code == BoardHit::TopEdge || code == BoardHit::LeftEdge ||
           code == BoardHit::RightEdge || code == BoardHit::BottomEdge;
}

} // namespace

NotebookBoard::NotebookBoard() = default;

void NotebookBoard::clearBoard() {
    m_boxes.clear();
    // Points into the list just emptied, so it must be cleared with it.
    m_focused = nullptr;
    m_selectedCount = 0;
    m_backgroundPicture = QImage();
    m_backgroundColor = 0xFFFFFFFF;
    m_backgroundMode = qint32(BoardBackgroundLayout::TileWithContent);
    m_hasBackgroundPicture = false;
    m_boxCounter = 0;
    // Recomputes the scroll bars, which reset because there are no boxes, and notifies the owner.
    // Size, margins and the auto-arrange setting survive a clear.
    refreshBoard();
}

BoardBox& NotebookBoard::addBox(int x, int y) {
    // Only x is tested; when it is -1 the given y is ignored. On a board of 500 by 375 the box
    // goes to (200, 150).
    if (x == -1) {
        x = (m_size.width() - kCentredWidth) / 2;
        y = (m_size.height() - kCentredHeight) / 2;
    }
    auto box = std::make_unique<BoardBox>();
    box->caption = QStringLiteral("Cell %1").arg(m_boxes.size() + 1);
    box->id = ++m_boxCounter;
    box->left = x;
    box->top = y;
    box->iconList = m_iconList;
    m_boxes.push_back(std::move(box));
    // Each box has its own heap allocation, so this reference and m_focused stay valid when the
    // list grows. They end with clearBoard().
    return *m_boxes.back();
}

// Fills rows from left to right in list order. With a width of 400 and side margins and gap of 10,
// available is 380. Boxes 100 wide go to x = 10, 120 and 230; the next would start at 340, and 100
// + 10 + 340 = 450 exceeds 380, so it opens a new row.
void NotebookBoard::arrangeBoxes() {
    const qint64 ml = m_margins.left;
    const qint64 available = qint64(m_size.width()) - ml - m_margins.right;
    qint64 x = ml, y = m_margins.top, rowHeight = 0;
    for (const auto& box : m_boxes) {
        // The first box of a row is never wrapped, so a box wider than the board still gets a
        // place and leaves no empty row above it.
        if (x != ml && box->width + ml + x > available) {
            x = ml;
            y += rowHeight + m_margins.verticalGap;
            rowHeight = 0;
        }
        box->left = clampToInt(x);
        box->top = clampToInt(y);
        x += qint64(box->width) + m_margins.horizontalGap;
        // The tallest box of the row decides where the next row begins.
        rowHeight = std::max<qint64>(rowHeight, box->height);
    }
}

void NotebookBoard::refreshBoard() {
    updateScrollBars();
}

void NotebookBoard::updateScrollBars() {
    auto reset = [](BoardScrollBar& bar) {
        bar = BoardScrollBar{};
    };
    if (m_boxes.empty()) {
        reset(m_hBar);
        reset(m_vBar);
    } else {
        // The minimums start at the largest int so that the first box replaces them. The maximums
        // start at 0, so boxes lying wholly at negative positions do not pull them below that.
        qint64 l = std::numeric_limits<int>::max(), t = l;
        qint64 r = 0, b = 0;
        for (const auto& box : m_boxes) {
            l = std::min<qint64>(l, box->left);
            t = std::min<qint64>(t, box->top);
            r = std::max<qint64>(r, qint64(box->left) + box->width);
            b = std::max<qint64>(b, qint64(box->top) + box->height);
        }
        // Content is the distance of the nearest edge from 0, plus the farthest edge, plus the
        // slack. Boxes from top 5 to bottom 300 give 5 + 300 + 100 = 405, which needs a bar at a
        // height of 400 but not at 500. Resetting also returns the position to 0.
        auto set = [&](BoardScrollBar& bar, qint64 content, int control) {
            if (content < control) {
                reset(bar);
                return;
            }
            bar.range = clampToInt(content);
            bar.pageSize = control;
            bar.enabled = true;
            // Content may have shrunk since the last scroll, so the old position is brought back
            // into the new range.
            bar.position = std::clamp(bar.position, 0, bar.maximum());
        };
        set(m_vBar, std::abs(t) + b + kContentSlack, m_size.height());
        set(m_hBar, std::abs(l) + r + kContentSlack, m_size.width());
    }
    if (m_changed) {
        m_changed();
    }
}

void NotebookBoard::resize(QSize size) {
    // Negative dimensions are raised to 0, so later code can rely on a size that is not negative.
    m_size = size.expandedTo(QSize(0, 0));
    // Arranging depends on the new width and moves boxes, so it has to precede the scroll bar
    // update.
    if (m_autoArrange) {
        arrangeBoxes();
    }
    const int w = m_size.width(), h = m_size.height();
    m_vBarRect = QRect(w - kScrollBarSize, 1, kScrollBarSize, h - kScrollBarSize - 2);
    m_hBarRect = QRect(1, h - kScrollBarSize - 1, w - kScrollBarSize - 2, kScrollBarSize);
    updateScrollBars();
}

void NotebookBoard::scrollTo(QPoint position) {
    m_hBar.position = std::clamp(position.x(), 0, m_hBar.maximum());
    m_vBar.position = std::clamp(position.y(), 0, m_vBar.maximum());
    if (m_changed) {
        m_changed();
    }
}

void NotebookBoard::recountSelected() {
    m_selectedCount = int(std::count_if(m_boxes.begin(), m_boxes.end(),
                                        [](const auto& box) { return box->selected; }));
}

void NotebookBoard::deselectAll() {
    for (const auto& box : m_boxes) {
        box->selected = false;
    }
}

BoardMouseResult NotebookBoard::mouseDown(QPoint bufferPoint, qint64 nowMs) {
    BoardMouseResult result;
    // A second press soon after the first is a double click and leaves focus and selection as they
    // are. The comparison with the previous time keeps a clock that runs backwards from producing
    // one.
    if (m_lastMouseDownMs && nowMs >= *m_lastMouseDownMs &&
        nowMs - *m_lastMouseDownMs < kDoubleClickMs) {
        m_doubleClickMark = true;
        m_lastMouseDownMs = nowMs;
        result.doubleClick = true;
        return result;
    }
    m_lastMouseDownMs = nowMs;
    m_focused = nullptr;
    m_mouseDownMark = true;
    const QPoint p = bufferPoint + scrollPosition();
    // Boxes are painted front to back of the list, so searching from the end finds the topmost box
    // under the pointer.
    for (auto it = m_boxes.rbegin(); it != m_boxes.rend(); ++it) {
        BoardBox& box = **it;
        if (isBoxHit(hitTestBox(box, p))) {
            // Pressing a box that is already selected leaves the current selection alone; pressing
            // another one replaces it.
            if (!box.selected) {
                deselectAll();
                box.selected = true;
            }
            m_focused = &box;
            break;
        }
    }
    if (m_focused == nullptr) {
        deselectAll();
    }
    // deselectAll() and the direct assignment above change only the flags, so the count has to be
    // rebuilt before the owner repaints.
    recountSelected();
    if (m_changed) {
        m_changed();
    }
    return result;
}

BoardMouseResult NotebookBoard::mouseUp(QPoint bufferPoint) {
    BoardMouseResult result;
    // The release that ends a double click is swallowed, so it is not reported as a mouse-up.
    if (m_doubleClickMark) {
        m_doubleClickMark = false;
        return result;
    }
    result.mouseUp = true;
    const QPoint p = bufferPoint + scrollPosition();
    result.focusedCellChanged = std::any_of(m_boxes.begin(), m_boxes.end(), [&](const auto& box) {
        return box->cornerSquareContains(p);
    });
    recountSelected();
    m_mouseDownMark = false;
    refreshBoard();
    return result;
}

std::optional<BoardCursor> NotebookBoard::mouseMove(QPoint bufferPoint) const {
    // No value means the cursor should stay as it is, which holds until the double click's
    // release.
    if (m_doubleClickMark) {
        return std::nullopt;
    }
    if (m_mouseDownMark) {
        return BoardCursor::Arrow;
    }
    const QPoint p = bufferPoint + scrollPosition();
    const bool overBox = std::any_of(m_boxes.begin(), m_boxes.end(), [&](const auto& box) {
        // Stricter than mouseDown(): an edge can be pressed to select the box but does not show
        // the hand.
        return hitTestBox(*box, p) == BoardHit::Inside;
    });
    return overBox ? BoardCursor::Hand : BoardCursor::Arrow;
}

const QImage& NotebookBoard::paintBoard() {
    // The buffer is reused between paints and replaced when the size differs. An empty board gets
    // a null image, and painting stops there.
    if (m_buffer.size() != m_size) {
        m_buffer =
            m_size.isEmpty() ? QImage() : QImage(m_size, QImage::Format_ARGB32_Premultiplied);
    }
    if (m_buffer.isNull()) {
        return m_buffer;
    }
    m_buffer.fill(QColor::fromRgba(m_backgroundColor));
    QPainter p(&m_buffer);
    paintBackground(p);
    const QPoint scroll = scrollPosition();
    // Boxes cover the background, the selection frame is drawn over the boxes, and the board's
    // edge goes last so that nothing overlaps it.
    for (const auto& box : m_boxes) {
        box->paint(p, scroll, m_size);
    }
    paintSelectionFrame(p);
    paintFrame(p);
    return m_buffer;
}

void NotebookBoard::paintBackground(QPainter& p) {
    const QImage& pic = m_backgroundPicture;
    if (!m_hasBackgroundPicture || pic.width() <= 0 || pic.height() <= 0) {
        return;
    }
    // The cache key changes when the picture's contents are replaced, so the conversion runs once
    // per picture. The stretched copy derives from it and is dropped at the same time.
    if (m_pictureSourceKey != pic.cacheKey()) {
        m_pictureSourceKey = pic.cacheKey();
        m_pictureDrawn = pic.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        m_pictureStretched = QImage();
    }
    const QRect all(QPoint(0, 0), m_size);
    switch (BoardBackgroundLayout(m_backgroundMode)) {
    case BoardBackgroundLayout::TileWithContent:
    case BoardBackgroundLayout::TileFixed: {
        // A texture brush draws the same tiles as one picture per cell, in one pass.
        const QPoint origin =
            BoardBackgroundLayout(m_backgroundMode) == BoardBackgroundLayout::TileWithContent
                ? -scrollPosition()
                : QPoint();
        p.save();
        // A scroll of 30 to the right moves the origin to -30, so the tiles travel with the boxes.
        // The fixed mode keeps the origin at 0. Saving and restoring the painter keeps this origin
        // away from the boxes painted next.
        p.setBrushOrigin(origin);
        p.fillRect(all, QBrush(m_pictureDrawn));
        p.restore();
        break;
    }
    case BoardBackgroundLayout::Centred:
        // A picture larger than the board gets a negative offset and is cropped equally on both
        // sides: 500 wide on a board of 400 starts at -50. It does not scroll.
        p.drawImage(
            QPoint((m_size.width() - pic.width()) / 2, (m_size.height() - pic.height()) / 2),
            m_pictureDrawn);
        break;
    case BoardBackgroundLayout::Stretched:
        // Smooth scaling is costly, so the result is kept until the board size or the picture
        // changes.
        if (m_pictureStretched.isNull() || m_stretchedSize != m_size) {
            m_stretchedSize = m_size;
            m_pictureStretched =
                m_pictureDrawn.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        p.drawImage(QPoint(0, 0), m_pictureStretched);
        break;
    default:
        break;
    }
}

void NotebookBoard::paintSelectionFrame(QPainter& p) {
    if (m_selectedCount == 0) {
        return;
    }
    // Collects the bounding rectangle of all selected boxes, so several selected boxes share one
    // frame.
    qint64 l = std::numeric_limits<int>::max(), t = l, r = 0, b = 0;
    bool any = false;
    for (const auto& box : m_boxes) {
        if (!box->selected) {
            continue;
        }
        any = true;
        l = std::min<qint64>(l, box->left);
        t = std::min<qint64>(t, box->top);
        r = std::max<qint64>(r, qint64(box->left) + box->width);
        b = std::max<qint64>(b, qint64(box->top) + box->height);
    }
    if (!any || r <= l || b <= t) {
        return;
    }
    const QPoint s = scrollPosition();
    const QColor c = systemColor(m_hasFocus ? kSysColorHighlight : kSysColorButtonFace);
    // Two nested outlines at distances 5 and 6 make a frame two pixels thick. A box at left 100
    // with a scroll of 20 gets its left lines at 75 and 74.
    for (int grow = kSelectionGrow; grow <= kSelectionGrow + 1; ++grow) {
        frame(p, clampToInt(l - s.x() - grow), clampToInt(t - s.y() - grow),
              clampToInt(r - s.x() + grow), clampToInt(b - s.y() + grow), c);
    }
}

void NotebookBoard::paintFrame(QPainter& p) {
    const int w = m_size.width(), h = m_size.height();
    p.fillRect(QRect(w - kCornerSquare, h - kCornerSquare, kCornerSquare, kCornerSquare),
               systemColor(kSysColorButtonFace));
    // Etched edge: a sunken outer line and a raised inner one.
    const QColor shadow = systemColor(kSysColorButtonShadow);
    const QColor light = systemColor(kSysColorButtonHighlight);
    auto edge = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
        const int l = inset, t = inset, r = w - inset, b = h - inset;
        // A ring needs at least two pixels each way, so very small boards skip it.
        if (r - l < 2 || b - t < 2) {
            return;
        }
        // The top and left lines stop one pixel short, leaving the shared corners to the bottom
        // and right colour. At width 10 and inset 0 the top line covers columns 0 to 8.
        p.fillRect(QRect(l, t, r - l - 1, 1), topLeft);
        p.fillRect(QRect(l, t, 1, b - t - 1), topLeft);
        p.fillRect(QRect(l, b - 1, r - l, 1), bottomRight);
        p.fillRect(QRect(r - 1, t, 1, b - t), bottomRight);
    };
    edge(0, shadow, light);
    edge(1, light, shadow);
}

} // namespace sv
