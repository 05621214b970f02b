#pragma once

// Writer of the stored page format (RVF), the counterpart of richtext/rvf_reader.h, for
// tests, fuzz seeds, benchmarks and sample files. It writes whatever the reader reads:
// every item kind, the three style collections, background, layout, units, checkpoints.
//
// Output follows the stored format's own writer: CR LF line ends, the version line first,
// then units, background, styles, document properties, layout, items. One text item per
// record. An empty document is zero bytes.

#include "richtext/document.h"

#include <QByteArray>

namespace sv {

struct RvfWriteOptions {
    bool binary = false;     // payloads as length-prefixed blocks (else hex lines)
    bool utf8Strings = true; // version "1 3 1": names, tags and hints in UTF-8
    bool writeStyles = true; // the style collections (nested cell documents never have them)
};

QByteArray writeRvf(const Document& document, const RvfWriteOptions& options = {});

// A control's component stream built from its class, name and properties, with its nested
// documents written into their binary properties. Used when a ControlItem has no stream.
QByteArray writeControlStream(const ControlItem& control, const RvfWriteOptions& options = {});

} // namespace sv
