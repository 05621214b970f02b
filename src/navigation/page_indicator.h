#pragma once

// The status bar's "3 of 12" and which of the First, Previous, Next and Last note moves
// make sense from the focused note. Page numbers are fixed at load time: pages count 1, 2,
// ... in file order and any other note carries the number of the last page before it.

#include <QString>

namespace sv {

struct Publication;

struct PageIndicator {
    QString text;
    bool firstEnabled = false;
    bool previousEnabled = false;
    bool nextEnabled = false;
    bool lastEnabled = false;

    bool operator==(const PageIndicator&) const = default;
};

// What the indicator shows before any note has been shown.
PageIndicator initialPageIndicator();

PageIndicator pageIndicatorFor(qint32 pageNumber, int pageCount);

// The indicator once note `note` of `publication` is shown; the initial one when there is
// no Publication or no such note.
PageIndicator pageIndicatorForNote(const Publication* publication, int note);

} // namespace sv
