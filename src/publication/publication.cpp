/*
 * Builds and queries the note tree, supplies old-layout defaults and fetches stream bytes. A tree
 * is filled by append() calls that record parent and depth, after which finish() derives child
 * lists, rows and subtree ends. Until then childrenOf() does not see the new notes.
 */
#include "publication/publication.h"

#include <algorithm>

namespace sv {

NoteRecord makeOldLayoutDefaults() {
    NoteRecord r;
    r.AuxFontSize = 8;
    r.TitleFontSize = 8;
    r.TitleFontColor = kSystemWindowTextColor;
    r.BoxWidth = 100;
    r.BoxHeight = 75;
    r.BoxTitleColor = 0xFFFFFF00u;
    r.BoxBodyColor = 0xFFFFFFFFu;
    r.BoxBorderColor = 0xFF000000u;
    r.BoxBorderWidth = 2;
    r.BoxBorder = true;
    r.BoxShadow = false;
    r.BoxShadowColor = 0xFF7F7F7Fu;
    r.BoxShadowOffsetX = 15;
    r.BoxShadowOffsetY = 15;
    r.BoxShadowBlur = 10;
    r.BoxShadowAlpha = 128;
    return r;
}

Expected<QByteArray, LoadError> readNoteStream(const PublicationSource* source,
                                               const NoteStream& stream) {
    // Held bytes are returned before the source is looked at, so records built in memory work with
    // a null source.
    if (!stream.isInSource()) {
        return stream.heldBytes();
    }
    if (source == nullptr) {
        return unexpected(LoadError{LoadErrorKind::Io, QStringLiteral("The note has no source")});
    }
    return source->read(stream.offset(), stream.size());
}

// The span points into m_children, so it must not outlive the tree or a later finish().
std::span<const int> NoteTree::childrenOf(int parent) const {
    if (parent == kNoParent) {
        return {m_children.data(), size_t(m_topLevelCount)};
    }
    const Node& n = m_nodes[size_t(parent)];
    return {m_children.data() + n.firstChildSlot, size_t(n.childCount)};
}

std::optional<int> NoteTree::findNoteId(qint32 noteId) const {
    for (int i = 0; i < size(); ++i) {
        if (m_records[size_t(i)].NoteId == noteId) {
            return i;
        }
    }
    return std::nullopt;
}

int NoteTree::append(NoteRecord record, int parent) {
    const int index = size();
    Node node;
    node.parent = parent;
    // Reads the parent's depth, so the parent must have been appended already.
    node.depth = parent == kNoParent ? 0 : m_nodes[size_t(parent)].depth + 1;
    node.subtreeEnd = index + 1;
    m_records.push_back(std::move(record));
    m_nodes.push_back(node);
    return index;
}

// Derives everything from the parent links alone. For parents -1, 0, 0, -1 there are two top-level
// notes, so note 0's children start at slot 2 and m_children becomes 0, 3, 1, 2; note 0's subtree
// ends at 3.
void NoteTree::finish() {
    const int n = size();
    // Child counts, then slots: top-level notes first, then each note's children in
    // document order of their parents.
    m_topLevelCount = 0;
    for (int i = 0; i < n; ++i) {
        m_nodes[size_t(i)].childCount = 0;
        m_nodes[size_t(i)].subtreeEnd = i + 1;
    }
    for (int i = 0; i < n; ++i) {
        const int p = m_nodes[size_t(i)].parent;
        if (p == kNoParent) {
            ++m_topLevelCount;
        } else {
            ++m_nodes[size_t(p)].childCount;
        }
    }
    int slot = m_topLevelCount;
    for (Node& node : m_nodes) {
        node.firstChildSlot = slot;
        slot += node.childCount;
    }
    m_children.assign(size_t(n), 0);
    // Counts the children placed so far under each parent; the count is both the next child's row
    // and its offset from firstChildSlot.
    std::vector<int> filled(size_t(n), 0);
    int topFilled = 0;
    for (int i = 0; i < n; ++i) {
        Node& node = m_nodes[size_t(i)];
        if (node.parent == kNoParent) {
            node.row = topFilled;
            m_children[size_t(topFilled++)] = i;
        } else {
            Node& parent = m_nodes[size_t(node.parent)];
            node.row = filled[size_t(node.parent)]++;
            m_children[size_t(parent.firstChildSlot + node.row)] = i;
        }
    }
    // Children come after their parent, so one backward pass settles every subtree's end.
    for (int i = n - 1; i >= 0; --i) {
        const Node& node = m_nodes[size_t(i)];
        if (node.parent != kNoParent) {
            Node& parent = m_nodes[size_t(node.parent)];
            parent.subtreeEnd = std::max(parent.subtreeEnd, node.subtreeEnd);
        }
    }
}

} // namespace sv
