#pragma once

// Prints an exported page as XHTML: paragraphs and headings with classes for their styles,
// spans for text styles (with b, i, u and s for readers without CSS), lists, tables with
// their cell colours and spans, boxed text, pictures and footnotes. The same markup serves
// EPUB content documents and the HTML folder; only footnotes differ (EPUB asides, or notes
// at the end of the HTML page).

#include "export/page_blocks.h"

#include <QHash>
#include <QString>
#include <QStringView>

namespace sv {

enum class XhtmlFlavor { Epub, Html };

// Text for XML content and attribute values: markup characters escaped, characters XML
// cannot hold left out (a lone surrogate becomes U+FFFD).
QString xmlEscaped(QStringView text);

// The CSS classes of one page: each distinct set of declarations gets one class, numbered
// in the order first asked for.
class CssClasses {
public:
    QString classFor(const QString& declarations);
    // The rules of every class given out, one line each.
    QString rules() const;

private:
    QHash<QString, int> m_numbers;
    QStringList m_declarations;
};

// The CSS of text styles, kept from page to page of one export: the pages of a long book
// bring the same few styles again and again, each page a copy of its own.
class CssMemo {
public:
    QString textStyle(const TextStyle& style);

private:
    // What the CSS is made of.
    struct Key {
        QString fontName;
        int size = 0;
        quint32 color = 0;
        quint32 backColor = 0;
        int subSuperScript = 0;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed) {
            return qHashMulti(seed, key.fontName, key.size, key.color, key.backColor,
                              key.subSuperScript);
        }
    };
    QHash<Key, QString> m_textStyles;
};

// The CSS declarations of a style (what the page shows of it).
QString textStyleCss(const TextStyle& style);
QString paragraphStyleCss(const ParagraphStyle& style, bool twips);

// Appends the page's markup for inside <body>, after the title, to out; its classes go to
// `classes`.
void appendXhtmlPageBody(QString& out, const ExportPage& page, XhtmlFlavor flavor,
                         CssClasses& classes, CssMemo& memo);

} // namespace sv
