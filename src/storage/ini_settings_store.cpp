/*
 * Holds an ini file in memory as sections of raw lines, and reads or edits the section picked by
 * openKey. The constructor loads the file and notes its encoding and line ending. Lookups go
 * through currentSection and findKey, edits change single lines and mark the store dirty, and
 * flush joins the lines and replaces the file. With no current key, reads come back empty and
 * writes are dropped, so openKey comes first.
 */
#include "storage/ini_settings_store.h"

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
    const QStringView t = QStringView(line).trimmed();
    if (!t.startsWith(u'[')) {
        return false;
    }
    // In "[ Main ] x" the bracket closes at index 7, so the six characters before it are taken and
    // trimmed to "Main". The result is a view into line, which has to outlive it.
    const qsizetype close = t.indexOf(u']');
    if (close < 0) {
        return false;
    }
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool parseKey(const QString& line, QStringView* key, QStringView* value) {
    // The first '=' divides the line: "a=b=c" is key "a" with value "b=c".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
        return false;
    }
    const QStringView k = QStringView(line).left(eq).trimmed();
    // A comment or an unclosed "[x=1" may hold an '=' too; it counts as a plain line, not a key.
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
    // The file itself may be missing, but its folder must exist now; this is not checked again
    // later.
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
        // Bytes that are not valid UTF-8 are taken as ANSI. A multi-byte character decodes to
        // fewer UTF-16 units than it has bytes ("é" is 2 bytes, 1 unit), so equal sizes mean pure
        // ASCII and the encoding stays Unknown.
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            m_encoding = Encoding::Ansi;
            text = fromAnsi(bytes);
        } else if (text.size() != bytes.size()) {
            m_encoding = Encoding::Utf8; // holds more than ASCII
        }
    }
    // One CRLF anywhere makes CRLF the ending of every line written back; a text without line
    // breaks keeps the default.
    if (text.contains(u"\r\n")) {
        m_lineEnd = QStringLiteral("\r\n");
    } else if (text.contains(u'\n')) {
        m_lineEnd = QStringLiteral("\n");
    }
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    // A text ending in a line break splits into one empty piece too many. Kept, it would add a
    // blank line at each rewrite.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    QStringView name;
    for (QString& line : lines) {
        if (parseSection(line, &name)) {
            addSection(std::move(line));
        } else {
            m_sections.back().lines.append(std::move(line));
        }
    }
}

void IniSettingsStore::addSection(QString header) {
    QStringView name;
    parseSection(header, &name);
    // Copied before header is moved away, since name only views it. When a section name repeats,
    // the index stays on the first; the later one is kept for writing back but lookups do not
    // reach it.
    const QString folded = name.toString().toCaseFolded();
    if (!m_sectionIndex.contains(folded)) {
        m_sectionIndex.insert(folded, m_sections.size());
    }
    m_sections.push_back(Section{std::move(header), {}, {}, false});
}

IniSettingsStore::Section* IniSettingsStore::currentSection() {
    // as_const picks the const overload; without it this would call itself forever.
    return const_cast<Section*>(std::as_const(*this).currentSection());
}

const IniSettingsStore::Section* IniSettingsStore::currentSection() const {
    // An empty key selects nothing, so the lines before the first header are out of reach of reads
    // and writes.
    if (m_inert || m_currentKey.isEmpty()) {
        return nullptr;
    }
    const auto found = m_sectionIndex.constFind(m_currentKey.toCaseFolded());
    return found == m_sectionIndex.cend() ? nullptr : &m_sections[*found];
}

// The line of the key in the section, or -1.
qsizetype IniSettingsStore::Section::findKey(const QString& foldedName) const {
    if (!indexed) {
        keys.clear();
        QStringView key;
        QStringView value;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (parseKey(lines[i], &key, &value)) {
                const QString folded = key.toString().toCaseFolded();
                // The first of repeated keys wins, for reading and for overwriting alike.
                if (!keys.contains(folded)) {
                    keys.insert(folded, i);
                }
            }
        }
        indexed = true;
    }
    return keys.value(foldedName, -1);
}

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
    const Section* section = currentSection();
    return section != nullptr && section->findKey(name.toCaseFolded()) >= 0;
}

QStringList IniSettingsStore::valueNames() const {
    QStringList names;
    const Section* section = currentSection();
    if (section == nullptr) {
        return names;
    }
    QStringView key;
    QStringView value;
    // Walks the lines, not the hash, which has neither file order, repeats nor the original
    // spelling.
    for (const QString& line : section->lines) {
        if (parseKey(line, &key, &value)) {
            names.append(key.toString());
        }
    }
    return names;
}

QString IniSettingsStore::readString(const QString& name) const {
    const Section* section = currentSection();
    const qsizetype line = section != nullptr ? section->findKey(name.toCaseFolded()) : -1;
    if (line < 0) {
        return {};
    }
    QStringView key;
    QStringView value;
    parseKey(section->lines[line], &key, &value);
    // Both ends must carry the same quote, and a lone quote character stays as it is. Blanks
    // inside the quotes survive.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    return value.toString();
}

qint32 IniSettingsStore::readInteger(const QString& name) const {
    bool ok = false;
    // A number outside 32 bits fails to convert as well, so "2147483648" reads as 0.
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
    m_dirty = true;
    Section* section = currentSection();
    if (section == nullptr) {
        // push_back may move the sections in memory, so the new one is reached through back(). Its
        // key index is built at the first lookup.
        addSection(u'[' + singleLine(m_currentKey) + u']');
        m_sections.back().lines.append(singleLine(name) + u'=' + cleanValue);
        return;
    }
    QStringView key;
    QStringView old;
    const qsizetype existing = section->findKey(name.toCaseFolded());
    if (existing >= 0) {
        // Keeps the key as the file spells it.
        parseKey(section->lines[existing], &key, &old);
        // key views the line being replaced, so it is copied into the new text first.
        section->lines[existing] = key.toString() + u'=' + cleanValue;
        return;
    }
    // After the section's last non-blank line, so blank separators stay in place; they
    // hold no keys, so moving them down leaves the index right.
    qsizetype at = section->lines.size();
    while (at > 0 && section->lines[at - 1].trimmed().isEmpty()) {
        --at;
    }
    section->lines.insert(at, singleLine(name) + u'=' + cleanValue);
    // findKey above has already built the index, so the new line must be entered by hand or later
    // lookups would miss it.
    if (parseKey(section->lines[at], &key, &old)) {
        section->keys.insert(key.toString().toCaseFolded(), at);
    }
}

bool IniSettingsStore::deleteValue(const QString& name) {
    return deleteValues([&name](QStringView key) { return sameName(key, name); }) > 0;
}

qsizetype IniSettingsStore::deleteValues(const std::function<bool(QStringView name)>& which) {
    Section* section = currentSection();
    if (section == nullptr) {
        return 0;
    }
    QStringList kept;
    kept.reserve(section->lines.size());
    QStringView key;
    QStringView value;
    for (QString& line : section->lines) {
        if (!parseKey(line, &key, &value) || !which(key)) {
            kept.append(std::move(line));
        }
    }
    const qsizetype removed = section->lines.size() - kept.size();
    section->lines = std::move(kept);
    // The lines after a removed one have moved up, so the stored line numbers no longer hold.
    section->indexed = false;
    m_dirty = m_dirty || removed > 0;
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
    QString text;
    for (const Section& section : m_sections) {
        // The first section stands for the lines before any header and has no header line to
        // write.
        if (&section != &m_sections.front()) {
            text += section.header + m_lineEnd;
        }
        for (const QString& line : section.lines) {
            text += line + m_lineEnd;
        }
    }

    QByteArray bytes;
    bool ansi = m_encoding == Encoding::Ansi;
#ifdef Q_OS_WIN
    ansi = ansi || m_encoding == Encoding::Unknown;
#endif
    if (ansi) {
        // Stay in the code page while it can hold the text; otherwise UTF-8 loses nothing.
        bytes = toAnsi(text);
        // Characters the code page lacks do not survive the round trip, and the comparison shows
        // it.
        if (fromAnsi(bytes) != text) {
            ansi = false;
        }
    }
    if (!ansi) {
        bytes =
            (m_encoding == Encoding::Utf8Bom ? QByteArray(kUtf8Bom) : QByteArray()) + text.toUtf8();
    }

    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return false;
    }
    // Cleared only after the commit, so a failed write is tried again by the next flush or the
    // destructor.
    m_dirty = false;
    return true;
}

} // namespace sv
