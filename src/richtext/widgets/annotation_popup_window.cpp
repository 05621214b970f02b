/*
 * Holds the process-wide factory in a function-local static, built at first use, so setting it
 * depends on no initialisation order.
 */
#include "richtext/widgets/annotation_popup_window.h"

namespace sv {

namespace {

AnnotationPopupFactory& factory() {
    static AnnotationPopupFactory f;
    return f;
}

} // namespace

void setAnnotationPopupFactory(AnnotationPopupFactory f) {
    factory() = std::move(f);
}

std::unique_ptr<AnnotationPopupWindow> makeAnnotationPopup(QWidget* owner) {
    return factory() ? factory()(owner) : nullptr;
}

} // namespace sv
