#pragma once

// Reader of the stored page format (RVF): a flat sequence of text records, each a header
// line and its data lines, with pictures, controls, tables and styles as hex lines (text
// mode) or length-prefixed blobs (binary mode); both may be mixed.
//
// Reading never fails as a whole. Damage ends the record or the document where it is met
// and is listed in the warnings; everything read before it is kept. Unknown record kinds,
// picture classes and control classes are skipped; style numbers out of range become 0.
// Nothing is allocated on a length the input merely claims: every count is checked against
// the bytes that remain, and documents nested in tables and controls are cut off below
// limits::kMaxNestingDepth.
//
// Reentrant; the result owns its data.

#include "richtext/document.h"

#include <QByteArrayView>
#include <QStringList>

namespace sv {

struct RvfReadOptions {
    // Code page of 8-bit text whose style names the writer's default charset; 0 = the
    // process ANSI code page.
    int defaultCodePage = 0;
    // Number of images of the application image list that bullets and hotspots refer to;
    // larger indexes become 0. Negative: unknown, indexes are kept.
    int imageListSize = -1;
    // Known classes: pictures and controls of other classes are skipped. Empty lists take
    // knownPictureClasses() and knownControlClasses().
    QStringList pictureClasses;
    QStringList controlClasses;
};

struct RvfReadResult {
    Document document;
    QStringList warnings; // damage and skipped parts, for the log
    bool complete = true; // false when the stream ended inside a record or was cut off
};

// Picture classes a page may contain (the platform's and the add-on graphic classes).
const QStringList& knownPictureClasses();
// Control classes a page may contain.
const QStringList& knownControlClasses();

// Reads a whole page. A document without stored styles gets defaultStyleSheet().
RvfReadResult readRvf(QByteArrayView bytes, const RvfReadOptions& options = {});

} // namespace sv
