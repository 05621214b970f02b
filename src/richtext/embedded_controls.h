#pragma once

// The controls a page may embed, read from their component stream into typed values.
// Properties a stream leaves out take the value the control's constructor would give.
// Controls of unknown classes come back as GenericControl with the object as read, for the
// caller to keep or skip. Nested documents and movies stay bytes here; the caller parses
// them.
//
// Damage never fails the control: a property that cannot be used keeps its default and
// is named in warnings.

#include "publication/expected.h"
#include "richtext/component_stream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace sv {

// Box of the control within the page, in pixels.
struct ControlGeometry {
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;

    bool operator==(const ControlGeometry& other) const = default;
};

// Annotation: an icon that opens a pop-up note.
struct AnnotationControl {
    static constexpr int kDefaultPopupSize = 200;
    static constexpr int kDefaultWidth = 16; // size of a new annotation before its stored size
    static constexpr int kDefaultHeight = 10;

    QString titleCaption;
    QString caption;
    qint64 lastWidth = kDefaultPopupSize; // pop-up size
    qint64 lastHeight = kDefaultPopupSize;
    qint64 imageIndexOpen = -1;   // icon index; -1 = none
    std::optional<quint32> color; // TColor; absent = the view's choice
    QByteArray document;          // the note's page (nestedDocumentBytes); empty = none

    bool operator==(const AnnotationControl& other) const = default;
};

// Rich text box with a document of its own.
struct RichTextBoxControl {
    QByteArray document; // its page (nestedDocumentBytes); empty = none

    bool operator==(const RichTextBoxControl& other) const = default;
};

// 32-bit drawing: rows from the top, 4 bytes a pixel in the order blue, green, red, alpha.
struct PaintBitmap {
    qint32 width = 0;
    qint32 height = 0;
    QByteArray pixels; // width * height * 4 bytes

    bool isEmpty() const { return width == 0 || height == 0; }
    bool operator==(const PaintBitmap& other) const = default;
};

// Drawing canvas.
struct PaintControl {
    PaintBitmap bitmap;
    double scale = 1.0;           // picture pixels to screen pixels
    std::optional<quint32> color; // TColor around the drawing; absent = the view's choice

    bool operator==(const PaintControl& other) const = default;
};

// A drawing as shown: its size in whole pixels at the scale it is drawn at. Sizes and
// scroll positions are ints, so the stored scale is lowered where the picture's longer side
// would pass kMaxScaledDrawingSide (16,777,216 pixels, far beyond any screen).
struct ScaledDrawing {
    QSize size;
    double scale = 1.0;

    bool operator==(const ScaledDrawing& other) const = default;
};
inline constexpr int kMaxScaledDrawingSide = 1 << 24;
ScaledDrawing scaleDrawing(QSize picture, double scale);

// Flash movie player.
struct FlashControl {
    QByteArray movie; // SWF file; empty = no movie

    bool operator==(const FlashControl& other) const = default;
};

// Range bar (a scroll bar-like control shown as the platform shows it).
struct RangeBarControl {
    QByteArray kind = "sbHorizontal";
    qint64 range = 0;
    qint64 position = 0;
    qint64 increment = 8;

    bool operator==(const RangeBarControl& other) const = default;
};

// OLE container: the object's storage stays opaque.
struct OleContainerControl {
    QByteArray autoActivate = "aaDoubleClick";
    QByteArray sizeMode = "smClip";
    QByteArray borderStyle = "bsSingle";
    bool allowInPlace = true;
    bool iconic = false;
    QString caption;
    QByteArray data; // the stored "Data" property, unread

    bool operator==(const OleContainerControl& other) const = default;
};

struct GenericControl {
    bool operator==(const GenericControl& other) const = default;
};

using ControlKind = std::variant<GenericControl, AnnotationControl, RichTextBoxControl,
                                 PaintControl, FlashControl, RangeBarControl, OleContainerControl>;

struct EmbeddedControl {
    QByteArray className;
    QByteArray name;
    ControlGeometry geometry;
    bool visible = true;
    ControlKind kind;       // GenericControl for classes we do not know
    ComponentObject object; // everything read, properties mapped above included
    QStringList warnings;   // damage met reading the stream, then mapping it

    bool isKnown() const { return !std::holds_alternative<GenericControl>(kind); }
};

// Class names of the controls pages may contain.
inline constexpr char kAnnotationClass[] = "TZorvRVAnnotate";
inline constexpr char kRichTextBoxClass[] = "TZorvRVE";
inline constexpr char kPaintClass[] = "TZorvPaint";
inline constexpr char kFlashClass[] = "TZorvFlashInner";
inline constexpr char kRangeBarClass[] = "TCustomRangeBar";
inline constexpr char kOleContainerClass[] = "TOleContainer";

// Property names of the controls' own stored data.
inline constexpr char kAnnotationDocumentProperty[] = "ZorvRVAnnotate";
inline constexpr char kRichTextBoxDocumentProperty[] = "ZorvRVDocument";
inline constexpr char kPaintBitmapProperty[] = "Bitmap.Data";
inline constexpr char kFlashMovieProperty[] = "FlashMovie";

// Maps an object read from a control record; never fails.
EmbeddedControl buildEmbeddedControl(ComponentObject object);
// Reads a control record's payload ("TPF0" and the object).
Expected<EmbeddedControl, ComponentReadError> readEmbeddedControl(QByteArrayView bytes);

// The page stored in a control's document property: behind a 32-bit length when that
// counts exactly the bytes after it and they open with the version record "-8", otherwise
// the bytes as they are (a bare page). The page reader reads nested documents so.
QByteArrayView nestedDocumentBytes(QByteArrayView stored);
// The bytes of a binary property that holds a 32-bit length and then that many bytes.
// Returns nothing when the length does not fit the property.
std::optional<QByteArray> unwrapSizedBytes(QByteArrayView bytes);
// A drawing's "Data": width, height (32-bit each) and the pixels; nothing when the sizes
// do not fit the bytes or exceed the picture limit.
std::optional<PaintBitmap> readPaintBitmap(QByteArrayView bytes);

} // namespace sv
