/*
 * Builds the list of tree icons: stock SVG drawings first, then the icons stored with the notes.
 * loadTreeIcons empties the list, so it has to run before appendNoteIcons. An entry holds an SVG
 * renderer, a decoded picture or neither, and icon() and image() turn it into a QIcon or a small
 * QImage on first use and keep the result in the entry. SVG entries get an icon engine that
 * renders at the requested pixel size.
 */
#include "display/render/tree_image_list.h"

#include "display/render/picture_decoder.h"
#include "publication/publication.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <map>
#include <tuple>

// The resources live in a static library: they register only when asked for by name.
static void initTreeIconResources() {
    // The macro declares a function of the global namespace, so it can't be used inside namespace
    // sv.
    Q_INIT_RESOURCE(tree_icons);
}

namespace sv {

namespace {

QImage renderSvg(QSvgRenderer& renderer, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and the SVG need not cover every pixel.
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    p.end();
    return image;
}

QImage disabledForm(const QImage& image) {
    // Works on straight alpha: in a premultiplied format the lightened grey could exceed the
    // pixel's alpha, which is invalid there.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Squeezes the greys into the upper half: black 0 becomes 128 and white 255 stays 128
            // + 127 = 255. Alpha is halved as well.
            const int g = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
        }
    }
    return grey;
}

// Draws the stock SVG at exactly the pixel size asked for (16, 20, 32, 48 ...), so that
// no icon is ever a scaled-up 16-pixel bitmap.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(std::shared_ptr<QSvgRenderer> renderer)
        : m_renderer(std::move(renderer)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // Renders in device pixels: a 16 x 16 rectangle at ratio 2 asks for a 32 x 32 pixmap.
        const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
        QPixmap pm = pixmap((QSizeF(rect.size()) * dpr).toSize(), mode, state);
        // Changes this copy only; the cached pixmap keeps its ratio of 1.
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        if (size.isEmpty()) {
            return {};
        }
        // Every mode but Disabled looks the same and shares one cache entry; the on/off state is
        // ignored.
        const bool disabled = mode == QIcon::Disabled;
        const Key key{size.width(), size.height(), disabled};
        if (auto it = m_cache.find(key); it != m_cache.end()) {
            return it->second;
        }
        QImage image = renderSvg(*m_renderer, size);
        if (disabled) {
            image = disabledForm(image);
        }
        // A few sizes per icon at most (list, board, high-DPI); never worth evicting.
        return m_cache.emplace(key, QPixmap::fromImage(image)).first->second;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // The copy shares the parsed SVG but starts with an empty cache.
    QIconEngine* clone() const override { return new SvgIconEngine(m_renderer); }
    QString key() const override { return QStringLiteral("sv-tree-svg"); }

private:
    using Key = std::tuple<int, int, bool>;
    std::shared_ptr<QSvgRenderer> m_renderer;
    std::map<Key, QPixmap> m_cache;
};

QImage toSmall(const QImage& picture) {
    // Premultiplied before scaling, so that the hidden colour of transparent pixels doesn't bleed
    // into the edges.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != QSize(TreeImageList::kIconSize, TreeImageList::kIconSize)) {
        image = image.scaled(TreeImageList::kIconSize, TreeImageList::kIconSize,
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace

TreeImageList::TreeImageList() = default;
TreeImageList::~TreeImageList() = default;

void TreeImageList::loadTreeIcons() {
    initTreeIconResources();
    m_entries.clear();
    m_entries.reserve(size_t(kStockIconCount));
    for (int i = 0; i < kStockIconCount; ++i) {
        QFile file(QStringLiteral(":/tree_icons/TVO_%1").arg(i, 4, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        auto renderer = std::make_shared<QSvgRenderer>(file.readAll());
        if (!renderer->isValid()) {
            continue;
        }
        Entry entry;
        entry.svg = std::move(renderer);
        m_entries.push_back(std::move(entry));
    }
}

// Appends in tree order and only for notes with icon data: if the second of three notes has none,
// the third's icon directly follows the first's.
void TreeImageList::appendNoteIcons(const Publication& publication) {
    const NoteTree& notes = publication.notes;
    for (int i = 0; i < notes.size(); ++i) {
        const QByteArray& bytes = notes.recordAt(i).IconData;
        if (bytes.isEmpty()) {
            continue;
        }
        Entry entry;
        if (auto decoded = decodeIcon(bytes)) {
            entry.picture = std::move(*decoded);
        }
        // Added even when decoding failed, so the icons after it keep their positions. icon() and
        // image() return null for such an entry.
        m_entries.push_back(std::move(entry));
    }
}

QIcon TreeImageList::icon(int index) const {
    if (index < 0 || index >= count()) {
        return {};
    }
    const Entry& entry = m_entries[size_t(index)];
    if (entry.icon.isNull()) {
        if (entry.svg) {
            // The QIcon takes ownership of the engine.
            entry.icon = QIcon(new SvgIconEngine(entry.svg));
        } else if (!entry.picture.isNull()) {
            // The icon file's own picture serves larger sizes; 16 x 16 is the list's size.
            QIcon made;
            made.addPixmap(QPixmap::fromImage(toSmall(entry.picture)));
            // A picture no wider than the list size adds nothing beyond the small form.
            if (entry.picture.width() > kIconSize) {
                made.addPixmap(QPixmap::fromImage(entry.picture));
            }
            entry.icon = made;
        }
    }
    return entry.icon;
}

// Always the 16 x 16 form, cached apart from the QIcon; null for an index out of range.
QImage TreeImageList::image(int index) const {
    if (index < 0 || index >= count()) {
        return {};
    }
    const Entry& entry = m_entries[size_t(index)];
    if (entry.small.isNull()) {
        if (entry.svg) {
            entry.small = renderSvg(*entry.svg, QSize(kIconSize, kIconSize));
        } else if (!entry.picture.isNull()) {
            entry.small = toSmall(entry.picture);
        }
    }
    return entry.small;
}

} // namespace sv
