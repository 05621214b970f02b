#pragma once

// The reader's settings store: the operations of a registry key, kept in an ini file. The
// reader settings and the bookmark file use it. The files are shared with the Windows form
// of the reader, so they must stay what its ini routines read and write:
//   - section and key names compare without regard to case;
//   - lines we do not know (other keys, comments, other sections) stay as they are, in
//     their place; a written key keeps its line, a new one goes to the end of its section;
//   - line ends stay as found (CRLF for a new file); the text stays in the encoding found
//     (UTF-8, or the ANSI code page when the file is not UTF-8).
// QSettings is not used for this: on Unix it compares keys case-sensitively, and it rewrites
// the whole file in its own escaped form (non-ASCII as %U escapes, quoted values), which
// the Windows form would read back wrong.
//
// Writing is all or nothing (see flush). A store whose folder does not exist is inert: every read
// yields false, 0 or empty and every write is dropped. Failures are silent; settings then keep
// their defaults.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace sv {

class IniSettingsStore {
public:
    explicit IniSettingsStore(const QString& fileName);
    // Writes the file back when anything was written.
    ~IniSettingsStore();
    IniSettingsStore(const IniSettingsStore&) = delete;
    IniSettingsStore& operator=(const IniSettingsStore&) = delete;

    bool isInert() const { return m_inert; }
    const QString& fileName() const { return m_fileName; }
    const QString& currentKey() const { return m_currentKey; }
    // Kept for callers that set it; it selects nothing.
    int rootKey() const { return m_rootKey; }
    void setRootKey(int rootKey) { m_rootKey = rootKey; }

    // Makes the section current. Sections come into being by writing, so mayCreate changes
    // nothing. False when inert.
    bool openKey(const QString& name, bool mayCreate);
    void closeKey();

    bool valueExists(const QString& name) const;
    // The keys of the current section as the file spells them, in file order, repeats
    // included. Empty when inert or when the section does not exist.
    QStringList valueNames() const;
    // 1 and 0 in the file; anything that reads as a non-zero number is true.
    bool readBool(const QString& name) const;
    // Decimal with an optional sign; a missing key or anything else reads as 0.
    qint32 readInteger(const QString& name) const;
    // The value with blanks around it removed, and one pair of enclosing quotes.
    QString readString(const QString& name) const;

    void writeBool(const QString& name, bool value);
    void writeInteger(const QString& name, qint32 value);
    // Line breaks cannot be stored in an ini line; they are written as blanks so that a
    // value can never add lines (keys or sections) of its own.
    void writeString(const QString& name, const QString& value);
    // Removes the key from the current section, every line of it when it is repeated, so
    // that no older value shows through. False when the key was not there.
    bool deleteValue(const QString& name);
    // Removes, in one pass, every key of the current section for which `which` holds (given
    // the key as the file spells it). Returns how many lines went.
    qsizetype deleteValues(const std::function<bool(QStringView name)>& which);

    // Writes the file now when anything was written since the last write. The text goes to
    // a temporary file in the same folder that then replaces the old one, so a crash or a
    // full disk mid-write leaves the previous file whole. False when writing failed.
    bool flush();

private:
    enum class Encoding { Unknown, Utf8, Utf8Bom, Ansi };

    // The lines from a section's header up to the next header. Every lookup goes through
    // hashes, so that reading or writing a list of n keys takes time in n, not n squared.
    struct Section {
        QString header; // the "[Name]" line as found; empty before the first section
        QStringList lines;
        // The line of each key (case-folded; the first of repeated keys), built when first
        // asked and dropped when lines are removed.
        mutable QHash<QString, qsizetype> keys;
        mutable bool indexed = false;

        qsizetype findKey(const QString& foldedName) const;
    };

    void readFile();
    void addSection(QString header);
    Section* currentSection();
    const Section* currentSection() const;

    QString m_fileName;
    QString m_currentKey;
    int m_rootKey = 0;
    bool m_inert = true;
    bool m_dirty = false;
    // In file order; the first holds the lines before any section header.
    std::vector<Section> m_sections{1};
    // The first section of each case-folded name.
    QHash<QString, size_t> m_sectionIndex;
    QString m_lineEnd = QStringLiteral("\r\n");
    Encoding m_encoding = Encoding::Unknown;
};

} // namespace sv
