/*
 * Turns a component stream, or an already parsed component object, into a typed control.
 * readEmbeddedControl() parses the bytes and hands the object to buildEmbeddedControl(), which
 * reads the common geometry and then picks one reader by class name. Properties that are missing
 * or unusable do not fail the build: the control keeps a default or empty value, and some cases
 * add a warning. Only a stream that cannot be parsed gives an error. The byte helpers check stored
 * lengths against the bytes present before slicing.
 */
#include "richtext/embedded_controls.h"

#include "publication/limits.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace sv {

namespace {

// A missing property gives empty bytes silently; one of the wrong type also adds a warning. The
// result is copied out because nestedDocumentBytes() returns a view into the local `bytes`.
QByteArray documentBytes(const ComponentProperties& properties, const char* name,
                         QStringList& warnings) {
    const ComponentValue* value = properties.find(name);
    if (!value) {
        return {};
    }
    const std::optional<QByteArray> bytes = value->toBinary();
    if (!bytes) {
        warnings << QStringLiteral("%1 is not binary").arg(QLatin1StringView(name));
        return {};
    }
    return nestedDocumentBytes(*bytes).toByteArray();
}

// Passing a field's current value as the fallback keeps the struct's default when the property is
// absent.
AnnotationControl readAnnotation(const ComponentProperties& p, QStringList& warnings) {
    AnnotationControl control;
    control.titleCaption = p.stringValue("TitleCaption");
    control.caption = p.stringValue("Caption");
    control.lastWidth = p.intValue("LastWidth", control.lastWidth);
    control.lastHeight = p.intValue("LastHeight", control.lastHeight);
    control.imageIndexOpen = p.intValue("ImageIndexOpen", control.imageIndexOpen);
    if (const ComponentValue* color = p.find("Color")) {
        control.color = color->toColor();
    }
    control.document = documentBytes(p, kAnnotationDocumentProperty, warnings);
    return control;
}

RichTextBoxControl readRichTextBox(const ComponentProperties& p, QStringList& warnings) {
    return {documentBytes(p, kRichTextBoxDocumentProperty, warnings)};
}

PaintControl readPaint(const ComponentProperties& p, QStringList& warnings) {
    PaintControl control;
    if (const ComponentValue* value = p.find(kPaintBitmapProperty)) {
        const std::optional<QByteArray> bytes = value->toBinary();
        std::optional<PaintBitmap> bitmap = bytes ? readPaintBitmap(*bytes) : std::nullopt;
        // Reached only when the property exists, so a drawing without a bitmap raises no warning,
        // while a non-binary or rejected one does.
        if (bitmap) {
            control.bitmap = std::move(*bitmap);
        } else {
            warnings << QStringLiteral("unusable drawing bitmap");
        }
    }
    const double scale = p.doubleValue("Scale", control.scale);
    // A scale that is not a positive finite number of sane size would poison every size
    // computed from it; the drawing then shows at its own size.
    if (std::isfinite(scale) && scale > 0 && scale <= limits::kMaxDrawingScale) {
        control.scale = scale;
    } else {
        warnings << QStringLiteral("unusable drawing scale");
    }
    if (const ComponentValue* color = p.find("Color")) {
        control.color = color->toColor();
    }
    return control;
}

FlashControl readFlash(const ComponentProperties& p, QStringList& warnings) {
    FlashControl control;
    const ComponentValue* value = p.find(kFlashMovieProperty);
    const std::optional<QByteArray> bytes = value ? value->toBinary() : std::nullopt;
    if (!bytes || bytes->size() < 4) {
        return control;
    }
    // A length of zero or less means no movie.
    if (qFromLittleEndian<qint32>(bytes->constData()) <= 0) {
        return control;
    }
    if (std::optional<QByteArray> movie = unwrapSizedBytes(*bytes)) {
        control.movie = *movie;
    } else {
        warnings << QStringLiteral("movie length exceeds its property");
    }
    return control;
}

RangeBarControl readRangeBar(const ComponentProperties& p) {
    RangeBarControl control;
    control.kind = p.identValue("Kind", control.kind);
    control.range = p.intValue("Range", control.range);
    control.position = p.intValue("Position", control.position);
    control.increment = p.intValue("Increment", control.increment);
    return control;
}

OleContainerControl readOleContainer(const ComponentProperties& p) {
    OleContainerControl control;
    control.autoActivate = p.identValue("AutoActivate", control.autoActivate);
    control.sizeMode = p.identValue("SizeMode", control.sizeMode);
    control.borderStyle = p.identValue("BorderStyle", control.borderStyle);
    control.allowInPlace = p.boolValue("AllowInPlace", control.allowInPlace);
    control.iconic = p.boolValue("Iconic", control.iconic);
    control.caption = p.stringValue("Caption");
    control.data = p.binaryValue("Data");
    return control;
}

} // namespace

// Drops a 4-byte length prefix only when it matches the rest exactly and "-8" follows: 100 bytes
// starting with the length 96 give the last 96. Anything else comes back unchanged. The result
// views the caller's memory, which must outlive it.
QByteArrayView nestedDocumentBytes(QByteArrayView stored) {
    if (stored.size() >= 6 && qFromLittleEndian<qint32>(stored.data()) == stored.size() - 4 &&
        stored.sliced(4).startsWith("-8")) {
        return stored.sliced(4);
    }
    return stored;
}

// Unlike nestedDocumentBytes(), this accepts bytes after the stated length and drops them. A
// length of 0 gives an empty array, not nullopt.
std::optional<QByteArray> unwrapSizedBytes(QByteArrayView bytes) {
    if (bytes.size() < 4) {
        return std::nullopt;
    }
    const qint32 length = qFromLittleEndian<qint32>(bytes.data());
    if (length < 0 || length > bytes.size() - 4) {
        return std::nullopt;
    }
    return bytes.sliced(4, length).toByteArray();
}

std::optional<PaintBitmap> readPaintBitmap(QByteArrayView bytes) {
    if (bytes.size() < 8) {
        return std::nullopt;
    }
    PaintBitmap bitmap;
    bitmap.width = qFromLittleEndian<qint32>(bytes.data());
    bitmap.height = qFromLittleEndian<qint32>(bytes.data() + 4);
    if (bitmap.width < 0 || bitmap.height < 0) {
        return std::nullopt;
    }
    // The product is taken in 64 bits, as two large sides overflow an int. The pixel limit is
    // tested first, so the multiplication by 4 sees only a bounded count. A 2 x 3 bitmap needs 24
    // bytes after the 8-byte header.
    const qint64 pixels = qint64(bitmap.width) * bitmap.height;
    if (pixels > limits::kMaxPicturePixels || pixels * 4 > bytes.size() - 8) {
        return std::nullopt;
    }
    // A bitmap with one zero side, such as 0 x 5, becomes 0 x 0, so empty has a single form.
    if (pixels == 0) {
        bitmap.width = 0;
        bitmap.height = 0;
        return bitmap;
    }
    bitmap.pixels = bytes.sliced(8, pixels * 4).toByteArray();
    return bitmap;
}

// A class name matching none of the known ones leaves `kind` at its default; name, geometry and
// visibility are still filled.
EmbeddedControl buildEmbeddedControl(ComponentObject object) {
    EmbeddedControl control;
    control.className = object.className;
    control.name = object.name;
    const ComponentProperties& p = object.properties;
    const bool annotation = object.className == kAnnotationClass;
    control.geometry.left = p.intValue("Left", 0);
    control.geometry.top = p.intValue("Top", 0);
    control.geometry.width = p.intValue("Width", annotation ? AnnotationControl::kDefaultWidth : 0);
    control.geometry.height =
        p.intValue("Height", annotation ? AnnotationControl::kDefaultHeight : 0);
    control.visible = p.boolValue("Visible", true);

    if (annotation) {
        control.kind = readAnnotation(p, control.warnings);
    } else if (object.className == kRichTextBoxClass) {
        control.kind = readRichTextBox(p, control.warnings);
    } else if (object.className == kPaintClass) {
        control.kind = readPaint(p, control.warnings);
    } else if (object.className == kFlashClass) {
        control.kind = readFlash(p, control.warnings);
    } else if (object.className == kRangeBarClass) {
        control.kind = readRangeBar(p);
    } else if (object.className == kOleContainerClass) {
        control.kind = readOleContainer(p);
    }
    // Must stay last: `p` refers into `object`, and the readers above use it.
    control.object = std::move(object);
    return control;
}

ScaledDrawing scaleDrawing(QSize picture, double scale) {
    // Also keeps the division below from meeting a zero side.
    if (picture.isEmpty()) {
        return {QSize(0, 0), scale};
    }
    const double longer = std::max(picture.width(), picture.height());
    // Lowers the scale so that the longer side fits, keeping the proportions. If the limit were
    // 1000, a 500 x 200 picture at scale 4 would use 2 and become 1000 x 400. The scale returned
    // is the one applied.
    const double bounded = std::min(scale, kMaxScaledDrawingSide / longer);
    const auto side = [bounded](int unscaled) {
        return int(std::min(std::round(unscaled * bounded), double(kMaxScaledDrawingSide)));
    };
    return {QSize(side(picture.width()), side(picture.height())), bounded};
}

Expected<EmbeddedControl, ComponentReadError> readEmbeddedControl(QByteArrayView bytes) {
    ComponentRead<ComponentObject> read = readComponentStream(bytes);
    if (!read) {
        return unexpected(read.error());
    }
    EmbeddedControl control = buildEmbeddedControl(std::move(read->value));
    // Only `read->value` was moved from, so the stream's warnings are intact; they go before those
    // from the properties.
    control.warnings = read->warnings + control.warnings;
    return control;
}

} // namespace sv
