/*
 * Reads and writes the user's bookmarks as numbered entries in one ini section per Publication.
 * Both directions turn the Publication's name into a section name the same way, find the file,
 * open the section and then work through the same three key prefixes. Any step that fails ends the
 * call early, with an empty list when loading and nothing written when saving.
 */
#include "navigation/bookmark_store_file.h"

#include "storage/ini_settings_store.h"
#include "storage/numbered_keys.h"
#include "storage/user_data_files.h"

#include <algorithm>

namespace sv {

namespace {

const QString kCountKey = QStringLiteral("Bookmarks.Count");
const QString kNamePrefix = QStringLiteral("Bookmarks.Name");
const QString kNoteIdPrefix = QStringLiteral("Bookmarks.NoteId");
const QString kLastTopRowPrefix = QStringLiteral("Bookmarks.LastTopRow");

// Blanks count only at the ends of a name; those inside it stay as they are.
bool escapedInSection(QChar c, bool atEnd) {
    return c == u']' || c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7F ||
           (atEnd && c.isSpace());
}

} // namespace

QString bookmarkSectionName(const QString& name) {
    QString section;
    section.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (escapedInSection(c, i == 0 || i == name.size() - 1)) {
            // A QChar is 16 bits, so four digits always suffice and each escape has a fixed
            // length: ']' is 5d, padded to 005d, written "/005D".
            section += u'/' + QString::number(c.unicode(), 16).rightJustified(4, u'0').toUpper();
        } else {
            section += c;
        }
    }
    return section;
}

FileBookmarkStore::FileBookmarkStore(const QString& appData) : m_appData(appData) {}

QString FileBookmarkStore::filePath(bool mayCreateFolder) const {
    return userDataFile(m_appData, kBookmarkFileName, mayCreateFolder);
}

QList<BookmarkRecord> FileBookmarkStore::loadBookmarks(const QString& section) {
    QList<BookmarkRecord> bookmarks;
    // An empty section gives an empty path, so one check covers it and a missing folder.
    const QString file = section.isEmpty() ? QString() : filePath(false);
    if (file.isEmpty()) {
        return bookmarks;
    }
    IniSettingsStore store(file);
    if (!store.openKey(bookmarkSectionName(section), false)) {
        return bookmarks;
    }
    // Entries are numbered from 1. A skipped one leaves the result shorter than the count, and the
    // next save numbers the rest without the gap.
    const int count = numberedListCount(store, kCountKey, kMaxStoredBookmarks);
    for (int n = 1; n <= count; ++n) {
        const QString nameKey = numberedKey(kNamePrefix, n);
        if (!store.valueExists(nameKey)) {
            continue;
        }
        bookmarks.append(storedBookmark(store.readInteger(numberedKey(kNoteIdPrefix, n)),
                                        store.readString(nameKey),
                                        store.readInteger(numberedKey(kLastTopRowPrefix, n))));
    }
    return bookmarks;
}

void FileBookmarkStore::saveBookmarks(const QString& section,
                                      const QList<BookmarkRecord>& bookmarks) {
    const QString file = section.isEmpty() ? QString() : filePath(true);
    if (file.isEmpty()) {
        return;
    }
    IniSettingsStore store(file);
    if (!store.openKey(bookmarkSectionName(section), true)) {
        return;
    }
    const int count = int(std::min<qsizetype>(bookmarks.size(), kMaxStoredBookmarks));
    // The strings returned for entry n must stand in the same order as the prefixes. Entry n is
    // list element n - 1, and the capped count keeps that index inside the list.
    writeNumberedList(
        store, kCountKey, {kNamePrefix, kNoteIdPrefix, kLastTopRowPrefix}, count, [&](int n) {
            const BookmarkRecord& b = bookmarks[n - 1];
            return QStringList{b.Name, QString::number(b.NoteId), QString::number(b.LastTopRow)};
        });
    store.flush();
}

} // namespace sv
