#pragma once

// Where the links of an exported page lead: note links (by id or by title, with an anchor)
// become links between the output's files by the reader's own link rules; outside
// addresses stay as they are when the reader would hand them to the desktop as web or mail
// addresses. Local files, scripts and whatever else the reader would not open as an address
// lose their link and keep their text.

#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>

namespace sv {

class NoteTree;

struct ExportLinkTarget {
    enum class Kind { None, Note, Outside };
    Kind kind = Kind::None;
    int note = -1;  // Note: index in the tree
    QString anchor; // Note: the checkpoint name, empty for the note's top
    QString url;    // Outside: the encoded address

    bool operator==(const ExportLinkTarget&) const = default;
};

// The address an outside link becomes, in the form the reader opens it ("www." gains
// "http://", an e-mail address "mailto:"); empty for local files, scripts and anything that
// is no web or mail address.
QString exportedOutsideUrl(QStringView link);

// The XML id of a checkpoint name: "a-" and the name with every character but ASCII letters,
// digits and '-' written as "_" and four hex digits, so different names never meet.
QString exportedAnchorId(QStringView name);

class ExportLinks {
public:
    // `exported` says whether a note's own file is written (locked notes may be left out).
    ExportLinks(const NoteTree& notes, std::function<bool(int note)> exported);

    ExportLinkTarget resolve(const QString& link) const;

private:
    std::function<bool(int)> m_exported;
    QHash<QString, int> m_byTitle; // ASCII letters lowered; the first note of a title
    QHash<qint32, int> m_pageById; // the first page of an id
};

} // namespace sv
