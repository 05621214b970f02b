/*
 * Changes the reader's theme through the theme object, the menu commands, a palette cell and the
 * colour dialog, then reads the colours back from widget palettes and from drawn pixels. The
 * current theme is a value shared by the whole process, read with themeColor(), so what one test
 * chooses would outlast its window. Some widgets are made before a change and some after it, to
 * see that both take the new colours. The system theme is also followed into the saved settings.
 */
#include "app/widgets/reader_theme.h"

#include "app/reader_session.h"
#include "app/reader_settings.h"
#include "app/theme_palette.h"
#include "app/widgets/reader_actions.h"
#include "app/widgets/reader_message_box.h"
#include "app/widgets/theme_color_palette.h"
#include "app_widgets_test_support.h"
#include "display/widgets/board_view.h"
#include "display/widgets/note_display.h"
#include "display/widgets/page_area.h"
#include "support/window_parts.h"
#include "view_fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

using namespace sv;
using namespace sv::test;

namespace {

// Packs red into the lowest byte and blue into the third, the reverse of Qt's QRgb: (10, 20, 30)
// gives 0x1E140A. Each part must lie within 0 to 255, or it spills into its neighbour.
quint32 windowsColor(int r, int g, int b) {
    return quint32(r) | quint32(g) << 8 | quint32(b) << 16;
}

// A pixel of the board well away from its one box (top left) and its scroll bars.
QColor boardBackground(const MainWindow& mainWindow) {
    BoardView* board = mainWindow.display().pageArea()->board();
    // grab() draws the widget into a pixmap, so the window need not be uncovered on the screen.
    // The point is a fraction of the image's own size, which keeps it in the same place at any
    // display scale; a 400 by 200 image is read at (300, 150).
    const QImage image = board->grab().toImage();
    return image.pixelColor(image.width() * 3 / 4, image.height() * 3 / 4);
}

// The colour a menu made now shows (its palette is settled when it is polished).
QColor menuColor(QPalette::ColorRole role) {
    QMenu menu;
    menu.ensurePolished();
    return menu.palette().color(role);
}

// Whether the button's picture is drawn in `ink` (some pixel of it solid and of that colour).
bool pictureDrawnIn(const QAction* button, const QColor& ink) {
    const QImage image = button->icon().pixmap(16).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only solid pixels count, since the partly transparent ones at smooth edges do not
            // show the plain ink. Each channel may differ by 2 for rounding: ink 240 matches 238
            // to 242.
            if (c.alpha() == 255 && std::abs(c.red() - ink.red()) <= 2 &&
                std::abs(c.green() - ink.green()) <= 2 && std::abs(c.blue() - ink.blue()) <= 2) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class ReaderThemeTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void boardOfNoColourIsWhiteUnderTheDefaultTheme();
    void darkThemeGivesLightTextAndADarkBoard();
    void windowsStyleFollowsTheSystemAndIsSaved();
    void paletteCellsAndTheColourDialog();
};

// Runs after each test, failed ones included. Without the reset, a dark theme would carry over
// into a test that expects the default colours.
void ReaderThemeTest::cleanup() {
    stopAnsweringModals();
    setThemeColor(kDefaultThemeColor);
}

void ReaderThemeTest::boardOfNoColourIsWhiteUnderTheDefaultTheme() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    r.focus(PlainBoard);
    // The pixel check below reads the board, so the board must be the panel on show.
    QCOMPARE(r.mainWindow.display().pageArea()->visiblePanel(), PageArea::Panel::Board);
    QCOMPARE(boardBackground(r.mainWindow), QColor(Qt::white));
    QCOMPARE(r.mainWindow.display().themeWindowColor(), QColor(Qt::white));
    // The window itself is the theme colour; its text dark.
    QCOMPARE(r.mainWindow.palette().color(QPalette::Window), QColor(214, 230, 245));
    // Each channel is 200 below the window colour: 214, 230 and 245 give 14, 30 and 45.
    QCOMPARE(r.mainWindow.palette().color(QPalette::WindowText), QColor(14, 30, 45));
}

void ReaderThemeTest::darkThemeGivesLightTextAndADarkBoard() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    r.focus(PlainBoard);
    partOf<ReaderTheme>(r.mainWindow).choose(windowsColor(40, 40, 60));

    // The board is a little lighter than the theme, 32 more in each channel: 40 gives 72 and 60
    // gives 92.
    QCOMPARE(boardBackground(r.mainWindow), QColor(72, 72, 92));
    const QFrame* drawing = r.mainWindow.display().pageArea()->panel(PageArea::Panel::Drawing);
    QCOMPARE(drawing->palette().color(QPalette::Base), QColor(72, 72, 92));
    QCOMPARE(r.mainWindow.palette().color(QPalette::Window), QColor(40, 40, 60));
    // On a dark theme the text lies 200 above the window colour, held at 255: 40 gives 240, while
    // 60 would give 260 and stops at 255.
    QCOMPARE(r.mainWindow.palette().color(QPalette::WindowText), QColor(240, 240, 255));
    // The buttons' pictures are drawn again in the new text colour.
    const QAction* nextNote = r.mainWindow.actions().action(Command::NextNoteButton);
    QVERIFY(pictureDrawnIn(nextNote, QColor(240, 240, 255)));
    QCOMPARE(r.mainWindow.actions().mainToolbar()->palette().color(QPalette::Window),
             QColor(40, 40, 60));
    QCOMPARE(r.mainWindow.actions().menu(CommandPlace::ViewMenu)->palette().color(QPalette::Window),
             QColor(40, 40, 60));
    QCOMPARE(
        r.mainWindow.actions().menu(CommandPlace::ViewMenu)->palette().color(QPalette::WindowText),
        QColor(240, 240, 255));
    QCOMPARE(menuColor(QPalette::Window), QColor(40, 40, 60)); // menus made later too
    const QScrollBar* bar = r.mainWindow.display().pageArea()->board()->verticalScrollBar();
    QCOMPARE(bar->palette().color(QPalette::Button), QColor(40, 40, 60));
    // Pages keep the system's colours.
    QCOMPARE(r.mainWindow.display().pageArea()->palette().color(QPalette::Text),
             QApplication::palette().color(QPalette::Text));
    // A window made afterwards takes the theme.
    ReaderMessageBox box(MessageKind::Information, QStringLiteral("Themed"), {}, {}, &r.mainWindow);
    QCOMPARE(box.palette().color(QPalette::Window), QColor(40, 40, 60));
    QCOMPARE(box.palette().color(QPalette::WindowText), QColor(240, 240, 255));

    // The message box and the button outlive this change, so the checks below show that existing
    // widgets are recoloured too, not just new ones.
    r.mainWindow.actions().action(Command::DefaultTheme)->trigger();
    QCOMPARE(themeColor(), kDefaultThemeColor);
    QCOMPARE(boardBackground(r.mainWindow), QColor(Qt::white));
    QCOMPARE(box.palette().color(QPalette::Window), QColor(214, 230, 245));
    QCOMPARE(menuColor(QPalette::WindowText), QColor(14, 30, 45));
    QVERIFY(pictureDrawnIn(nextNote, QColor(14, 30, 45)));
    // Finding the new ink is not enough; no solid pixel may remain in the old one.
    QVERIFY(!pictureDrawnIn(nextNote, QColor(240, 240, 255)));
}

void ReaderThemeTest::windowsStyleFollowsTheSystemAndIsSaved() {
    {
        ViewReader r(viewBookWriter(), QStringLiteral("SystemTheme"));
        QVERIFY(r.showActive());
        r.mainWindow.actions().action(Command::SystemTheme)->trigger();
        QCOMPARE(quint32(themeColor()), kSystemThemeColor);
        // The expected colours come from the running system, as they differ between machines.
        const QPalette system = QApplication::palette();
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base,
                                         QPalette::Highlight, QPalette::Button}) {
            QCOMPARE(r.mainWindow.palette().color(role), system.color(role));
            QCOMPARE(menuColor(role), system.color(role));
        }
        r.focus(PlainBoard);
        QCOMPARE(boardBackground(r.mainWindow), system.color(QPalette::Base));
        r.mainWindow.close();
    }
    // System colours are saved as their negative value.
    QCOMPARE(loadReaderSettings(QStringLiteral("SystemTheme")).themeColor,
             std::optional<qint32>(qint32(kSystemThemeColor)));
}

void ReaderThemeTest::paletteCellsAndTheColourDialog() {
    ViewReader r(viewBookWriter());
    QVERIFY(r.showActive());
    const ReaderActions& v = r.mainWindow.actions();
    // The cast gives null if the cell is not a button, and the check stops the test before the
    // click.
    auto* cell = qobject_cast<QAbstractButton*>(v.themePalette()->cell(20));
    QVERIFY(cell != nullptr);
    cell->click();
    QCOMPARE(quint32(themeColor()), windowsColor(234, 138, 106));
    QCOMPARE(r.mainWindow.palette().color(QPalette::Window), QColor(234, 138, 106));

    // Cancelled: nothing changes.
    answerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->currentColor(), QColor(234, 138, 106)); // starts at the theme
        // A different colour is picked before rejecting, so a dialog that applied its choice at
        // once, or ignored the cancel, would be noticed.
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->reject();
    });
    v.action(Command::OtherThemeColor)->trigger();
    QCOMPARE(quint32(themeColor()), windowsColor(234, 138, 106));

    answerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        QVERIFY(dialog != nullptr);
        // The same colour as in the cancelled round, so accepting is what makes the difference.
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    v.action(Command::OtherThemeColor)->trigger();
    QCOMPARE(quint32(themeColor()), windowsColor(10, 20, 30));
    // The dark rule again: 10, 20 and 30 plus 200 each, with nothing to cut off at 255.
    QCOMPARE(r.mainWindow.palette().color(QPalette::WindowText), QColor(210, 220, 230));

    // The command leaves the last accepted colour in place; it does not go back to the cell's
    // colour.
    v.action(Command::CancelTheme)->trigger();
    QCOMPARE(quint32(themeColor()), windowsColor(10, 20, 30));
}

int runReaderThemeTest(int argc, char** argv) {
    ReaderThemeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "reader_theme_test.moc"
