/*
 * Builds four stacked panels and routes a note to one of them by its kind. showNote looks up the
 * record; boards and drawings are finished there, while pages, pictures and doodles first have
 * their stream read and then go on to showPage, showPicture or showDoodle. An empty optional means
 * that no error came up, which includes notes that change nothing. The panel is switched before
 * its view is filled, so an error leaves the new panel in sight. Two small guards put back window
 * updates and the mouse cursor however a step ends.
 */
#include "display/widgets/page_area.h"

#include "display/widgets/board_view.h"
#include "display/widgets/picture_view.h"
#include "publication/page_content.h"
#include "richtext/widgets/page_view.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace sv {

namespace {

// A doodle without content shows this empty area.
constexpr int kDoodleSide = 400;

// Restores what it suspended also when a step returns early.
class UpdatesSuspended {
public:
    // The earlier state is remembered rather than taken to be on, so a use inside an already
    // suspended stretch does not switch updates back on too early.
    explicit UpdatesSuspended(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled()) {
        m_widget->setUpdatesEnabled(false);
    }
    ~UpdatesSuspended() { m_widget->setUpdatesEnabled(m_was); }
    UpdatesSuspended(const UpdatesSuspended&) = delete;
    UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

private:
    QWidget* m_widget;
    bool m_was;
};

// Qt keeps override cursors on a stack, so each set needs exactly one restore. Without copies, no
// second object can pop a cursor it did not push.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A null view gives an empty panel, as for drawings. A given view becomes the panel's child, so Qt
// deletes it together with the panel.
QFrame* makePanel(const char* name, QWidget* view, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (view != nullptr) {
        view->setParent(panel);
        layout->addWidget(view);
    }
    return panel;
}

} // namespace

PageArea::PageArea(QWidget* parent) : QWidget(parent) {
    m_pageView = new PageView;
    m_pageView->setObjectName(QStringLiteral("rv"));
    m_pageView->setAccessibleName(QStringLiteral("Page"));
    m_board = new BoardView;
    m_board->setObjectName(QStringLiteral("Mindscape"));
    m_board->setAccessibleName(QStringLiteral("Notebook board"));
    m_board->board().setViewerMode(true);
    m_pictureView = new PictureView;
    m_pictureView->setObjectName(QStringLiteral("ivDoodle"));
    m_pictureView->setAccessibleName(QStringLiteral("Picture"));

    // The enum's value is the index into m_panels. All four slots must be filled before the grid
    // loop and showOnly, which use every pointer without a check.
    m_panels[size_t(Panel::Page)] = makePanel("PanelRVE", m_pageView, this);
    m_panels[size_t(Panel::Board)] = makePanel("PanelNotebook", m_board, this);
    m_panels[size_t(Panel::Picture)] = makePanel("PanelImage", m_pictureView, this);
    QFrame* drawing = makePanel("PanelDrawing", nullptr, this);
    drawing->setFrameStyle(QFrame::Box | QFrame::Plain);
    drawing->setLineWidth(1);
    drawing->setBackgroundRole(QPalette::Base);
    drawing->setAutoFillBackground(true);
    drawing->setAccessibleName(QStringLiteral("Drawing"));
    m_panels[size_t(Panel::Drawing)] = drawing;

    // All four fill the area; which one shows is only a matter of visibility.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (QFrame* panel : m_panels) {
        grid->addWidget(panel, 0, 0);
    }
    showOnly(Panel::Page);
}

PageArea::~PageArea() = default;

// Sets the visibility of each panel anew, so it also brings the page panel back after
// hidePagePanel().
void PageArea::showOnly(Panel which) {
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i]->setVisible(i == size_t(which));
    }
}

std::optional<PageArea::Panel> PageArea::visiblePanel() const {
    for (size_t i = 0; i < m_panels.size(); ++i) {
        // isHidden() reads the panel's own flag. isVisible() would be false for all four as long
        // as the window itself is not shown.
        if (!m_panels[i]->isHidden()) {
            return Panel(i);
        }
    }
    return std::nullopt;
}

void PageArea::hidePagePanel() {
    m_panels[size_t(Panel::Page)]->hide();
}

void PageArea::clear() {
    m_pageView->clear();
    m_board->board().clearBoard();
    m_pictureView->setBitmap(QImage());
    showOnly(Panel::Page);
}

void PageArea::setBoardIconList(BoardIconList icons) {
    m_board->board().setIconList(std::move(icons));
}

std::optional<PictureError> PageArea::showNote(const Publication& publication, int note,
                                               const NoteShowContext& context) {
    // Must come before recordAt. With 5 notes, 0 to 4 pass, while -1 and 5 return with the panels
    // untouched.
    if (note < 0 || note >= publication.notes.size()) {
        return std::nullopt;
    }
    const NoteRecord& record = publication.notes.recordAt(note);
    Panel panel = Panel::Page;
    switch (record.kind()) {
    case NoteKind::Page:
        break;
    case NoteKind::Notebook:
        showOnly(Panel::Board);
        return fillBoardFromNotebook(m_board->board(), publication, note, context.boardStyle);
    case NoteKind::Drawing: {
        // Holds back repaints of the whole window, not just of this area, while the panels change.
        // The guard lives in this case's block, so updates come back at the return.
        UpdatesSuspended suspended(window());
        showOnly(Panel::Drawing);
        return std::nullopt;
    }
    case NoteKind::Picture:
    case NoteKind::Doodle:
        panel = Panel::Picture;
        break;
    default:
        return std::nullopt;
    }
    const auto content = publication.readStream(record.Content);
    // The view is emptied along with the switch, so that the previous note's content does not
    // stand there as if it belonged to this one.
    if (!content) {
        showOnly(panel);
        if (panel == Panel::Page) {
            m_pageView->clear();
        } else {
            m_pictureView->setBitmap(QImage());
        }
        return PictureError{content.error().detail};
    }
    if (panel == Panel::Page) {
        return showPage(*content, record, context);
    }
    showOnly(Panel::Picture);
    return record.kind() == NoteKind::Picture ? showPicture(*content, record)
                                              : showDoodle(*content);
}

std::optional<PictureError> PageArea::showPage(const QByteArray& content, const NoteRecord& record,
                                               const NoteShowContext& context) {
    showOnly(Panel::Page);
    // Lets whatever runs during the load find out through pageLoading(). It must be reset on every
    // way out of this method; at present there is just one.
    m_pageLoading = true;
    m_pageView->setSelectionAllowed(context.selectionAllowed);
    {
        // Unpacking a large page takes a moment.
        std::optional<WaitCursor> wait;
        // The optional lets the cursor depend on a condition and still be restored at the end of
        // the block, right after loadPage.
        if (record.ContentFormat == kContentFormatCompressed && !content.isEmpty()) {
            wait.emplace();
        }
        m_pageView->loadPage(record.ContentFormat, content, context.zoom, context.imageLists);
    }
    m_pageLoading = false;
    return std::nullopt;
}

std::optional<PictureError> PageArea::showPicture(const QByteArray& content,
                                                  const NoteRecord& record) {
    // The old picture goes first, so a failed decode leaves an empty view and not the last note's
    // picture.
    m_pictureView->setBitmap(QImage());
    QImage bitmap;
    if (auto error = loadPictureFromStream(record.PictureFormat, content, bitmap)) {
        return error;
    }
    m_pictureView->setBitmap(std::move(bitmap));
    return std::nullopt;
}

std::optional<PictureError> PageArea::showDoodle(const QByteArray& content) {
    // The blank 400 by 400 area is shown before decoding and stays if the decoding fails. Its
    // pixels are ARGB 0, which the picture view paints black. setBitmap takes its own QImage by
    // value, so the local one can still serve as the decoder's target.
    QImage bitmap(kDoodleSide, kDoodleSide, QImage::Format_ARGB32);
    bitmap.fill(0);
    m_pictureView->setBitmap(bitmap);
    if (auto error = loadPictureFromStream(int(NotePictureFormat::Png), content, bitmap)) {
        return error;
    }
    m_pictureView->setBitmap(std::move(bitmap));
    return std::nullopt;
}

} // namespace sv
