#pragma once

// What following a link text does, decided without touching a window: show a note (at an
// anchor), warn that its note is missing, open an outside address, or nothing. The page
// view's link clicks and the "-id" and "-goto" switches all come through here.
//
// Note links start, in any letter case and before any trimming, with one of the prefixes
// below; an anchor follows the first "#". The id form reaches page notes only, the title
// form notes of any kind; both take the first match in document order. Titles compare
// ignoring the case of A to Z only. Texts stay in UTF-16: titles and links are compared in
// the same character set, so nothing is gained by narrowing them.

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <optional>

namespace sv {

class NoteTree;

inline constexpr QLatin1String kNoteIdLinkPrefix("scrivolo://id.");
inline constexpr QLatin1String kNoteTitleLinkPrefix("scrivolo://go.");

// The second paragraph of the warning for a note link whose note is missing.
inline const QString kLinkTargetMissingMessage =
    QStringLiteral("Unable to find the item where this Hyperlink links to.");

// A note link taken apart: blanks and control characters trimmed from both ends, every
// occurrence of the prefix removed (any case), then split at the first "#".
struct NoteLinkParts {
    QString target; // the id text or the title
    QString anchor; // empty when there is none
};
NoteLinkParts splitNoteLink(QStringView link, QLatin1String prefix);

// The id of an id link's target: decimal digits with an optional sign. Nothing for any
// other text and for a negative number.
std::optional<qint32> parseNoteLinkId(QStringView text);

// The first note whose Title equals `title` apart from the case of A to Z.
std::optional<int> findNoteByTitle(const NoteTree& notes, QStringView title);
// The first page note with this NoteId.
std::optional<int> findPageById(const NoteTree& notes, qint32 noteId);

// Where an outside address leads once the reader's rules have run: a "file:///" anywhere in
// it is dropped and the rest names a local path; an internet address without a scheme of
// its own gets "http://", an e-mail address "mailto:"; anything else is a local path.
struct OutsideTarget {
    bool localFile = false;
    QString address; // the URL for the desktop's handler, or the local path

    bool operator==(const OutsideTarget&) const = default;
};
// Nothing for a blank text.
std::optional<OutsideTarget> outsideTargetFor(const QString& text);

enum class LinkActionKind {
    None,         // an empty, unknown or unusable link: nothing happens, nothing is said
    ShowNote,     // focus `note`, then go to `anchor` when it is not empty
    NoteNotFound, // warn with `text`
    OpenOutside,  // open `outside`; `text` is the link, trimmed
};

// For ShowNote and NoteNotFound the window clears the navigator's selection first.
struct LinkAction {
    LinkActionKind kind = LinkActionKind::None;
    int note = -1;
    QString anchor;
    QString text;
    OutsideTarget outside = {};

    bool operator==(const LinkAction&) const = default;
};

LinkAction resolveLink(const QString& linkText, const NoteTree& notes);

} // namespace sv
