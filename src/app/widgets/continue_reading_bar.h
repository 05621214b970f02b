#pragma once

// The slim bar above the page that offers the way back to where the reader left a
// Publication: "Continue where you left off: <title>", a button that goes there and one
// that closes the bar. Hidden until there is something to offer; it never takes the focus
// from the page.

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

namespace sv {

class ContinueReadingBar : public QFrame {
    Q_OBJECT
public:
    explicit ContinueReadingBar(QWidget* parent = nullptr);

    // Shows the bar with the text.
    void offer(const QString& text);

    QLabel* textLabel() const { return m_text; }
    QPushButton* continueButton() const { return m_continue; }
    QToolButton* closeButton() const { return m_close; }

signals:
    // The button was pressed; the bar has gone.
    void continueRequested();

private:
    QLabel* m_text = nullptr;
    QPushButton* m_continue = nullptr;
    QToolButton* m_close = nullptr;
};

} // namespace sv
