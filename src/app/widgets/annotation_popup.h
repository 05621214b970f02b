#pragma once

// The window an annotation opens its note in: a tool window above the reader with a
// caption and a sizing border, holding the annotation's title in a one-line box, a small
// gap, and the note in a read-only page view. The annotation fills it, shows and hides
// it; installAnnotationPopups() lets the pages make these windows.

#include "app/widgets/reader_window.h"
#include "richtext/widgets/annotation_popup_window.h"

#include <QDialog>

namespace sv {

class AnnotationPopup : public ReaderWindow<QDialog>, public AnnotationPopupWindow {
    Q_OBJECT
public:
    static constexpr int kSpacerHeight = 6;
    static constexpr QSize kInitialSize{300, 350};

    // Stays above owner's window and goes with it.
    explicit AnnotationPopup(QWidget* owner);

    QWidget* widget() override { return this; }
    QLineEdit* titleBox() override { return m_title; }
    PageView* noteView() override { return m_note; }

private:
    QLineEdit* m_title;
    PageView* m_note;
};

// Sets the factory the pages make annotation windows with.
void installAnnotationPopups();

} // namespace sv
