#pragma once

// Reader of the binary component stream ("TPF0"), into the tree of richtext/component_value.h.
//
// Errors: a stream whose signature or root header is unreadable is an error. Anything
// after that degrades: a truncated or out-of-step stream ends the value, list, collection
// or object being read and every enclosing one with what was read so far, and the reason
// is added to the result's warnings. Lengths are checked against what remains before any copy;
// nesting of objects, lists and collections is capped at limits::kMaxNestingDepth.
//
// All functions are reentrant; the results own their data.

#include "publication/expected.h"
#include "richtext/component_value.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace sv {

// A read that got somewhere, with the damage it met and worked around on the way.
template <typename T> struct ComponentReadResult {
    T value;
    QStringList warnings;   // for the log
    qsizetype consumed = 0; // bytes read
};

// Nothing usable: no signature, or the first object or value is unreadable.
struct ComponentReadError {
    QString detail;
};

template <typename T> using ComponentRead = Expected<ComponentReadResult<T>, ComponentReadError>;

// Reads "TPF0" and the root object.
ComponentRead<ComponentObject> readComponentStream(QByteArrayView bytes);
// Reads one object without signature (as nested in the table wrapper's cells).
ComponentRead<ComponentObject> readComponentObject(QByteArrayView bytes);
// Reads one value (type byte and payload), e.g. a style collection (starts 0x0E).
ComponentRead<ComponentValue> readComponentValue(QByteArrayView bytes);
// Reads a bare collection value, as the style collections are stored: the first byte must
// be 0x0E. A collection cut short yields the items read so far and a warning.
ComponentRead<ComponentCollection> readComponentCollection(QByteArrayView bytes);

} // namespace sv
