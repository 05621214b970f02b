/*
 * Lays out the annotation window and registers the function that makes such windows. The title box
 * and the note view are created empty here; the code that asked for the window reaches them
 * through the accessors.
 */
#include "app/widgets/annotation_popup.h"

#include "richtext/widgets/page_view.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace sv {

// A missing owner gives a window without a parent. Otherwise the parent is the owner's top-level
// window, not the owner itself.
AnnotationPopup::AnnotationPopup(QWidget* owner)
    : ReaderWindow(owner != nullptr ? owner->window() : nullptr,
                   Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint),
      m_title(new QLineEdit(this)), m_note(new PageView(this)) {
    setObjectName(QStringLiteral("AnnotationPopup"));
    setSizeGripEnabled(false);
    m_title->setObjectName(QStringLiteral("TitleBox"));
    m_note->setObjectName(QStringLiteral("NoteView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addSpacing(kSpacerHeight);
    // The note alone has a stretch factor, so it takes up the height gained when the window is
    // enlarged.
    layout->addWidget(m_note, 1);
    resize(kInitialSize);
}

void installAnnotationPopups() {
    setAnnotationPopupFactory(
        [](QWidget* owner) { return std::make_unique<AnnotationPopup>(owner); });
}

} // namespace sv
