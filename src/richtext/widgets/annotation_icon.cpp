/*
 * Draws an annotation's icon and drives its balloon and pop-up window. Mouse moves go to the
 * shared AnnotationHover, which calls back beginHover, endHover and hideBalloonShownSince; a left
 * click goes to toggle(). The pop-up is built at the first opening and afterwards only hidden and
 * shown, so its contents last between openings. Clicks, the window's own close or hide events and
 * the hiding of the page all end in closePopup(), which m_open makes harmless to repeat.
 */
#include "richtext/widgets/annotation_icon.h"

#include "publication/limits.h"
#include "richtext/document_facts.h"
#include "richtext/render/annotation_icons.h"
#include "richtext/widgets/annotation_balloon.h"
#include "richtext/widgets/annotation_hover.h"
#include "richtext/widgets/annotation_popup_window.h"
#include "richtext/widgets/page_view.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace sv {

namespace {

// A stored pop-up size the window system could not give: the size of a new annotation.
qint64 saneSide(qint64 stored) {
    return stored >= 1 && stored <= limits::kMaxPopupSide ? stored
                                                          : AnnotationControl::kDefaultPopupSize;
}

} // namespace

AnnotationIcon::AnnotationIcon(AnnotationControl control, Document note, NestedPageSetup setup,
                               QWidget* parent)
    : QWidget(parent), m_control(std::move(control)), m_note(std::move(note)), m_setup(setup),
      m_excerpt(annotationExcerpt(m_note)) {
    // Each side is checked on its own: a stored width of 0 beside a valid height replaces only the
    // width.
    m_control.lastWidth = saneSide(m_control.lastWidth);
    m_control.lastHeight = saneSide(m_control.lastHeight);
    setCursor(Qt::PointingHandCursor);
    // Without tracking, moves arrive only while a button is held, and pointing alone would start
    // no hover.
    setMouseTracking(true);
}

AnnotationIcon::~AnnotationIcon() {
    // Ending the hover calls endHover() on this icon, so it has to happen while the members are
    // still alive.
    AnnotationHover::instance().stopHovering(this);
    if (m_popup) {
        QWidget* window = m_popup->widget();
        // The window is detached before it is destroyed, so that its last events and its destroyed
        // signal do not reach an icon that is itself going away.
        window->removeEventFilter(this);
        disconnect(window, nullptr, this, nullptr);
        m_popup.reset();
    }
}

QSize AnnotationIcon::popupSize() const {
    return QSize(int(m_control.lastWidth), int(m_control.lastHeight));
}

QString AnnotationIcon::balloonText() const {
    return m_excerpt + QStringLiteral("...");
}

void AnnotationIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AnnotationIconSet set =
        height() == kAnnotationLargeHeight ? AnnotationIconSet::Large : AnnotationIconSet::Small;
    // The open state is drawn by shifting to another picture of the same set. An index out of
    // range draws no picture, but the hover frame still appears.
    const qint64 index = m_control.imageIndexOpen + (m_open ? kAnnotationOpenOffset : 0);
    const QImage icon =
        index >= 0 && index < kAnnotationIconCount ? annotationIcon(set, int(index)) : QImage();
    if (!icon.isNull()) {
        painter.drawImage(QPoint(0, 0), icon);
    }
    if (m_hovered) {
        painter.setPen(palette().color(QPalette::Highlight));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so a 16 by 16
        // icon needs a 15 by 15 rectangle to keep its right and bottom edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void AnnotationIcon::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    // While a button is held the icon has the mouse to itself, and no leave event comes.
    if (event->buttons() != Qt::NoButton && !rect().contains(event->position().toPoint())) {
        AnnotationHover::instance().stopHovering(this);
        return;
    }
    AnnotationHover::instance().mouseMovedOver(this);
}

void AnnotationIcon::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // Releasing the button outside the icon cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        toggle();
    }
}

void AnnotationIcon::beginHover() {
    if (!isEnabled()) {
        return;
    }
    m_hovered = true;
    update();
    if (!m_open) {
        showBalloon();
    }
}

void AnnotationIcon::endHover() {
    m_hovered = false;
    if (m_balloon != nullptr) {
        m_balloon->hide();
    }
    update();
}

void AnnotationIcon::showBalloon() {
    if (m_balloon == nullptr) {
        m_balloon = new AnnotationBalloon(this);
    }
    // The pop-up's caption is never set, so an annotation without a title shows none.
    m_balloon->showAt(mapToGlobal(QPoint(4, 4)), m_control.titleCaption, balloonText());
    // Taken from the hover clock, because check() later compares it with a time of that same
    // clock.
    m_balloonShownAt = AnnotationHover::instance().clock().now();
}

void AnnotationIcon::hideBalloonShownSince(qint64 time) {
    if (m_balloon != nullptr && m_balloon->isVisible() && m_balloonShownAt <= time) {
        m_balloon->hide();
    }
}

bool AnnotationIcon::makePopup() {
    if (m_popup) {
        return true;
    }
    m_popup = makeAnnotationPopup(this);
    if (!m_popup) {
        return false;
    }
    m_popup->titleBox()->setText(m_control.titleCaption);
    // textEdited reports only the user's typing, not setText(). The edited title is what the
    // balloon shows next time.
    connect(m_popup->titleBox(), &QLineEdit::textEdited, this,
            [this](const QString& text) { m_control.titleCaption = text; });
    PageView* view = m_popup->noteView();
    view->setPictureDecoder(m_setup.pictureDecoder);
    view->setSelectionAllowed(m_setup.selectionAllowed);
    view->showDocument(m_note, 100, m_setup.imageLists);
    connect(view, &PageView::linkActivated, this, &AnnotationIcon::linkActivated);
    QWidget* window = m_popup->widget();
    window->installEventFilter(this);
    // The window may also go with the window it stays with, before this icon does.
    connect(window, &QObject::destroyed, this, [this] {
        (void)m_popup.release();
        // The window is already being destroyed, so release() gives up the pointer without
        // deleting. With m_popup null, the next click asks the factory for a new window.
        m_open = false;
    });
    return true;
}

void AnnotationIcon::toggle() {
    if (!m_open) {
        if (!makePopup()) {
            return;
        }
        QWidget* window = m_popup->widget();
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->resize(popupSize());
        // The pop-up's top left corner goes to the icon's bottom left corner.
        window->move(mapToGlobal(QPoint(0, height())));
        window->show();
        m_open = true;
        update();
    } else {
        closePopup();
    }
}

void AnnotationIcon::closePopup() {
    if (!m_open) {
        return;
    }
    // Cleared before hide(), whose Hide event comes back through eventFilter() to this method and
    // must find the pop-up closed already.
    m_open = false;
    QWidget* window = m_popup->widget();
    m_control.lastWidth = window->width();
    m_control.lastHeight = window->height();
    window->hide();
    update();
}

bool AnnotationIcon::eventFilter(QObject* watched, QEvent* event) {
    if (m_popup && watched == m_popup->widget()) {
        if (event->type() == QEvent::Close) {
            // The window's own close box acts as a click on the icon.
            event->ignore();
            // Ignoring and swallowing the event keeps Qt from closing the window itself; it is
            // only hidden and serves the next opening.
            closePopup();
            return true;
        }
        // Hidden by a means of its own (Escape), the window is closed as by a click. One
        // hidden with the reader's window (minimised) stays open.
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            closePopup();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AnnotationIcon::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The page went out of sight while the reader's window stays.
    if (!event->spontaneous()) {
        AnnotationHover::instance().stopHovering(this);
        if (m_balloon != nullptr) {
            m_balloon->hide();
        }
        closePopup();
    }
}

} // namespace sv
