/*
 * Turns stored Windows colour values into QColors for painting. colorFromWindowsValue() separates
 * system colours from plain ones and hands the former to systemColor(). That looks up a matching
 * palette role through paletteRole() and uses the live palette, so a change of theme shows at the
 * next call. Indexes without a role take their colour from the fixed scheme.
 */
#include "display/render/board_colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <optional>

namespace sv {

namespace {

std::optional<QPalette::ColorRole> paletteRole(int index) {
    switch (index) {
    case kSysColorWindow:
        return QPalette::Base;
    case 7: // menu text
    case kSysColorWindowText:
        return QPalette::WindowText;
    case kSysColorHighlight:
        return QPalette::Highlight;
    case 14: // highlight text
        return QPalette::HighlightedText;
    case kSysColorButtonFace:
        return QPalette::Button;
    case kSysColorButtonShadow:
        return QPalette::Mid;
    case 18: // button text
        return QPalette::ButtonText;
    case kSysColorButtonHighlight:
        return QPalette::Light;
    case 21: // 3-D dark shadow
        return QPalette::Shadow;
    case 23: // info text
        return QPalette::ToolTipText;
    case 24: // info background
        return QPalette::ToolTipBase;
    default:
        return std::nullopt;
    }
}

} // namespace

QColor systemColor(int index) {
    if (qGuiApp != nullptr) {
        if (const auto role = paletteRole(index)) {
            QColor c = QGuiApplication::palette().color(QPalette::Active, *role);
            // A palette entry can carry its own transparency, while callers are promised an opaque
            // colour, so the alpha is overwritten.
            c.setAlpha(255);
            return c;
        }
    }
    return QColor::fromRgba(systemColorArgb(index));
}

QColor colorFromWindowsValue(quint32 value) {
    if (isSystemColor(value)) {
        return systemColor(systemColorIndex(value));
    }
    return QColor::fromRgba(argbFromWindowsColor(value));
}

} // namespace sv
