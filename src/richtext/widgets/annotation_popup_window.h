#pragma once

// The window an annotation opens its note in. The window itself belongs to the
// application, which gives every window of the reader its look and behaviour; the page
// only fills it and shows and hides it. The application sets the factory once at start-up;
// without one, annotations show their icon and balloon but open nothing.
//
// The annotation that made a window owns it. GUI thread only.

#include <functional>
#include <memory>

class QLineEdit;
class QWidget;

namespace sv {

class PageView;

class AnnotationPopupWindow {
public:
    virtual ~AnnotationPopupWindow() = default;
    // The top-level window; closing it by its own button sends it a close event.
    virtual QWidget* widget() = 0;
    // The one-line box with the annotation's title.
    virtual QLineEdit* titleBox() = 0;
    // The read-only view of the note.
    virtual PageView* noteView() = 0;
};

// Makes a window that stays with `owner`'s window (above it, gone with it).
using AnnotationPopupFactory =
    std::function<std::unique_ptr<AnnotationPopupWindow>(QWidget* owner)>;

void setAnnotationPopupFactory(AnnotationPopupFactory factory);
// Null when no factory is set.
std::unique_ptr<AnnotationPopupWindow> makeAnnotationPopup(QWidget* owner);

} // namespace sv
