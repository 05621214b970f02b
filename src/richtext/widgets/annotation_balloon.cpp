/*
 * Builds and places the tool-tip window of an annotation. The constructor lays out icon, title and
 * text once; each showAt refills the two labels, fits the window to them and then places it. The
 * labels are the only store of the strings, so title() and text() read them back.
 */
#include "richtext/widgets/annotation_balloon.h"

#include <QGridLayout>
#include <QLabel>
#include <QStyle>

namespace sv {

QPoint balloonTopLeft(QPoint anchor, QSize size) {
    // For a width of 200, an anchor at x 100 gives a left edge of 100, and one at x 300 gives 100
    // too, the balloon then ending at the anchor.
    const int x = anchor.x() < size.width() ? anchor.x() : anchor.x() - size.width();
    return QPoint(x, anchor.y() - size.height());
}

AnnotationBalloon::AnnotationBalloon(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_title(new QLabel(this)),
      m_text(new QLabel(this)) {
    setObjectName(QStringLiteral("AnnotationBalloon"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setObjectName(QStringLiteral("BalloonTitle"));
    m_text->setObjectName(QStringLiteral("BalloonText"));
    // Plain text keeps markup in a title or note from being interpreted.
    m_title->setTextFormat(Qt::PlainText);
    m_text->setTextFormat(Qt::PlainText);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setHorizontalSpacing(6);
    layout->addWidget(icon, 0, 0, Qt::AlignTop);
    layout->addWidget(m_title, 0, 1);
    layout->addWidget(m_text, 1, 1);
}

void AnnotationBalloon::showAt(QPoint anchor, const QString& title, const QString& text) {
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_text->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The position depends on the new size, so fitting comes before moving.
    adjustSize();
    move(balloonTopLeft(anchor, size()));
    show();
    raise();
}

QString AnnotationBalloon::title() const {
    return m_title->text();
}

QString AnnotationBalloon::text() const {
    return m_text->text();
}

} // namespace sv
