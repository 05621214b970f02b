/*
 * Puts up the reader's modal message box and a plain error report. showReaderMessage() builds a
 * box for the kind of message, beeps, runs it and turns the way it was closed into a bool. The
 * constructor lays the box out at fixed pixel positions and takes title, heading, colour and icon
 * from tables indexed by MessageKind. Showing the box centres it and puts the focus on OK.
 */
#include "app/widgets/reader_message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace sv {

namespace {

constexpr int kBandHeight = 53;
constexpr int kPictureWidth = 74;
constexpr int kPictureHeight = 52;

// The table follows the order of MessageKind, as do the three below it; a kind added or moved in
// the enum needs the same change in all four. The canvas is white like the band it lies on. A 40
// by 40 icon lands at (17, 6).
QPixmap pictureFor(MessageKind kind, const QStyle* style) {
    static const QStyle::StandardPixmap icons[] = {
        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    QPixmap canvas(kPictureWidth, kPictureHeight);
    canvas.fill(Qt::white);
    const QPixmap icon = style->standardIcon(icons[int(kind)]).pixmap(40, 40);
    QPainter p(&canvas);
    p.drawPixmap((kPictureWidth - icon.width()) / 2, (kPictureHeight - icon.height()) / 2, icon);
    return canvas;
}

} // namespace

QString ReaderMessageBox::titleFor(MessageKind kind) {
    static const char* titles[] = {"zOvir Erivov 4.5 - Warning", "zOvir Erivov 4.5 - Error",
                                   "zOvir Erivov 4.5 - Information",
                                   "zOvir Erivov 4.5 - Confirmation"};
    return QString::fromLatin1(titles[int(kind)]);
}

QString ReaderMessageBox::headingFor(MessageKind kind) {
    static const char* headings[] = {"Warning", "Error", "Information", "Confirmation"};
    return QString::fromLatin1(headings[int(kind)]);
}

QColor ReaderMessageBox::headingColorFor(MessageKind kind) {
    static const QColor colors[] = {QColor(255, 0, 0), QColor(255, 128, 0), QColor(47, 175, 29),
                                    QColor(73, 141, 216)};
    return colors[int(kind)];
}

ReaderMessageBox::ReaderMessageBox(MessageKind kind, const QString& text, const QString& helpTopic,
                                   const QString& helpProgram, QWidget* parent)
    : ReaderWindow(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_helpTopic(helpTopic),
      m_helpProgram(helpProgram) {
    setWindowTitle(titleFor(kind));
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);

    auto* band = new QWidget(this);
    band->setGeometry(0, 0, kClientWidth, kBandHeight);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);
    // A plain child widget paints no background of its own, so without this the white would not
    // show and the theme colour would come through.
    band->setAutoFillBackground(true);

    m_picture = new QLabel(band);
    m_picture->setGeometry(0, 0, kPictureWidth, kPictureHeight);
    m_picture->setPixmap(pictureFor(kind, style()));

    m_heading = new QLabel(headingFor(kind), band);
    QFont headingFont(QStringLiteral("Verdana"));
    headingFont.setPixelSize(24);
    m_heading->setFont(headingFont);
    QPalette headingPalette = m_heading->palette();
    headingPalette.setColor(QPalette::WindowText, headingColorFor(kind));
    m_heading->setPalette(headingPalette);
    m_heading->setGeometry(kPictureWidth + 8, 0, kClientWidth - kPictureWidth - 16, kBandHeight);

    m_message = new QLabel(text, this);
    m_message->setObjectName(QStringLiteral("MessageLabel"));
    // Keeps a '<' in a path or error text as it is; automatic detection could take it for markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont messageFont(QStringLiteral("MS Shell Dlg 2"));
    messageFont.setPixelSize(13);
    m_message->setFont(messageFont);
    m_message->setGeometry(28, 60, 341, 97);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(8, 168, kClientWidth - 16, 2);

    m_help = new QPushButton(QStringLiteral("&Help"), this);
    m_help->setGeometry(8, 180, 75, 25);
    // Always there, as in every message box of the reader; it does something only where the
    // help program is installed.
    connect(m_help, &QPushButton::clicked, this, [this] {
        // Tested on each click, so a help program that appears while the box is open is found. The
        // topic goes as one argument, spaces included, and the program is not tied to the reader's
        // lifetime.
        if (QFileInfo(m_helpProgram).isFile()) {
            QProcess::startDetached(m_helpProgram, {m_helpTopic});
        }
    });

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setGeometry(kOkButtonLeft, 180, 75, 25);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Nothing of the box is touched after exec(): when its parent deletes it meanwhile, exec() returns
// Rejected and `this` is gone.
bool ReaderMessageBox::ask() {
    return exec() == QDialog::Accepted;
}

void ReaderMessageBox::showEvent(QShowEvent* event) {
    ReaderWindow::showEvent(event);
    // Centred on the screen, as every message box of the reader.
    if (const QScreen* scr = screen()) {
        const QRect area = scr->availableGeometry();
        // Snapping is off during the move so that it cannot shift the centred position. On a 1920
        // by 1040 work area at (0, 0) the box goes to (959 - 196, 519 - 107) = (763, 412).
        setSnapEnabled(false);
        move(area.center() - rect().center());
        setSnapEnabled(true);
    }
    m_ok->setFocus();
}

// Built from the executable's folder, so the working directory makes no difference.
QString helpProgramPath() {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("Help/doHelp.exe");
#else
    const QString name = QStringLiteral("Help/doHelp");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

bool showReaderMessage(MessageKind kind, const QString& text, const QString& helpTopic) {
    // Owned by the active window so that it stays above it. That window may go while the
    // box is open (an annotation's note window goes with its page): the box then goes with
    // it, as closed, so it is not a local the window could delete.
    const QPointer<ReaderMessageBox> dialog = new ReaderMessageBox(
        kind, text, helpTopic, helpProgramPath(), QApplication::activeWindow());
    QApplication::beep();
    const bool ok = dialog->ask();
    // Null when the parent has already deleted the box; deleting null does nothing.
    delete dialog.data();
    return ok;
}

// Compares character codes, so letters and digits bring a stop: "Disk full" becomes "Disk full.".
// Text ending in '.', '!' or ')' stays as it is. Emptiness is tested first because back() needs a
// character.
QString errorReportText(const QString& text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) {
        return text + QLatin1Char('.');
    }
    return text;
}

void showStandardErrorReport(QWidget* parent, const QString& applicationTitle,
                             const QString& text) {
    QMessageBox box(QMessageBox::Critical, applicationTitle, errorReportText(text), QMessageBox::Ok,
                    parent);
    box.exec();
}

} // namespace sv
