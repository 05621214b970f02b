#include "display/render/board_colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <iterator>
#include <optional>

namespace sv {

namespace {

// A light Windows scheme for the indexes without a palette role, and for the time before
// an application object exists.
constexpr QRgb kLightScheme[] = {
    0xFFC8C8C8, 0xFF000000, 0xFF99B4D1, 0xFFBFCDDB, 0xFFF0F0F0, 0xFFFFFFFF, 0xFF646464, 0xFF000000,
    0xFF000000, 0xFF000000, 0xFFB4B4B4, 0xFFF4F7FC, 0xFFABABAB, 0xFF3399FF, 0xFFFFFFFF, 0xFFF0F0F0,
    0xFFA0A0A0, 0xFF6D6D6D, 0xFF000000, 0xFF434E54, 0xFFFFFFFF, 0xFF696969, 0xFFE3E3E3, 0xFF000000,
    0xFFFFFFE1, 0xFFB5B5B5, 0xFF0066CC, 0xFFB9D1EA, 0xFFD7E4F2, 0xFF3399FF, 0xFFF0F0F0,
};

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
            c.setAlpha(255);
            return c;
        }
    }
    if (index >= 0 && index < int(std::size(kLightScheme))) {
        return QColor::fromRgba(kLightScheme[index]);
    }
    return QColor(Qt::black);
}

QColor colorFromWindowsValue(qint32 value) {
    const quint32 v = quint32(value);
    if ((v & 0x80000000u) != 0) {
        return systemColor(int(v & 0xFFu));
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

} // namespace sv
