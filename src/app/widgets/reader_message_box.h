#pragma once

// The reader's one message box (`ReaderMessageBox`) and the standard error report. Both are
// modal and return when closed; a hand-off from a later instance is still handled meanwhile.

#include "app/widgets/snapping_window.h"

#include <QColor>
#include <QString>

class QEventLoop;
class QLabel;
class QPushButton;

namespace sv {

enum ReaderMessageKind {
    MessageWarning = 0,
    MessageError = 1,
    MessageInformation = 2,
    MessageConfirmation = 3
};

class ReaderMessageBox : public SnappingWindow {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 393;
    static constexpr int kClientHeight = 216;
    static constexpr int kOkButtonLeft = 305;

    // `helpProgram` is started with the help topic when "&Help" is pressed; the button is
    // shown only when that program exists.
    ReaderMessageBox(int kind, const QString& text, const QString& helpTopic,
                     const QString& helpProgram, QWidget* parent = nullptr);

    // Runs modally; true when closed by "&OK" (it answers as a yes button would).
    bool exec();

    QLabel* heading() const { return m_heading; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* picture() const { return m_picture; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* helpButton() const { return m_help; }

    static QString titleFor(int kind);
    static QString headingFor(int kind);
    static QColor headingColorFor(int kind);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void finish(bool accepted);

    QLabel* m_picture = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_help = nullptr;
    QString m_helpTopic;
    QString m_helpProgram;
    QEventLoop* m_loop = nullptr;
    bool m_accepted = false;
};

// Kinds out of range show as warnings. The help topic is passed to the help program.
bool showReaderMessage(int kind, const QString& text, const QString& helpTopic = {});

// The program beside the executable that "&Help" starts.
QString helpProgramPath();

// The error report's text: a full stop is added when the last character sorts after one.
QString errorReportText(const QString& text);
// A message box with the error's text, titled with the application title, an error icon
// and an OK button.
void showStandardErrorReport(QWidget* parent, const QString& applicationTitle, const QString& text);

} // namespace sv
