#pragma once

// The standalone reader's splash: shown while the main window is built, and kept up for
// more than a second however quickly that went. Not a themed window: it stands before any
// theme is read.

#include <QWidget>

#include <functional>

namespace sv {

class ReaderSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{329, 421};
    static constexpr qint64 kMinimumShownMs = 1000;

    // `clock` gives milliseconds of a monotonic clock; the default is the system's.
    explicit ReaderSplash(std::function<qint64()> clock = {});

    // Shows the splash and paints it at once.
    void showNow();
    // Keeps handling events until the splash has been up for more than a second, then
    // closes it.
    void closeWhenShownLongEnough();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<qint64()> m_clock;
    QPixmap m_artwork;
    qint64 m_shownAt = 0;
};

} // namespace sv
