/*
 * Resolves a link in two stages: note links are looked up in two hashes, and the rest go through a
 * URL filter. The constructor fills the hashes in one walk over the tree, so resolve() doesn't
 * search it for each link. What fails a lookup or the filter comes back as a default target, whose
 * kind is None.
 */
#include "export/export_links.h"

#include "navigation/link_action.h"
#include "navigation/link_kind.h"
#include "publication/publication.h"

#include <QUrl>

namespace sv {

namespace {

// Changes A to Z only, so "É" and "é" stay different. Titles are stored and looked up through this
// same function; changing one side alone would break the match.
QString lowerAsciiLetters(QStringView text) {
    QString lower = text.toString();
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() + (u'a' - u'A'));
        }
    }
    return lower;
}

bool hasSchemeOfItsOwn(QStringView text) {
    for (const char16_t* scheme : {u"MAILTO:", u"NEWS:", u"TELNET:", u"WAIS:"}) {
        if (text.startsWith(QStringView(scheme), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace

QString exportedOutsideUrl(QStringView link) {
    QString s = link.trimmed().toString();
    switch (classifyLink(s)) {
    case LinkKind::Unknown:
    case LinkKind::LocalFile:
    case LinkKind::NoteById:
    case LinkKind::NoteByGo:
        return {};
    default:
        break;
    }
    if (isInternetLink(s)) {
        if (!s.contains(QLatin1String("://")) && !hasSchemeOfItsOwn(s)) {
            s.prepend(QLatin1String("http://"));
        }
    } else if (looksLikeEmail(s)) {
        if (!s.contains(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
            s.prepend(QLatin1String("mailto:"));
        }
    } else {
        return {};
    }
    const QUrl url(s, QUrl::TolerantMode);
    static const QStringList allowed = {"http",   "https", "ftp",    "gopher",
                                        "mailto", "news",  "telnet", "wais"};
    // Tested on the parsed URL, after any prefix was added, so a scheme missing from the list
    // gives an empty result whatever the classification said.
    if (!url.isValid() || !allowed.contains(url.scheme().toLower())) {
        return {};
    }
    return QString::fromLatin1(url.toEncoded());
}

QString exportedAnchorId(QStringView name) {
    QString id = QStringLiteral("a-");
    id.reserve(name.size() + 2);
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
            u == u'-') {
            id += c;
        } else {
            // '_' is escaped too, so a name holding "_0020" can't meet the escape of a space: "a
            // b" gives "a-a_0020b", "_" gives "a-_005f".
            id += QStringLiteral("_%1").arg(int(u), 4, 16, QLatin1Char('0'));
        }
    }
    return id;
}

ExportLinks::ExportLinks(const NoteTree& notes, std::function<bool(int)> exported)
    : m_exported(std::move(exported)) {
    for (int i = 0; i < notes.size(); ++i) {
        const NoteRecord& record = notes.recordAt(i);
        const QString title = lowerAsciiLetters(record.Title);
        // Keeps the lowest index when titles repeat.
        if (!m_byTitle.contains(title)) {
            m_byTitle.insert(title, i);
        }
        if (record.isPage() && !m_pageById.contains(record.NoteId)) {
            m_pageById.insert(record.NoteId, i);
        }
    }
}

ExportLinkTarget ExportLinks::resolve(const QString& link) const {
    const LinkKind kind = classifyLink(link);
    if (kind == LinkKind::NoteById || kind == LinkKind::NoteByGo) {
        const bool byId = kind == LinkKind::NoteById;
        const NoteLinkParts parts =
            splitNoteLink(link, byId ? kNoteIdLinkPrefix : kNoteTitleLinkPrefix);
        int note = -1;
        if (byId) {
            const std::optional<qint32> id = parseNoteLinkId(parts.target);
            note = id ? m_pageById.value(*id, -1) : -1;
        } else {
            note = m_byTitle.value(lowerAsciiLetters(parts.target), -1);
        }
        // A left-out note isn't replaced by a later one of the same title; the link is dropped.
        if (note < 0 || !m_exported(note)) {
            return {};
        }
        return {ExportLinkTarget::Kind::Note, note, parts.anchor, QString()};
    }
    const QString url = exportedOutsideUrl(link);
    if (url.isEmpty()) {
        return {};
    }
    return {ExportLinkTarget::Kind::Outside, -1, QString(), url};
}

} // namespace sv
