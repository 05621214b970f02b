/*
 * Picks the unit by comparing the whole byte count with powers of 1024, then divides as a double
 * and writes one decimal in the default locale.
 */
#include "app/byte_size.h"

#include <QLocale>

namespace sv {

QString formatByteSize(qint64 bytes) {
    constexpr qint64 kKb = 1024;
    constexpr qint64 kMb = 1024 * kKb;
    constexpr qint64 kGb = 1024 * kMb;
    if (bytes < 0) {
        return {};
    }
    if (bytes < kKb) {
        return QString::number(bytes) + QStringLiteral(" bytes");
    }
    // printf's "%.1f" with the user's decimal separator: no digit grouping.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The unit is chosen before rounding, so 1048575 bytes, one short of kMb, reads "1024.0 kb"
    // and not "1.0 MB".
    if (bytes < kMb) {
        return locale.toString(double(bytes) / kKb, 'f', 1) + QStringLiteral(" kb");
    }
    if (bytes < kGb) {
        return locale.toString(double(bytes) / kMb, 'f', 1) + QStringLiteral(" MB");
    }
    return locale.toString(double(bytes) / kGb, 'f', 1) + QStringLiteral(" GB");
}

} // namespace sv
