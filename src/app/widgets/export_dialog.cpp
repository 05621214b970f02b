/*
 * Asks for an export format and a target path, which the caller reads through format and target
 * after the dialog is accepted. The target field is filled from the book's path and the format,
 * and refilled on each format change until typing or browsing sets m_targetEdited. The Export
 * button is enabled by the field's text alone; nothing is created on disk here.
 */
#include "app/widgets/export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sv {

ExportDialog::ExportDialog(const QString& publicationPath, QWidget* parent)
    : QDialog(parent), m_publicationPath(publicationPath) {
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(QStringLiteral("Export"));
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("ExportFormat"));
    m_format->setAccessibleName(QStringLiteral("Format"));
    // Each item carries its ExportFormat as data, so format does not depend on the order or
    // wording of the list.
    m_format->addItem(QStringLiteral("EPUB (one file, for e-book readers)"),
                      int(ExportFormat::Epub));
    m_format->addItem(QStringLiteral("HTML (a folder, for a browser)"), int(ExportFormat::Html));
    m_format->addItem(QStringLiteral("Markdown (a folder of text files)"),
                      int(ExportFormat::Markdown));
    m_target = new QLineEdit(this);
    m_target->setObjectName(QStringLiteral("ExportTarget"));
    m_target->setAccessibleName(QStringLiteral("Save to"));
    m_target->setMinimumWidth(360);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(m_target, 1);
    targetRow->addWidget(browse);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Format:"), m_format);
    // A row of two widgets has no buddy of its own: the label names the field.
    auto* targetLabel = new QLabel(QStringLiteral("&Save to:"), this);
    targetLabel->setBuddy(m_target);
    form->addRow(targetLabel, targetRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("&Export"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* note = new QLabel(
        QStringLiteral("Locked notes you have not opened are left out and listed in the book."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(buttons);

    // Connected after the items are added: the first item becomes current at once, which would
    // call formatChanged before m_target exists.
    connect(m_format, &QComboBox::currentIndexChanged, this, &ExportDialog::formatChanged);
    // textEdited comes from the user's typing and not from setText, so filling in a default does
    // not count as an edit. textChanged below comes from both, which keeps the button right in
    // either case.
    connect(m_target, &QLineEdit::textEdited, this, [this] { m_targetEdited = true; });
    connect(m_target, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_ok->setEnabled(!text.trimmed().isEmpty()); });
    connect(browse, &QPushButton::clicked, this, &ExportDialog::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fills in the default for the first format, EPUB; the connections must already stand so that
    // the button follows this text.
    formatChanged();
}

ExportFormat ExportDialog::format() const {
    return ExportFormat(m_format->currentData().toInt());
}

QString ExportDialog::target() const {
    // Trimmed as in the button's check, so a field of spaces is empty for both.
    return m_target->text().trimmed();
}

QString ExportDialog::defaultTarget(const QString& publicationPath, ExportFormat format) {
    const QFileInfo info(publicationPath);
    const QDir folder = publicationPath.isEmpty() ? QDir::home() : info.absoluteDir();
    // Only the last suffix is dropped: /books/my.guide.svp gives /books/my.guide.epub,
    // /books/my.guide-html or /books/my.guide-markdown. With no path the EPUB default is book.epub
    // in the home folder.
    const QString base =
        publicationPath.isEmpty() ? QStringLiteral("book") : info.completeBaseName();
    switch (format) {
    case ExportFormat::Epub:
        return folder.filePath(base + QStringLiteral(".epub"));
    case ExportFormat::Html:
        return folder.filePath(base + QStringLiteral("-html"));
    case ExportFormat::Markdown:
        break;
    }
    return folder.filePath(base + QStringLiteral("-markdown"));
}

void ExportDialog::formatChanged() {
    if (!m_targetEdited) {
        m_target->setText(defaultTarget(m_publicationPath, format()));
    }
}

void ExportDialog::browse() {
    // Folders are made by the export: the dialog asks for the new folder's name.
    const bool epub = format() == ExportFormat::Epub;
    const QString chosen = QFileDialog::getSaveFileName(
        this, epub ? QStringLiteral("Export as EPUB") : QStringLiteral("Export to a new folder"),
        target(), epub ? QStringLiteral("EPUB books (*.epub)") : QString());
    if (!chosen.isEmpty()) {
        // setText does not emit textEdited, so the flag is set by hand; without it the next format
        // change would overwrite the chosen path. A cancelled dialog returns an empty string and
        // leaves both alone.
        m_target->setText(chosen);
        m_targetEdited = true;
    }
}

} // namespace sv
