#pragma once

// A page's first screen as a picture: what the page view shows of it, scrolled to the top,
// in a view of a given size. For pictures of a book made without a window (a file
// manager's thumbnail). GUI thread only, as every layout of a page.

#include "richtext/render/page_document.h"

#include <QImage>
#include <QSize>

namespace sv {

// Lays the page out at the screen's width and draws its top: background colour (white
// when the page has none), background picture, text, pictures and decorations. Controls
// draw as their boxes do without a view. The page keeps that layout afterwards.
QImage paintPageScreen(PageDocument& page, QSize screen);

} // namespace sv
