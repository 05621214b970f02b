#pragma once

// Opening addresses outside the reader: web and other internet links and e-mail addresses
// through the desktop's URL handler, anything else as a local file, as the core's rules
// (outsideTargetFor) finish them. Never through a shell, so no text of a Publication can
// become a command.

#include "app/widgets/reader_message_box.h"
#include "navigation/link_action.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace sv {

// Seams for tests: how a URL is handed to the desktop, and how a failure is reported.
struct ExternalLinkHooks {
    std::function<bool(const QUrl&)> open;                             // default: QDesktopServices
    std::function<void(MessageKind kind, const QString& text)> report; // default: showReaderMessage
};

// Why a local file could not be opened, in the words of the shell error table.
QString localOpenErrorText(const QString& path);

// Opens a finished target; returns the URL that was handed on.
QUrl openOutsideTarget(const OutsideTarget& target, const ExternalLinkHooks& hooks = {});
// Finishes the text by the rules, then opens it; returns the URL that was handed on (empty
// when the text was blank).
QUrl openExternalLink(const QString& text, const ExternalLinkHooks& hooks = {});

} // namespace sv
