#pragma once

// A Publication's own splash: its title in a band at the top, its picture centred below
// (faded in when the Publication asks for it), "&Open..." (Enter) and "&Close" (Escape),
// and two lines that open the maker's site. Runs modally; accepted means "open the book",
// rejected means "close the reader". A picture larger than 300 x 150 sizes the window
// around it, centred on the screen's free area and never larger than that; a smaller one
// leaves the designed size and place.

#include "app/widgets/reader_window.h"

#include <QDialog>
#include <QImage>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace sv {

// Calls back every interval from start() until stop(); the fade-in steps on it. The
// window's own runs on a QTimer; tests step it by hand.
class FadeClock {
public:
    virtual ~FadeClock() = default;
    virtual void start(int intervalMs, std::function<void()> tick) = 0;
    virtual void stop() = 0;
};

class PublicationSplash : public ReaderWindow<QDialog> {
    Q_OBJECT
public:
    static constexpr QSize kDesignedClientSize{162, 206};
    static constexpr QPoint kDesignedPosition{244, 113};
    static constexpr int kFadeIntervalMs = 50;

    // `clock` null: a timer of the window's own.
    PublicationSplash(const QString& bookTitle, const QImage& picture, bool fadeIn,
                      QWidget* parent = nullptr, std::unique_ptr<FadeClock> clock = nullptr);
    ~PublicationSplash() override;

    // The window's outer bounds for a picture of `picture` on a screen whose free area (less
    // task bars) is `screen`; nothing when the designed size and place stay.
    static std::optional<QRect> boundsFor(QSize picture, const QRect& screen);
    // The picture's opacity after one more step of the fade.
    static int nextAlpha(int alpha);

    int pictureAlpha() const { return m_alpha; }
    QLabel* titleBand() const { return m_title; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* closeButton() const { return m_close; }
    QWidget* pictureView() const { return m_picture; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void stepFade();

    std::unique_ptr<FadeClock> m_clock;
    QLabel* m_title = nullptr;
    QWidget* m_picture = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_close = nullptr;
    QImage m_image;
    int m_alpha = 255;
    bool m_fadeIn = false;
};

} // namespace sv
