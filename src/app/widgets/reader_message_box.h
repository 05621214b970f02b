#pragma once

// The reader's one message box and the standard error report. Both are modal and return
// when closed; a hand-off from a later instance is still handled meanwhile.

#include "app/widgets/reader_window.h"

#include <QColor>
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace sv {

enum class MessageKind { Warning, Error, Information, Confirmation };

class ReaderMessageBox : public ReaderWindow<QDialog> {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 393;
    static constexpr int kClientHeight = 216;
    static constexpr int kOkButtonLeft = 305;

    // `helpProgram` is started with the help topic when "&Help" is pressed and the program
    // exists; without it the button does nothing.
    ReaderMessageBox(MessageKind kind, const QString& text, const QString& helpTopic,
                     const QString& helpProgram, QWidget* parent = nullptr);

    // Runs modally; true when closed by "&OK" (it answers as a yes button would), false
    // when closed otherwise.
    bool ask();

    QLabel* heading() const { return m_heading; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* picture() const { return m_picture; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* helpButton() const { return m_help; }

    static QString titleFor(MessageKind kind);
    static QString headingFor(MessageKind kind);
    static QColor headingColorFor(MessageKind kind);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_picture = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_help = nullptr;
    QString m_helpTopic;
    QString m_helpProgram;
};

// The help topic is passed to the help program.
bool showReaderMessage(MessageKind kind, const QString& text, const QString& helpTopic = {});

// The program beside the executable that "&Help" starts.
QString helpProgramPath();

// The error report's text: a full stop is added when the last character sorts after one.
QString errorReportText(const QString& text);
// A message box with the error's text, titled with the application title, an error icon
// and an OK button.
void showStandardErrorReport(QWidget* parent, const QString& applicationTitle, const QString& text);

} // namespace sv
