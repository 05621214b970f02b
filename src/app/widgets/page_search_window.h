#pragma once

// "Page Text Search": a tool window that finds text on the page shown, one occurrence after
// the other, with case, whole-word and regular-expression options ("regex:" before the
// text). It searches only a page in sight: while a notebook, picture or drawing is shown
// (the page view then still holds the last page) or a locked note hides the page, it finds
// nothing. Closing destroys it.
//
// The search runs on the thread pool over a copy of the page's text, so that the window
// goes on answering while an expression works through a long page; a find that has not
// ended within kTimeBudgetMs, or that meets the engine's match limit, says so instead of
// claiming there is nothing. Changing the text, closing the window or a new page drops it.
// GUI thread only.

#include "app/widgets/reader_window.h"
#include "richtext/render/page_search.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QString>

#include <stop_token>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace sv {

class NoteDisplay;
class PageView;

inline const QString kExpressionErrorMessage =
    QStringLiteral("There is an error in the regular expression search syntax.");
inline const QString kNothingFoundMessage =
    QStringLiteral("No results were found in this current document.");
inline const QString kNoMoreFoundMessage = QStringLiteral("No more results found.");
inline const QString kTooComplexMessage =
    QStringLiteral("The search was stopped: the expression is too complex for this page.");

class PageSearchWindow : public ReaderWindow<QDialog> {
    Q_OBJECT
public:
    static constexpr int kTimeBudgetMs = 3000;

    // Searches the page `display` shows; stays on top of `parent`, the main window.
    PageSearchWindow(const NoteDisplay& display, QWidget* parent);
    ~PageSearchWindow() override;

    QLineEdit* textBox() const { return m_text; }
    QCheckBox* caseSensitiveCheckBox() const { return m_caseSensitive; }
    QCheckBox* wholeWordsCheckBox() const { return m_wholeWords; }
    QPushButton* findButton() const { return m_find; }
    QPushButton* findNextButton() const { return m_findNext; }
    QPushButton* closeButton() const { return m_close; }

    // Successful finds since the text last changed; the next find goes on from the
    // selection while it is not 0, else it starts at the top of the page.
    int findCount() const { return m_findCount; }

    // "&Find" and "Find &next": starts looking for the next occurrence; when found it is
    // selected, else a message says why not. Nothing while a find runs.
    void find();
    bool isSearching() const { return m_watcher != nullptr; }
    // For tests: a shorter wait before a find is given up.
    void setTimeBudget(int ms);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Running {
        const PageDocument* page = nullptr;
        QString pageText; // shared with the page's: while kept, no other page has its buffer
    };

    void textEdited(const QString& text);
    PageView* shownPage() const;
    void showOutcome(FindOutcome outcome, TextRange range);
    void findEnded();
    // Drops a running find; true when there was one.
    bool stopFind();
    void updateButtons();

    const NoteDisplay& m_display;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_caseSensitive = nullptr;
    QCheckBox* m_wholeWords = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_findNext = nullptr;
    QPushButton* m_close = nullptr;
    int m_findCount = 0;
    bool m_foundSinceEdit = false; // "Find &next" is offered
    QFutureWatcher<FindResult>* m_watcher = nullptr;
    std::stop_source m_stop;
    QTimer* m_budget = nullptr;
    Running m_running;
};

} // namespace sv
