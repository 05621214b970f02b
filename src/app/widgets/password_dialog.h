#pragma once

// The password dialog and the prompt the loader and the note lock ask through. The typed text
// leaves the dialog once, converted to the system code page, and the box is emptied; the
// caller wipes its copy after the check.

#include "app/widgets/reader_window.h"
#include "publication/password.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sv {

class PasswordDialog : public ReaderWindow<QDialog> {
    Q_OBJECT
public:
    static constexpr int kMaxPasswordLength = 100;

    explicit PasswordDialog(QWidget* parent = nullptr);

    QLabel* picture() const { return m_picture; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* passwordLabel() const { return m_passwordLabel; }
    // Holds the caller's prompt text; never shown.
    QLabel* promptLabel() const { return m_prompt; }
    QLineEdit* passwordEdit() const { return m_edit; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Returns the box's text and empties the box.
    QString takeText();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_picture = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLabel* m_prompt = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Shows the dialog modally with `caption` as title and `value` in the box. On "&OK": true,
// and `value` is the typed text in the system code page. On "&Cancel": false, `value` kept.
bool askPassword(QByteArray& value, const QString& caption, const QString& prompt, bool masked,
                 QWidget* parent = nullptr);

// The prompt every caller uses: an empty box, "Enter the password:", masked.
PasswordPrompt passwordPromptFromDialog(QWidget* parent = nullptr);

} // namespace sv
