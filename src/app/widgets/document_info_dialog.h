#pragma once

// "Document Information": the e-book's title, author and copyright, the focused note's
// name and size, and the counts of its page text, in nine read-only fields.

#include "app/document_information.h"
#include "app/widgets/reader_window.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sv {

class DocumentInfoDialog : public ReaderWindow<QDialog> {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 428;
    static constexpr int kClientHeight = 291;

    explicit DocumentInfoDialog(const DocumentInformation& info, QWidget* parent = nullptr);

    // The field beside label `caption` ("Author", "Number of words", ...), or nullptr.
    QLineEdit* field(const QString& caption) const;
    QPushButton* closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<QLabel*> m_captions;
    QList<QLineEdit*> m_fields;
    QPushButton* m_close = nullptr;
};

} // namespace sv
