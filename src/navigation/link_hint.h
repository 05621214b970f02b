#pragma once

// The hint a page item shows under the mouse. A hyperlink says where it leads ("Left Click
// to launch" and the target: for an id link the title of the page a click on it shows, with
// the anchor in brackets); a picture shows its alternative text instead. The hint has a
// short part for the tooltip and a long part for the status bar, kept in one text split at
// the first "|".

#include "richtext/document.h"

#include <QList>
#include <QString>

#include <optional>

namespace sv {

class NoteTree;

struct ItemHint {
    QString shortText; // the tooltip
    QString longText;  // the status bar

    bool operator==(const ItemHint&) const = default;
};

// The combined hint of an item: its own hint, then for a hyperlink the short and long
// "Left Click" texts joined by "|"; for a picture or hot picture its alternative text only.
// `styles` are the styles the item's style numbers refer to.
QString itemHintText(const Item& item, const StyleSheet& styles, const NoteTree& notes);

// Before and after the first "|"; a text without one is both.
ItemHint splitHint(const QString& hint);

// The hint of the item at `path` in a page (the paths of the page view's items: an index,
// then for an item in a table cell the row, the cell and the index in the cell, and so on).
// Nothing for a path that leads to no item.
std::optional<ItemHint> findItemHint(const Document& page, const QList<int>& path,
                                     const NoteTree& notes);

} // namespace sv
