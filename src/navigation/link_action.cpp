/*
 * Decides what following a link does and returns it as a value for the window to act on.
 * resolveLink classifies the text; a note link is then taken apart by splitNoteLink and its note
 * looked up by id or title, while other links are trimmed and outsideTargetFor chooses between a
 * URL and a local path. The functions share no changing state, and both note searches walk the
 * tree from its start, so the first match wins.
 */
#include "navigation/link_action.h"

#include "navigation/link_kind.h"
#include "publication/publication.h"

#include <algorithm>
#include <iterator>

namespace sv {

namespace {

bool hasSchemeOfItsOwn(const QString& text) {
    static const char* schemes[] = {"MAILTO:", "NEWS:", "TELNET:", "WAIS:"};
    return std::any_of(std::begin(schemes), std::end(schemes), [&text](const char* scheme) {
        return text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive);
    });
}

bool isBlankOrControl(QChar c) {
    // Everything up to the space, U+0020, counts, tabs and line breaks included; a no-break space,
    // U+00A0, does not.
    return c.unicode() <= 0x20;
}

QStringView trimmedBlanksAndControls(QStringView text) {
    while (!text.isEmpty() && isBlankOrControl(text.front())) {
        text = text.sliced(1);
    }
    while (!text.isEmpty() && isBlankOrControl(text.back())) {
        text.chop(1);
    }
    return text;
}

QString lowerAsciiLetters(QStringView text) {
    QString lower = text.toString();
    for (QChar& c : lower) {
        // Other letters stay as they are, so titles that differ only in "Ä" and "ä" do not match.
        if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() + (u'a' - u'A'));
        }
    }
    return lower;
}

// The link text, an empty line, then the reason: the form of every missing-note warning.
QString missingNoteWarning(const QString& linkText) {
    return linkText + QLatin1String("\r\n\r\n") + kLinkTargetMissingMessage;
}

} // namespace

NoteLinkParts splitNoteLink(QStringView link, QLatin1String prefix) {
    QString rest = trimmedBlanksAndControls(link).toString();
    rest.remove(prefix, Qt::CaseInsensitive);
    const qsizetype hash = rest.indexOf(u'#');
    if (hash < 0) {
        return {rest, QString()};
    }
    return {rest.left(hash), rest.mid(hash + 1)};
}

std::optional<qint32> parseNoteLinkId(QStringView text) {
    QStringView digits = text;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        digits = digits.sliced(1);
    }
    // toInt alone would also take surrounding blanks.
    const auto isDigit = [](QChar c) {
        return c >= u'0' && c <= u'9';
    };
    // The test for empty is needed because all_of is true for an empty range; it refuses a lone
    // "+" or "-".
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit)) {
        return std::nullopt;
    }
    bool ok = false;
    const int id = text.toInt(&ok, 10);
    // "+17" gives 17 and "-0" gives 0. "-5" is refused as negative, and "2147483648" because it
    // overflows int, which toInt reports through ok.
    if (!ok || id < 0) {
        return std::nullopt;
    }
    return id;
}

std::optional<int> findNoteByTitle(const NoteTree& notes, QStringView title) {
    const QString wanted = lowerAsciiLetters(title);
    for (int i = 0; i < notes.size(); ++i) {
        if (lowerAsciiLetters(notes.recordAt(i).Title) == wanted) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int> findPageById(const NoteTree& notes, qint32 noteId) {
    for (int i = 0; i < notes.size(); ++i) {
        const NoteRecord& record = notes.recordAt(i);
        if (record.isPage() && record.NoteId == noteId) {
            return i;
        }
    }
    return std::nullopt;
}

LinkAction resolveLink(const QString& linkText, const NoteTree& notes) {
    if (linkText.isEmpty()) {
        return {};
    }
    // Classified before trimming: a link with a blank in front matches no prefix, and nothing
    // happens unless it looks like a local path or an e-mail address.
    const LinkKind kind = classifyLink(linkText);
    if (kind == LinkKind::Unknown) {
        return {};
    }
    if (kind == LinkKind::NoteById || kind == LinkKind::NoteByGo) {
        const bool byId = kind == LinkKind::NoteById;
        const NoteLinkParts parts =
            splitNoteLink(linkText, byId ? kNoteIdLinkPrefix : kNoteTitleLinkPrefix);
        std::optional<int> note;
        if (byId) {
            const std::optional<qint32> id = parseNoteLinkId(parts.target);
            if (!id) {
                return {};
            }
            note = findPageById(notes, *id);
        } else {
            note = findNoteByTitle(notes, parts.target);
        }
        if (!note) {
            // An id naming no page gets the title link's warning rather than silence.
            return {LinkActionKind::NoteNotFound, -1, QString(), missingNoteWarning(linkText)};
        }
        return {LinkActionKind::ShowNote, *note, parts.anchor, QString()};
    }
    const QString trimmed = trimmedBlanksAndControls(linkText).toString();
    return {LinkActionKind::OpenOutside, -1, QString(), trimmed,
            outsideTargetFor(trimmed).value_or(OutsideTarget{})};
}

std::optional<OutsideTarget> outsideTargetFor(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    QString s = text;
    const qsizetype fileAt = s.indexOf(QStringLiteral("file:///"), 0, Qt::CaseInsensitive);
    if (fileAt >= 0) {
#ifdef Q_OS_WIN
        s.remove(fileAt, 8); // "file:///C:/x" names C:/x
#else
        s.remove(fileAt, 7); // "file:///home/x" names /home/x: the third slash is the root
#endif
    }
    if (isInternetLink(s)) {
        // Only the scheme-less forms ("www.", "ftp.") get "http://": putting it before
        // "mailto:", "news:" and the like would make a web address of them.
        if (!s.contains(QStringLiteral("://")) && !hasSchemeOfItsOwn(s)) {
            s.prepend(QStringLiteral("http://"));
        }
        return OutsideTarget{false, s};
    }
    // Tested after the internet forms, so a web address with an "@" in it keeps its scheme and
    // does not get "mailto:".
    if (looksLikeEmail(s)) {
        if (!s.toUpper().contains(QStringLiteral("MAILTO:"))) {
            s.prepend(QStringLiteral("mailto:"));
        }
        return OutsideTarget{false, s};
    }
    return OutsideTarget{true, s};
}

} // namespace sv
