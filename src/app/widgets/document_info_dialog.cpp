/*
 * Shows a snapshot of the document's details as a two-column form with a Close button. The
 * constructor turns the information into caption and value pairs, and one loop makes a label and a
 * box from each. The values are copied, so an open window does not follow later changes. Each
 * label and its box are also stored at the same index of two lists, which field() uses to find a
 * box by its caption.
 */
#include "app/widgets/document_info_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

DocumentInfoDialog::DocumentInfoDialog(const DocumentInformation& info, QWidget* parent)
    : ReaderWindow(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("DocumentInfoDialog"));
    setWindowTitle(QStringLiteral("Scrivolo eBook"));
    setFixedSize(kClientWidth, kClientHeight);

    const DocumentCounts& c = info.counts;
    // The order here is the order on screen. A further row needs only an entry here, but the
    // window's height is fixed and must have room for it.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("Title of eBook"), info.title},
        {QStringLiteral("Author"), info.author},
        {QStringLiteral("Copyright"), info.copyright},
        {QStringLiteral("Name of current note"), info.noteName},
        {QStringLiteral("Size of current note"), info.sizeText},
        {QStringLiteral("Number of paragraphs/lines"), QString::number(c.paragraphs)},
        {QStringLiteral("Number of words"), QString::number(c.words)},
        {QStringLiteral("Number of characters"), QString::number(c.characters)},
        {QStringLiteral("Number of hyperlinks"), QString::number(c.hyperlinks)},
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int row = 0;
    for (const auto& [caption, value] : rows) {
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Read-only boxes: a long title scrolls inside its box rather than widen the window.
        auto* field = new QLineEdit(value, this);
        field->setReadOnly(true);
        // A line edit leaves its cursor at the end of its text, so a long title would show its
        // tail; moving the cursor to 0 shows the beginning.
        field->setCursorPosition(0);
        field->setAccessibleName(caption);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        // Both lists must grow together, as field() takes an index from one and uses it in the
        // other.
        m_captions << label;
        m_fields << field;
        ++row;
    }
    grid->setColumnStretch(1, 1);

    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // Takes up the spare height, keeping the rows at the top and the button at the bottom.
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void DocumentInfoDialog::showEvent(QShowEvent* event) {
    ReaderWindow::showEvent(event);
    centerOnScreen(*this);
}

// The caption must match exactly, including case. An unknown one gives a null pointer, which the
// caller has to check for.
QLineEdit* DocumentInfoDialog::field(const QString& caption) const {
    for (qsizetype i = 0; i < m_captions.size(); ++i) {
        if (m_captions.at(i)->text() == caption) {
            return m_fields.at(i);
        }
    }
    return nullptr;
}

} // namespace sv
