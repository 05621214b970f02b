/*
 * Draws a board box in layers from back to front and answers where a point falls on it. paint()
 * refreshes the title height, skips a box whose grown outline has no corner in the buffer, then
 * draws the shadow, the border frames and the face. The face comes from a kept opaque image when
 * one can be used, and otherwise from paintFace(), which also fills that image. Derived data such
 * as fonts, elided title, wrapped text, shadow and face is stored beside a key of its inputs and
 * made again when the key differs. The free functions fit text to a width or an area.
 */
#include "display/render/board_box.h"

#include "display/render/board_blur.h"
#include "display/render/board_colors.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace sv {

namespace {

// The smallest title bar, in pixels; a taller title font raises the bar above it.
constexpr int kMinTitleHeight = 20;
constexpr int kIconSize = 16;
// Measured from the title padding: the text starts 2 + 19 = 21 pixels in, and the icon covers
// pixels 2 to 17, which leaves a gap of 3.
constexpr int kIconIndent = 19;
constexpr int kTitlePadding = 2;
constexpr int kBodyPadding = 3;
constexpr int kPictureGap = 3;
constexpr int kOutlineGrow = 4;
constexpr int kEdgeBand = 5;
constexpr int kCornerSquare = 18;
// Shadows bigger than this are not drawn: the image would cost more than any real box.
constexpr qint64 kMaxShadowPixels = qint64(4096) * 4096;
// Stands in for shadow colour 0, because buildShadowImage() turns a fill whose red, green and blue
// are all zero into transparency.
constexpr QRgb kNearBlack = 0xFF010101;

// Fills [l, r) x [t, b); an empty or inverted span draws nothing.
void fillSpan(QPainter& p, int l, int t, int r, int b, const QColor& c) {
    if (r > l && b > t) {
        p.fillRect(QRect(l, t, r - l, b - t), c);
    }
}

// Draws a one-pixel outline just inside the half-open span. The side columns leave out the top and
// bottom rows, so no corner is painted twice, which would show with a translucent colour. The two
// inner tests keep a span one pixel high or wide from being painted twice as well.
void frameSpan(QPainter& p, int l, int t, int r, int b, const QColor& c) {
    if (r <= l || b <= t) {
        return;
    }
    fillSpan(p, l, t, r, t + 1, c);
    if (b - 1 > t) {
        fillSpan(p, l, b - 1, r, b, c);
    }
    fillSpan(p, l, t + 1, l + 1, b - 1, c);
    if (r - 1 > l) {
        fillSpan(p, r - 1, t + 1, r, b - 1, c);
    }
}

bool inBuffer(int x, int y, QSize buffer) {
    return x >= 0 && y >= 0 && x < buffer.width() && y < buffer.height();
}

// Right and bottom are exclusive, so spans that share an edge never both claim a point.
bool inSpan(QPoint p, int l, int t, int r, int b) {
    return p.x() >= l && p.x() < r && p.y() >= t && p.y() < b;
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect inkBounds(const QImage& image) {
    // The bounds start inverted, so the first inked pixel sets all four; r stays at -1 when there
    // is none. Rows are visited downwards, so the latest inked row is the bottom one. Testing the
    // whole pixel against 0 works because a premultiplied pixel with zero alpha has zero colour
    // too.
    int l = image.width(), t = image.height(), r = -1, b = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != 0) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = y;
            }
        }
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

} // namespace

// Adding 36, half of 72, before dividing rounds to the nearest pixel: 8 points give 804 / 72 = 11,
// and 10 points give 996 / 72 = 13. The colour is not part of the QFont; paintFace() sets it as
// the pen.
QFont BoardFont::toQFont() const {
    QFont f(name);
    // Windows asks for -MulDiv(points, 96, 72) pixels of character height.
    f.setPixelSize(std::max(1, int((qint64(std::clamp(pointSize, 1, 4096)) * 96 + 36) / 72)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    return f;
}

QString elideBoardTitle(const QString& caption, const QFont& font, int width) {
    if (width <= 0) {
        return {};
    }
    QString line = caption;
    // Each break character becomes one space, which keeps the caption on a single line; a CR LF
    // pair leaves two spaces.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QFontMetrics(font).elidedText(line, Qt::ElideRight, width);
}

QStringList wrapBoardText(const QString& text, const QFont& font, QSize area) {
    if (text.isEmpty() || area.width() <= 0 || area.height() <= 0) {
        return {};
    }
    const QFontMetrics fm(font);
    // Only whole lines count: an area 40 pixels high with 13-pixel lines holds 3. The lower bound
    // of 1 keeps the division defined.
    const int maxLines = area.height() / std::max(1, fm.height());
    if (maxLines == 0) {
        return {};
    }
    QString flow = text;
    // CR LF has to be joined first, or the next step would make two breaks of it. QTextLayout lays
    // out a single paragraph and breaks lines at the separator character, not at a newline.
    flow.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    flow.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    flow.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(flow, font);
    QTextOption option;
    // A word wider than the area is broken inside, so it cannot run past the right edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    struct Range {
        int start, length;
    };
    QList<Range> ranges;
    layout.beginLayout();
    // One line more than fits is enough to know that text remains.
    while (ranges.size() <= maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(area.width());
        ranges.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    // A laid-out range includes the separator or spaces that ended the line; they are trimmed so
    // that they are not drawn. Leading spaces stay.
    auto lineText = [&](const Range& r) {
        QString s = flow.mid(r.start, r.length);
        while (!s.isEmpty() && (s.back() == QChar::LineSeparator || s.back().isSpace())) {
            s.chop(1);
        }
        return s;
    };
    QStringList lines;
    // maxLines is at least 1 here, so a cut text has a last kept line to replace.
    const bool cut = ranges.size() > maxLines;
    const int kept = cut ? maxLines : int(ranges.size());
    for (int i = 0; i < kept; ++i) {
        lines.append(lineText(ranges[i]));
    }
    if (cut) {
        // The last line is made again from all the text that remains, not just its own range. The
        // added mark shows the cut even when the joined text would fit: "a", a break and "b" in a
        // wide area one line high give "a b …".
        QString rest = flow.mid(ranges[kept - 1].start);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        lines.back() = fm.elidedText(rest.simplified() + QStringLiteral(" \u2026"), Qt::ElideRight,
                                     area.width());
        if (!lines.back().endsWith(QChar(0x2026))) {
            lines.back() = fm.elidedText(rest.simplified(), Qt::ElideRight, area.width());
        }
    }
    return lines;
}

int BoardBox::titleHeightNow() const {
    if (!showTitle) {
        return 0;
    }
    // Called for its side effect: it brings m_titleFontHeight up to date with titleFont before the
    // height is read.
    titleQFont();
    return std::max(kMinTitleHeight, m_titleFontHeight);
}

// Refreshes both cached fonts, whichever one is wanted. m_fontsMade forces the first build, since
// a default key could equal a default font. The reference is to a member that a later call may
// overwrite after a font change.
const QFont& BoardBox::titleQFont() const {
    if (!m_fontsMade || !(m_titleFontKey == titleFont)) {
        m_titleFontKey = titleFont;
        m_titleQFont = titleFont.toQFont();
        // The height of "Wy": ascent plus descent of the font.
        m_titleFontHeight = QFontMetrics(m_titleQFont).height();
    }
    if (!m_fontsMade || !(m_textFontKey == textFont)) {
        m_textFontKey = textFont;
        m_textQFont = textFont.toQFont();
    }
    m_fontsMade = true;
    return m_titleQFont;
}

const QFont& BoardBox::textQFont() const {
    titleQFont();
    return m_textQFont;
}

// The inside test comes first, so only the outer half of each edge band can be hit on a box larger
// than the bands. The bands do not reach past the corners: for a 100 x 75 box at the origin, (50,
// 77) is the bottom edge and (102, 77) is outside. On a box of zero height the bottom edge wins
// over the top.
BoardHit BoardBox::hitTest(QPoint p) const {
    const int l = left, t = top, r = left + width, b = top + height;
    if (inSpan(p, l, t, r, b)) {
        return BoardHit::Inside;
    }
    if (inSpan(p, l, b - kEdgeBand, r, b + kEdgeBand)) {
        return BoardHit::BottomEdge;
    }
    if (inSpan(p, l, t - kEdgeBand, r, t + kEdgeBand)) {
        return BoardHit::TopEdge;
    }
    if (inSpan(p, l - kEdgeBand, t, l + kEdgeBand, b)) {
        return BoardHit::LeftEdge;
    }
    if (inSpan(p, r - kEdgeBand, t, r + kEdgeBand, b)) {
        return BoardHit::RightEdge;
    }
    return BoardHit::Outside;
}

bool BoardBox::cornerSquareContains(QPoint p) const {
    return inSpan(p, left, top, left + kCornerSquare, top + kCornerSquare);
}

// The offsets are left out because they only move the finished image. Alpha is clamped so that 300
// and 255 share one shadow.
BoardBox::ShadowKey BoardBox::currentShadowKey() const {
    return ShadowKey{width, height, shadowBlur, std::clamp(shadowAlpha, 0, 255), shadowColor};
}

bool BoardBox::shadowBuilt() const {
    return !m_shadow.isNull() && m_shadowKey == currentShadowKey();
}

QImage BoardBox::buildShadowImage() const {
    const int w = std::max(0, width);
    const int h = std::max(0, height);
    // Widened before the margins are added, so that neither the sum nor the product below
    // overflows an int.
    const qint64 iw = qint64(w) + 2 * kShadowMargin;
    const qint64 ih = qint64(h) + 2 * kShadowMargin;
    if (iw * ih > kMaxShadowPixels) {
        return {};
    }
    QImage image(int(iw), int(ih), QImage::Format_ARGB32);
    image.fill(0);
    const QRgb fill = shadowColor == 0 ? kNearBlack : QRgb(shadowColor);
    // Black becomes transparent and everything else takes the shadow colour (ANDed with
    // itself): outside the rectangle all is 0 already, so only the rectangle needs it.
    const QRgb inside = (fill & 0x00FFFFFFu) == 0 ? 0 : fill;
    for (int y = kShadowMargin; y < kShadowMargin + h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(row + kShadowMargin, row + kShadowMargin + w, inside);
    }
    // The blur reaches ceil(radius) - 1 pixels outwards, so a radius of 10 spreads 9 pixels and
    // one of 26 just fits the 25-pixel margin. A radius of 0 or less leaves a sharp rectangle.
    gaussianBlurBoard(image, double(shadowBlur));
    return image;
}

const QImage& BoardBox::shadowImage() {
    if (!shadowBuilt()) {
        // Stored before building, so a shadow that turns out too big also counts as built and is
        // not tried again on each paint.
        m_shadowKey = currentShadowKey();
        m_shadow = buildShadowImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (m_shadow.isNull()) {
            // Too big to build: remember that with a 1 x 1 transparent image.
            m_shadow = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
            m_shadow.fill(0);
        }
        // The shadow's opacity goes into the cached pixels once: drawing with a painter
        // opacity would cost a slower blend on every paint.
        const quint32 alpha = quint32(m_shadowKey.alpha);
        if (alpha < 255) {
            for (int y = 0; y < m_shadow.height(); ++y) {
                auto* row = reinterpret_cast<quint32*>(m_shadow.scanLine(y));
                for (int x = 0; x < m_shadow.width(); ++x) {
                    const quint32 p = row[x];
                    // Scales two channels per word, each in its own 16-bit lane. Adding 128 and
                    // then folding in the high byte divides by 255 with rounding: 255 at alpha 128
                    // gives 32768, plus 128 is 32896, and the shift by 8 yields 128. All four
                    // channels are scaled alike because the pixels are premultiplied.
                    const quint32 rb = ((p & 0x00FF00FFu) * alpha + 0x00800080u);
                    const quint32 ag = (((p >> 8) & 0x00FF00FFu) * alpha + 0x00800080u);
                    row[x] = ((((rb >> 8) & 0x00FF00FFu) + rb) >> 8 & 0x00FF00FFu) |
                             ((((ag >> 8) & 0x00FF00FFu) + ag) & 0xFF00FF00u);
                }
            }
        }
        // Measured after the alpha is applied, since faint pixels may have dropped to zero.
        m_shadowInk = inkBounds(m_shadow);
    }
    return m_shadow;
}

bool BoardBox::paint(QPainter& p, QPoint scroll, QSize buffer) {
    // Must come before the face is drawn or built, because paintFace() reads m_titleHeight.
    m_titleHeight = titleHeightNow();
    const int l = left - scroll.x(), t = top - scroll.y();
    const int r = l + width, b = t + height;

    const int ol = l - kOutlineGrow, ot = t - kOutlineGrow;
    const int orr = r + kOutlineGrow, ob = b + kOutlineGrow;
    if (!inBuffer(ol, ot, buffer) && !inBuffer(orr, ot, buffer) && !inBuffer(ol, ob, buffer) &&
        !inBuffer(orr, ob, buffer)) {
        return false;
    }

    if (shadow) {
        const QImage& img = shadowImage();
        // A real shadow image is at least 50 pixels wide, so a width of 1 marks the placeholder
        // for one too big to build.
        if (img.width() > 1 && m_shadowKey.alpha > 0 && !m_shadowInk.isEmpty()) {
            // Only the part with ink: blending the transparent border changes nothing.
            const QPoint at(l + shadowOffsetX - kShadowMargin, t + shadowOffsetY - kShadowMargin);
            // Moving the target by the ink's corner keeps each pixel where the whole image would
            // put it. With l = 100 and an offset of 15, the image starts at 90 and its unblurred
            // rectangle at 115.
            p.drawImage(at + m_shadowInk.topLeft(), img, m_shadowInk);
        }
    }

    if (showBorder) {
        const QColor c = colorFromArgb(borderColor);
        const int frames = std::clamp(borderWidth, 0, kMaxBorderWidth);
        // Each frame lies one pixel further out than the last and none overlap, so a translucent
        // border is blended once per pixel.
        for (int i = 1; i <= frames; ++i) {
            frameSpan(p, l - i, t - i, r + i, b + i, c);
        }
    }

    if (!paintCachedFace(p, l, t)) {
        paintFace(p, l, t);
    }
    return true;
}

// Whatever paintFace() draws from has to be reflected here, or a kept face goes stale. The title
// height needs no entry, as it follows from showTitle and titleFont. The icon is held as an image,
// so a different icon behind the same index is noticed.
BoardBox::FaceKey BoardBox::currentFaceKey() const {
    FaceKey key;
    key.caption = caption;
    key.text = text;
    key.titleFont = titleFont;
    key.textFont = textFont;
    key.width = width;
    key.height = height;
    key.iconIndex = iconIndex;
    key.picturePlacement = picturePlacement;
    key.titleColor = titleColor;
    key.bodyColor = bodyColor;
    key.showTitle = showTitle;
    key.showText = showText;
    key.hasPicture = hasPicture;
    key.pictureKey = hasPicture ? picture.cacheKey() : 0;
    if (showTitle && iconList && iconIndex != -1) {
        key.icon = iconList(iconIndex);
    }
    return key;
}

bool BoardBox::paintCachedFace(QPainter& p, int l, int t) {
    if (width <= 0 || height <= 0 || qint64(width) * height > kMaxFacePixels) {
        return false;
    }
    FaceKey key = currentFaceKey();
    if (!(key == m_faceKey)) {
        // The key is kept even when buildFace() returns null, so a face that cannot be kept is not
        // rebuilt until an input changes. The default key has width -1, which no box reaching this
        // point has.
        m_faceKey = std::move(key);
        m_face = buildFace();
    }
    if (m_face.isNull()) {
        return false;
    }
    p.drawImage(QPoint(l, t), m_face);
    return true;
}

QImage BoardBox::buildFace() {
    // The face is painted on a transparent image with a margin around the box. It is kept
    // only when drawing it is the same as painting the box again: every pixel of the box
    // opaque (then nothing below shows through) and the margin untouched (nothing spilled
    // out, which would blend with what lies below).
    const int w = width + 2 * kFaceMargin, h = height + 2 * kFaceMargin;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        paintFace(painter, kFaceMargin, kFaceMargin);
    }
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const bool boxRow = y >= kFaceMargin && y < kFaceMargin + height;
        for (int x = 0; x < w; ++x) {
            const bool inBox = boxRow && x >= kFaceMargin && x < kFaceMargin + width;
            if (qAlpha(row[x]) != (inBox ? 255 : 0)) {
                return {};
            }
        }
    }
    // All opaque: drawn without blending.
    QImage face = image.copy(kFaceMargin, kFaceMargin, width, height);
    // Fully opaque premultiplied pixels have the same bits in both formats, so only the label
    // changes.
    face.reinterpretAsFormat(QImage::Format_RGB32);
    return face;
}

// l and t are the box's corner on whatever the painter draws to: the board buffer, or the margin
// of the image in buildFace().
void BoardBox::paintFace(QPainter& p, int l, int t) {
    const int r = l + width, b = t + height;
    // Zero when the title is hidden, so the body then starts at the top of the box.
    const int th = m_titleHeight;

    int titleIndent = 0;
    if (showTitle) {
        fillSpan(p, l, t, r, t + th, colorFromArgb(titleColor));
        if (iconList && iconIndex != -1) {
            const QImage icon = iconList(iconIndex);
            if (!icon.isNull()) {
                p.drawImage(QRect(l + 2, t + (th - kIconSize) / 2, kIconSize, kIconSize), icon);
            }
            // Applied even when the list returns a null image, so the title starts at the same
            // place.
            titleIndent = kIconIndent;
        }
    }

    fillSpan(p, l, t + th, r, b, colorFromArgb(bodyColor));

    // The inner rectangle and the text area, in screen coordinates.
    const int il = l + kBodyPadding, it = t + th + kBodyPadding;
    const int ir = r - kBodyPadding, ib = b - kBodyPadding;
    int textLeft = il, textTop = it;
    if (hasPicture && !picture.isNull()) {
        QPoint at;
        if (picturePlacement == BoardPicturePlacement::Top) {
            // Only the text area moves down; the picture keeps its size and is centred across the
            // box.
            textTop += picture.height() + kPictureGap;
            at = QPoint(l + (width - picture.width()) / 2, it);
        } else {
            textLeft += picture.width() + kPictureGap;
            at = QPoint(il, it);
        }
        if (ir > il && ib > it) {
            if (m_pictureSourceKey != picture.cacheKey()) {
                m_pictureSourceKey = picture.cacheKey();
                m_pictureDrawn = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            }
            p.save();
            // The picture is drawn unscaled, so the clip keeps a large one inside the padding; the
            // restore lifts it before the texts are drawn.
            p.setClipRect(QRect(il, it, ir - il, ib - it));
            p.drawImage(at, m_pictureDrawn);
            p.restore();
        }
    }

    if (showTitle) {
        // A box 100 pixels wide with an icon leaves 98 - 21 = 77 pixels for the title.
        const int tl = l + kTitlePadding + titleIndent, tr = r - kTitlePadding;
        const QFont& font = titleQFont();
        const TitleKey key{caption, titleFont, tr - tl};
        if (!(key == m_titleKey)) {
            m_titleKey = key;
            m_titleLine = elideBoardTitle(caption, font, tr - tl);
        }
        if (tr > tl && th > 0 && !m_titleLine.isEmpty()) {
            p.setFont(font);
            p.setPen(colorFromWindowsValue(titleFont.color));
            p.drawText(QRect(tl, t, tr - tl, th),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_titleLine);
        }
    }

    if (showText && ir > textLeft && ib > textTop) {
        const QFont& font = textQFont();
        // With a 20-pixel title and no picture, the default 100 x 75 box has a text area of 94 x
        // 49.
        const TextKey key{text, textFont, QSize(ir - textLeft, ib - textTop)};
        if (!(key == m_textKey)) {
            m_textKey = key;
            m_textLines = wrapBoardText(text, font, key.area);
        }
        if (!m_textLines.isEmpty()) {
            p.setFont(font);
            p.setPen(colorFromWindowsValue(textFont.color));
            const QFontMetrics fm(font);
            // drawText() with a point takes the baseline, hence the ascent. The step is the same
            // line height that wrapBoardText() divided the area by, so the kept lines fit.
            int y = textTop + fm.ascent();
            for (const QString& line : std::as_const(m_textLines)) {
                p.drawText(QPoint(textLeft, y), line);
                y += fm.height();
            }
        }
    }
}

} // namespace sv
