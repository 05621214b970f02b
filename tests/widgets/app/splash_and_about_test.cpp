/*
 * Checks the splash windows and the about box, from the bare size calculation up to a running
 * reader with a book written for the test. Time is replaced throughout: ManualClock steps the
 * fade, and a function that counts upwards serves as the clock of the reader's own splash. Books
 * with a splash picture come from jpegBytes and splashWriter and are opened through ViewReader. A
 * splash or about box raised by the reader is modal, so its answer is registered with
 * answerNextModal beforehand and runs while the reader is still waiting.
 */
#include "app/reader_session.h"
#include "app/widgets/about_window.h"
#include "app/widgets/publication_splash.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/reader_message_box.h"
#include "app/widgets/reader_splash.h"
#include "app_widgets_test_support.h"
#include "view_fixtures.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace sv;
using namespace sv::test;

namespace {

// Steps the fade by hand and remembers the interval it was started with.
class ManualClock : public FadeClock {
public:
    // Keeps the callback without calling it; the fade moves on only when a test calls tick().
    void start(int intervalMs, std::function<void()> tick) override {
        interval = intervalMs;
        m_tick = std::move(tick);
        running = true;
    }
    void stop() override { running = false; }
    void tick() {
        // Like a real timer, a stopped clock has no further effect, although the callback is still
        // stored.
        if (running) {
            m_tick();
        }
    }

    int interval = 0;
    bool running = false;

private:
    std::function<void()> m_tick;
};

QByteArray jpegBytes(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    // Declared before the buffer, which keeps a pointer to it and writes the encoded picture
    // straight into it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

PublicationWriter splashWriter(QByteArray splash) {
    // The title is what the tests below look for in the title band and in the window caption.
    PublicationWriter w = viewBookWriter([](PublicationSettings& s) { s.BookTitle = "Splashed"; });
    w.setSplashPicture(std::move(splash));
    return w;
}

} // namespace

class SplashAndAboutTest : public QObject {
    Q_OBJECT
private slots:
    // The about window's figures are compared as text, such as "64.0 GB"; the C locale keeps a
    // decimal comma out of them.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // Runs after each test, failed ones included, so that an answer nobody used does not close a
    // window of the next test.
    void cleanup() { stopAnsweringModals(); }
    void largePictureSizesTheSplashAroundIt_data();
    void largePictureSizesTheSplashAroundIt();
    void fadeInStepsByTenUntilOpaque();
    void escapeOnTheSplashClosesTheReader();
    void enterOnTheSplashOpensTheBook();
    void undecodableSplashIsReportedAndTheCaptionStillSet();
    void readerSplashStaysUpForMoreThanASecond();
    void aboutWindowShowsTheMachinesMemory();
};

void SplashAndAboutTest::largePictureSizesTheSplashAroundIt_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("bounds");
    // The window is 24 wider and 123 higher than the picture: 640 + 24 = 664 and 480 + 123 = 603.
    // Centring on 1280 x 1024 gives (1280 - 664) / 2 = 308 and (1024 - 603) / 2 = 210, rounded
    // down.
    QTest::newRow("640 x 480 centred") << QSize(640, 480) << QRect(308, 210, 664, 603);
    // An empty rectangle stands for "no bounds". The picture must be over 300 wide and over 150
    // high; one side at its limit is enough to keep the designed size, as the next row shows for
    // the height.
    QTest::newRow("300 wide stays") << QSize(300, 480) << QRect();
    QTest::newRow("150 high stays") << QSize(640, 150) << QRect();
    QTest::newRow("301 x 151 grows") << QSize(301, 151) << QRect(477, 375, 325, 274);
    QTest::newRow("larger than the screen fills it")
        << QSize(3000, 2000) << QRect(0, 0, 1280, 1024);
    // Each direction is cut separately: 1500 + 123 is more than 1024, so the height becomes the
    // screen's and y is 0, while the width keeps its 664.
    QTest::newRow("taller than the screen") << QSize(640, 1500) << QRect(308, 0, 664, 1024);
}

void SplashAndAboutTest::largePictureSizesTheSplashAroundIt() {
    QFETCH(QSize, picture);
    QFETCH(QRect, bounds);
    const std::optional<QRect> got = PublicationSplash::boundsFor(picture, QRect(0, 0, 1280, 1024));
    QCOMPARE(got.value_or(QRect()), bounds);

    // On screen: the window takes those bounds, or keeps its designed size and place.
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::blue);
    PublicationSplash splash(QStringLiteral("Title"), image, false);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // The real screen may be smaller than the 1280 x 1024 above, so the expected bounds are worked
    // out again for it.
    const QRect screen = splash.screen()->availableGeometry();
    const std::optional<QRect> expected = PublicationSplash::boundsFor(picture, screen);
    if (expected) {
        QCOMPARE(splash.size(), expected->size());
        // The size on a screen with room to spare. If it equals the expected size nothing was cut
        // off, and only then must the picture view have the picture's full size.
        const QSize unbounded =
            PublicationSplash::boundsFor(picture, QRect(0, 0, 10000, 10000))->size();
        if (unbounded == expected->size()) {
            QCOMPARE(splash.pictureView()->size(), picture);
        }
        // Whatever the picture, both buttons are in reach.
        for (QWidget* button : {splash.openButton(), splash.closeButton()}) {
            QVERIFY(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
        }
    } else {
        QCOMPARE(splash.size(), PublicationSplash::kDesignedClientSize);
        QCOMPARE(splash.pos(), PublicationSplash::kDesignedPosition);
    }
    QCOMPARE(splash.titleBand()->text(), QStringLiteral("Title"));
}

void SplashAndAboutTest::fadeInStepsByTenUntilOpaque() {
    QImage image(QSize(320, 200), QImage::Format_RGB32);
    image.fill(Qt::red);
    auto clock = std::make_unique<ManualClock>();
    // The splash takes ownership of the clock; this plain pointer stays usable as long as the
    // splash lives.
    ManualClock* steps = clock.get();
    PublicationSplash splash(QStringLiteral("Fading"), image, true, nullptr, std::move(clock));
    QCOMPARE(splash.pictureAlpha(), 0);
    QVERIFY(!steps->running); // the fade starts when the window shows
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QVERIFY(steps->running);
    QCOMPARE(steps->interval, 50);
    QList<int> alphas;
    for (int tick = 0; tick < 25; ++tick) {
        steps->tick();
        alphas << splash.pictureAlpha();
    }
    QCOMPARE(alphas.first(), 10);
    QCOMPARE(alphas.at(23), 240);
    // Tick 24 gives 240. Tick 25 would make 250 but goes straight to 255, so the fade ends fully
    // opaque.
    QCOMPARE(alphas.at(24), 255);
    // The picture is drawn at that opacity, over black.
    const QImage drawn = splash.pictureView()->grab().toImage();
    // At 255 no black shows through, so the centre must be pure red.
    QCOMPARE(drawn.pixelColor(drawn.rect().center()), QColor(Qt::red));

    PublicationSplash plain(QStringLiteral("Plain"), image, false);
    QCOMPARE(plain.pictureAlpha(), 255);
}

void SplashAndAboutTest::escapeOnTheSplashClosesTheReader() {
    ViewReader r(splashWriter(jpegBytes(QSize(400, 300))));
    // The spy and the answer are in place before show(), because the splash comes up with the
    // window and Escape then closes the reader.
    QSignalSpy closed(&r.mainWindow, &MainWindow::closed);
    QString title;
    answerNextModal([&title](QWidget* modal) {
        auto* splash = qobject_cast<PublicationSplash*>(modal);
        QVERIFY(splash != nullptr);
        title = splash->titleBand()->text();
        QTest::keyClick(splash, Qt::Key_Escape);
    });
    r.mainWindow.show();
    // Closing may be completed after show() has returned, hence the repeated check.
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(title, QStringLiteral("Splashed"));
    QVERIFY(!r.mainWindow.isVisible());
}

void SplashAndAboutTest::enterOnTheSplashOpensTheBook() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    // A book opened later hides the window while its splash is up.
    const QString path = r.dir.filePath(QStringLiteral("splashed.svp"));
    // At 200 x 100 the picture is below both size limits; the splash has to appear for a small
    // picture too.
    QVERIFY(writePublication(splashWriter(jpegBytes(QSize(200, 100))), path));
    bool hidden = false;
    answerNextModal([&](QWidget* modal) {
        QVERIFY(qobject_cast<PublicationSplash*>(modal) != nullptr);
        hidden = !r.mainWindow.isVisible();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    QSignalSpy closed(&r.mainWindow, &MainWindow::closed);
    QVERIFY(r.mainWindow.session().openFile(path));
    // openFile returns after the splash has been answered, so the flag needs no waiting.
    QVERIFY(hidden);
    QVERIFY(r.mainWindow.isVisible());
    QCOMPARE(closed.count(), 0);
    QCOMPARE(r.mainWindow.windowTitle(), QStringLiteral("Splashed"));
}

void SplashAndAboutTest::undecodableSplashIsReportedAndTheCaptionStillSet() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    const QString path = r.dir.filePath(QStringLiteral("broken.svp"));
    // The bytes cannot be decoded as a picture, so there is nothing to show as a splash.
    QVERIFY(writePublication(splashWriter(QByteArray("\xFF\xD8\xFF not a picture")), path));
    bool reported = false;
    answerNextModal([&reported](QWidget* modal) {
        // Whatever modal window is not a PublicationSplash counts as the report.
        reported = qobject_cast<PublicationSplash*>(modal) == nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->accept();
        } else {
            modal->close();
        }
    });
    QVERIFY(r.mainWindow.session().openFile(path));
    QTRY_VERIFY(reported);
    QCOMPARE(r.mainWindow.windowTitle(), QStringLiteral("Splashed"));
    QVERIFY(r.mainWindow.isVisible());
}

void SplashAndAboutTest::readerSplashStaysUpForMoreThanASecond() {
    qint64 now = 0;
    QList<qint64> asked;
    ReaderSplash splash([&] {
        asked << now;
        now += 300; // every look at the clock finds 300 ms more gone
        // now has already moved on, so the reading just noted is returned.
        return asked.last();
    });
    splash.showNow();
    QVERIFY(splash.isVisible());
    QCOMPARE(splash.size(), ReaderSplash::kSize);
    // Showing takes the reading 0. The wait then reads 300, 600 and 900, which are too early, and
    // ends at 1200.
    splash.closeWhenShownLongEnough();
    QVERIFY(!splash.isVisible());
    // Shown at 0; closed at the first look past 1000 ms.
    QCOMPARE(asked.last(), 1200);
}

void SplashAndAboutTest::aboutWindowShowsTheMachinesMemory() {
    MemoryStatus memory;
    // The cast comes before the shift because 64 << 30 does not fit in an int. One GB is 2^30
    // bytes here, so 2^40 is shown as 1024.0 GB.
    memory.totalPhysical = qint64(64) << 30;
    memory.availablePhysical = qint64(3) << 30;
    memory.availableAddressSpace = qint64(1) << 40;
    AboutWindow about(nullptr, memory);
    QCOMPARE(about.windowTitle(), QStringLiteral("Zorv zOvir Erivov - About"));
    QCOMPARE(about.totalMemory()->text(), QStringLiteral("64.0 GB"));
    QCOMPARE(about.availableMemory()->text(), QStringLiteral("3.0 GB  ( Virt. RAM: 1024.0 GB)"));
    QCOMPARE(about.size(), QSize(454, 321));

    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    bool shown = false;
    answerNextModal([&shown](QWidget* modal) {
        auto* window = qobject_cast<AboutWindow*>(modal);
        QVERIFY(window != nullptr);
        // Opened by F1 the window shows the real machine's memory, so no particular figure can be
        // expected.
        shown = !window->totalMemory()->text().isEmpty();
        window->closeButton()->click();
    });
    QTest::keyClick(&r.mainWindow, Qt::Key_F1);
    QVERIFY(shown);
}

// Returns qExec's result, which is 0 when no test failed.
int runSplashAndAboutTest(int argc, char** argv) {
    SplashAndAboutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "splash_and_about_test.moc"
