/*
 * Hands web addresses and local files to the desktop. openExternalLink turns text into a target,
 * and openOutsideTarget opens it; its local branch alone reports a failure, with the reason from
 * localOpenErrorText.
 */
#include "app/widgets/external_link.h"

#include "app/widgets/reader_message_box.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace sv {

QString localOpenErrorText(const QString& path) {
    const QFileInfo info(path);
    // For a missing /a/b.txt the first text means that /a exists, the second that /a is missing
    // too. The last text of the function covers whatever remains once the file exists and is
    // readable.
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

QUrl openOutsideTarget(const OutsideTarget& target, const ExternalLinkHooks& hooks) {
    const auto open =
        hooks.open ? hooks.open : std::function<bool(const QUrl&)>(&QDesktopServices::openUrl);
    const auto report = hooks.report ? hooks.report : [](MessageKind kind, const QString& message) {
        showReaderMessage(kind, message);
    };
    if (!target.localFile) {
        // Web failures are not reported: the desktop's handler says what it has to say.
        const QUrl url(target.address);
        open(url);
        return url;
    }
    const QString& path = target.address;
    const QUrl url = QUrl::fromLocalFile(path);
    // Existence is tested first, so a missing file is reported without being passed to the
    // desktop.
    if (!QFileInfo::exists(path) || !open(url)) {
        report(MessageKind::Error, path + QStringLiteral("\r\n") + localOpenErrorText(path));
    }
    return url;
}

QUrl openExternalLink(const QString& text, const ExternalLinkHooks& hooks) {
    const std::optional<OutsideTarget> target = outsideTargetFor(text);
    return target ? openOutsideTarget(*target, hooks) : QUrl();
}

} // namespace sv
