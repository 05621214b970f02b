#pragma once

// "Page Text Search": a tool window that finds text on the page shown, one occurrence after
// the other, with case, whole-word and regular-expression options ("regex:" before the
// text). It searches only a page in sight: while a notebook, picture or drawing is shown
// (the page view then still holds the last page) or a locked note hides the page, it finds
// nothing. Closing destroys it. GUI thread only.

#include "app/widgets/snapping_window.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace sv {

class PageArea;
class PageView;

inline const QString kExpressionErrorMessage =
    QStringLiteral("There is an error in the regular expression search syntax.");
inline const QString kNothingFoundMessage =
    QStringLiteral("No results were found in this current document.");
inline const QString kNoMoreFoundMessage = QStringLiteral("No more results found.");

class PageSearchWindow : public SnappingWindow<QDialog> {
    Q_OBJECT
public:
    // Searches what `area` shows; stays on top of `parent`, the main window.
    PageSearchWindow(PageArea& area, QWidget* parent);

    QLineEdit* textBox() const { return m_text; }
    QCheckBox* caseSensitiveCheckBox() const { return m_caseSensitive; }
    QCheckBox* wholeWordsCheckBox() const { return m_wholeWords; }
    QPushButton* findButton() const { return m_find; }
    QPushButton* findNextButton() const { return m_findNext; }
    QPushButton* closeButton() const { return m_close; }

    // Successful finds since the text last changed; the next find goes on from the
    // selection while it is not 0, else it starts at the top of the page.
    int findCount() const { return m_findCount; }

    // "&Find" and "Find &next": selects the next occurrence, or says there is none.
    void find();

private:
    void textEdited(const QString& text);
    PageView* shownPage() const;

    PageArea& m_area;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_caseSensitive = nullptr;
    QCheckBox* m_wholeWords = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_findNext = nullptr;
    QPushButton* m_close = nullptr;
    int m_findCount = 0;
};

} // namespace sv
