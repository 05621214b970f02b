#pragma once

// The export dialog: the format (EPUB, HTML, Markdown) and where the book goes, with a
// browse button. The target starts beside the Publication, named after it, and follows
// the format until the user edits it. GUI thread only.

#include "export/book_export.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace sv {

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // `publicationPath`: the file shown, for the default target (empty: the home folder).
    explicit ExportDialog(const QString& publicationPath, QWidget* parent = nullptr);

    ExportFormat format() const;
    QString target() const;

    QComboBox* formatBox() const { return m_format; }
    QLineEdit* targetEdit() const { return m_target; }

    // The default target of a format for a Publication file.
    static QString defaultTarget(const QString& publicationPath, ExportFormat format);

private:
    void formatChanged();
    void browse();

    QString m_publicationPath;
    QComboBox* m_format = nullptr;
    QLineEdit* m_target = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_targetEdited = false;
};

} // namespace sv
