#pragma once

// Printing a page: laid out again on a copy at the device's page size, with margins of
// 20 mm on every side, and drawn page by page. The view's own layout is left alone.

#include "richtext/render/page_document.h"

class QPagedPaintDevice;

namespace sv {

constexpr qreal kPrintMarginMm = 20;

// Number of pages the page takes on `device` (whose margins it sets to 20 mm).
int printedPageCount(const PageDocument& page, QPagedPaintDevice& device);

// Prints pages `fromPage` to `toPage` (1-based, inclusive; 0 means the first or the last
// page) and returns how many were printed; 0 when the range holds no page or the device
// cannot be painted on.
int printPage(const PageDocument& page, QPagedPaintDevice& device, int fromPage = 0,
              int toPage = 0);

} // namespace sv
