/*
 * Derives the status text and the four button states from a page number and the page count, with a
 * fixed indicator as fallback.
 */
#include "navigation/page_indicator.h"

#include "publication/publication.h"

namespace sv {

PageIndicator initialPageIndicator() {
    return {QStringLiteral("1 of 1"), false, false, false, false};
}

PageIndicator pageIndicatorFor(qint32 pageNumber, int pageCount) {
    PageIndicator indicator;
    indicator.text = QStringLiteral("%1 of %2").arg(pageNumber).arg(pageCount);
    // Page 3 of 12 enables all four moves, page 1 of 12 only Next and Last, page 12 only First and
    // Previous.
    indicator.firstEnabled = indicator.previousEnabled = pageNumber > 1;
    indicator.nextEnabled = indicator.lastEnabled = pageNumber < pageCount;
    return indicator;
}

PageIndicator pageIndicatorForNote(const Publication* publication, int note) {
    if (publication == nullptr || note < 0 || note >= publication->notes.size()) {
        return initialPageIndicator();
    }
    return pageIndicatorFor(publication->notes.recordAt(note).PageNumber, publication->pageCount);
}

} // namespace sv
