/*
 * Lays out a frameless dialog band by band and fades its picture in on a replaceable clock. The
 * constructor builds the widgets at the designed size; showEvent then swaps in bounds worked out
 * from the picture and the screen, and starts the clock when a fade is wanted. Each tick enters
 * stepFade, which raises m_alpha, passes it to the picture widget and stops the clock at 255. The
 * tick captures the dialog, so both done and the destructor stop the clock.
 */
#include "app/widgets/publication_splash.h"

#include "app/reader_identity.h"
#include "app/widgets/external_link.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace sv {

namespace {

constexpr int kBorder = 1;
constexpr int kTitleBandHeight = 22;
constexpr int kPictureInset = 11;
constexpr int kButtonBandHeight = 40;
constexpr int kLinkBandHeight = 37;
constexpr int kFadeStep = 10;
constexpr int kFadeNearlyOpaque = 240;

class TimerFadeClock : public FadeClock {
public:
    void start(int intervalMs, std::function<void()> tick) override {
        // Drops the tick of an earlier start; without this a restart would leave both callbacks
        // connected and each timeout would run the two of them.
        QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
        // No receiver object limits this connection, so it lasts until the next start or the
        // timer's end. Whatever the tick captures must stay alive until stop is called.
        QObject::connect(&m_timer, &QTimer::timeout, std::move(tick));
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

// Black behind the picture, which is drawn at scale 1, centred, at the fade's opacity.
class SplashPicture : public QWidget {
public:
    SplashPicture(const QImage& image, QWidget* parent) : QWidget(parent), m_image(image) {
        setAccessibleName(QStringLiteral("Splash picture"));
    }
    void setAlpha(int alpha) {
        m_alpha = alpha;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_image.isNull()) {
            return;
        }
        painter.setOpacity(m_alpha / 255.0);
        // The offsets turn negative when the picture is larger than the widget: 400 pixels in a
        // width of 300 start at -50, which cuts 50 from each side.
        const QPoint at((width() - m_image.width()) / 2, (height() - m_image.height()) / 2);
        painter.drawImage(at, m_image);
    }

private:
    QImage m_image;
    int m_alpha = 255;
};

QPushButton* makeLinkLine(const QString& text, QWidget* parent) {
    auto* line = new QPushButton(text, parent);
    line->setFlat(true);
    line->setCursor(Qt::PointingHandCursor);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    line->setFont(font);
    QPalette palette = line->palette();
    palette.setColor(QPalette::ButtonText, QColor(85, 85, 119));
    line->setPalette(palette);
    // Push buttons in a dialog are auto-default, so a link line holding the focus would otherwise
    // take Enter away from the Open button.
    line->setAutoDefault(false);
    QObject::connect(line, &QPushButton::clicked, [] { openExternalLink(kMakerWebAddress); });
    return line;
}

} // namespace

// A null `clock` is replaced here, so m_clock is set for the dialog's whole life. Without a fade
// m_alpha begins at 255, and showEvent then leaves the clock alone.
PublicationSplash::PublicationSplash(const QString& bookTitle, const QImage& picture, bool fadeIn,
                                     QWidget* parent, std::unique_ptr<FadeClock> clock)
    : ReaderWindow(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_clock(clock ? std::move(clock) : std::make_unique<TimerFadeClock>()), m_image(picture),
      m_alpha(fadeIn ? 0 : 255), m_fadeIn(fadeIn) {
    setObjectName(QStringLiteral("PublicationSplash"));
    setWindowTitle(QStringLiteral("Scrivolo eBook"));
    setMinimumSize(kDesignedClientSize);
    resize(kDesignedClientSize);
    move(kDesignedPosition);

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(kBorder);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    m_title = new QLabel(bookTitle, frame);
    m_title->setObjectName(QStringLiteral("TitleBand"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFixedHeight(kTitleBandHeight);

    auto* panel = new QFrame(frame);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* panelLayout = new QVBoxLayout(panel);
    // The bevel counts into the 11 pixels around the picture.
    const int inset = kPictureInset - panel->frameWidth();
    panelLayout->setContentsMargins(inset, inset, inset, inset);
    auto* view = new SplashPicture(picture, panel);
    view->setAlpha(m_alpha);
    m_picture = view;
    panelLayout->addWidget(view);

    auto* buttonBand = new QWidget(frame);
    buttonBand->setFixedHeight(kButtonBandHeight);
    m_open = new QPushButton(QStringLiteral("&Open..."), buttonBand);
    m_open->setDefault(true);
    m_close = new QPushButton(QStringLiteral("&Close"), buttonBand);
    connect(m_open, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout(buttonBand);
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addWidget(m_open);
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto* linkBand = new QWidget(frame);
    linkBand->setFixedHeight(kLinkBandHeight);
    auto* links = new QVBoxLayout(linkBand);
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(0);
    links->addWidget(makeLinkLine(QStringLiteral("Created with Scrivolo Pro"), linkBand), 0,
                     Qt::AlignHCenter);
    links->addWidget(makeLinkLine(kMakerWebAddress, linkBand), 0, Qt::AlignHCenter);

    auto* bands = new QVBoxLayout(frame);
    bands->setContentsMargins(0, 0, 0, 0); // the frame's line is the border
    bands->setSpacing(0);
    bands->addWidget(m_title);
    // The only band with a stretch: it takes the height the three fixed bands leave.
    bands->addWidget(panel, 1);
    bands->addWidget(buttonBand);
    bands->addWidget(linkBand);
}

PublicationSplash::~PublicationSplash() {
    m_clock->stop();
}

std::optional<QRect> PublicationSplash::boundsFor(QSize picture, const QRect& screen) {
    // One side at its limit is enough to keep the designed size, so 800 x 150 stays and 301 x 151
    // does not. A null picture ends here too.
    if (picture.width() <= 300 || picture.height() <= 150) {
        return std::nullopt;
    }
    // The picture, 11 pixels around it, the three bands and the border; never more than the
    // screen holds, so that the buttons stay in reach (the picture is then cut at its edges).
    const QSize size = QSize(picture.width() + 2 * (kPictureInset + kBorder),
                             picture.height() + 2 * (kPictureInset + kBorder) + kTitleBandHeight +
                                 kButtonBandHeight + kLinkBandHeight)
                           .boundedTo(screen.size());
    // A picture of 400 x 300 needs 424 x 423: 12 pixels on each side, plus 22, 40 and 37 for the
    // bands. On a free area of 1920 x 1040 at the origin it stands at 748, 308.
    const QPoint at(screen.left() + (screen.width() - size.width()) / 2,
                    screen.top() + (screen.height() - size.height()) / 2);
    return QRect(at, size);
}

int PublicationSplash::nextAlpha(int alpha) {
    // From 0 the values run 10, 20 and so on to 240, then jump to 255. That is 25 steps, about
    // 1.25 seconds at 50 ms each, and the result stays within 255.
    return alpha >= kFadeNearlyOpaque ? 255 : alpha + kFadeStep;
}

void PublicationSplash::showEvent(QShowEvent* event) {
    ReaderWindow::showEvent(event);
    // Without any screen the designed size and place are kept.
    const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shownOn != nullptr) {
        if (const std::optional<QRect> bounds =
                boundsFor(m_image.size(), shownOn->availableGeometry())) {
            // The window has no system frame, so the client rectangle set here is also its outer
            // bounds.
            setGeometry(*bounds);
        }
    }
    // Shown again after a finished fade, the picture stays opaque; after an interrupted one it
    // goes on from the opacity it had reached.
    if (m_fadeIn && m_alpha < 255) {
        m_clock->start(kFadeIntervalMs, [this] { stepFade(); });
    }
}

void PublicationSplash::stepFade() {
    m_alpha = nextAlpha(m_alpha);
    // The cast holds because the constructor alone sets m_picture, and to a SplashPicture, a type
    // known just to this file.
    static_cast<SplashPicture*>(m_picture)->setAlpha(m_alpha);
    if (m_alpha >= 255) {
        m_clock->stop();
    }
}

void PublicationSplash::done(int result) {
    // QDialog sends accept, reject and Escape through done, so one stop here covers each way of
    // closing and no tick follows the result.
    m_clock->stop();
    ReaderWindow::done(result);
}

} // namespace sv
