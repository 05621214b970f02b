#pragma once

// One box of the notebook board: a child note drawn as a title bar with icon and title, a
// body with the note's description and an optional picture, a border outside the box and a
// soft drop shadow. Plain fields, set by whoever fills the board; what painting derives
// from them (shadow image, text lines, title height, the painted face of an opaque box) is
// cached inside the box and rebuilt when the fields it came from change.
//
// Coordinates are content coordinates in pixels; a box is painted at content position
// minus the board's scroll position. Colours are ARGB (alpha in the top byte) except the
// font colours, which are Windows colour values.

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

namespace sv {

// Hit codes of a point against a box.
enum class BoardHit {
    Outside = 0,
    Inside = 1,
    TopEdge = 3,
    LeftEdge = 5,
    RightEdge = 6,
    BottomEdge = 8,
};

// Where the box picture goes in the body.
enum class BoardPicturePlacement {
    Left = 0,
    Top = 2,
};

struct BoardFont {
    QString name;
    int pointSize = 8;
    qint32 color = qint32(0xFF000008u); // window text
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    // Points are taken at 96 pixels per inch, as the stored boards were laid out.
    QFont toQFont() const;
    bool operator==(const BoardFont&) const = default;
};

// The icon of an index in the board's icon list, or a null image when there is none.
using BoardIconList = std::function<QImage(int index)>;

// Title text drawn as the box draws it: one line, cut with an ellipsis at the end.
QString elideBoardTitle(const QString& caption, const QFont& font, int width);
// Body text broken into lines for a rectangle: words wrapped, a last line that does not
// fit whole is left out, and when text remains the last kept line ends in an ellipsis.
QStringList wrapBoardText(const QString& text, const QFont& font, QSize area);

class BoardBox {
public:
    static constexpr int kShadowMargin = 25; // the shadow image's border on every side
    // More frames than this only paint over the neighbours; a damaged width stops here.
    static constexpr int kMaxBorderWidth = 256;

    quint32 id = 0;
    bool selected = false;
    QString caption;
    QString text;
    quint32 borderColor = 0xFF000000;
    int borderWidth = 2;
    bool showBorder = true;
    bool showText = true;
    bool showTitle = true;
    quint32 titleColor = 0xFFFFFF00;
    quint32 bodyColor = 0xFFFFFFFF;
    int iconIndex = 0; // -1 = no icon
    BoardIconList iconList;
    BoardFont titleFont{QStringLiteral("Verdana"), 8};
    BoardFont textFont{QStringLiteral("Tahoma"), 8};
    BoardPicturePlacement picturePlacement = BoardPicturePlacement::Left;
    bool hasPicture = false;
    int top = 0;
    int left = 0;
    int width = 100;
    int height = 75;
    bool shadow = false;
    int shadowOffsetX = 15;
    int shadowOffsetY = 15;
    int shadowAlpha = 128;
    quint32 shadowColor = 0xFF7F7F7F;
    int shadowBlur = 10;
    QImage picture;

    QRect rect() const { return QRect(left, top, width, height); }
    // Title bar height as the last paint (or titleHeightNow()) computed it.
    int titleHeight() const { return m_titleHeight; }
    int titleHeightNow() const;

    // Hit code of a content point.
    BoardHit hitTest(QPoint p) const;
    // Whether p lies in the 18 x 18 square at the box's top-left corner.
    bool cornerSquareContains(QPoint p) const;

    // The cached shadow as drawn: (width + 50) x (height + 50), premultiplied, with the
    // shadow alpha applied; built when missing or when the size, colour, blur or alpha
    // changed since it was built.
    const QImage& shadowImage();
    bool shadowBuilt() const;
    // Builds the shadow image as stored (straight ARGB) without touching the cache.
    QImage buildShadowImage() const;

    // Paints the box onto a buffer of bufferSize, shifted by -scroll. Boxes whose outline
    // has no corner inside the buffer are skipped; returns whether the box was painted.
    bool paint(QPainter& painter, QPoint scroll, QSize bufferSize);

private:
    struct ShadowKey {
        int width = -1, height = -1, blur = 0, alpha = 0;
        quint32 color = 0;
        bool operator==(const ShadowKey&) const = default;
    };
    struct TextKey {
        QString text;
        BoardFont font;
        QSize area;
        bool operator==(const TextKey&) const = default;
    };
    struct TitleKey {
        QString caption;
        BoardFont font;
        int width = -1;
        bool operator==(const TitleKey&) const = default;
    };

    // What the box's face (title bar, icon, body, picture, texts) is painted from.
    struct FaceKey {
        QString caption, text;
        BoardFont titleFont, textFont;
        int width = -1, height = -1, iconIndex = 0;
        BoardPicturePlacement picturePlacement = BoardPicturePlacement::Left;
        quint32 titleColor = 0, bodyColor = 0;
        bool showTitle = false, showText = false, hasPicture = false;
        qint64 pictureKey = 0;
        QImage icon;
        bool operator==(const FaceKey&) const = default;
    };
    // Faces above this size are painted each time rather than kept.
    static constexpr qint64 kMaxFacePixels = qint64(1024) * 1024;
    // Room around a face being built, to see whether anything spilled out of the box.
    static constexpr int kFaceMargin = 8;

    ShadowKey currentShadowKey() const;
    FaceKey currentFaceKey() const;
    // Draws the kept face at (l, t), building it when its inputs changed; false when the
    // face cannot be kept and must be painted directly.
    bool paintCachedFace(QPainter& painter, int l, int t);
    QImage buildFace();
    void paintFace(QPainter& painter, int l, int t);
    const QFont& titleQFont() const;
    const QFont& textQFont() const;

    int m_titleHeight = 0;
    qint64 m_pictureSourceKey = 0;
    QImage m_pictureDrawn; // picture, premultiplied once for drawing
    QImage m_shadow;
    QRect m_shadowInk; // the part of m_shadow that is not fully transparent
    ShadowKey m_shadowKey;
    FaceKey m_faceKey;
    QImage m_face; // opaque face of the box, or null when it is painted directly
    TextKey m_textKey;
    QStringList m_textLines;
    TitleKey m_titleKey;
    QString m_titleLine;
    mutable BoardFont m_titleFontKey;
    mutable QFont m_titleQFont;
    mutable int m_titleFontHeight = -1;
    mutable BoardFont m_textFontKey;
    mutable QFont m_textQFont;
    mutable bool m_fontsMade = false;
};

} // namespace sv
