#pragma once

// The image list pages take their bullets and hotspots from, our own artwork. Every image
// list a page asks for gets this one. A stored index names a picture for good: the list
// below only ever grows at its end, and an index beyond it shows picture 0, as the page
// format's reader treats an index too large for its list.
//
//   0 dot        4 check       8 plus         12 arrow down
//   1 square     5 cross       9 minus        13 information
//   2 diamond    6 star        10 arrow left  14 question
//   3 arrow right 7 ring       11 arrow up    15 exclamation
//
// Pictures are 16 x 16 pixels, made once and shared. Reentrant after first use on the GUI
// thread.

#include "richtext/render/page_document.h"

namespace sv {

class PageImageList : public ImageListProvider {
public:
    static constexpr int kCount = 16;
    static constexpr int kSide = 16;

    QSize imageSize(int imageListTag) const override;
    QImage image(int imageListTag, int imageIndex) const override;
};

// The one list every page shows.
const PageImageList& pageImageList();

} // namespace sv
