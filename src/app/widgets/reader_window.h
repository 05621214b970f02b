#pragma once

// What every reader window shares (the main window and its dialogs, not the reader
// splash): the theme colour as background, taken when the window is made and changed
// with the theme (ReaderTheme), and edges that snap to the screen's work area while the
// window is moved (SnappingWindow).

#include "app/widgets/reader_theme.h"
#include "app/widgets/snapping_window.h"

namespace sv {

// The mix-in: ReaderWindow<QMainWindow>, ReaderWindow<QDialog>.
template <class Base> class ReaderWindow : public SnappingWindow<Base> {
public:
    explicit ReaderWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {})
        : SnappingWindow<Base>(parent, flags) {
        followTheme(*this);
    }
};

} // namespace sv
