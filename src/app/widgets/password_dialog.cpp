/*
 * Builds a modal password form and offers two ways to use it: askPassword runs the form once and
 * passes the text in and out as bytes, and passwordPromptFromDialog packs that call into a
 * function that needs only a caption. Typed text leaves the box through takeText, is converted
 * only after OK, and its working copy is overwritten in either case.
 */
#include "app/widgets/password_dialog.h"

#include "publication/ansi_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace sv {

namespace {

constexpr int kPictureSize = 48;
constexpr int kTextWidth = 260;

// Our own padlock, drawn at the screen's pixel ratio so that it stays sharp.
QPixmap padlockPicture(qreal ratio) {
    QPixmap pixmap(QSize(kPictureSize, kPictureSize) * ratio);
    // Set before the painter opens, so that everything below is drawn in a square of 48 units: at
    // a ratio of 2 the pixmap has 96 by 96 pixels but still measures 48 by 48.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath shackle;
    shackle.moveTo(15.5, 25);
    shackle.lineTo(15.5, 15);
    // The circle's centre lies at y = 6.5 + 8.5 = 15, where the left leg ends. The arc runs from
    // there over the top to x = 15.5 + 17 = 32.5, where the right leg goes down, so the three
    // parts join without a step.
    shackle.arcTo(QRectF(15.5, 6.5, 17, 17), 180, -180);
    shackle.lineTo(32.5, 25);
    p.setPen(QPen(QColor(80, 86, 96), 6.5, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(shackle);
    p.setPen(QPen(QColor(178, 184, 194), 3.5, Qt::SolidLine, Qt::FlatCap));
    // The same path under a narrower pen leaves (6.5 - 3.5) / 2 = 1.5 units of the dark stroke on
    // each side as an outline.
    p.drawPath(shackle);

    const QRectF body(7.5, 22.5, 33, 23);
    QLinearGradient gold(body.topLeft(), body.bottomLeft());
    gold.setColorAt(0, QColor(255, 221, 110));
    gold.setColorAt(1, QColor(214, 152, 28));
    p.setPen(QPen(QColor(140, 96, 12), 1));
    p.setBrush(gold);
    p.drawRoundedRect(body, 4, 4);

    QPainterPath keyhole;
    keyhole.addEllipse(QPointF(24, 31.5), 3.5, 3.5);
    keyhole.moveTo(22.2, 33);
    keyhole.lineTo(21, 40);
    keyhole.lineTo(27, 40);
    keyhole.lineTo(25.8, 33);
    keyhole.closeSubpath();
    keyhole.setFillRule(Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 48, 8));
    p.drawPath(keyhole);
    return pixmap;
}

} // namespace

PasswordDialog::PasswordDialog(QWidget* parent)
    : ReaderWindow(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setModal(true);

    m_picture = new QLabel(this);
    m_picture->setPixmap(padlockPicture(devicePixelRatioF()));
    m_picture->setFixedSize(kPictureSize, kPictureSize);

    m_message = new QLabel(
        QStringLiteral("Please enter the required password to access this Note/Notebook."), this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFixedWidth(kTextWidth);

    m_passwordLabel = new QLabel(QStringLiteral("Enter the password"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("PasswordEdit"));
    // The limit also holds for text set by the program, so a longer starting value from
    // askPassword is cut.
    m_edit->setMaxLength(kMaxPasswordLength);
    m_edit->setEchoMode(QLineEdit::Password);
    // Every style masks with "*", whatever its own bullet.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    m_passwordLabel->setBuddy(m_edit);

    m_prompt = new QLabel(this);
    m_prompt->setVisible(false);

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // Enter means OK wherever the focus is; Escape rejects through QDialog.
    m_ok->setDefault(true);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_message);
    texts->addSpacing(10);
    texts->addWidget(m_passwordLabel);
    texts->addWidget(m_edit);

    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(m_picture, 0, Qt::AlignTop);
    top->addLayout(texts);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 14, 14, 12);
    outer->setSpacing(14);
    outer->addLayout(top);
    outer->addLayout(buttons);
    // The window keeps to the layout's size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    m_edit->setFocus();
}

QString PasswordDialog::takeText() {
    QString text = m_edit->text();
    // setText (unlike clear) also drops the box's undo history.
    m_edit->setText(QString());
    return text;
}

void PasswordDialog::showEvent(QShowEvent* event) {
    ReaderWindow::showEvent(event);
    if (const QScreen* scr = screen()) {
        // The whole frame with its title bar is centred in the area that task bars leave free: a
        // frame 400 wide in an area 1920 wide starts about 760 from its left edge.
        QRect frame = frameGeometry();
        frame.moveCenter(scr->availableGeometry().center());
        setSnapEnabled(false);
        move(frame.topLeft());
        setSnapEnabled(true);
    }
    m_edit->setFocus();
}

bool askPassword(QByteArray& value, const QString& caption, const QString& prompt, bool masked,
                 QWidget* parent) {
    PasswordDialog form(parent);
    form.setWindowTitle(caption);
    form.promptLabel()->setText(prompt);
    form.passwordEdit()->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    form.passwordEdit()->setText(fromAnsi(value));
    const bool accepted = form.exec() == QDialog::Accepted;
    // The box is emptied after a cancel too; only the write to value depends on the answer.
    QString typed = form.takeText();
    if (accepted) {
        value = toAnsi(typed);
    }
    // The box no longer shares it, so this wipes the only copy.
    typed.fill(QChar(0));
    return accepted;
}

PasswordPrompt passwordPromptFromDialog(QWidget* parent) {
    // The prompt may outlive the parent widget. The guarded pointer is then null, and the dialog
    // opens without a parent.
    return [owner = QPointer<QWidget>(parent)](const QString& caption) {
        QByteArray typed;
        if (!askPassword(typed, caption, QStringLiteral("Enter the password:"), true, owner)) {
            // No value means cancelled. An empty password confirmed with OK comes back as an empty
            // byte array, so callers can tell the two apart.
            return std::optional<QByteArray>();
        }
        return std::optional<QByteArray>(std::move(typed));
    };
}

} // namespace sv
