/*
 * Shows one note at a time in a PageArea and remembers its index in m_shownNote, -1 when there is
 * none. Both showing a new note and redrawing the current page go through showInArea(), which
 * gathers the current zoom, selection and colour settings on each call. A failure comes back as an
 * optional PictureError and leaves as showFailed in place of the success signal.
 */
#include "display/widgets/note_display.h"

#include "display/widgets/board_view.h"
#include "display/widgets/page_area.h"
#include "publication/publication.h"
#include "publication/publication_loader.h"
#include "richtext/render/page_document.h"
#include "richtext/render/page_image_list.h"
#include "richtext/widgets/page_scroller.h"
#include "richtext/widgets/page_view.h"

#include <QDateTime>
#include <QScrollBar>

namespace sv {

NoteDisplay::NoteDisplay(QWidget* parent) : QObject(parent), m_area(new PageArea(parent)) {
    m_area->setObjectName(QStringLiteral("PageArea"));
}

void NoteDisplay::setPublication(Publication* publication) {
    m_publication = publication;
    // The old index counts into the previous Publication's notes, so it must not survive the
    // change.
    m_shownNote = -1;
    m_area->clear();
}

void NoteDisplay::setThemeWindowColor(QColor color) {
    m_themeWindowColor = color;
    QFrame* drawing = m_area->panel(PageArea::Panel::Drawing);
    QPalette palette = drawing->palette();
    palette.setColor(QPalette::Base, color);
    drawing->setPalette(palette);
    if (m_publication == nullptr || m_shownNote < 0 ||
        m_area->visiblePanel() != PageArea::Panel::Board) {
        return;
    }
    const NoteRecord& record = m_publication->notes.recordAt(m_shownNote);
    // A BoardColor of 0 means the notebook follows the theme; other boards keep their own colour.
    // Boards not on screen get the stored colour from showInArea() when next shown.
    if (record.kind() == NoteKind::Notebook && record.BoardColor == 0) {
        NotebookBoard& board = m_area->board()->board();
        board.setBackgroundColor(color.rgba());
        board.refreshBoard();
    }
}

// Needs a Publication and a valid index; both callers check these first.
std::optional<PictureError> NoteDisplay::showInArea(int note) {
    NoteShowContext context;
    context.zoom = m_zoom;
    context.selectionAllowed = m_selectionAllowed;
    context.imageLists = &pageImageList();
    context.boardStyle.navigatorFontName = m_publication->navigatorStyle.fontName;
    context.boardStyle.navigatorFontSize = m_publication->navigatorStyle.fontSize;
    context.boardStyle.themeWindowColor = m_themeWindowColor.rgba();
    return m_area->showNote(*m_publication, note, context);
}

void NoteDisplay::showNote(int note) {
    if (m_publication == nullptr || note < 0 || note >= m_publication->notes.size()) {
        return;
    }
    NoteRecord& record = m_publication->notes.recordAt(note);
    const std::optional<PictureError> error = showInArea(note);
    if (record.isPage()) {
        record.ViewedDate = toDayCount(QDateTime::currentDateTime());
    }
    // Set on failure too, so after showFailed the index already names the new note.
    m_shownNote = note;
    if (error) {
        emit showFailed(error->message);
        return;
    }
    emit noteShown(note);
}

void NoteDisplay::showPageAgain() {
    if (!shownPage()) {
        return;
    }
    PageView* view = m_area->pageView();
    // The place is kept as a character, not a pixel offset, because a new zoom moves the lines. If
    // character 1200 was at the top, its line is looked up again in the new layout; 0 means no
    // scrolling is needed.
    const int top = view->verticalScrollBar()->value() > 0
                        ? view->cursorForPosition(QPoint(0, 0)).position()
                        : 0;
    if (const std::optional<PictureError> error = showInArea(m_shownNote)) {
        emit showFailed(error->message);
        return;
    }
    if (top > 0) {
        // Fetched after the redraw, so that lineTop() measures the page now on view.
        const PageDocument* page = view->page();
        view->scroller().scrollToCharacter(top, [page, top] { return int(page->lineTop(top)); });
    }
    emit pageShownAgain(m_shownNote);
}

void NoteDisplay::hidePage() {
    m_area->hidePagePanel();
}

std::optional<int> NoteDisplay::shownPage() const {
    // The order matters: recordAt() is reached only with a Publication and a non-negative index.
    if (m_publication == nullptr || m_shownNote < 0 ||
        !m_publication->notes.recordAt(m_shownNote).isPage() ||
        m_area->visiblePanel() != PageArea::Panel::Page) {
        return std::nullopt;
    }
    return m_shownNote;
}

} // namespace sv
