/*
 * Carries a scroll move through up to two waits: for the layout to reach a character, then for the
 * scroll range to hold the wanted position. scrollToCharacter starts with the first, run in timer
 * slices, while scrollTo goes straight to the second. Both pass through follow() to
 * rangeChanged(), which sets the bar again whenever its range changes. m_layOutTo and m_wanted are
 * -1 while their wait is not running, and m_document ties a move to its document.
 */
#include "richtext/widgets/page_scroller.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace sv {

PageScroller::PageScroller(QTextEdit* view)
    : QObject(view), m_view(view), m_slices(new QTimer(this)) {
    m_slices->setSingleShot(true);
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &PageScroller::layOutSlice);
    QScrollBar* bar = m_view->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &PageScroller::rangeChanged);
    connect(bar, &QScrollBar::valueChanged, this, &PageScroller::valueChanged);
}

void PageScroller::scrollTo(int position) {
    cancel();
    follow(position);
}

void PageScroller::scrollToBottom() {
    QTextDocument* document = m_view->document();
    scrollToCharacter(std::max(document->characterCount() - 1, 0), [] { return kBottom; });
}

void PageScroller::scrollToCharacter(int character, std::function<int()> where) {
    cancel();
    m_document = m_view->document();
    m_layOutTo = std::clamp(character, 0, std::max(m_document->characterCount() - 1, 0));
    m_laidOutTo = 0;
    m_where = std::move(where);
    // The first slice runs now: a page that is laid out already moves at once.
    layOutSlice();
}

void PageScroller::cancel() {
    m_slices->stop();
    m_layOutTo = -1;
    m_where = nullptr;
    m_wanted = -1;
    m_document = nullptr;
}

void PageScroller::layOutSlice() {
    if (m_layOutTo < 0) {
        return;
    }
    QTextDocument* document = m_view->document();
    if (document != m_document) {
        cancel();
        return;
    }
    // Asking for a block's rectangle lays the document out up to that block, and no further
    // than what is laid out already costs nothing.
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    QElapsedTimer clock;
    clock.start();
    while (m_laidOutTo < m_layOutTo && clock.elapsed() < kSliceMilliseconds) {
        // A target of 20000 is reached in steps to 8192, 16384 and 20000, with the clock read
        // between them.
        m_laidOutTo = std::min(m_layOutTo, m_laidOutTo + kCharactersPerStep);
        layout->blockBoundingRect(document->findBlock(m_laidOutTo));
    }
    if (m_laidOutTo < m_layOutTo) {
        m_slices->start();
        return;
    }
    // cancel() drops the callback and the document, so both are taken out first; the document is
    // put back because rangeChanged() compares it with the view's.
    const std::function<int()> where = std::move(m_where);
    const QPointer<QTextDocument> laidOut = m_document;
    cancel();
    m_document = laidOut;
    follow(where());
}

void PageScroller::follow(int position) {
    m_wanted = std::max(position, 0);
    if (m_document.isNull()) {
        m_document = m_view->document();
    }
    rangeChanged();
}

void PageScroller::rangeChanged() {
    if (m_wanted < 0) {
        return;
    }
    if (m_view->document() != m_document) {
        cancel();
        return;
    }
    QScrollBar* bar = m_view->verticalScrollBar();
    // With 5000 wanted and a maximum of 3000 the bar goes to 3000 and the move waits; once the
    // maximum reaches 5000, the bar goes there and the move ends.
    setValue(std::min(m_wanted, bar->maximum()));
    // The bottom is followed for as long as nothing else moves the page.
    if (m_wanted != kBottom && bar->maximum() >= m_wanted) {
        m_wanted = -1;
        m_document = nullptr;
    }
}

void PageScroller::valueChanged() {
    if (!m_setting && (isLayingOut() || isFollowing())) {
        cancel();
    }
}

void PageScroller::setValue(int value) {
    // The bar emits valueChanged from within setValue; without the flag the scroller would take
    // its own move for the user's and cancel it.
    m_setting = true;
    m_view->verticalScrollBar()->setValue(value);
    m_setting = false;
}

} // namespace sv
