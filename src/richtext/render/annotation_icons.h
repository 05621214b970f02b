#pragma once

// The pictures of annotation icons, our own artwork: two lists of the same marks, one for
// icons 16 pixels high and a small one for any other height. In both, icon i (0 to 9) is
// a closed note in the i-th colour and icon i + 10 the same note opened.

#include <QImage>
#include <QSize>

namespace sv {

constexpr int kAnnotationIconCount = 20;
constexpr int kAnnotationOpenOffset = 10;
// The one height that takes the 16-pixel list.
constexpr int kAnnotationLargeHeight = 16;

enum class AnnotationIconSet { Large, Small };

QSize annotationIconSize(AnnotationIconSet set);
// A null image for an index outside the list.
QImage annotationIcon(AnnotationIconSet set, int index);

} // namespace sv
