#pragma once

// Printing a page: laid out again on a copy at the device's page size, with margins of
// 20 mm on every side, and drawn page by page. The view's own layout is left alone.

#include "richtext/render/page_document.h"

#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace sv {

constexpr qreal kPrintMarginMm = 20;

// Number of pages the page takes on `device` (whose margins it sets to 20 mm).
int printedPageCount(const PageDocument& page, QPagedPaintDevice& device);

// Prints pages `fromPage` to `toPage` (1-based, inclusive; 0 means the first or the last
// page) and returns how many were printed; 0 when the range holds no page or the device
// cannot be painted on.
int printPage(const PageDocument& page, QPagedPaintDevice& device, int fromPage = 0,
              int toPage = 0);

struct PrintRequest {
    int fromPage = 0; // 1-based, inclusive; 0 means the first or the last page
    int toPage = 0;
    // Copies made here, for devices that do not make copies themselves (a PDF file).
    int copies = 1;
    bool collate = true; // 1, 2, 3, 1, 2, 3 rather than 1, 1, 2, 2, 3, 3
    // Characters [first, second) of the page alone (the selection), laid out on their own.
    std::optional<std::pair<int, int>> characters;
    // Draws an embedded control into its box on the printed page; `position` is the
    // control's character in the page. Without it, or when it returns false, a control
    // prints as its box's outline.
    std::function<bool(QPainter& painter, const QRectF& box, int position)> drawControl;
};

// Prints as asked and returns how many pages were printed, copies included.
int printPage(const PageDocument& page, QPagedPaintDevice& device, const PrintRequest& request);

} // namespace sv
