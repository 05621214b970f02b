#pragma once

// The one place that shows a note: it fills the page area from the note's record at the
// current zoom and tells what happened. Whoever cares (the history, the page indicator,
// auto-scroll) listens to noteShown; a picture that does not decode, or a note whose
// stream the file no longer holds as loaded ("The Publication file has changed on disk"),
// comes out as showFailed with the panel already switched, and the note then counts as not
// shown.
// Does not own the Publication: setPublication(nullptr) before it goes. GUI thread only.

#include "display/render/picture_decoder.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace sv {

class PageArea;
struct Publication;

class NoteDisplay : public QObject {
    Q_OBJECT
public:
    // The page area is created as a child of `parent`.
    explicit NoteDisplay(QWidget* parent);

    PageArea* pageArea() const { return m_area; }

    // The notes to show; empties every view, so nothing of a previous book stays.
    void setPublication(Publication* publication);

    // Text zoom of pages, in percent; takes effect at the next show.
    int zoom() const { return m_zoom; }
    void setZoom(int percent) { m_zoom = percent; }
    void setSelectionAllowed(bool allowed) { m_selectionAllowed = allowed; }
    // The theme's window colour: the board colour of notebooks that store none, and the
    // drawing panel's. A shown board of no colour of its own takes it at once.
    void setThemeWindowColor(QColor color);
    QColor themeWindowColor() const { return m_themeWindowColor; }

    // Shows note `note`; a page's ViewedDate becomes now (in memory only).
    void showNote(int note);
    // Shows the page in sight again (at a new zoom), keeping the line at the top of the view
    // at the top. Not a new show of a note: no noteShown, and nothing else in sight changes.
    // Does nothing unless a page is in sight.
    void showPageAgain();
    // A locked note is asked for: the page goes out of sight, the other panels stay.
    void hidePage();
    // The note whose page is in sight; nothing while a board, a picture or no page shows.
    std::optional<int> shownPage() const;

signals:
    void noteShown(int note);
    void pageShownAgain(int note);
    void showFailed(const QString& error);

private:
    std::optional<PictureError> showInArea(int note);

    PageArea* m_area = nullptr;
    Publication* m_publication = nullptr;
    int m_shownNote = -1;
    int m_zoom = 100;
    bool m_selectionAllowed = true;
    QColor m_themeWindowColor = Qt::white;
};

} // namespace sv
