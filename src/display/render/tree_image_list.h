#pragma once

// The navigator's image list (`ImageListTree`): the 187 stock icons followed by the icons a
// Publication carries for single notes. The navigator, the bookmark and search trees and
// the notebook board all index it by a note's IconIndex.
//
// Stock icons are SVG resources named TVO_0000 ... TVO_0186; they are drawn at the size
// asked for, so they stay sharp on high-DPI screens. Note icons are Windows icon files,
// decoded once when appended. Lives on the GUI thread (icons and pixmaps are made lazily).

#include <QIcon>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class QSvgRenderer;

namespace sv {

struct Publication;

class TreeImageList {
public:
    static constexpr int kIconSize = 16;

    TreeImageList();
    ~TreeImageList();
    TreeImageList(const TreeImageList&) = delete;
    TreeImageList& operator=(const TreeImageList&) = delete;

    // Empties the list and loads the stock icons. A missing resource is skipped, so the
    // indexes behind it shift, as the executable's own icons would.
    void loadTreeIcons();
    // Appends one entry per note with IconData, in document order: the loader gave those
    // notes IconIndex kStockIconCount + k. An icon that does not decode appends an empty
    // entry so that the later indexes still point at their own icons.
    void appendNoteIcons(const Publication& publication);

    int count() const { return int(m_entries.size()); }
    // A null icon for -1, an index out of range or an undecodable note icon.
    QIcon icon(int index) const;
    // The 16 x 16 picture of an entry (Format_ARGB32_Premultiplied), null when there is none.
    QImage image(int index) const;
    // image() as the board wants it; valid while this list lives.
    std::function<QImage(int)> boardIconList() const {
        return [this](int index) {
            return image(index);
        };
    }

private:
    struct Entry {
        std::shared_ptr<QSvgRenderer> svg; // stock icon
        QImage picture;                    // note icon as decoded (any size)
        mutable QIcon icon;                // made on first use
        mutable QImage small;              // 16 x 16, made on first use
    };
    std::vector<Entry> m_entries;
};

} // namespace sv
