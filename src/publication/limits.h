#pragma once

// Limits that bound what hostile input can make the reader do. Parsers, tests and
// fuzz targets share them, so a limit is changed in one place.

#include <QtGlobal>

namespace sv::limits {

// Nesting of documents inside documents (table cells, annotations, text boxes) and of
// groups in RTF or objects in component streams. Deeper input is cut off, not followed:
// recursion that deep would exhaust the stack.
constexpr int kMaxNestingDepth = 64;

// Largest unpacked page we build in memory. Real pages are a few MB; the cap only stops
// a small compressed stream from claiming gigabytes.
constexpr qint64 kMaxUnpackedContentBytes = qint64(1) << 30;

// Largest note stream (a page as stored, a picture) read into memory at once. A stream's
// length is an int32 of the file, so without the cap one record could ask for 2 GiB.
constexpr qint64 kMaxNoteStreamBytes = qint64(1) << 30;

// Largest picture we decode, in pixels (a 16384 x 16384 ARGB image is 1 GiB).
constexpr qint64 kMaxPicturePixels = qint64(16384) * 16384;

// Board box positions and sizes are clamped to +-this: real boards are a few thousand
// pixels wide, and the clamp keeps the board's sums inside int.
constexpr int kMaxBoardCoordinate = 1 << 20;

// Columns of an RTF table: Word allows 63, a wider grid only comes from hostile input.
constexpr int kMaxTableColumns = 256;

// Largest table grid a page lays out (rows x columns); stored spans must not make Qt
// allocate millions of cells.
constexpr qint64 kMaxTableGridCells = qint64(1) << 20;

// Deepest tables a page lays out as tables: Qt lays out cells several times over, so the
// work doubles per level (about 60 ms at 8 levels, 9 s at 14). Deeper ones become paragraphs.
constexpr int kMaxTableNesting = 8;

// Inline boxes, pictures and style lengths of a page are cut to this many pixels: Qt's
// layout works in 26.6 fixed point and a hostile length would overflow it.
constexpr double kMaxPageBoxSide = 16384;

// Largest display scale of a drawing embedded in a page: drawing tools zoom to a few
// thousand percent; beyond that a stored scale is damage and reads as 1.
constexpr double kMaxDrawingScale = 64;

// Largest side of a window the page opens from its stored data (an annotation's pop-up):
// the window system allocates the window's pixels at that size.
constexpr int kMaxPopupSide = 8192;

// Largest point size a page lays out; Qt's glyph caches fail on fonts far beyond it.
constexpr int kMaxPagePointSize = 1600;

} // namespace sv::limits
