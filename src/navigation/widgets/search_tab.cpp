/*
 * Ties the search box, the runner and the result list together. A search begins in startSearch(),
 * reached from runSearch() or, once the typing timer fires, from followBox(). The runner's signals
 * drive the rest: found rows go straight to the list, and finished or cancelled ends the search in
 * showResults() or searchDropped(). Two fields link these steps: m_listedQuery tells whether the
 * list already matches the box, and m_instantSearch whether typing may replace the running search
 * and whether its end may choose a row.
 */
#include "navigation/widgets/search_tab.h"

#include "navigation/search_runner.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace sv {

namespace {

const QString kIdleCaption = QStringLiteral("Results");
// Also acts as a switch: showCaption() shows the progress bar when it is given this very text.
const QString kSearchingCaption = QStringLiteral("Searching...");

} // namespace

SearchTab::SearchTab(const TreeImageList& icons, QWidget* parent)
    : QWidget(parent), m_runner(new SearchRunner(this)) {
    setObjectName(QStringLiteral("SearchTab"));

    m_label = new QLabel(QStringLiteral("&Enter words to search for:"), this);
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("cbAdvSearchFor"));
    m_box->setAccessibleName(QStringLiteral("Search for"));
    m_label->setBuddy(m_box);
    m_find = new QPushButton(QStringLiteral("Fin&d"), this);
    m_find->setObjectName(QStringLiteral("btnSearch"));
    m_highlight = new QCheckBox(QStringLiteral("Show Highlights on Page"), this);
    m_highlight->setObjectName(QStringLiteral("cbHighlightFound"));
    // Ticked before toggled is connected below, so building the tab emits no
    // highlightWordsChanged.
    m_highlight->setChecked(true);
    m_instant = new QCheckBox(QStringLiteral("Show Instant Results"), this);
    m_instant->setObjectName(QStringLiteral("cbShowInstantResults"));

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel5"));
    bar->setFrameShape(QFrame::StyledPanel);
    m_caption = new QLabel(kIdleCaption, bar);
    QFont captionFont(QStringLiteral("Verdana"));
    captionFont.setBold(true);
    m_caption->setFont(captionFont);
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("SearchProgress"));
    m_progress->setFormat(QStringLiteral("%v of %m"));
    m_progress->setVisible(false);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->addWidget(m_caption);
    barLayout->addWidget(m_progress, 1);

    m_results = new SearchResultsView(icons, this);

    auto* boxRow = new QHBoxLayout;
    boxRow->addWidget(m_box, 1);
    boxRow->addWidget(m_find);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_label);
    layout->addLayout(boxRow);
    layout->addWidget(m_highlight);
    layout->addWidget(m_instant);
    layout->addWidget(bar);
    layout->addWidget(m_results, 1);
    setFocusProxy(m_box);

    m_instantTimer = new QTimer(this);
    m_instantTimer->setSingleShot(true);
    m_instantTimer->setInterval(kInstantResultsDelayMs);

    connect(m_box, &QLineEdit::textChanged, this, &SearchTab::boxEdited);
    connect(m_box, &QLineEdit::returnPressed, this, &SearchTab::runSearch);
    connect(m_find, &QPushButton::clicked, this, &SearchTab::runSearch);
    connect(m_highlight, &QCheckBox::toggled, this,
            [this] { emit highlightWordsChanged(highlightWords()); });
    // Ticking goes through the same timer as typing, so the list catches up with the text already
    // in the box. Unticking leaves a pending timer alone; followBox() checks the box again when it
    // fires.
    connect(m_instant, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_instantTimer->start();
        }
    });
    connect(m_instantTimer, &QTimer::timeout, this, &SearchTab::followBox);
    connect(m_results, &SearchResultsView::resultChosen, this, &SearchTab::resultChosen);
    connect(m_runner, &SearchRunner::progressed, this, &SearchTab::showProgress);
    connect(m_runner, &SearchRunner::found, m_results, &SearchResultsView::addNotes);
    connect(m_runner, &SearchRunner::finished, this, &SearchTab::showResults);
    connect(m_runner, &SearchRunner::cancelled, this, &SearchTab::searchDropped);
}

void SearchTab::setPublication(const Publication* publication, const NoteLock* lock) {
    // A timeout left over from typing would otherwise start a search in the new Publication. The
    // idle caption is set last, so it replaces whatever the dropped search left there.
    m_instantTimer->stop();
    m_runner->setPublication(publication, lock);
    m_results->clear();
    m_listedQuery.clear();
    showCaption(kIdleCaption, {});
}

SearchWords SearchTab::highlightWords() const {
    return m_highlight->isChecked() ? m_words : SearchWords();
}

void SearchTab::boxEdited(const QString& text) {
    const SearchWords words(text);
    // Compares the parsed words, not the text, so an edit that leaves them equal does not make the
    // page mark its words again.
    if (!(words == m_words)) {
        m_words = words;
        if (m_highlight->isChecked()) {
            emit highlightWordsChanged(m_words);
        }
    }
    if (m_instant->isChecked()) {
        // start() on a running timer begins the wait anew: with keys at 0, 200 and 400 ms,
        // followBox() runs once, at about 700 ms.
        m_instantTimer->start();
    }
}

// "Show Instant Results": the list follows the box. Only a scan of kept texts is quick
// enough to follow the keys; a search the user started runs to its end, and the list
// catches up with the box after it.
void SearchTab::followBox() {
    const QString text = m_box->text();
    if (!m_instant->isChecked()) {
        return;
    }
    if (text.isEmpty()) {
        // Drops even a search the user started. Cancelling comes before clearing, so no further
        // rows are due for the emptied list and the idle caption has the last word.
        cancelSearch();
        m_results->clear();
        m_listedQuery.clear();
        showCaption(kIdleCaption, {});
        return;
    }
    // The text can be back where it was, for example after a letter typed and deleted within the
    // pause; searching again would clear the rows and the current one for nothing.
    if (text == m_listedQuery) {
        return;
    }
    if ((!isSearching() || m_instantSearch) && m_runner->hasAllPageTexts()) {
        startSearch(true);
    }
}

void SearchTab::runSearch() {
    if (m_box->text().isEmpty()) {
        return;
    }
    m_instantTimer->stop();
    startSearch(false);
}

void SearchTab::startSearch(bool instant) {
    // Read before start() changes the runner's state, so that searchingChanged is emitted on a
    // real change and not when one search replaces another.
    const bool wasSearching = isSearching();
    m_instantSearch = instant;
    m_results->clear();
    m_listedQuery = m_box->text();
    if (!m_runner->start(m_listedQuery)) {
        // With no query listed, followBox() does not take this text for one already shown.
        m_listedQuery.clear();
        showCaption(kIdleCaption, {});
        if (wasSearching) {
            emit searchingChanged(false);
        }
        return;
    }
    // Busy until the first count of notes comes.
    m_progress->setRange(0, 0);
    showCaption(kSearchingCaption, {});
    setCursor(Qt::BusyCursor);
    if (!wasSearching) {
        emit searchingChanged(true);
    }
}

void SearchTab::cancelSearch() {
    // The tab's own state is reset in searchDropped(), through the runner's cancelled signal.
    m_runner->cancel();
}

bool SearchTab::isSearching() const {
    return m_runner->isRunning();
}

void SearchTab::showProgress(int done, int total) {
    // The range goes first because QProgressBar ignores a value outside it. With 30 of 120 done,
    // the bar reads "30 of 120".
    m_progress->setRange(0, total);
    m_progress->setValue(done);
}

void SearchTab::showResults(int total, double seconds) {
    unsetCursor();
    showCaption(searchCaption(total), searchCaptionHint(total, seconds));
    emit searchingChanged(false);
    // Comes after searchingChanged(false), so listeners learn that the search is over before
    // resultChosen reaches them.
    if (!m_instantSearch && !m_results->currentIndex().isValid()) {
        m_results->chooseFirstRow();
    }
    // Typing that came while the search ran.
    if (m_instant->isChecked() && m_box->text() != m_listedQuery) {
        m_instantTimer->start();
    }
}

// The rows found until then stay.
void SearchTab::searchDropped() {
    // The rows may be incomplete, so they no longer count as the answer to their query, and the
    // same text can be searched again by followBox().
    m_listedQuery.clear();
    unsetCursor();
    showCaption(searchCaption(m_results->results().total), {});
    emit searchingChanged(false);
}

void SearchTab::showCaption(const QString& text, const QString& hint) {
    m_caption->setText(text);
    m_caption->setToolTip(hint);
    // The progress bar stands beside "Searching..." only.
    m_progress->setVisible(text == kSearchingCaption);
}

} // namespace sv
