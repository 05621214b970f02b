#include "app/widgets/external_link.h"

#include "app/widgets/reader_message_box.h"
#include "navigation/link_kind.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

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

} // namespace

QString localOpenErrorText(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return info.absoluteDir().exists() ? QStringLiteral("The specified file was not found.")
                                           : QStringLiteral("The specified path was not found.");
    }
    if (!info.isReadable()) {
        return QStringLiteral("The operating system denied access to the specified file.");
    }
    return QStringLiteral("There is no application associated with the given filename "
                          "extension.");
}

QUrl openExternalLink(const QString& text, const ExternalLinkHooks& hooks) {
    const auto open =
        hooks.open ? hooks.open : std::function<bool(const QUrl&)>(&QDesktopServices::openUrl);
    const auto report = hooks.report ? hooks.report : [](MessageKind kind, const QString& message) {
        showReaderMessage(kind, message);
    };
    if (text.trimmed().isEmpty()) {
        return {};
    }
    QString s = text;
    const int fileAt = s.indexOf(QStringLiteral("file:///"), 0, Qt::CaseInsensitive);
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
        // Web failures are not reported: the desktop's handler says what it has to say.
        const QUrl url(s);
        open(url);
        return url;
    }
    if (looksLikeEmail(s)) {
        if (!s.toUpper().contains(QStringLiteral("MAILTO:"))) {
            s.prepend(QStringLiteral("mailto:"));
        }
        const QUrl url(s);
        open(url);
        return url;
    }
    const QUrl url = QUrl::fromLocalFile(s);
    if (!QFileInfo::exists(s) || !open(url)) {
        report(MessageKind::Error, s + QStringLiteral("\r\n") + localOpenErrorText(s));
    }
    return url;
}

} // namespace sv
