/*
 * Builds a one-row bar from a text and two buttons, and keeps it hidden until offer() sets the
 * text and shows it. Either button hides the bar, but only Continue emits a signal; the jump
 * itself is left to whoever receives it.
 */
#include "app/widgets/continue_reading_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace sv {

ContinueReadingBar::ContinueReadingBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ContinueReadingBar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    // Uses palette roles instead of fixed colours, so the bar follows the palette's tooltip
    // colours.
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);

    m_text = new QLabel(this);
    // Titles are shown letter for letter; a '<' in one must not be taken for markup.
    m_text->setTextFormat(Qt::PlainText);
    // A narrow page shows the title on a second line rather than not at all.
    m_text->setWordWrap(true);
    m_continue = new QPushButton(QStringLiteral("Continue"), this);
    m_continue->setFocusPolicy(Qt::NoFocus);
    m_close = new QToolButton(this);
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setAccessibleName(QStringLiteral("Close"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 2, 2);
    row->addWidget(m_text, 1);
    row->addWidget(m_continue);
    row->addWidget(m_close);

    // Hides before emitting, so that receivers already find the bar gone.
    connect(m_continue, &QPushButton::clicked, this, [this] {
        hide();
        emit continueRequested();
    });
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

// Calling it again while the bar is showing simply replaces the text.
void ContinueReadingBar::offer(const QString& text) {
    m_text->setText(text);
    show();
}

} // namespace sv
