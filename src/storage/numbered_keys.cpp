/*
 * Keeps lists in the current section of an ini store as a count and numbered keys. Writing puts
 * down the count, then the rows, and last removes keys numbered above the count. The caller opens
 * the section first.
 */
#include "storage/numbered_keys.h"

#include "storage/ini_settings_store.h"

#include <algorithm>

namespace sv {

QString numberedKey(const QString& prefix, int n) {
    return prefix + u'.' + QString::number(n);
}

int numberedListCount(const IniSettingsStore& store, const QString& countKey, int maxCount) {
    // maxCount must not be negative, as std::clamp needs ordered bounds.
    return std::clamp(store.readInteger(countKey), 0, maxCount);
}

void writeNumberedList(IniSettingsStore& store, const QString& countKey, const QStringList& columns,
                       int count, const std::function<QStringList(int n)>& values) {
    store.writeInteger(countKey, count);
    for (int n = 1; n <= count; ++n) {
        // A row shorter than columns gives empty values for the rest.
        const QStringList row = values(n);
        for (qsizetype c = 0; c < columns.size(); ++c) {
            store.writeString(numberedKey(columns[c], n), row.value(c));
        }
    }
    removeNumberedKeysAbove(store, columns, count);
}

namespace {

// True for "<prefix>.<n>" with n > count written plainly in decimal.
bool isNumberedKeyAbove(QStringView name, const QString& prefix, int count) {
    // Asks for at least one character after the dot, which also keeps the index below in range.
    if (name.size() <= prefix.size() + 1 || !name.startsWith(prefix, Qt::CaseInsensitive) ||
        name[prefix.size()] != u'.') {
        return false;
    }
    const QStringView number = name.sliced(prefix.size() + 1);
    bool ok = false;
    const qint64 n = number.toLongLong(&ok, 10);
    // "File.07" parses as 7 but prints as "7", so it does not match and stays.
    return ok && n > count && QString::number(n) == number;
}

} // namespace

void removeNumberedKeysAbove(IniSettingsStore& store, const QStringList& prefixes, int count) {
    store.deleteValues([&](QStringView name) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](const QString& prefix) {
            return isNumberedKeyAbove(name, prefix, count);
        });
    });
}

} // namespace sv
