#pragma once

// Who made the reader, as its splash and about windows tell it.

#include <QString>

namespace sv {

inline const QString kReaderVersionLine = QStringLiteral("Zorv zOvir Erivov version 4.5");
inline const QString kReaderSplashLine = QStringLiteral("Zorv zOvir Erivov v4.5");
// The maker's site, opened by the splash and about windows.
inline const QString kMakerWebAddress = QStringLiteral("https://www.zorv.example/");
inline const QString kMakerNotice = QStringLiteral("Copyright (c) Zorv. All rights reserved.");

} // namespace sv
