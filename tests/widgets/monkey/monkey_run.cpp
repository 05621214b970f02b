/*
 * Drives a real main window through a seeded run of random user actions. runMonkey builds a
 * Monkey, whose run method takes the instance lock, starts a watchdog thread and enters the event
 * loop; there nextStep performs one step and posts itself again by timer. For each step runStep
 * draws a kind, a private dice and a seed for the box answerer from one plan, so that what a step
 * does with its dice cannot shift the steps after it. The step methods log what they are about to
 * do and then act through events, clicks and triggered commands. The atomics at the top carry the
 * step's start time and the loop's heartbeat to the watchdog, which ends the process when a step
 * takes too long.
 */
#include "monkey_run.h"

#include "app/reader_session.h"
#include "app/widgets/finding_commands.h"
#include "app/widgets/instance_guard.h"
#include "app/widgets/link_follower.h"
#include "app/widgets/main_window.h"
#include "app/widgets/navigator_pane.h"
#include "app/widgets/page_search_window.h"
#include "app/widgets/reader_actions.h"
#include "display/widgets/board_view.h"
#include "display/widgets/navigator_view.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "modal_answerer.h"
#include "monkey_books.h"
#include "monkey_random.h"
#include "navigation/widgets/bookmark_list_view.h"
#include "navigation/widgets/search_results_view.h"
#include "navigation/widgets/search_tab.h"
#include "richtext/widgets/annotation_icon.h"
#include "richtext/widgets/annotation_popup_window.h"
#include "richtext/widgets/page_controls.h"
#include "richtext/widgets/page_view.h"
#include "support/window_parts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace sv::monkey {

using sv::test::partOf;

namespace {

// What the watchdog thread watches: when the current step began, and a beat of the GUI
// thread's event loop.
std::atomic<qint64> g_stepStartedMs{0};
// Counted from 1, as the log counts, so that the watchdog's message and the log name the same
// step.
std::atomic<int> g_stepIndex{0};
// Renewed by a 200 ms timer in run(). Nested event loops fire that timer too, which is how the
// watchdog tells them from a blocked thread.
std::atomic<qint64> g_lastBeatMs{0};
// Set once and not cleared, so a second run in the same process would have a watchdog that leaves
// at once.
std::atomic<bool> g_finished{false};

// The steady clock does not jump when the system time is set, which could otherwise look like a
// stuck step or hide one.
qint64 steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Runs on its own thread and touches no Qt object, just the atomics above. It wakes twice a
// second, so a stuck step is noticed up to half a second late, and run() may wait as long for the
// thread to end.
void watch(int stuckSeconds) {
    while (!g_finished.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const qint64 now = steadyMs();
        if (now - g_stepStartedMs.load() < qint64(stuckSeconds) * 1000) {
            continue;
        }
        // The beat is due every 200 ms, so 5 seconds without one means that the loop has stopped.
        // A last beat 300 ms ago points to a nested loop, one 20 s ago to a blocked thread.
        const bool beating = now - g_lastBeatMs.load() < 5000;
        std::fprintf(stderr, "MONKEY STUCK: step %d has not finished in %d s; %s\n",
                     g_stepIndex.load(), stuckSeconds,
                     beating ? "events still run (a nested loop that nothing ends)"
                             : "the GUI thread handles no events (blocked)");
        std::fflush(stderr);
        // Leaves without destructors or exit handlers, since the GUI thread is still in the middle
        // of something and could block them. The parent reports exit code 3 as "got stuck".
        std::_Exit(3);
    }
}

// A new kind needs a row in kStepWeights to be drawn and a case in runStep to do something.
enum class StepKind {
    Command,
    Key,
    TreeRow,
    Link,
    BoardBox,
    Annotation,
    Page,
    Search,
    PageSearch,
    Bookmark,
    HandOff,
    RawHandOff,
    CutFile,
    Restart,
    Drop,
    Window,
    Wait,
};

struct StepWeight {
    StepKind kind;
    int weight;
};

// The weights add up to 121, so a command comes up in 40 of 121 draws, about a third. Changing a
// weight, or the order of the rows, changes which steps an old seed replays.
constexpr StepWeight kStepWeights[] = {
    {StepKind::Command, 40}, {StepKind::Key, 8},      {StepKind::TreeRow, 12},
    {StepKind::Link, 10},    {StepKind::BoardBox, 5}, {StepKind::Annotation, 10},
    {StepKind::Page, 5},     {StepKind::Search, 5},   {StepKind::PageSearch, 4},
    {StepKind::Bookmark, 7}, {StepKind::HandOff, 5},  {StepKind::RawHandOff, 1},
    {StepKind::CutFile, 2},  {StepKind::Restart, 1},  {StepKind::Drop, 1},
    {StepKind::Window, 3},   {StepKind::Wait, 2},
};

// Walks the table, taking off each weight that is passed. A roll that leaves 50 of 121 passes
// Command (50 - 40 = 10) and Key (10 - 8 = 2) and lands in TreeRow, as 2 is below 12.
StepKind pickKind(quint64 roll) {
    int total = 0;
    for (const StepWeight& w : kStepWeights) {
        total += w.weight;
    }
    int at = int(roll % quint64(total));
    for (const StepWeight& w : kStepWeights) {
        if (at < w.weight) {
            return w.kind;
        }
        at -= w.weight;
    }
    // Not reached while the weights are positive, since the remainder starts below their sum.
    return StepKind::Wait;
}

// Takes out the marks of the keyboard mnemonics, so that "&Open" is logged as "Open".
QString plainText(QString text) {
    return text.remove(QLatin1Char('&'));
}

// Types `text` into `target`: Latin letters as keys, the rest as an input method commits
// them (QTest types only Latin-1 keys).
void typeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && c.isPrint()) {
            QTest::keyClick(target, c.toLatin1());
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(target, &commit);
    }
}

// The list must not be empty: below(0) gives 0, and at(0) would then be out of range. Callers
// whose list depends on the window test it first. One number is drawn per call.
template <typename T> T pick(MonkeyRandom& dice, const QList<T>& list) {
    return list.at(dice.below(int(list.size())));
}

// Receives every address the reader hands to the desktop: nothing leaves the test.
class OutsideLinkCatcher : public QObject {
    Q_OBJECT
public:
    // Must be set before the first address arrives, as open calls it untested; the Monkey
    // constructor sets it before it registers the handlers.
    std::function<void(const QString&)> log;

public slots:
    // QDesktopServices finds this slot by its name, given as the text "open", so renaming it would
    // break the hand-over without a compile error.
    void open(const QUrl& url) {
        log(QStringLiteral("    handed to the desktop: ") + url.toString());
    }
};

// Owns the whole run: the log, the books, the instance lock, the reader window and the answerer of
// boxes. All its methods run on the GUI thread. A step may find the window closed or without a
// book, so the step methods look for what they need and log when it is not there.
class Monkey : public QObject {
public:
    Monkey(QApplication& app, const MonkeyOptions& options);
    ~Monkey() override;
    int run();

private:
    void nextStep();
    void runStep(int index);
    void note(const QString& line);
    void startReader(const QStringList& params);
    void closeReader();
    QStringList randomStartParams(MonkeyRandom& dice);
    QStringList randomSwitches(MonkeyRandom& dice);
    QWidget* keyTarget() const;
    QList<QAction*> commands(bool inReach) const;
    void clickRow(QAbstractItemView& view, MonkeyRandom& dice, const QString& what);
    bool showPaneTab(QWidget* tab);
    PageView* shownPage() const;
    void clickLink(PageView& view, MonkeyRandom& dice);
    void typeInto(QLineEdit& edit, const QString& text);
    void trigger(QAction* action, const QString& what);

    void commandStep(MonkeyRandom& dice);
    void keyStep(MonkeyRandom& dice);
    void treeRowStep(MonkeyRandom& dice);
    void linkStep(MonkeyRandom& dice);
    void boardStep(MonkeyRandom& dice);
    void annotationStep(MonkeyRandom& dice);
    void pageStep(MonkeyRandom& dice);
    void searchStep(MonkeyRandom& dice);
    void pageSearchStep(MonkeyRandom& dice);
    void bookmarkStep(MonkeyRandom& dice);
    void handOffStep(MonkeyRandom& dice);
    void rawHandOffStep(MonkeyRandom& dice);
    void cutFileStep(MonkeyRandom& dice);
    void dropStep(MonkeyRandom& dice);
    void windowStep(MonkeyRandom& dice);

    QApplication& m_app;
    MonkeyOptions m_options;
    // Drawn from in runStep alone, three times per step; an extra draw elsewhere would change the
    // rest of the run.
    MonkeyRandom m_plan;
    std::vector<MonkeyBook> m_books;
    QStringList m_bookPaths;
    // Given to the guard, to the windows and to the later readers of handOffStep. They have to
    // agree on it, or a later reader would not find the running one.
    QString m_exePath;
    QFile m_log;
    std::unique_ptr<InstanceGuard> m_guard;
    std::unique_ptr<MainWindow> m_window;
    MainWindow* m_handOffWindow = nullptr; // what a hand-off reaches; null while a window is made
    // Set by the window's closed signal while the object still exists; the next runStep sees it
    // and starts a new reader.
    bool m_windowClosed = false;
    bool m_behindBox = false; // notes of what happens behind an open box are indented
    ModalAnswerer* m_answerer = nullptr;
    OutsideLinkCatcher m_outside;
    // Connections that rawHandOffStep leaves open on purpose; they last until the run ends.
    QList<QLocalSocket*> m_openSockets;
    int m_step = 0;
    // Pause before the next step. nextStep resets it to the settle time for each step, and a Wait
    // step puts its own in place.
    int m_waitMs = 0;
    int m_result = 0;
    QElapsedTimer m_clock;
};

Monkey::Monkey(QApplication& app, const MonkeyOptions& options)
    : m_app(app), m_options(options), m_plan(options.seed) {
    m_log.setFileName(options.logPath);
    // Opened before anything else happens, because the handlers set up below write to it through
    // note().
    m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    m_books = writeMonkeyBooks(QDir(options.folder).filePath(QStringLiteral("books")),
                               options.samplePath);
    for (const MonkeyBook& book : m_books) {
        m_bookPaths.append(book.path);
    }
    m_exePath = QDir(options.folder).filePath(QStringLiteral("bin/svreader"));

    m_outside.log = [this](const QString& line) {
        note(line);
    };
    // These schemes are caught for the whole process, so a link cannot start a browser or a mail
    // program. The destructor walks the same list; keep the two alike.
    for (const char* scheme : {"http", "https", "ftp", "file", "mailto", "news", "telnet", "wais",
                               "gopher", "scrivolo"}) {
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_outside, "open");
    }

    AnswerChoices choices;
    choices.passwords = monkeyPasswords();
    choices.books = m_bookPaths;
    choices.saveFolder = QDir(options.folder).filePath(QStringLiteral("out"));
    QDir().mkpath(choices.saveFolder);
    // Printing is allowed when the machine has no printer, so that a run cannot put anything on
    // paper.
    choices.mayPrint = QPrinterInfo::availablePrinters().isEmpty();
    m_answerer = new ModalAnswerer(choices, this);
    m_answerer->setLog([this](const QString& line) { note(line); });
    // Lets something happen while a box is open, as it can in real use: a hand-off, a changed file
    // or raw bytes on the hand-off socket. The scope guard takes the indent off again however the
    // chosen step returns.
    m_answerer->setBackgroundEvent([this](MonkeyRandom& dice) {
        m_behindBox = true;
        const auto done = qScopeGuard([this] { m_behindBox = false; });
        switch (dice.below(3)) {
        case 0:
            handOffStep(dice);
            break;
        case 1:
            cutFileStep(dice);
            break;
        default:
            rawHandOffStep(dice);
            break;
        }
    });
}

// The handlers point at m_outside, a member of this object, so they have to be taken off before it
// goes.
Monkey::~Monkey() {
    for (const char* scheme : {"http", "https", "ftp", "file", "mailto", "news", "telnet", "wais",
                               "gopher", "scrivolo"}) {
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
}

// Flushed line by line, so the log on disk still holds the last action when the process dies in
// it. That is why steps call this before they act.
void Monkey::note(const QString& line) {
    if (m_behindBox) {
        m_log.write("        ");
    }
    m_log.write(line.toUtf8() + '\n');
    m_log.flush();
}

// Gives the process its exit code. The lock comes first: without it no window is made and no
// watchdog starts.
int Monkey::run() {
    m_guard = std::make_unique<InstanceGuard>(m_exePath);
    if (!m_guard->isFirstInstance({})) {
        std::fprintf(stderr, "monkey: the instance lock is taken\n");
        return 1;
    }
    // closeReader clears the pointer before it closes the window, so a hand-off that arrives in
    // the middle of closing is dropped here.
    connect(m_guard.get(), &InstanceGuard::handOffArrived, this, [this] {
        if (m_handOffWindow != nullptr) {
            m_handOffWindow->handOff();
        }
    });
    QTimer beat;
    connect(&beat, &QTimer::timeout, [] { g_lastBeatMs = steadyMs(); });
    beat.start(200);
    // Both times must be set before the thread starts. Left at 0, they would make the first check
    // see a step that began long ago and end the run at once.
    g_lastBeatMs = steadyMs();
    g_stepStartedMs = steadyMs();
    std::thread watchdog(watch, m_options.stuckSeconds);

    m_clock.start();
    // Posted now, run once exec() is turning, so that the first step already has an event loop
    // under it.
    QTimer::singleShot(0, this, &Monkey::nextStep);
    m_app.exec();

    // Must come before join, which would otherwise wait for a loop that has no reason to end.
    g_finished = true;
    watchdog.join();
    return m_result;
}

void Monkey::nextStep() {
    // Steps are a user's doings on the window: none while a box is open or a nested loop
    // runs (the answerer closes them first).
    if (ModalAnswerer::somethingOpen() || QThread::currentThread()->loopLevel() > 1) {
        // Looks again in 10 ms without renewing the step's start time, so a box that nothing
        // closes still counts against the step that opened it and reaches the watchdog. Loop level
        // 1 is the application's own exec().
        QTimer::singleShot(10, this, &Monkey::nextStep);
        return;
    }
    if (m_step >= m_options.steps) {
        // Closing gets a step number of its own in the log, so that a crash on the way out is not
        // laid to the last step. The watchdog still counts from the start of that last step.
        note(QStringLiteral("step %1: the user closes the reader").arg(m_step + 1));
        closeReader();
        m_guard.reset();
        qDeleteAll(m_openSockets);
        m_openSockets.clear();
        std::fprintf(stderr, "monkey: seed %llu, %d steps in %.1f s\n",
                     static_cast<unsigned long long>(m_options.seed), m_step,
                     double(m_clock.elapsed()) / 1000.0);
        m_app.quit();
        return;
    }
    g_stepIndex = m_step + 1;
    g_stepStartedMs = steadyMs();
    // As a window manager does when a box closes: the window under it becomes active.
    if (m_window && QApplication::activeWindow() == nullptr && m_window->isVisible()) {
        // With no active window there is no focus widget, and keyboard shortcuts would not reach
        // their commands.
        m_window->activateWindow();
    }
    // Set before runStep, because a Wait step overwrites it.
    m_waitMs = m_options.settleMs;
    runStep(m_step);
    ++m_step;
    // Posted after the step has returned. A step that sat in the nested loop of a box thus ends
    // before the next one begins, and two steps cannot overlap.
    QTimer::singleShot(m_waitMs, this, &Monkey::nextStep);
}

void Monkey::runStep(int index) {
    // A fixed number of draws per step: the plan of a seed does not depend on what the
    // window did.
    const StepKind kind = pickKind(m_plan.next());
    // The step may draw from this dice as often as it likes; the plan has moved on by the same
    // three numbers either way.
    MonkeyRandom dice(m_plan.next());
    m_answerer->beginStep(m_plan.next());
    const QString prefix = QStringLiteral("step %1: ").arg(index + 1);

    // True for the first step, and again after a command or an answered box has closed the window.
    // Starting the reader takes the place of the drawn kind, which is dropped.
    if (!m_window || m_windowClosed) {
        note(prefix + (m_window ? QStringLiteral("the reader was closed; ") : QString()) +
             QStringLiteral("start the reader"));
        startReader(randomStartParams(dice));
        return;
    }
    // Written without a newline: the first note() of the step ends the line. A step method that
    // acts before its first note would leave a crash without its action in the log.
    m_log.write(prefix.toUtf8());
    // A window left empty by a book that did not open gets one dropped on it now and then,
    // as a user would, so that the run goes on with something to read.
    if (m_window->session().publication() == nullptr && dice.chance(30)) {
        // In the other 70 of 100 cases the drawn kind goes ahead on the empty window. The chance
        // is rolled just when no book is shown.
        dropStep(dice);
        return;
    }
    switch (kind) {
    case StepKind::Command:
        commandStep(dice);
        break;
    case StepKind::Key:
        keyStep(dice);
        break;
    case StepKind::TreeRow:
        treeRowStep(dice);
        break;
    case StepKind::Link:
        linkStep(dice);
        break;
    case StepKind::BoardBox:
        boardStep(dice);
        break;
    case StepKind::Annotation:
        annotationStep(dice);
        break;
    case StepKind::Page:
        pageStep(dice);
        break;
    case StepKind::Search:
        searchStep(dice);
        break;
    case StepKind::PageSearch:
        pageSearchStep(dice);
        break;
    case StepKind::Bookmark:
        bookmarkStep(dice);
        break;
    case StepKind::HandOff:
        handOffStep(dice);
        break;
    case StepKind::RawHandOff:
        rawHandOffStep(dice);
        break;
    case StepKind::CutFile:
        cutFileStep(dice);
        break;
    case StepKind::Restart:
        note(QStringLiteral("close the reader and start it again"));
        closeReader();
        startReader(randomStartParams(dice));
        break;
    case StepKind::Drop:
        dropStep(dice);
        break;
    case StepKind::Window:
        windowStep(dice);
        break;
    case StepKind::Wait:
        // Gives 100 to 999 ms, well below the 5 seconds that are the least the child takes as its
        // stuck limit.
        m_waitMs = 100 + dice.below(900);
        note(QStringLiteral("wait %1 ms").arg(m_waitMs));
        break;
    }
}

// ---- the reader ------------------------------------------------------------------------

QStringList Monkey::randomSwitches(MonkeyRandom& dice) {
    // Cases 0 to 3 come up one time in seven each, and no switch at all three times in seven. Case
    // 3 is -goto without its value, which randomStartParams may follow with -canexe.
    switch (dice.below(7)) {
    case 0:
        return {QStringLiteral("-goto"), pick(dice, monkeyLinkTargets())};
    case 1:
        // From -1 to 20, so ids that are out of range come up too.
        return {QStringLiteral("-id"), QString::number(dice.below(22) - 1)};
    case 2:
        return {QStringLiteral("-search"), pick(dice, monkeySearchWords())};
    case 3:
        return {QStringLiteral("-goto")};
    default:
        return {};
    }
}

QStringList Monkey::randomStartParams(MonkeyRandom& dice) {
    QStringList params;
    // Rolls 0 to 59 take one of the first three books, 60 to 94 any book and 95 to 99 none. A roll
    // of 47 gives 47 % 3 = 2, the third book. There must be at least one book, since the remainder
    // is taken by the number of books.
    const int roll = dice.below(100);
    if (roll < 60) {
        // Mostly books that open, so that most steps have something to act on.
        params.append(m_bookPaths.at(roll % qMin(3, int(m_bookPaths.size()))));
    } else if (roll < 95) {
        params.append(pick(dice, m_bookPaths));
    }
    params += randomSwitches(dice);
    if (dice.chance(20)) {
        params.append(QStringLiteral("-canexe"));
    }
    return params;
}

// Makes a new window and wires it up before it is shown. After the user has closed the reader, the
// old window object still exists and is freed by the assignment to m_window.
void Monkey::startReader(const QStringList& params) {
    note(QStringLiteral("    svreader ") + params.join(QLatin1Char(' ')));
    m_windowClosed = false;
    m_window = std::make_unique<MainWindow>(ReaderStartup{m_exePath, params});
    m_handOffWindow = m_window.get();
    // Sets a flag and no more: deleting the window here would take it away while its own closing
    // code is still running.
    connect(m_handOffWindow, &MainWindow::closed, this, [this] { m_windowClosed = true; });
    ExternalLinkHooks hooks;
    // Notes the address and opens nothing; what goes to the desktop by another way ends at
    // m_outside.
    hooks.open = [this](const QUrl& url) {
        note(QStringLiteral("    link opened outside: ") + url.toString());
        return true;
    };
    partOf<LinkFollower>(*m_handOffWindow).setExternalLinkHooks(hooks);
    m_handOffWindow->show();
    m_handOffWindow->activateWindow();
}

// Does nothing when there is no window. The pointer for hand-offs is cleared first, because
// close() may run events; a window the user has already closed is not closed a second time.
void Monkey::closeReader() {
    if (!m_window) {
        return;
    }
    m_handOffWindow = nullptr;
    if (!m_windowClosed) {
        m_window->close();
    }
    m_window.reset();
}

// Keys go where a user's would, which may be a field in another window of the reader. The main
// window is the fallback when nothing has the focus.
QWidget* Monkey::keyTarget() const {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : m_window.get();
}

// Every command of the window in a fixed order (the menu bar's, the toolbars', the status
// bar's buttons, the page pop-up's, the window's own shortcuts), whatever their state: a
// seed picks the same command on every run. With `inReach`, only those a user can reach
// now: enabled and visible, in a menu or bar in sight.
QList<QAction*> Monkey::commands(bool inReach) const {
    MainWindow& w = *m_window;
    // Work list and record of what has been seen in one: an action that sits in both a menu and a
    // toolbar is added once, at its first place.
    QList<QAction*> queue;
    auto add = [&queue](const QList<QAction*>& list) {
        for (QAction* a : list) {
            if (!queue.contains(a)) {
                queue.append(a);
            }
        }
    };
    if (!inReach || w.menuBar()->isVisible()) {
        add(w.menuBar()->actions());
    }
    for (QToolBar* bar : w.findChildren<QToolBar*>()) {
        if (!inReach || bar->isVisible()) {
            add(bar->actions());
        }
    }
    for (QToolButton* button : w.statusBar()->findChildren<QToolButton*>()) {
        if (!inReach || button->isVisible()) {
            if (button->defaultAction() != nullptr) {
                add({button->defaultAction()});
            }
            if (button->menu() != nullptr) {
                add(button->menu()->actions());
            }
        }
    }
    // MainWindow has an actions() of its own, which returns the ReaderActions; the cast reaches
    // the one of QWidget with the window's own shortcuts.
    add(static_cast<QWidget&>(w).actions());
    if (!inReach || w.display().pageArea()->isVisible()) {
        add(w.actions().menu(CommandPlace::PagePopup)->actions());
    }
    QList<QAction*> found;
    // Goes by index because add() makes the queue longer during the loop: the entries of a submenu
    // join at the end and are visited in turn. Iterators would not survive that.
    for (qsizetype i = 0; i < queue.size(); ++i) {
        QAction* a = queue.at(i);
        // With inReach a hidden or disabled submenu is passed over here, before its entries are
        // added, so these count as out of reach unless they are found elsewhere too.
        if (a->isSeparator() || (inReach && (!a->isVisible() || !a->isEnabled()))) {
            continue;
        }
        if (QMenu* menu = a->menu()) {
            add(menu->actions());
            continue;
        }
        // A widget action holds a widget and is no plain command to trigger, so it is left out.
        if (qobject_cast<QWidgetAction*>(a) == nullptr) {
            found.append(a);
        }
    }
    return found;
}

// For steps that want one certain command: it is triggered when a user could reach it now, and
// otherwise, or when it is null, just logged.
void Monkey::trigger(QAction* action, const QString& what) {
    if (action == nullptr || !commands(true).contains(action)) {
        note(what + QStringLiteral(": not available"));
        return;
    }
    note(what);
    action->trigger();
}

// With everything selected, the first typed letter replaces the old text. An empty text types
// nothing and leaves the old one standing.
void Monkey::typeInto(QLineEdit& edit, const QString& text) {
    edit.setFocus();
    edit.selectAll();
    typeText(&edit, text);
}

// Brings a tab to the front by a click on it, as a user would. The index is read again afterwards,
// so true means that the tab is really the current one. A hidden pane or a tab that is not in it
// gives false.
bool Monkey::showPaneTab(QWidget* tab) {
    NavigatorPane& pane = m_window->navigatorPane();
    const int index = pane.indexOf(tab);
    if (!pane.isVisible() || index < 0) {
        return false;
    }
    if (pane.currentIndex() != index) {
        QTest::mouseClick(pane.tabBar(), Qt::LeftButton, {},
                          pane.tabBar()->tabRect(index).center());
    }
    return pane.currentIndex() == index;
}

PageView* Monkey::shownPage() const {
    PageView* page = m_window->display().pageArea()->pageView();
    return page->isVisible() && page->page() != nullptr ? page : nullptr;
}

void Monkey::clickRow(QAbstractItemView& view, MonkeyRandom& dice, const QString& what) {
    QList<QModelIndex> rows;
    auto* tree = qobject_cast<QTreeView*>(&view);
    QAbstractItemModel* model = view.model();
    if (model == nullptr) {
        note(what + QStringLiteral(": no list"));
        return;
    }
    // In a tree indexBelow walks the rows as shown and passes over what is in closed branches; in
    // a list the row number counts up. The cap of 2000 keeps a very long list from slowing the
    // step.
    for (QModelIndex i = model->index(0, 0); i.isValid() && rows.size() < 2000;
         i = tree != nullptr ? tree->indexBelow(i) : model->index(i.row() + 1, 0)) {
        rows.append(i);
    }
    if (rows.isEmpty()) {
        note(what + QStringLiteral(": no rows"));
        return;
    }
    const int row = dice.below(int(rows.size()));
    const QModelIndex index = rows.at(row);
    // Scrolled first, because the rectangle read next is relative to what is in sight.
    view.scrollTo(index);
    const QRect rect = view.visualRect(index);
    // Copied before the click, which may load another book and with it change the rows.
    const QString title = index.data().toString();
    // Of ten rolls two double-click and six click. Roll 2 opens or closes a branch in a tree, and
    // in a list, which has no branches, it joins roll 3: a click followed by Enter.
    switch (dice.below(10)) {
    case 0:
    case 1:
        note(QStringLiteral("%1: double-click row %2 \"%3\"").arg(what).arg(row).arg(title));
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, rect.center());
        break;
    case 2:
        if (tree != nullptr) {
            note(QStringLiteral("%1: click the branch mark of row %2 \"%3\"")
                     .arg(what)
                     .arg(row)
                     .arg(title));
            // The row's rectangle begins right of its indent, so the branch mark lies half an
            // indent to the left: with the left edge at 40 and an indent of 20 the click goes to x
            // = 30.
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                              QPoint(rect.left() - tree->indentation() / 2, rect.center().y()));
            break;
        }
        Q_FALLTHROUGH();
    case 3:
        note(QStringLiteral("%1: click row %2 \"%3\", then Enter").arg(what).arg(row).arg(title));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
        QTest::keyClick(&view, Qt::Key_Return);
        break;
    default:
        note(QStringLiteral("%1: click row %2 \"%3\"").arg(what).arg(row).arg(title));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
        break;
    }
}

void Monkey::clickLink(PageView& view, MonkeyRandom& dice) {
    // Positions in the document, with end just past the last character.
    struct Anchor {
        int start;
        int end;
        QString href;
    };
    QList<Anchor> anchors;
    QTextDocument* doc = view.document();
    // Goes over the document piece by piece. A link whose text changes format part-way consists of
    // several pieces and is listed once for each.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isAnchor()) {
                anchors.append({fragment.position(), fragment.position() + fragment.length(),
                                fragment.charFormat().anchorHref()});
            }
        }
    }
    if (anchors.isEmpty()) {
        note(QStringLiteral("link: none on the page"));
        return;
    }
    const Anchor anchor = pick(dice, anchors);
    QTextCursor cursor(doc);
    cursor.setPosition(anchor.start);
    QRect first = view.cursorRect(cursor);
    QScrollBar* bar = view.verticalScrollBar();
    if (!view.viewport()->rect().contains(first.center())) {
        // Brings the link to mid-height. At scroll value 100, with the link at y = 900 in a view
        // 400 high, the bar goes to 100 + 900 - 200 = 800. The rectangle has to be read again, as
        // it is relative to the view.
        bar->setValue(bar->value() + first.center().y() - view.viewport()->height() / 2);
        first = view.cursorRect(cursor);
    }
    cursor.setPosition(anchor.end);
    const QRect last = view.cursorRect(cursor);
    // When start and end are on one line, the click goes midway: edges at 40 and 120 give x = 80.
    // When the link wraps, the midpoint could miss it, so the click lands 2 pixels right of its
    // start.
    const QPoint at = last.top() == first.top() && last.left() > first.left()
                          ? QPoint((first.left() + last.left()) / 2, first.center().y())
                          : first.center() + QPoint(2, 0);
    note(QStringLiteral("link: click \"%1\" at %2,%3").arg(anchor.href).arg(at.x()).arg(at.y()));
    QTest::mouseMove(view.viewport(), at);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
}

// ---- steps -----------------------------------------------------------------------------

void Monkey::commandStep(MonkeyRandom& dice) {
    // Picked from all commands, in reach or not, so that the same dice gives the same command
    // whatever state the window is in. One out of reach uses up the step with a log line.
    QAction* action = pick(dice, commands(false));
    const QString name = plainText(action->text());
    if (!commands(true).contains(action)) {
        note(QStringLiteral("command \"%1\": not in reach").arg(name));
        return;
    }
    // Half of the commands that have a shortcut go by it. The keys are sent to the widget with the
    // focus, which may take them for itself, as it may in real use.
    if (!action->shortcut().isEmpty() && dice.chance(50)) {
        QWidget* target = keyTarget();
        note(QStringLiteral("command \"%1\" by its key %2 (to %3)")
                 .arg(name, action->shortcut().toString(),
                      QString::fromLatin1(target->metaObject()->className())));
        QTest::keySequence(target, action->shortcut());
        return;
    }
    note(QStringLiteral("command \"%1\"").arg(name));
    action->trigger();
}

void Monkey::keyStep(MonkeyRandom& dice) {
    static const Qt::Key keys[] = {Qt::Key_Up,      Qt::Key_Down,     Qt::Key_Left, Qt::Key_Right,
                                   Qt::Key_PageUp,  Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,
                                   Qt::Key_Return,  Qt::Key_Space,    Qt::Key_Tab,  Qt::Key_Escape,
                                   Qt::Key_Delete,  Qt::Key_F2,       Qt::Key_Plus, Qt::Key_Minus,
                                   Qt::Key_Asterisk};
    QWidget* target = keyTarget();
    const QString className = QString::fromLatin1(target->metaObject()->className());
    // One time in four it types the first one to four letters of a search word, in place of a
    // single key.
    if (dice.chance(25)) {
        const QString word = pick(dice, monkeySearchWords()).left(1 + dice.below(4));
        note(QStringLiteral("type \"%1\" to %2").arg(word, className));
        typeText(target, word);
        return;
    }
    const Qt::Key key = keys[dice.below(int(std::size(keys)))];
    const Qt::KeyboardModifiers modifiers =
        dice.chance(15) ? Qt::ControlModifier : Qt::KeyboardModifiers();
    note(QStringLiteral("key %1 to %2")
             .arg(QKeySequence(QKeyCombination(modifiers, key)).toString(), className));
    QTest::keyClick(target, key, modifiers);
}

void Monkey::treeRowStep(MonkeyRandom& dice) {
    // If another tab is in front, this clicks the tree's tab first, so one step can hold two
    // clicks.
    if (!showPaneTab(m_window->navigatorPane().navigator())) {
        note(QStringLiteral("tree: not in sight"));
        return;
    }
    clickRow(m_window->navigator(), dice, QStringLiteral("tree"));
}

void Monkey::linkStep(MonkeyRandom& dice) {
    PageView* page = shownPage();
    if (page == nullptr) {
        note(QStringLiteral("link: no page in sight"));
        return;
    }
    clickLink(*page, dice);
}

void Monkey::boardStep(MonkeyRandom& dice) {
    BoardView* view = m_window->display().pageArea()->board();
    if (!view->isVisible()) {
        note(QStringLiteral("board: not in sight"));
        return;
    }
    NotebookBoard& board = view->board();
    // A point anywhere on the view. It stands when there is no box, and in 15 of 100 cases also
    // when there are some; it may then hit a box by chance.
    QPoint at(dice.below(qMax(1, view->width())), dice.below(qMax(1, view->height())));
    QString what = QStringLiteral("an empty place");
    if (board.boxCount() > 0 && dice.chance(85)) {
        const BoardBox& box = board.boxAt(dice.below(board.boxCount()));
        // Scrolled into sight as a user would with the bars.
        view->horizontalScrollBar()->setValue(box.left - 10);
        view->verticalScrollBar()->setValue(box.top - 10);
        // Worked out from where the board really stands, as the bars stop at their ends. A box at
        // 300 is drawn at 10 once the bar is at 290, but at 50 if the bar goes no further than
        // 250.
        const QRect rect = box.rect().translated(-board.scrollPosition());
        // One click in five goes to the corner of the box, 4 pixels in, and the rest to its
        // middle.
        at = dice.chance(20) ? rect.topLeft() + QPoint(4, 4) : rect.center();
        what = QStringLiteral("box %1").arg(box.id);
    }
    if (dice.chance(30)) {
        note(QStringLiteral("board: double-click %1 at %2,%3").arg(what).arg(at.x()).arg(at.y()));
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    } else {
        note(QStringLiteral("board: click %1 at %2,%3").arg(what).arg(at.x()).arg(at.y()));
        QTest::mouseMove(view, at);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
    }
}

void Monkey::annotationStep(MonkeyRandom& dice) {
    PageView* page = shownPage();
    if (page == nullptr) {
        note(QStringLiteral("annotation: no page in sight"));
        return;
    }
    // Sorts the controls of the page. An icon with its pop-up showing is in two lists, so it can
    // be clicked again or its pop-up be used. The widget list may hold nulls, which are passed
    // over.
    QList<AnnotationIcon*> icons;
    QList<QWidget*> others;
    QList<AnnotationPopupWindow*> open;
    for (QWidget* w : page->controls()->widgets()) {
        if (auto* icon = qobject_cast<AnnotationIcon*>(w)) {
            icons.append(icon);
            if (icon->popup() != nullptr && icon->popup()->widget()->isVisible()) {
                open.append(icon->popup());
            }
        } else if (w != nullptr) {
            others.append(w);
        }
    }
    // With a pop-up showing, seven steps in ten go to it and the rest to the controls of the page.
    if (!open.isEmpty() && dice.chance(70)) {
        AnnotationPopupWindow* popup = pick(dice, open);
        QWidget* window = popup->widget();
        switch (dice.below(4)) {
        case 0:
            note(QStringLiteral("annotation pop-up: Escape"));
            QTest::keyClick(window, Qt::Key_Escape);
            break;
        case 1:
            note(QStringLiteral("annotation pop-up: close box"));
            window->close();
            break;
        case 2:
            note(QStringLiteral("annotation pop-up: resize"));
            window->resize(100 + dice.below(400), 80 + dice.below(400));
            break;
        default:
            // Starts the line that the first note in clickLink ends, so the log tells a link in a
            // pop-up from one on the page.
            m_log.write("annotation pop-up: ");
            clickLink(*popup->noteView(), dice);
            break;
        }
        return;
    }
    QWidget* target = nullptr;
    QString what;
    // Icons are preferred three to one. When the roll goes against them and there is no other
    // control, no target is chosen and the step ends with a log line.
    if (!icons.isEmpty() && dice.chance(75)) {
        target = pick(dice, icons);
        what = QStringLiteral("icon");
    } else if (!others.isEmpty()) {
        target = pick(dice, others);
        what = QString::fromLatin1(target->metaObject()->className());
    }
    if (target == nullptr) {
        note(QStringLiteral("annotation: none on the page"));
        return;
    }
    // Into sight first, as a user scrolls to it.
    QScrollBar* bar = page->verticalScrollBar();
    const QRect place = target->geometry();
    if (!page->viewport()->rect().contains(place.center())) {
        bar->setValue(bar->value() + place.center().y() - page->viewport()->height() / 2);
    }
    if (!target->isVisible()) {
        note(QStringLiteral("annotation: the %1 is out of sight").arg(what));
        return;
    }
    // An icon is hit in the middle; other controls at any point, so that their different parts get
    // clicked.
    const QPoint at = what == QLatin1String("icon") ? target->rect().center()
                                                    : QPoint(dice.below(qMax(1, target->width())),
                                                             dice.below(qMax(1, target->height())));
    note(QStringLiteral("annotation: click the %1 at %2,%3").arg(what).arg(at.x()).arg(at.y()));
    // Moving the mouse lets events run: a search result or hand-off may replace the page,
    // and the control with it, before the click.
    const QPointer<QWidget> control = target;
    QTest::mouseMove(control, at);
    if (control == nullptr) {
        note(QStringLiteral("    the page went before the click"));
        return;
    }
    QTest::mouseClick(control, Qt::LeftButton, {}, at);
    // The click may have replaced the page as well. The pointer is then null, the cast gives null
    // and nothing more is noted.
    if (auto* icon = qobject_cast<AnnotationIcon*>(control.data())) {
        note(icon->isOpen() ? QStringLiteral("    its note is open")
                            : QStringLiteral("    its note is closed"));
    }
}

void Monkey::pageStep(MonkeyRandom& dice) {
    PageView* page = shownPage();
    if (page == nullptr) {
        note(QStringLiteral("page: no page in sight"));
        return;
    }
    QWidget* viewport = page->viewport();
    // Both points are drawn ahead of the choice, although most actions use just the first.
    const QPoint a(dice.below(qMax(1, viewport->width())), dice.below(qMax(1, viewport->height())));
    const QPoint b(dice.below(qMax(1, viewport->width())), dice.below(qMax(1, viewport->height())));
    switch (dice.below(5)) {
    case 0: {
        // From -5 to 5 notches. Qt counts 120 units for one notch of a common wheel, hence the
        // factor below.
        const int notches = dice.below(11) - 5;
        note(QStringLiteral("page: wheel %1 notches").arg(notches));
        QWheelEvent wheel(a, viewport->mapToGlobal(a), {}, QPoint(0, notches * 120), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        break;
    }
    case 1:
        note(QStringLiteral("page: drag from %1,%2 to %3,%4")
                 .arg(a.x())
                 .arg(a.y())
                 .arg(b.x())
                 .arg(b.y()));
        QTest::mousePress(viewport, Qt::LeftButton, {}, a);
        QTest::mouseMove(viewport, b);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, b);
        break;
    case 2: {
        note(QStringLiteral("page: right-click at %1,%2").arg(a.x()).arg(a.y()));
        // Sent as an event of its own, so the menu does not depend on how a platform makes one out
        // of a right click. If the handler runs a menu in a nested loop, sendEvent returns when
        // that menu is closed.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, a, viewport->mapToGlobal(a));
        QApplication::sendEvent(viewport, &menu);
        break;
    }
    case 3: {
        QScrollBar* bar = page->verticalScrollBar();
        const int value = dice.below(qMax(1, bar->maximum() + 1));
        note(QStringLiteral("page: drag the scroll bar to %1").arg(value));
        bar->setValue(value);
        break;
    }
    default:
        note(QStringLiteral("page: hover at %1,%2").arg(a.x()).arg(a.y()));
        QTest::mouseMove(viewport, a);
        break;
    }
}

void Monkey::searchStep(MonkeyRandom& dice) {
    SearchTab& tab = partOf<FindingCommands>(*m_window).searchTab();
    if (!showPaneTab(&tab)) {
        note(QStringLiteral("search: the Search tab is not in sight"));
        return;
    }
    // Drawn before the action is chosen, and left unused by those that need no word.
    const QString word = pick(dice, monkeySearchWords());
    switch (dice.below(6)) {
    case 0:
    case 1:
        note(QStringLiteral("search: type \"%1\" and press Enter").arg(word));
        typeInto(*tab.searchBox(), word);
        QTest::keyClick(tab.searchBox(), Qt::Key_Return);
        break;
    case 2:
        note(QStringLiteral("search: type \"%1\" and click Find").arg(word));
        typeInto(*tab.searchBox(), word);
        tab.findButton()->click();
        break;
    case 3: {
        QCheckBox* box = dice.chance(50) ? tab.highlightCheckBox() : tab.instantResultsCheckBox();
        note(QStringLiteral("search: click \"%1\"").arg(plainText(box->text())));
        box->click();
        break;
    }
    case 4:
        note(QStringLiteral("search: Escape"));
        // Goes to whatever has the focus, which need not be the Search tab.
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
        break;
    default:
        clickRow(*tab.resultsView(), dice, QStringLiteral("search results"));
        break;
    }
}

void Monkey::pageSearchStep(MonkeyRandom& dice) {
    PageSearchWindow* window = partOf<FindingCommands>(*m_window).pageSearchWindow();
    // A step that finds the window closed does no more than open it; a later step can then use it.
    if (window == nullptr || !window->isVisible()) {
        trigger(m_window->actions().action(Command::SearchOnPage),
                QStringLiteral("page search: open"));
        return;
    }
    switch (dice.below(6)) {
    case 0:
    case 1: {
        const QString word = pick(dice, monkeySearchWords());
        note(QStringLiteral("page search: type \"%1\" and click Find").arg(word));
        typeInto(*window->textBox(), word);
        window->findButton()->click();
        break;
    }
    case 2:
        note(QStringLiteral("page search: Find next"));
        window->findNextButton()->click();
        break;
    case 3: {
        QCheckBox* box =
            dice.chance(50) ? window->caseSensitiveCheckBox() : window->wholeWordsCheckBox();
        note(QStringLiteral("page search: click \"%1\"").arg(plainText(box->text())));
        box->click();
        break;
    }
    case 4:
        note(QStringLiteral("page search: Close"));
        window->closeButton()->click();
        break;
    default:
        note(QStringLiteral("page search: Escape"));
        QTest::keyClick(window, Qt::Key_Escape);
        break;
    }
}

void Monkey::bookmarkStep(MonkeyRandom& dice) {
    ReaderActions& a = m_window->actions();
    BookmarkListView* list = m_window->navigatorPane().bookmarks();
    // Half of the rolls go to a command that needs no tab in front. The other half bring up the
    // bookmark list and then click a row or rename.
    switch (dice.below(6)) {
    case 0:
        trigger(a.action(Command::AddBookmark), QStringLiteral("bookmark: add"));
        return;
    case 1:
        trigger(a.action(Command::DeleteBookmark),
                QStringLiteral("bookmark: delete the selected one"));
        return;
    case 2:
        trigger(a.action(Command::WhereILeftOff), QStringLiteral("bookmark: where I left off"));
        return;
    default:
        break;
    }
    if (!showPaneTab(list)) {
        note(QStringLiteral("bookmarks: not in sight"));
        return;
    }
    if (dice.chance(60)) {
        clickRow(*list, dice, QStringLiteral("bookmarks"));
        return;
    }
    trigger(a.action(Command::RenameBookmark), QStringLiteral("bookmark: rename"));
    // Renaming edits in place, so the editor is looked for among the children of the list. There
    // is none when the command was out of reach or opened no editor, and the step then ends.
    QLineEdit* editor = nullptr;
    for (QLineEdit* edit : list->findChildren<QLineEdit*>()) {
        if (edit->isVisible()) {
            editor = edit;
        }
    }
    if (editor == nullptr) {
        return;
    }
    const QString name = pick(dice, monkeyBookmarkNames());
    // Three names in ten are given up with Escape, so that both ways out of the editor are used.
    const bool keep = dice.chance(70);
    note(QStringLiteral("    name \"%1\", %2")
             .arg(name, keep ? QStringLiteral("Enter") : QStringLiteral("Escape")));
    typeInto(*editor, name);
    QTest::keyClick(editor, keep ? Qt::Key_Return : Qt::Key_Escape);
}

void Monkey::handOffStep(MonkeyRandom& dice) {
    QStringList params;
    if (dice.chance(30)) {
        params.append(pick(dice, m_bookPaths));
    }
    params += randomSwitches(dice);
    note(QStringLiteral("hand-off from a later reader: ") + params.join(QLatin1Char(' ')));
    // Plays a second reader inside this process. The run's own guard already holds the lock for
    // this path, so the answer to expect is false; a true one is logged. This guard goes at the
    // end of the step.
    InstanceGuard later(m_exePath);
    if (later.isFirstInstance(params)) {
        note(QStringLiteral("    the later reader found no running one"));
    }
}

void Monkey::rawHandOffStep(MonkeyRandom& dice) {
    auto* socket = new QLocalSocket(this);
    socket->connectToServer(m_guard->serverName());
    // Bounded to half a second, because this wait holds up the thread that also serves the window.
    if (!socket->waitForConnected(500)) {
        note(QStringLiteral("raw hand-off: no connection"));
        delete socket;
        return;
    }
    char message[4];
    // Four bytes, lowest first, whatever the byte order of the machine.
    qToLittleEndian<quint32>(InstanceGuard::kHandOffMessage, message);
    QByteArray bytes;
    QString what;
    switch (dice.below(4)) {
    case 0:
        what = QStringLiteral("three messages at once");
        bytes = QByteArray(message, 4).repeated(3);
        break;
    case 1:
        what = QStringLiteral("half a message");
        bytes = QByteArray(message, 2);
        break;
    case 2:
        what = QStringLiteral("noise");
        // The bound is drawn anew on each pass, so there are at least 4 bytes and at most 63.
        // Moving the draw out of the condition would change what follows from the same dice.
        for (int i = 0; i < 4 + dice.below(60); ++i) {
            bytes.append(char(dice.next()));
        }
        break;
    default:
        what = QStringLiteral("a message");
        bytes = QByteArray(message, 4);
        break;
    }
    const int end = dice.below(3);
    note(QStringLiteral("raw hand-off: %1, then %2")
             .arg(what, end == 0   ? QStringLiteral("disconnect")
                        : end == 1 ? QStringLiteral("abort")
                                   : QStringLiteral("stay connected")));
    socket->write(bytes);
    socket->waitForBytesWritten(500);
    if (end == 0) {
        socket->disconnectFromServer();
        socket->deleteLater();
    } else if (end == 1) {
        socket->abort();
        socket->deleteLater();
    } else {
        // Kept connected while later steps run; nextStep deletes these sockets at the end of the
        // run.
        m_openSockets.append(socket);
    }
}

void Monkey::cutFileStep(MonkeyRandom& dice) {
    const QString path = m_window ? m_window->session().publicationPath() : QString();
    const MonkeyBook* book = nullptr;
    for (const MonkeyBook& b : m_books) {
        // Compares the files and not the spelling of their paths, as the session may write the
        // path in another way than the book list.
        if (QFileInfo(b.path) == QFileInfo(path)) {
            book = &b;
        }
    }
    if (book == nullptr) {
        note(QStringLiteral("cut the file: no book file shown"));
        return;
    }
    const QString name = QFileInfo(path).fileName();
    switch (dice.below(5)) {
    case 0: {
        const qint64 size = QFileInfo(path).size();
        // From 0 to one less than the size, so a file with content does get shorter. A missing or
        // empty file has size 0, which must not be used for the remainder.
        const qint64 to = size > 0 ? qint64(dice.next() % quint64(size)) : 0;
        note(QStringLiteral("cut the file %1 to %2 bytes").arg(name).arg(to));
        QFile file(path);
        // ReadWrite keeps what is in the file and works on it in place. After an earlier step has
        // deleted the file, it makes an empty one.
        if (file.open(QIODevice::ReadWrite)) {
            file.resize(to);
        }
        break;
    }
    case 1: {
        note(QStringLiteral("rewrite the file %1 in place, same size, other bytes").arg(name));
        QFile file(path);
        if (file.open(QIODevice::ReadWrite)) {
            QByteArray bytes = file.readAll();
            // Leaves the first quarter as it was and then changes a byte every 1 to 200 bytes. In
            // a file of 4000 bytes the first change is at 1000.
            for (qsizetype i = bytes.size() / 4; i < bytes.size(); i += 1 + dice.below(200)) {
                bytes[i] = char(dice.next());
            }
            // Reading left the position at the end; without going back, the bytes would be
            // appended and the file would double in size.
            file.seek(0);
            file.write(bytes);
        }
        break;
    }
    case 2: {
        const MonkeyBook& other = m_books.at(size_t(dice.below(int(m_books.size()))));
        note(QStringLiteral("replace the file %1 by %2")
                 .arg(name, QFileInfo(other.path).fileName()));
        // Writes to a temporary file and puts it in place on commit, so the path changes to the
        // new content in one go. The two cases above change the file itself.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(other.bytes);
            file.commit();
        }
        break;
    }
    case 3:
        note(QStringLiteral("delete the file %1").arg(name));
        QFile::remove(path);
        break;
    default: {
        note(QStringLiteral("put the file %1 back as it was").arg(name));
        QFile file(path);
        // Truncate empties what is there, and a deleted file is made again, so this undoes the
        // other four cases.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(book->bytes);
        }
        break;
    }
    }
}

void Monkey::dropStep(MonkeyRandom& dice) {
    const QString path = pick(dice, m_bookPaths);
    note(QStringLiteral("drop the file %1 on the window").arg(QFileInfo(path).fileName()));
    // Both events point to this data without owning it, so it has to outlive them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(m_window->width() / 2, m_window->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(m_window.get(), &enter);
    // A real drag brings no drop to a window that refused it on entry, so the step ends here.
    if (!enter.isAccepted()) {
        note(QStringLiteral("    refused"));
        return;
    }
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(m_window.get(), &drop);
}

void Monkey::windowStep(MonkeyRandom& dice) {
    MainWindow& w = *m_window;
    switch (dice.below(5)) {
    case 0: {
        // From 250 x 200 up to 1249 x 899.
        const QSize size(250 + dice.below(1000), 200 + dice.below(700));
        note(QStringLiteral("window: resize to %1 x %2").arg(size.width()).arg(size.height()));
        w.resize(size);
        break;
    }
    case 1:
        note(QStringLiteral("window: activate it"));
        w.activateWindow();
        break;
    case 2: {
        auto* splitter = w.findChild<QSplitter*>();
        if (splitter == nullptr) {
            note(QStringLiteral("window: no splitter"));
            break;
        }
        const int left = dice.below(qMax(1, w.width()));
        note(QStringLiteral("window: drag the splitter to %1").arg(left));
        // The two sizes add up to the window's width; the splitter fits them to its own width and
        // to the least sizes of its parts.
        splitter->setSizes({left, qMax(0, w.width() - left)});
        break;
    }
    default: {
        QList<QToolButton*> buttons;
        for (QToolButton* b : w.findChildren<QToolButton*>()) {
            if (b->isVisible() && b->isEnabled()) {
                buttons.append(b);
            }
        }
        if (buttons.isEmpty()) {
            note(QStringLiteral("window: no button in sight"));
            break;
        }
        QToolButton* button = pick(dice, buttons);
        // For the log: a button without a default action is named by its tool tip.
        const QString name = button->defaultAction() != nullptr
                                 ? plainText(button->defaultAction()->text())
                                 : button->toolTip();
        note(QStringLiteral("window: click the button \"%1\"").arg(name));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        break;
    }
    }
}

} // namespace

// Closing the reader is a normal step, so it must not end the event loop; nextStep quits the
// application itself when the steps are done. Meant to be called once per process, as the
// watchdog's flags are not reset.
int runMonkey(QApplication& app, const MonkeyOptions& options) {
    app.setQuitOnLastWindowClosed(false);
    Monkey monkey(app, options);
    return monkey.run();
}

} // namespace sv::monkey

#include "monkey_run.moc"
