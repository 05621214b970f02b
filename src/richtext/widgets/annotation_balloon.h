#pragma once

// The balloon of a hovered annotation: an information icon, the title and the excerpt of
// the note, in a tool-tip window that takes no focus. The annotation that owns it shows
// and hides it.

#include <QPoint>
#include <QSize>
#include <QWidget>

class QLabel;

namespace sv {

// Where a balloon of `size` goes for the point `anchor` (screen coordinates): it opens
// above the point, to the right when the point lies closer to the screen's left than the
// balloon is wide, else to the left.
QPoint balloonTopLeft(QPoint anchor, QSize size);

class AnnotationBalloon : public QWidget {
    Q_OBJECT
public:
    explicit AnnotationBalloon(QWidget* owner);

    // Line ends in the text may be CR LF.
    void showAt(QPoint anchor, const QString& title, const QString& text);
    QString title() const;
    QString text() const;

private:
    QLabel* m_title;
    QLabel* m_text;
};

} // namespace sv
