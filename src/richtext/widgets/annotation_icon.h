#pragma once

// An annotation on a page: an icon that shows an excerpt of its note in a balloon while
// the mouse is over it and opens the whole note in a pop-up window on a click. A second
// click closes it again, and so does closing the window by any means of its own (its close
// box, Escape); the window keeps the size it was given for the next opening (until the
// page is left: nothing is saved). When the page goes out of sight (another kind of note
// shown, the page locked away), the pop-up and the balloon close.
//
// Links in the note are passed on by linkActivated, straight from the note view's own
// click: whoever acts on them by replacing the page must do so after that click returned.
// The icon owns its balloon and its pop-up window; both go with it. GUI thread only.

#include "richtext/document.h"
#include "richtext/embedded_controls.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

namespace sv {

class AnnotationBalloon;
class AnnotationPopupWindow;
class ImageListProvider;
class PagePictureDecoder;

// What a note view inside a page needs besides its document; not owned, must outlive the
// page.
struct NestedPageSetup {
    const ImageListProvider* imageLists = nullptr;
    const PagePictureDecoder* pictureDecoder = nullptr;
    // As the page's own: a Publication that forbids copying its text forbids it everywhere.
    bool selectionAllowed = true;
};

class AnnotationIcon : public QWidget {
    Q_OBJECT
public:
    AnnotationIcon(AnnotationControl control, Document note, NestedPageSetup setup,
                   QWidget* parent = nullptr);
    ~AnnotationIcon() override;

    const AnnotationControl& control() const { return m_control; }
    bool isOpen() const { return m_open; }
    bool isHovered() const { return m_hovered; }
    // The pop-up's size at its next opening.
    QSize popupSize() const;
    // Null until first needed.
    AnnotationBalloon* balloon() const { return m_balloon; }
    AnnotationPopupWindow* popup() const { return m_popup.get(); }
    // The balloon's text: the note's excerpt and "...".
    QString balloonText() const;

    // Opens a closed pop-up, closes an open one.
    void toggle();

signals:
    void linkActivated(const QString& target);

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class AnnotationHover;
    void beginHover();
    void endHover();
    // Hides the balloon if it was shown at or before `time` (hover clock milliseconds).
    void hideBalloonShownSince(qint64 time);
    void showBalloon();
    bool makePopup();
    // Marks the pop-up closed at its present size, hiding it if it is not hidden yet.
    void closePopup();

    AnnotationControl m_control;
    Document m_note;
    NestedPageSetup m_setup;
    QString m_excerpt;
    bool m_open = false;
    bool m_hovered = false;
    AnnotationBalloon* m_balloon = nullptr; // a child window
    qint64 m_balloonShownAt = 0;
    std::unique_ptr<AnnotationPopupWindow> m_popup;
};

} // namespace sv
