/*
 * Finds the open box or pop-up menu and acts on it by random choice, driven by a repeating timer.
 * look() picks the target and counts down a short random wait, then hands it through a zero-delay
 * single shot to answer(), which passes it to the handler for its kind. The choices draw from
 * m_random, so adding, dropping or reordering a draw shifts the later answers of that step. m_log
 * is called unchecked, so setLog() must come before the first box is answered; the background
 * event may stay unset.
 */
#include "modal_answerer.h"

#include "app/widgets/password_dialog.h"

#include <QAbstractButton>
#include <QAbstractPrintDialog>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace sv::monkey {

namespace {

// Looks this often for something to answer.
constexpr int kLookIntervalMs = 15;
// Answers given to one box before it is closed for good: a box that stays open after this
// many would hold the monkey up, and the stuck-loop watchdog is for the reader's faults.
constexpr int kAnswersBeforeClosing = 8;

QString describe(const QWidget* w) {
    const QString title = w->windowTitle();
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) {
        name += QLatin1Char('#') + w->objectName();
    }
    return title.isEmpty() ? name : name + QStringLiteral(" \"") + title + QLatin1Char('"');
}

QString plainText(QString text) {
    return text.remove(QLatin1Char('&'));
}

} // namespace

ModalAnswerer::ModalAnswerer(AnswerChoices choices, QObject* parent)
    : QObject(parent), m_choices(std::move(choices)) {
    m_timer.setInterval(kLookIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::look);
    m_timer.start();
}

// Only the dice change: m_current, m_waitLooks and m_answers carry over, so a box left open across
// steps keeps its count toward being closed.
void ModalAnswerer::beginStep(quint64 seed) {
    m_random = MonkeyRandom(seed);
}

bool ModalAnswerer::somethingOpen() {
    return QApplication::activePopupWidget() != nullptr ||
           QApplication::activeModalWidget() != nullptr;
}

void ModalAnswerer::look() {
    // A pop-up opened from a modal dialog takes the input, so it is answered first and the dialog
    // gets its turn afterwards.
    QWidget* target = QApplication::activePopupWidget();
    if (target == nullptr) {
        target = QApplication::activeModalWidget();
    }
    if (target == nullptr || !target->isVisible()) {
        return;
    }
    // m_current goes null when its box is destroyed, so a new box at the same address still counts
    // as new. Coming back to an outer box after an inner one also starts a fresh wait and a fresh
    // count.
    if (target != m_current) {
        m_current = target;
        m_waitLooks = m_random.below(4);
        m_answers = 0;
        m_backgroundDone = false;
    }
    // A draw of 2 makes two looks return here and lets the third go on. The large value set below
    // keeps further looks from queueing a second answer before the first has started.
    if (m_waitLooks-- > 0) {
        return;
    }
    // Answered from a timer of its own: an answer that opens another box runs that box's
    // loop inside it, and this timer must still fire there.
    m_waitLooks = 1000; // until the answer has run
    QTimer::singleShot(0, this, [this, watched = QPointer<QWidget>(target)] {
        // Set before answer() and not after it: answer() may not return until a nested loop ends,
        // and looks inside that loop need a short countdown.
        m_waitLooks = 2;
        if (watched && watched->isVisible()) {
            answer(watched);
        }
    });
}

void ModalAnswerer::answer(QWidget* target) {
    // Eight answers are given and the ninth call closes the box. A background event uses up one of
    // the eight.
    if (++m_answers > kAnswersBeforeClosing) {
        forceClose(target);
        return;
    }
    // The event takes the place of an answer, at most once per target, and the box is answered at
    // a later look. The chance is tested last, so no dice are used when no event can run.
    if (m_backgroundEvent && !m_backgroundDone && qobject_cast<QMenu*>(target) == nullptr &&
        m_random.chance(15)) {
        m_backgroundDone = true;
        m_log(QStringLiteral("    behind ") + describe(target) + QLatin1Char(':'));
        m_backgroundEvent(m_random);
        return;
    }
    // Menus are tested first because a QMenu is a pop-up too. Qt::Popup includes the Window bit,
    // so the whole mask is compared; a nonzero test would match every window. The general handler
    // must stay last, or it would take the file, print and colour dialogs as well.
    if (qobject_cast<QMenu*>(target) != nullptr) {
        answerMenu(target);
    } else if (target->isWindow() && (target->windowFlags() & Qt::Popup) == Qt::Popup) {
        m_log(QStringLiteral("    Escape in pop-up ") + describe(target));
        QTest::keyClick(target, Qt::Key_Escape);
    } else if (qobject_cast<PasswordDialog*>(target) != nullptr) {
        answerPassword(target);
    } else if (qobject_cast<QFileDialog*>(target) != nullptr) {
        answerFileDialog(target);
    } else if (qobject_cast<QAbstractPrintDialog*>(target) != nullptr) {
        answerPrintDialog(target);
    } else if (qobject_cast<QColorDialog*>(target) != nullptr) {
        answerColorDialog(target);
    } else {
        answerAnyDialog(target);
    }
}

void ModalAnswerer::answerMenu(QWidget* widget) {
    auto* menu = static_cast<QMenu*>(widget);
    QList<QAction*> usable;
    for (QAction* a : menu->actions()) {
        if (a->isVisible() && !a->isSeparator() && !menu->actionGeometry(a).isEmpty()) {
            usable.append(a);
        }
    }
    // Rolls 0 to 2 press Escape, 3 clicks a random spot and 4 to 9 choose an action; with nothing
    // usable every roll ends in Escape.
    const int roll = m_random.below(10);
    if (roll < 3 || usable.isEmpty()) {
        m_log(QStringLiteral("    Escape in menu ") + describe(menu));
        QTest::keyClick(menu, Qt::Key_Escape);
        return;
    }
    if (roll == 3) {
        const QPoint at(m_random.below(qMax(1, menu->width())),
                        m_random.below(qMax(1, menu->height())));
        m_log(QStringLiteral("    click menu %1 at %2,%3")
                  .arg(describe(menu))
                  .arg(at.x())
                  .arg(at.y()));
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        return;
    }
    QAction* chosen = usable.at(m_random.below(int(usable.size())));
    m_log(QStringLiteral("    choose \"%1\" in menu %2")
              .arg(plainText(chosen->text()), describe(menu)));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
}

void ModalAnswerer::answerPassword(QWidget* widget) {
    auto* dialog = static_cast<PasswordDialog*>(widget);
    // Rolls 0 to 4 take a listed password, 5 to 7 type a wrong one and 8 or 9 type nothing. With
    // an empty list, 0 to 7 all type the wrong one.
    const int roll = m_random.below(10);
    QString typed;
    if (roll < 5 && !m_choices.passwords.isEmpty()) {
        typed = m_choices.passwords.at(m_random.below(int(m_choices.passwords.size())));
    } else if (roll < 8) {
        typed = QStringLiteral("wrong");
    }
    // keyClicks() adds to what is there, and the box may still hold the text of an earlier answer.
    dialog->passwordEdit()->clear();
    QTest::keyClicks(dialog->passwordEdit(), typed);
    switch (m_random.below(5)) {
    case 0:
    case 1:
        m_log(QStringLiteral("    password \"%1\", OK").arg(typed));
        dialog->okButton()->click();
        break;
    case 2:
        m_log(QStringLiteral("    password \"%1\", Enter").arg(typed));
        QTest::keyClick(dialog->passwordEdit(), Qt::Key_Return);
        break;
    case 3:
        m_log(QStringLiteral("    password box: Cancel"));
        dialog->cancelButton()->click();
        break;
    default:
        m_log(QStringLiteral("    password box: Escape"));
        QTest::keyClick(dialog->passwordEdit(), Qt::Key_Escape);
        break;
    }
}

void ModalAnswerer::answerFileDialog(QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    if (m_random.chance(40)) {
        m_log(QStringLiteral("    cancel ") + describe(dialog));
        dialog->reject();
        return;
    }
    QString path;
    if (dialog->acceptMode() == QFileDialog::AcceptSave) {
        path = m_choices.saveFolder + QStringLiteral("/book-%1").arg(m_random.below(3));
    } else if (m_random.chance(85) && !m_choices.books.isEmpty()) {
        path = m_choices.books.at(m_random.below(int(m_choices.books.size())));
    } else {
        path = m_choices.saveFolder + QStringLiteral("/missing.svp");
    }
    m_log(QStringLiteral("    type %1 in %2, Enter").arg(path, describe(dialog)));
    // Typed into the name box as a user does: selectFile() leaves a focused box alone.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    } else {
        // accept() is protected in QFileDialog, so it is reached through QDialog; being virtual,
        // it still runs the file dialog's own version.
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept(); // the file dialog hides it
    }
}

void ModalAnswerer::answerPrintDialog(QWidget* widget) {
    auto* dialog = static_cast<QDialog*>(widget);
    // With a real printer installed the monkey never prints: paper is not a test's to use.
    if (m_choices.mayPrint && m_random.chance(30)) {
        m_log(QStringLiteral("    print (to a PDF file) in ") + describe(dialog));
        dialog->accept();
        return;
    }
    m_log(QStringLiteral("    cancel ") + describe(dialog));
    dialog->reject();
}

void ModalAnswerer::answerColorDialog(QWidget* widget) {
    auto* dialog = static_cast<QColorDialog*>(widget);
    if (m_random.chance(40)) {
        m_log(QStringLiteral("    cancel ") + describe(dialog));
        dialog->reject();
        return;
    }
    const QColor color(m_random.below(256), m_random.below(256), m_random.below(256));
    m_log(QStringLiteral("    colour %1 in %2").arg(color.name(), describe(dialog)));
    // Set first, because accept() reports the colour that is current at that moment.
    dialog->setCurrentColor(color);
    dialog->accept();
}

void ModalAnswerer::answerAnyDialog(QWidget* target) {
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : target->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->isEnabled()) {
            buttons.append(b);
        }
    }
    // Rolls 0 to 4 click a button, 5 and 6 press Escape, 7 and 8 Enter, and 9 closes the window.
    // Without a usable button 0 to 6 all press Escape.
    const int roll = m_random.below(10);
    if (roll < 5 && !buttons.isEmpty()) {
        QAbstractButton* b = buttons.at(m_random.below(int(buttons.size())));
        m_log(QStringLiteral("    click \"%1\" in %2").arg(plainText(b->text()), describe(target)));
        b->click();
    } else if (roll < 7) {
        m_log(QStringLiteral("    Escape in ") + describe(target));
        QTest::keyClick(target, Qt::Key_Escape);
    } else if (roll < 9) {
        m_log(QStringLiteral("    Enter in ") + describe(target));
        QTest::keyClick(target, Qt::Key_Return);
    } else {
        m_log(QStringLiteral("    close box of ") + describe(target));
        target->close();
    }
}

void ModalAnswerer::forceClose(QWidget* target) {
    m_log(QStringLiteral("    still open after %1 answers, closed: ").arg(kAnswersBeforeClosing) +
          describe(target));
    // reject() gives the dialog's caller the same result as Cancel; a widget that is no dialog has
    // only close().
    if (auto* dialog = qobject_cast<QDialog*>(target)) {
        dialog->reject();
    } else {
        target->close();
    }
}

} // namespace sv::monkey
