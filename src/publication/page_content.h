#pragma once

// What a page's Content holds and how it becomes a document to load. The page display and
// the Publication search both go through preparePage, so a page reads the same way
// in both. Everything here works on bytes in memory and never fails loudly: content that
// will not unpack is handed on as it was stored.

#include "publication/chunk_codec.h"

#include <QByteArray>
#include <QByteArrayView>

namespace sv {

// ContentFormat codes of a page; any other value is a plain RVF document.
constexpr qint32 kContentFormatCompressed = 25;
constexpr qint32 kContentFormatRtf = 35;

// False when the bytes begin with "-8", the way the stored RVF documents begin; true for
// anything else, also for two bytes or fewer (which are then not a document either).
bool isPackedContent(QByteArrayView stream);

// Replaces target with the unpacked document and returns true; or replaces it with an exact
// copy of source and returns false when source is plain or does not unpack (why, when asked,
// says what went wrong). Source and target may be the same object.
bool unpackContent(const QByteArray& source, QByteArray& target, AlgoError* why = nullptr);

enum class PreparedPageKind { None, Rvf, Rtf };

struct PreparedPage {
    PreparedPageKind kind = PreparedPageKind::None;
    QByteArray bytes;
};

// The page loading rule: format 25 is unpacked (falling back to the stored bytes), 35 is
// RTF, anything else RVF. Empty content loads nothing.
PreparedPage preparePage(qint32 contentFormat, const QByteArray& content);

} // namespace sv
