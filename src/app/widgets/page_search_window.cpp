/*
 * Runs one find at a time on the page in sight. The GUI thread takes a searchable copy of the
 * page, a pool thread looks through it, and a future watcher brings the result back to become a
 * selection or a message. Editing the text, closing the window and running out of time all end a
 * find through stopFind, which also cuts off the watcher, so a dropped find shows no result of its
 * own. The number of hits since the last edit decides where the next find starts.
 */
#include "app/widgets/page_search_window.h"

#include "app/widgets/reader_message_box.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "richtext/render/page_document.h"
#include "richtext/render/page_search.h"
#include "richtext/widgets/page_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace sv {

namespace {

// Only this exact spelling makes the text an expression; "Regex:" is searched as it is.
const QString kExpressionPrefix = QStringLiteral("regex:");

QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Enter belongs to the text box; no button takes it as the dialog's default.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

PageSearchWindow::PageSearchWindow(const NoteDisplay& display, QWidget* parent)
    : ReaderWindow(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      m_display(display) {
    setObjectName(QStringLiteral("TeSearchForm"));
    setWindowTitle(QStringLiteral("Page Text Search"));
    // The window deletes itself once closed, so code that runs a nested event loop must check
    // afterwards that it still exists.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(QFont(QStringLiteral("Verdana")));

    auto* label = new QLabel(QStringLiteral("Text to search for:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("UserSearch"));
    label->setBuddy(m_text);
    m_caseSensitive = new QCheckBox(QStringLiteral("Case Sensitive"), this);
    m_caseSensitive->setObjectName(QStringLiteral("search_incase"));
    m_wholeWords = new QCheckBox(QStringLiteral("Whole Words Only"), this);
    m_wholeWords->setObjectName(QStringLiteral("search_wholewords"));
    m_wholeWords->setChecked(true);
    m_find = makeButton(QStringLiteral("&Find"), QStringLiteral("FindButton"), this);
    m_findNext = makeButton(QStringLiteral("Find &next"), QStringLiteral("FindNextButton"), this);
    m_close = makeButton(QStringLiteral("&Close"), QStringLiteral("CloseButton"), this);
    m_find->setEnabled(false);
    m_findNext->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(m_text, 1, 0, 1, 2);
    layout->addWidget(m_caseSensitive, 2, 0);
    layout->addWidget(m_wholeWords, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_find);
    buttons->addWidget(m_findNext);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    layout->addLayout(buttons, 3, 0, 1, 2);

    m_budget = new QTimer(this);
    m_budget->setSingleShot(true);
    m_budget->setInterval(kTimeBudgetMs);
    connect(m_budget, &QTimer::timeout, this, [this] {
        // The search itself may be inside one long try of the expression; it ends on its own.
        if (stopFind()) {
            showOutcome(FindOutcome::TooComplex, {});
        }
    });

    connect(m_text, &QLineEdit::textChanged, this, &PageSearchWindow::textEdited);
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        if (m_find->isEnabled()) {
            find();
        }
    });
    connect(m_find, &QPushButton::clicked, this, &PageSearchWindow::find);
    connect(m_findNext, &QPushButton::clicked, this, &PageSearchWindow::find);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

PageSearchWindow::~PageSearchWindow() {
    // A running find ends at its next try; its watcher goes with this window.
    m_stop.request_stop();
}

void PageSearchWindow::setTimeBudget(int ms) {
    m_budget->setInterval(ms);
}

// The find is dropped before the base class handles the close, so no result can arrive while the
// window waits for deletion.
void PageSearchWindow::closeEvent(QCloseEvent* event) {
    stopFind();
    ReaderWindow::closeEvent(event);
}

// A changed text is a new search: with the count back at 0 the next find starts at the top, and
// "Find &next" stays off until there is a hit.
void PageSearchWindow::textEdited(const QString&) {
    stopFind();
    m_findCount = 0;
    m_foundSinceEdit = false;
    updateButtons();
}

// Both states depend on m_watcher through isSearching, so this has to run after the watcher is set
// or cleared, as find and stopFind do.
void PageSearchWindow::updateButtons() {
    m_find->setEnabled(!isSearching() && !m_text->text().isEmpty());
    m_findNext->setEnabled(!isSearching() && m_foundSinceEdit);
}

PageView* PageSearchWindow::shownPage() const {
    PageView* view = m_display.pageArea()->pageView();
    if (!m_display.shownPage() || view->page() == nullptr) {
        return nullptr;
    }
    return view;
}

void PageSearchWindow::find() {
    if (isSearching()) {
        return;
    }
    QString text = m_text->text();
    SearchOptions options;
    options.matchCase = m_caseSensitive->isChecked();
    options.wholeWords = m_wholeWords->isChecked();
    if (text.startsWith(kExpressionPrefix)) {
        text.remove(kExpressionPrefix);
        if (!isValidSearchExpression(text)) {
            showReaderMessage(MessageKind::Error, kExpressionErrorMessage);
            return;
        }
        options.regularExpression = true;
        // An expression overrides the "Case Sensitive" box, while "Whole Words Only" keeps its
        // say.
        options.matchCase = false;
    }
    PageView* view = shownPage();
    if (view == nullptr) {
        showOutcome(FindOutcome::NotFound, {});
        return;
    }
    // After a hit at 10 to 14 the next find starts at 14, so it does not return the same hit. As
    // the start comes from the view's cursor, a click elsewhere in the page moves it too.
    const int from = m_findCount == 0 ? 0 : view->textCursor().selectionEnd();
    SearchablePage page = searchablePage(*view->page());
    m_running = {view->page(), page.text};
    // A stop source stays stopped once asked, so each find needs a new one, made before its token
    // is taken below.
    m_stop = std::stop_source();
    m_watcher = new QFutureWatcher<FindResult>(this);
    // Connected before the future is set, so that even a find that ends at once is noticed.
    connect(m_watcher, &QFutureWatcherBase::finished, this, &PageSearchWindow::findEnded);
    // The task owns all it works on and holds no pointer to the window or the page, so it may go
    // on running after either is gone.
    m_watcher->setFuture(
        QtConcurrent::run([page = std::move(page), text, from, options, stop = m_stop.get_token()] {
            return findText(page, text, from, options, SearchLimits{stop});
        }));
    m_budget->start();
    setCursor(Qt::BusyCursor);
    updateButtons();
}

// Asking for a stop does not wait for the pool thread. The watcher is disconnected so that a late
// finish cannot reach findEnded, and deleted later because findEnded calls this from within the
// watcher's own signal. It must be null before updateButtons, or the buttons would stay off.
bool PageSearchWindow::stopFind() {
    if (m_watcher == nullptr) {
        return false;
    }
    m_stop.request_stop();
    m_watcher->disconnect(this);
    m_watcher->deleteLater();
    m_watcher = nullptr;
    m_running = {};
    m_budget->stop();
    unsetCursor();
    updateButtons();
    return true;
}

// The result and m_running are copied first, because stopFind lets go of the watcher and clears
// m_running.
void PageSearchWindow::findEnded() {
    const FindResult result = m_watcher->result();
    const Running running = m_running;
    stopFind();
    // A find on a page no longer shown tells nothing.
    PageView* view = shownPage();
    // The text buffers are compared by address, not by content, so a new page with the same words
    // still counts as another page.
    if (view == nullptr || view->page() != running.page ||
        view->page()->rawText().constData() != running.pageText.constData()) {
        return;
    }
    showOutcome(result.outcome, result.range);
}

void PageSearchWindow::showOutcome(FindOutcome outcome, TextRange range) {
    switch (outcome) {
    case FindOutcome::Found:
        // The view cannot be null here: Found comes only from findEnded, which has just checked
        // it.
        shownPage()->selectRange(range.start, range.end);
        ++m_findCount;
        m_foundSinceEdit = true;
        updateButtons();
        return;
    case FindOutcome::TooComplex:
        // The selection and the count stay: whether more follows is not known.
        showReaderMessage(MessageKind::Warning, kTooComplexMessage);
        return;
    case FindOutcome::Stopped:
        return;
    case FindOutcome::NotFound:
        break;
    }
    // The selection stays; the next find starts at the top again. The message box runs
    // its own loop, in which the main window, and this window with it, may close.
    const QPointer<PageSearchWindow> self(this);
    // After two hits and then none the count is 2, so the message says there are no more. The
    // count is reset only afterwards, since the choice of message reads it.
    showReaderMessage(MessageKind::Warning,
                      m_findCount == 0 ? kNothingFoundMessage : kNoMoreFoundMessage);
    if (self) {
        m_findCount = 0;
    }
}

} // namespace sv
