#pragma once

// The live parts of a shown page: the controls it embeds, laid over the boxes the page
// keeps for them (annotations, rich text boxes, drawings, range bars), and its moving
// pictures. Movies and embedded objects keep their labelled box: nothing here plays them.
//
// Links clicked in an annotation's note or a rich text box come out of linkActivated from
// within that click; the page view passes them on after the click has returned, since
// following one replaces the page and with it the control that is still handling it.
//
// Owned by its page view; everything it made goes at clear() (the page is replaced or
// removed) or with the view. GUI thread only.

#include "richtext/render/page_document.h"
#include "richtext/widgets/annotation_icon.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QMovie;
class QPainter;

namespace sv {

class PageView;

class PageControls : public QObject {
    Q_OBJECT
public:
    explicit PageControls(PageView& view);
    ~PageControls() override;

    // Makes the controls of the shown page; model is the page as read, page its layout.
    void build(const PageDocument& page, const Document& model, NestedPageSetup setup);
    // Removes every control and stops every movement.
    void clear();

    // The widgets made, in document order.
    QList<QWidget*> widgets() const;
    // Pictures that move, and the frame each shows.
    int animationCount() const { return int(m_animations.size()); }
    int animationFrame(int index) const;

    // Puts every control over its box as the page now stands in the view.
    void place();
    // Draws the control of the page's character `position` as it looks now, scaled into
    // `box` (printing); false when the page has no control there.
    bool paintControl(QPainter& painter, const QRectF& box, int position) const;

signals:
    void linkActivated(const QString& target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QPointer<QWidget> widget;
        int position = 0;
    };
    struct Animation {
        std::unique_ptr<QMovie> movie;
        QString resource;
    };

    QWidget* makeWidget(const ControlItem& control, QSize box, const NestedPageSetup& setup);
    void startAnimations(const PageDocument& page);
    QRectF boxRect(int position) const;

    PageView& m_view;
    // Kept apart: the viewport still sends events while the view's scroll-area part is
    // being destroyed.
    QWidget* const m_viewport;
    std::vector<Placed> m_placed;
    std::vector<Animation> m_animations;
    bool m_placing = false;
    quint64 m_generation = 0; // a page's delayed start does nothing once it is gone
};

} // namespace sv
