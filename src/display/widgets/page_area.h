#pragma once

// The page area: four panels on top of one another, one per kind of view, of which the
// shown note's kind makes one visible. showNote fills that panel's view from the note and
// hands back what failed; its one caller, NoteDisplay, sets the viewed date and tells the
// rest of the reader what was shown or why not.
//
// Panels are shown and hidden one by one: the note lock hides the page panel alone, and a
// note of no view leaves the area as it was. The views keep their content until the next
// show of their kind. GUI thread only.

#include "display/render/board_box.h"
#include "display/render/board_fill.h"
#include "display/render/picture_decoder.h"
#include "publication/publication.h"

#include <QFrame>
#include <QWidget>

#include <array>
#include <optional>

namespace sv {

class BoardView;
class ImageListProvider;
class PictureView;
class PageView;

// What NoteDisplay passes to each show.
struct NoteShowContext {
    int zoom = 100;               // percent, for pages
    BoardFillStyle boardStyle;    // the navigator's font and the theme's window colour
    bool selectionAllowed = true; // from the Publication's settings
    // Bullets and hotspots of pages; not owned, must outlive the shown page.
    const ImageListProvider* imageLists = nullptr;
};

class PageArea : public QWidget {
    Q_OBJECT
public:
    enum class Panel { Page, Board, Picture, Drawing };

    explicit PageArea(QWidget* parent = nullptr);
    ~PageArea() override;

    // Shows note `note` of the Publication in the panel of its kind. A picture that does not
    // decode (a notebook's background, a picture note, a doodle), or a stream that cannot be
    // read because the file changed on disk, stops the show there, with the panel already
    // switched (a page's then empty), and comes back for the error report. Kinds without a
    // view and indexes outside the tree change nothing.
    [[nodiscard]] std::optional<PictureError> showNote(const Publication& publication, int note,
                                                       const NoteShowContext& context);

    // The note lock refused a note: the page panel goes, the others stay as they are.
    void hidePagePanel();
    // Empties every view and shows the empty page panel.
    void clear();
    // Set while a page is being loaded into the page view.
    bool pageLoading() const { return m_pageLoading; }

    // The visible panel: the (empty) page panel at first; none after hidePagePanel() hid it.
    std::optional<Panel> visiblePanel() const;
    QFrame* panel(Panel which) const { return m_panels[size_t(which)]; }

    PageView* pageView() const { return m_pageView; }
    BoardView* board() const { return m_board; }
    PictureView* pictureView() const { return m_pictureView; }

    // Icons for the title bars of the board's boxes.
    void setBoardIconList(BoardIconList icons);

private:
    void showOnly(Panel which);
    std::optional<PictureError> showPage(const QByteArray& content, const NoteRecord& record,
                                         const NoteShowContext& context);
    std::optional<PictureError> showPicture(const QByteArray& content, const NoteRecord& record);
    std::optional<PictureError> showDoodle(const QByteArray& content);

    std::array<QFrame*, 4> m_panels{};
    PageView* m_pageView = nullptr;
    BoardView* m_board = nullptr;
    PictureView* m_pictureView = nullptr;
    bool m_pageLoading = false;
};

} // namespace sv
