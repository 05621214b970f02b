/*
 * Streams a generated book to disk: the head with its settings and pictures first, then one record
 * per note, so page contents are never all in memory together. One fixed-seed generator feeds the
 * pictures, page contents and tree levels in turn, which makes the order of the draws part of the
 * result. The caller's page maker gets the same generator, and whatever it draws shifts the levels
 * and pages that follow.
 */
#include "large_publication.h"

#include "support/publication_writer.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace sv::bench {

namespace {

// Caps the random walk: a note after one at level 24 draws from 0 to 25, and 25 is cut back to 24.
constexpr int kMaxDepth = 24;

} // namespace

// The state must not be 0, since shifts and XORs would then keep it 0 and every result would be 0.
quint64 Random::next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
}

// Takes eight bytes per draw, then one draw for each leftover byte: 1150 bytes use 143 + 6 = 149
// draws.
void Random::fill(char* p, qsizetype n) {
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        const quint64 v = next();
        std::memcpy(p + i, &v, 8);
    }
    for (; i < n; ++i) {
        p[i] = char(next());
    }
}

QByteArray randomPageContent(Random& random, qsizetype size) {
    QByteArray page(size, Qt::Uninitialized);
    random.fill(page.data(), size);
    static const QByteArray line = "0 1 0 0 0 0\r\nA line of text on a generated page.\r\n";
    for (qsizetype at = 0; at + line.size() < size; at += 1024) {
        std::memcpy(page.data() + at, line.constData(), size_t(line.size()));
    }
    // Written after the text lines, because the copy at offset 0 would otherwise cover the head;
    // that copy loses its first 10 bytes instead.
    std::memcpy(page.data(), "-8 1 3 1\r\n", 10);
    return page;
}

bool writeLargePublication(const QString& path, const PageMaker& makePage,
                           const LargePublicationShape& shape) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    Random rnd;
    PublicationWriter head(40);
    PublicationSettings settings;
    settings.BookTitle = "Benchmark";
    // So that the reader shows it with its navigator and lets it be searched.
    settings.ShowNavigator = 1;
    settings.AllowSearch = 1;
    head.setSettings(settings);
    QByteArray splash(200 * 1024, Qt::Uninitialized);
    rnd.fill(splash.data(), splash.size());
    head.setSplashPicture(splash);
    head.setNavigatorBackground(splash.first(64 * 1024));
    file.write(head.headBytes());

    // These three buffers are filled once and reused by all notes that carry them; only page
    // content is made anew for each note.
    QByteArray icon(1150, Qt::Uninitialized);
    rnd.fill(icon.data(), icon.size());
    QByteArray boxPicture(4 * 1024, Qt::Uninitialized);
    rnd.fill(boxPicture.data(), boxPicture.size());
    QByteArray picture(16 * 1024, Qt::Uninitialized);
    rnd.fill(picture.data(), picture.size());

    // The 8 / 10 is the share of pages among the kinds chosen below and must change with it. By
    // default this is 300,000,000 / 16,000 = 18,750, and page sizes spread from 9,375 to 28,124
    // around it.
    const qint64 perPage = shape.pageContentBytes / (shape.noteCount * 8 / 10);
    int level = 0;
    for (int i = 0; i < shape.noteCount; ++i) {
        NoteRecord r;
        r.NoteId = i + 1;
        r.Title = QStringLiteral("Note %1").arg(i + 1);
        r.Description = QStringLiteral("Generated note number %1").arg(i + 1);
        r.Date1 = 45000.5;
        r.BoxWidth = 100;
        r.BoxHeight = 75;
        const int kind = i % 10;
        if (kind == 0) {
            r.setKind(NoteKind::Notebook);
        } else if (kind == 1) {
            r.setKind(NoteKind::Picture);
            r.PictureFormat = 102;
            r.Content = picture;
        } else {
            r.setKind(NoteKind::Page);
            r.ContentFormat = 25;
            r.Content = makePage(rnd, perPage / 2 + rnd.below(int(perPage)));
        }
        if (i % 7 == 0) {
            r.IconData = icon;
        }
        if (i % 3 == 0) {
            r.PictureData = boxPicture;
        }
        // A deep tree: a random walk of levels, one step down at most.
        level = i == 0 ? 0 : std::min(kMaxDepth, rnd.below(level + 2));
        file.write(PublicationWriter::noteRecordBytes(40, r, level, r.ContentFormat == 25));
    }
    return file.error() == QFileDevice::NoError;
}

} // namespace sv::bench
