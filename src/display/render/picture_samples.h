#pragma once

// Sample arithmetic shared by our own picture readers. Colour work is done on 16-bit
// samples and reduced to 8 bits at the end, so that 8-bit and 16-bit files take the same
// path and round once: v8 = round(v16 / 257).

#include <QRgb>
#include <QtGlobal>

namespace sv {

inline quint16 clampToQuantum(double v) {
    if (!(v > 0.0)) {
        return 0;
    }
    if (v >= 65535.0) {
        return 65535;
    }
    return quint16(v + 0.5);
}

inline int reduceTo8(quint16 v) {
    return int((quint32(v) * 255 + 32767) / 65535);
}

struct Rgba16 {
    quint16 r = 0;
    quint16 g = 0;
    quint16 b = 0;
    quint16 a = 65535;

    QRgb toArgb32() const { return qRgba(reduceTo8(r), reduceTo8(g), reduceTo8(b), reduceTo8(a)); }
};

// Ink fractions to RGB without a colour profile: R = (1 - C)(1 - K), likewise G and B.
inline Rgba16 cmykToRgb(quint16 c, quint16 m, quint16 y, quint16 k) {
    constexpr double scale = 1.0 / 65535.0;
    const auto channel = [&](quint16 ink) {
        return clampToQuantum(65535.0 - (scale * ink * (65535.0 - k) + k));
    };
    return {channel(c), channel(m), channel(y), 65535};
}

// Composites stored blended against a white matte (Photoshop's) are turned back into
// straight colour: c = (stored - (1 - a) * white) / a, truncated as the reference's
// decoder does.
inline void unblendFromWhite(Rgba16& p) {
    constexpr double quantumScale = 1.0 / 65535.0;
    const double gamma = quantumScale * p.a;
    if (gamma == 0.0 || gamma == 1.0) {
        return;
    }
    const auto channel = [&](quint16 v) {
        const double c = (v - (1.0 - gamma) * 65535.0) / gamma;
        return c <= 0.0 ? quint16(0) : c >= 65535.0 ? quint16(65535) : quint16(c);
    };
    p.r = channel(p.r);
    p.g = channel(p.g);
    p.b = channel(p.b);
}

} // namespace sv
