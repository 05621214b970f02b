#pragma once

// The navigator pane's "&Search" tab: the search box with "Fin&d", the two check boxes,
// the caption bar over the result list, and the search words the page marks.
//
// A search runs off the GUI thread (search_runner.h): the caption bar shows "Searching..."
// and how many notes are done of all, while the rows come in, each in its sorted place; a
// new search, a new Publication or cancelSearch() drops it. When it ends the caption gives
// the count with the seconds in its hint, and the first row is chosen unless the user has
// chosen one meanwhile. While "Show Instant Results" is ticked the list also follows the
// box as the user types (an emptied box empties it), once the Publication's page texts are
// kept, so that such a search only scans memory; those rows are shown without choosing
// one, so typing never moves the page. GUI thread only.

#include "navigation/search_words.h"
#include "navigation/widgets/search_results_view.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace sv {

class NoteLock;
class SearchRunner;
class TreeImageList;
struct Publication;

class SearchTab : public QWidget {
    Q_OBJECT
public:
    // The pause after the last key before the list follows the box.
    static constexpr int kInstantResultsDelayMs = 300;

    // `icons` is the navigator's image list; it must outlive the tab.
    explicit SearchTab(const TreeImageList& icons, QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QLineEdit* searchBox() const { return m_box; }
    QPushButton* findButton() const { return m_find; }
    QCheckBox* highlightCheckBox() const { return m_highlight; }
    QCheckBox* instantResultsCheckBox() const { return m_instant; }
    QLabel* caption() const { return m_caption; }
    QProgressBar* progressBar() const { return m_progress; }
    SearchResultsView* resultsView() const { return m_results; }
    SearchRunner& runner() const { return *m_runner; }

    // The Publication searched from now on, and its note lock; neither owned, null for none.
    // Drops a running search and every row: rows always name notes of the shown Publication.
    void setPublication(const Publication* publication, const NoteLock* lock);

    // "Fin&d": searches for the box's words; an empty box does nothing.
    void runSearch();
    void cancelSearch();
    bool isSearching() const;

    // The box's words, rebuilt at every change of the box.
    const SearchWords& words() const { return m_words; }
    // The words the page marks: the box's while "Show Highlights on Page" is ticked, else
    // none.
    SearchWords highlightWords() const;

signals:
    void highlightWordsChanged(const sv::SearchWords& words);
    void resultChosen(const sv::SearchResultTarget& target);
    void searchingChanged(bool searching);

private:
    void boxEdited(const QString& text);
    void followBox();
    void startSearch(bool instant);
    void showProgress(int done, int total);
    void showResults(int total, double seconds);
    void searchDropped();
    void showCaption(const QString& text, const QString& hint);

    QLabel* m_label = nullptr;
    QLineEdit* m_box = nullptr;
    QPushButton* m_find = nullptr;
    QCheckBox* m_highlight = nullptr;
    QCheckBox* m_instant = nullptr;
    QLabel* m_caption = nullptr;
    QProgressBar* m_progress = nullptr;
    SearchResultsView* m_results = nullptr;
    SearchRunner* m_runner = nullptr;
    QTimer* m_instantTimer = nullptr;
    SearchWords m_words;
    bool m_instantSearch = false;
    // The query whose rows the list shows or is being given; empty for none.
    QString m_listedQuery;
};

} // namespace sv
