/*
 * Keeps an INI file in memory as its plain text lines and answers reads and writes by searching
 * those lines afresh, so comments, blank lines and order outlive an edit. openKey chooses the
 * section that later calls work on; until then, and after closeKey, reads find nothing and writes
 * are ignored. Changes touch only the lines and a dirty mark. flush, which the destructor also
 * calls, writes the whole text back, guided by the encoding and line end found on reading.
 */
#include "app/ini_settings_store.h"

#include "publication/ansi_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace sv {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// "[Name]" with blanks allowed around; what follows the closing bracket is ignored.
bool parseSection(const QString& line, QStringView* name) {
    // The name handed back is a view into the caller's line, so it is valid only while that line
    // stays unchanged.
    const QStringView t = QStringView(line).trimmed();
    if (!t.startsWith(u'[')) {
        return false;
    }
    const qsizetype close = t.indexOf(u']');
    if (close < 0) {
        return false;
    }
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Splits at the first "=", so "a=b=c" gives the key "a" and the value "b=c". Lines starting with
// ";" or "[" are no keys even when they hold a "=".
bool parseKey(const QString& line, QStringView* key, QStringView* value) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
        return false;
    }
    const QStringView k = QStringView(line).left(eq).trimmed();
    if (k.isEmpty() || k.startsWith(u';') || k.startsWith(u'[')) {
        return false;
    }
    *key = k;
    *value = QStringView(line).mid(eq + 1).trimmed();
    return true;
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break inside a value would split it into further lines, which the next read could take
// for keys or sections.
QString singleLine(const QString& text) {
    QString line = text;
    for (QChar& c : line) {
        if (c == u'\r' || c == u'\n' || c == u'\0') {
            c = u' ';
        }
    }
    return line;
}

} // namespace

IniSettingsStore::IniSettingsStore(const QString& fileName) : m_fileName(fileName) {
    // An inert store has nowhere to save: reads come back empty, openKey fails, writes are dropped
    // and flush reports success.
    m_inert = fileName.isEmpty() || !QFileInfo(fileName).absoluteDir().exists();
    if (!m_inert) {
        readFile();
    }
}

IniSettingsStore::~IniSettingsStore() {
    flush();
}

void IniSettingsStore::readFile() {
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return; // a missing file starts empty
    }
    QByteArray bytes = file.readAll();
    QString text;
    if (bytes.startsWith(kUtf8Bom)) {
        m_encoding = Encoding::Utf8Bom;
        text = QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            m_encoding = Encoding::Ansi;
            text = fromAnsi(bytes);
        } else if (text.size() != bytes.size()) {
            // ASCII text has as many UTF-16 units as bytes, while "é" takes two bytes but one
            // unit. With equal sizes the encoding stays undecided, since ASCII fits either form.
            m_encoding = Encoding::Utf8; // holds more than ASCII
        }
    }
    // A single CRLF anywhere decides the line end for the whole file when it is written back.
    if (text.contains(u"\r\n")) {
        m_lineEnd = QStringLiteral("\r\n");
    } else if (text.contains(u'\n')) {
        m_lineEnd = QStringLiteral("\n");
    }
    m_lines = text.split(u'\n');
    for (QString& line : m_lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    // Text ending in a line break splits into one empty string too many; flush puts that last
    // break back.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty()) {
        m_lines.removeLast();
    }
}

qsizetype IniSettingsStore::findSection(const QString& name) const {
    QStringView section;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (parseSection(m_lines[i], &section) && sameName(section, name)) {
            return i;
        }
    }
    return -1;
}

// The end is exclusive: the index of the next section header, or the line count for the last
// section.
qsizetype IniSettingsStore::sectionEnd(qsizetype header) const {
    QStringView section;
    for (qsizetype i = header + 1; i < m_lines.size(); ++i) {
        if (parseSection(m_lines[i], &section)) {
            return i;
        }
    }
    return m_lines.size();
}

// The line of the key in the current section, or -1. The first of repeated keys counts.
qsizetype IniSettingsStore::findKey(const QString& name) const {
    if (m_inert || m_currentKey.isEmpty()) {
        return -1;
    }
    const qsizetype header = findSection(m_currentKey);
    if (header < 0) {
        return -1;
    }
    const qsizetype end = sectionEnd(header);
    QStringView key;
    QStringView value;
    for (qsizetype i = header + 1; i < end; ++i) {
        if (parseKey(m_lines[i], &key, &value) && sameName(key, name)) {
            return i;
        }
    }
    return -1;
}

// Succeeds for a section the file does not have yet; the first writeString adds its header.
bool IniSettingsStore::openKey(const QString& name, bool mayCreate) {
    Q_UNUSED(mayCreate);
    if (m_inert) {
        return false;
    }
    m_currentKey = name;
    return true;
}

void IniSettingsStore::closeKey() {
    m_currentKey.clear();
    m_rootKey = 0;
}

bool IniSettingsStore::valueExists(const QString& name) const {
    return findKey(name) >= 0;
}

QStringList IniSettingsStore::valueNames() const {
    QStringList names;
    const qsizetype header = m_inert || m_currentKey.isEmpty() ? -1 : findSection(m_currentKey);
    if (header < 0) {
        return names;
    }
    const qsizetype end = sectionEnd(header);
    QStringView key;
    QStringView value;
    for (qsizetype i = header + 1; i < end; ++i) {
        if (parseKey(m_lines[i], &key, &value)) {
            names.append(key.toString());
        }
    }
    return names;
}

QString IniSettingsStore::readString(const QString& name) const {
    const qsizetype line = findKey(name);
    if (line < 0) {
        return {};
    }
    QStringView key;
    QStringView value;
    parseKey(m_lines[line], &key, &value);
    // Strips one pair of matching quotes. The size check keeps a lone quote mark from counting as
    // both ends.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    return value.toString();
}

// Missing, non-numeric and out-of-range values all give 0, so callers needing to tell them apart
// must ask valueExists.
qint32 IniSettingsStore::readInteger(const QString& name) const {
    bool ok = false;
    const qint32 value = readString(name).toInt(&ok, 10);
    return ok ? value : 0;
}

bool IniSettingsStore::readBool(const QString& name) const {
    return readInteger(name) != 0;
}

void IniSettingsStore::writeString(const QString& name, const QString& value) {
    if (m_inert || m_currentKey.isEmpty() || name.isEmpty()) {
        return;
    }
    const QString cleanValue = singleLine(value);
    const qsizetype existing = findKey(name);
    if (existing >= 0) {
        // Keeps the key as the file spells it.
        QStringView key;
        QStringView old;
        parseKey(m_lines[existing], &key, &old);
        // The key still points into the old line, so it is copied before that line is replaced.
        m_lines[existing] = key.toString() + u'=' + cleanValue;
    } else {
        const QString line = singleLine(name) + u'=' + cleanValue;
        const qsizetype header = findSection(m_currentKey);
        if (header < 0) {
            m_lines.append(u'[' + singleLine(m_currentKey) + u']');
            m_lines.append(line);
        } else {
            // After the section's last non-blank line, so blank separators stay in place.
            qsizetype at = sectionEnd(header);
            // With the header at 3, a key at 4, a blank at 5 and the next header at 6, the new
            // line goes in at 5.
            while (at > header + 1 && m_lines[at - 1].trimmed().isEmpty()) {
                --at;
            }
            m_lines.insert(at, line);
        }
    }
    m_dirty = true;
}

bool IniSettingsStore::deleteValue(const QString& name) {
    bool removed = false;
    // Removes every repeat, because deleting just the first would bring the next one into force.
    for (qsizetype line = findKey(name); line >= 0; line = findKey(name)) {
        m_lines.removeAt(line);
        removed = true;
    }
    m_dirty = m_dirty || removed;
    return removed;
}

void IniSettingsStore::writeInteger(const QString& name, qint32 value) {
    writeString(name, QString::number(value));
}

void IniSettingsStore::writeBool(const QString& name, bool value) {
    writeInteger(name, value ? 1 : 0);
}

bool IniSettingsStore::flush() {
    if (m_inert || !m_dirty) {
        return true;
    }
    const QString text = m_lines.join(m_lineEnd) + m_lineEnd;

    QByteArray bytes;
    bool ansi = m_encoding == Encoding::Ansi;
#ifdef Q_OS_WIN
    // On Windows an undecided encoding is tried as the code page first; elsewhere it is written as
    // UTF-8.
    ansi = ansi || m_encoding == Encoding::Unknown;
#endif
    if (ansi) {
        // Stay in the code page while it can hold the text; otherwise UTF-8 loses nothing.
        bytes = toAnsi(text);
        // Converting back shows whether a character was lost on the way.
        if (fromAnsi(bytes) != text) {
            ansi = false;
        }
    }
    if (!ansi) {
        bytes =
            (m_encoding == Encoding::Utf8Bom ? QByteArray(kUtf8Bom) : QByteArray()) + text.toUtf8();
    }

    // QSaveFile replaces the old file only on commit, so a failed write leaves it whole, and the
    // dirty mark stays set for another try.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return false;
    }
    m_dirty = false;
    return true;
}

} // namespace sv
