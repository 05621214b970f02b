/*
 * Draws the reader's splash picture with its text lines and keeps the window up for a minimum
 * time. showNow() paints it and notes the time; closeWhenShownLongEnough() measures from that
 * moment, so it has to come second.
 */
#include "app/widgets/reader_splash.h"

#include "app/reader_identity.h"
#include "app/widgets/reader_artwork.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace sv {

namespace {

constexpr int kWaitStepMs = 20;

// Starts at the first call and counts from there; the splash uses only differences between
// readings.
qint64 monotonicMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) {
        clock.start();
    }
    return clock.elapsed();
}

} // namespace

ReaderSplash::ReaderSplash(std::function<qint64()> clock)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_clock(clock ? std::move(clock) : monotonicMs), m_artwork(makeReaderArtwork(kSize)) {
    setObjectName(QStringLiteral("ReaderSplash"));
    setAccessibleName(kReaderSplashLine);
    setFixedSize(kSize);
    // The picture covers the window: nothing is erased before it is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
}

void ReaderSplash::showNow() {
    show();
    // Paints without waiting for an event loop. The time is taken afterwards, so painting does not
    // use up the minimum.
    repaint();
    m_shownAt = m_clock();
}

// At exactly 1000 ms the loop still takes another step of about 20 ms. An injected clock has to
// advance, or the loop never ends.
void ReaderSplash::closeWhenShownLongEnough() {
    // Events go on meanwhile (a hand-off from a later instance, the splash's own painting).
    while (m_clock() - m_shownAt <= kMinimumShownMs) {
        QEventLoop wait;
        QTimer::singleShot(kWaitStepMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
    close();
}

void ReaderSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_artwork);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(QColor(148, 148, 148));
    // One rectangle from y 357 to 411 holds the three lines, kept apart by top, middle and bottom
    // alignment.
    const QRect lines(0, height() - 64, width() - 14, 54);
    p.drawText(lines, Qt::AlignRight | Qt::AlignTop, kReaderSplashLine);
    p.drawText(lines, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("A reader for Scrivolo Publications"));
    p.drawText(lines, Qt::AlignRight | Qt::AlignBottom, kMakerNotice);
}

} // namespace sv
