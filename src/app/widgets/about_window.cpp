/*
 * Builds the whole window once, in the constructor: a tall picture on the left and, stacked on the
 * right, the identity, memory and legal panels with a button row below. The memory figures are
 * turned into text at that moment from the status handed in, and nothing here refreshes them
 * afterwards. The link and the website button both end in openExternalLink with the same constant
 * address. Showing the window adds one step, centring it on the screen.
 */
#include "app/widgets/about_window.h"

#include "app/reader_identity.h"
#include "app/widgets/external_link.h"
#include "app/widgets/reader_artwork.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

namespace {

// The frame fills its own background, because a child widget otherwise lets its parent show
// through and a panel's own Window colour would not be seen.
QFrame* makePanel(QFrame::Shadow shadow, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setAutoFillBackground(true);
    return panel;
}

// For texts too long for one line: the window has a fixed width, so they have to break into lines
// instead of pushing the layout wider.
QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

AboutWindow::AboutWindow(QWidget* parent, const MemoryStatus& memory)
    : ReaderWindow(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                               Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("Zorv zOvir Erivov - About"));
    setFixedSize(kClientWidth, kClientHeight);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);

    auto* tall = new QLabel(this);
    // The 16 pixels taken off are the layout's top and bottom margins of 8 each: 321 - 16 = 305,
    // so the picture exactly fills the height between them.
    tall->setPixmap(makeReaderArtwork(QSize(96, kClientHeight - 16)));
    tall->setAccessibleName(QStringLiteral("Reader picture"));

    // Who and what.
    QFrame* identity = makePanel(QFrame::Raised, this);
    auto* small = new QLabel(identity);
    small->setPixmap(makeReaderArtwork(QSize(40, 40)));
    auto* identityText = new QVBoxLayout;
    identityText->addWidget(new QLabel(kReaderVersionLine, identity));
    identityText->addWidget(wrapped(kMakerNotice, identity));
    // The one address serves as both target and visible text. It is escaped because the label
    // reads it as rich text, where an '&' or a quote would otherwise count as markup.
    auto* link = new QLabel(
        QStringLiteral("<a href=\"%1\">%1</a>").arg(kMakerWebAddress.toHtmlEscaped()), identity);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setAccessibleName(QStringLiteral("Maker's web site"));
    // The address goes through the reader's opener, never straight to a shell.
    connect(link, &QLabel::linkActivated, this, [] { openExternalLink(kMakerWebAddress); });
    identityText->addWidget(link);
    auto* identityLayout = new QHBoxLayout(identity);
    identityLayout->addWidget(small, 0, Qt::AlignTop);
    identityLayout->addLayout(identityText, 1);

    // The machine's memory.
    QFrame* memoryPanel = makePanel(QFrame::Sunken, this);
    // The colours and the font are set on the panel and reach the labels inside it by inheritance,
    // so the labels need no styling of their own.
    QPalette memoryColors = memoryPanel->palette();
    memoryColors.setColor(QPalette::Window, QColor(216, 197, 160));
    memoryColors.setColor(QPalette::WindowText, QColor(123, 98, 51));
    memoryPanel->setPalette(memoryColors);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    memoryPanel->setFont(tahoma);
    m_total = new QLabel(totalMemoryText(memory), memoryPanel);
    m_available = new QLabel(availableMemoryText(memory), memoryPanel);
    auto* memoryLayout = new QFormLayout(memoryPanel);
    memoryLayout->setLabelAlignment(Qt::AlignRight);
    memoryLayout->addRow(QStringLiteral("Total RAM (Physical Mem):"), m_total);
    memoryLayout->addRow(QStringLiteral("Available RAM (Physical Mem):"), m_available);
    memoryLayout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // Runs after the addRow calls, since labelForField finds a caption only once its row is in the
    // layout. The caption becomes the value's accessible name, so that a screen reader says which
    // figure it is reading.
    for (QLabel* value : {m_total, m_available}) {
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        if (auto* caption = qobject_cast<QLabel*>(memoryLayout->labelForField(value))) {
            value->setAccessibleName(caption->text());
        }
    }

    QFrame* legal = makePanel(QFrame::Sunken, this);
    auto* legalLayout = new QVBoxLayout(legal);
    legalLayout->addWidget(
        wrapped(QStringLiteral("This reader shows Publications made with Scrivolo. It never "
                               "changes a Publication. Its use is at your own risk."),
                legal));

    m_website = new QPushButton(QStringLiteral("Zorv website"), this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    // Enter presses the default button, so it closes the window rather than opening the web site.
    m_close->setDefault(true);
    connect(m_website, &QPushButton::clicked, this, [] { openExternalLink(kMakerWebAddress); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_website);
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto* right = new QVBoxLayout;
    right->addWidget(identity);
    right->addWidget(memoryPanel);
    right->addWidget(legal, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(tall, 0, Qt::AlignTop);
    layout->addLayout(right, 1);
}

// The base class handles the event first, then the window is centred; this happens at every show,
// so a window moved by the user is centred again when it is next shown.
void AboutWindow::showEvent(QShowEvent* event) {
    ReaderWindow::showEvent(event);
    centerOnScreen(*this);
}

} // namespace sv
