#pragma once

// Answers whatever modal box, dialog or pop-up menu opens, as a user would: a random
// button, Escape, Enter, the close box, a password right or wrong, a book from the open
// dialog, a colour. It looks every few milliseconds, so it also answers boxes that open
// inside the nested loop of another. Its dice are set at each step, so that a seed gives
// the same answers on replay.
//
// Sometimes it lets something happen behind the box before it answers (a hand-off from a
// later reader, the file cut on disk): the window must cope with the world changing under
// an open box.

#include "monkey_random.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

namespace sv::monkey {

struct AnswerChoices {
    QStringList passwords; // tried in the password box, with wrong ones
    QStringList books;     // chosen in the open dialog, with paths that are not books
    QString saveFolder;    // where "Save as an EXE" may write
    bool mayPrint = false; // no real printer is installed: printing makes a PDF
};

class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    ModalAnswerer(AnswerChoices choices, QObject* parent = nullptr);

    // New dice for the answers of one step.
    void beginStep(quint64 seed);
    // Where the answers are written down.
    void setLog(std::function<void(const QString&)> log) { m_log = std::move(log); }
    // Something that happens behind an open box; given the dice to choose what.
    void setBackgroundEvent(std::function<void(MonkeyRandom&)> event) {
        m_backgroundEvent = std::move(event);
    }
    // True while a modal widget or pop-up is open.
    static bool somethingOpen();

private:
    void look();
    void answer(QWidget* target);
    void answerMenu(QWidget* menu);
    void answerPassword(QWidget* dialog);
    void answerFileDialog(QWidget* dialog);
    void answerPrintDialog(QWidget* dialog);
    void answerColorDialog(QWidget* dialog);
    void answerAnyDialog(QWidget* dialog);
    void forceClose(QWidget* target);

    AnswerChoices m_choices;
    MonkeyRandom m_random{0};
    QTimer m_timer;
    QPointer<QWidget> m_current;
    int m_waitLooks = 0;
    int m_answers = 0;
    bool m_backgroundDone = false;
    std::function<void(const QString&)> m_log;
    std::function<void(MonkeyRandom&)> m_backgroundEvent;
};

} // namespace sv::monkey
