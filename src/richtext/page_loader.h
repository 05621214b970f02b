#pragma once

// A page note's content as a document, by the page loading rule: packed content is
// unpacked first (and loads as stored when it will not unpack), RTF pages go through the
// RTF reader, everything else is read as RVF. The page display, the page text of the
// search and svptool all load pages here, so a page reads the same everywhere.
//
// Damage is not an error: the document holds what could be read and the warnings say what
// was not. Only RTF bytes that are not RTF at all give an error, with an empty document.

#include "richtext/document.h"
#include "richtext/rvf_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace sv {

struct PageLoadResult {
    Document document;
    QStringList warnings;
    std::optional<QString> error; // set when nothing could be read
};

PageLoadResult loadPageDocument(qint32 contentFormat, const QByteArray& content,
                                const RvfReadOptions& options = {});

} // namespace sv
