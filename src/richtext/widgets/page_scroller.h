#pragma once

// Moves a page view's vertical scroll position where the layout may not have reached yet.
//
// Qt lays out a long document lazily and widens the scroll range later, from the event
// loop, so a position past the present range would be cut short: the scroller keeps the
// wanted position and follows the range until it holds it. A move that needs the layout
// to reach a character first (the bottom of the page, an anchor far down) lays out the rest
// in slices between events, so the window keeps answering while a 10 MB page is laid out;
// the view stays where it stands until then. Qt lays out in chunks of its own (up to
// 200,000 characters, some 50 ms of a 2.6 GHz core), so a slice is at least one chunk, and
// Qt's own lazy layout may add one more before the next event.
//
// Whatever else moves the scroll bar (the wheel, a drag, auto-scroll), a new document in
// the view or the next move cancels a move that is still waiting. Positions are pixels.
// GUI thread only.

#include <QObject>
#include <QPointer>

#include <functional>
#include <limits>

class QTextDocument;
class QTextEdit;
class QTimer;

namespace sv {

class PageScroller : public QObject {
    Q_OBJECT
public:
    static constexpr int kSliceMilliseconds = 25;
    // How far ahead each request for layout reaches before the clock is looked at again.
    static constexpr int kCharactersPerStep = 8192;

    // Works on `view`'s vertical scroll bar; the scroller is a child of the view.
    explicit PageScroller(QTextEdit* view);

    // Scrolls to `position` now, as far as the range allows, and further as it grows.
    void scrollTo(int position);
    // Scrolls to the largest position once the whole page is laid out, and stays at the
    // bottom while the range still changes.
    void scrollToBottom();
    // Lays out the page up to character `character`, then scrolls to `where()` (called
    // once, and not at all when the move is cancelled first).
    void scrollToCharacter(int character, std::function<int()> where);
    void cancel();

    // A move is waiting for the layout (slices still to come).
    bool isLayingOut() const { return m_layOutTo >= 0; }
    // A move is waiting for the range to reach its position.
    bool isFollowing() const { return m_wanted >= 0; }

private:
    static constexpr int kBottom = std::numeric_limits<int>::max();

    void layOutSlice();
    void follow(int position);
    void rangeChanged();
    void valueChanged();
    void setValue(int value);

    QTextEdit* m_view;
    QTimer* m_slices;
    QPointer<QTextDocument> m_document; // the document a waiting move belongs to
    int m_layOutTo = -1;
    int m_laidOutTo = 0;
    std::function<int()> m_where;
    int m_wanted = -1;
    bool m_setting = false;
};

} // namespace sv
