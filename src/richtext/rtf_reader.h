#pragma once

// Reads an RTF page into the document model. Text and paragraph styles are added to the
// page view's own style sheet as the text needs them; hyperlink fields become text of a
// jump style whose items carry the target as their tag; bookmarks become checkpoints.
// Lengths come out in pixels (twips / 15, the screen's 96 dpi).
//
// Damage is not an error: input cut short, unbalanced braces, undecodable pictures or
// nesting beyond the limit yield everything read up to that point, with a warning. Only
// bytes that are not RTF at all fail. Time is linear in the input; group nesting deeper
// than limits::kMaxNestingDepth is read flat and never recursed.

#include "publication/expected.h"
#include "richtext/document.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace sv {

struct RtfReadResult {
    Document document;
    QStringList warnings; // damage met and worked around, for the log
};

struct RtfReadError {
    QString detail;
};

Expected<RtfReadResult, RtfReadError> readRtf(QByteArrayView bytes);

} // namespace sv
