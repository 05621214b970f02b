// svthumbnail: the thumbnail of a Publication for file managers, by the freedesktop
// thumbnailer convention ("svthumbnail -s %s %i %o"). It runs on every Publication a file
// manager lists, so it trusts nothing: no display, no password prompt, no file written but
// the PNG it is asked for, and a bound on its memory and time.

#include "app/render/book_cover.h"
#include "publication/publication_loader.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>

#include <csignal>
#include <cstdio>
#include <new>
#include <optional>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// The same contract as svptool's: 0 written, 1 usage or a file that cannot be read or
// written, 2 not a Publication (or damaged, or nothing to show), 3 protected by a password.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitNotAPublication = 2;
constexpr int kExitPassword = 3;

constexpr int kDefaultSide = 256;
constexpr int kMaxSide = 4096;

// Pictures are decoded within the pictures' own limits (1 GiB at most); the process as a
// whole stops at 3 GiB of address space and after 30 seconds.
constexpr unsigned kMaxSeconds = 30;
constexpr qint64 kMaxAddressSpaceBytes = qint64(3) << 30;

const char* const kHelp =
    "usage: svthumbnail [-s SIZE] FILE OUTPUT\n"
    "       svthumbnail --help | --version\n"
    "Writes OUTPUT, a PNG picture of the Publication FILE at most SIZE pixels wide and high\n"
    "(256 when not given, 1 to 4096): its splash picture, else the first screen of its start\n"
    "page, else its logo. A locked start page is never shown.\n"
    "  -s SIZE      the largest width and height of the picture\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "Exit codes: 0 written, 1 usage or a file that cannot be read or written, 2 not a\n"
    "Publication, damaged or nothing to show, 3 protected by a password.\n";

void fail(const QString& message) {
    std::fprintf(stderr, "svthumbnail: %s\n", message.toLocal8Bit().constData());
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SV_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SV_ADDRESS_SANITIZER 1
#endif

#if defined(Q_OS_UNIX)
void refuseAfterTimeout(int) {
    // No output has been opened while the clock runs.
    _exit(kExitNotAPublication);
}
#endif

void limitResources() {
#if defined(Q_OS_UNIX)
#if !defined(SV_ADDRESS_SANITIZER)
    // The address sanitizer reserves terabytes of address space for its own bookkeeping.
    const rlimit space{rlim_t(kMaxAddressSpaceBytes), rlim_t(kMaxAddressSpaceBytes)};
    setrlimit(RLIMIT_AS, &space);
#endif
    std::signal(SIGALRM, refuseAfterTimeout);
    alarm(kMaxSeconds);
#endif
}

void stopClock() {
#if defined(Q_OS_UNIX)
    alarm(0);
#endif
}

struct Request {
    int side = kDefaultSide;
    QString input;
    QString output;
};

std::optional<Request> parseRequest(const QStringList& args) {
    Request request;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"-s" && i + 1 < args.size()) {
            bool isNumber = false;
            request.side = args.at(++i).toInt(&isNumber);
            if (!isNumber || request.side < 1 || request.side > kMaxSide) {
                return std::nullopt;
            }
        } else {
            files << args.at(i);
        }
    }
    if (files.size() != 2) {
        return std::nullopt;
    }
    request.input = files.at(0);
    request.output = files.at(1);
    return request;
}

int makeThumbnail(const Request& request) {
    // No prompt: a Publication with a file password shows nothing.
    const sv::LoadResult loaded = sv::openPublicationFile(request.input);
    if (!loaded.ok()) {
        fail(QStringLiteral("%1: %2").arg(request.input, loaded.error->detail));
        switch (loaded.error->kind) {
        case sv::LoadErrorKind::Cancelled:
        case sv::LoadErrorKind::WrongPassword:
            return kExitPassword;
        case sv::LoadErrorKind::Io:
            return kExitFailure;
        default:
            return kExitNotAPublication;
        }
    }
    const std::optional<sv::BookCover> cover = sv::makeBookCover(*loaded.publication);
    if (!cover) {
        fail(QStringLiteral("%1: no picture to show").arg(request.input));
        return kExitNotAPublication;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(sv::fitCoverInto(cover->image, request.side))) {
        fail(QStringLiteral("%1: %2").arg(request.input, writer.errorString()));
        return kExitNotAPublication;
    }
    // Encoded in memory first, so that a failure leaves no output behind.
    stopClock();
    QFile out(request.output);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(png) != png.size() ||
        !out.flush()) {
        fail(QStringLiteral("%1: %2").arg(request.output, out.errorString()));
        out.remove();
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    if (args.contains(QStringLiteral("--help"))) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    if (args.contains(QStringLiteral("--version"))) {
        std::printf("svthumbnail %s\n", SV_VERSION);
        return kExitOk;
    }
    const std::optional<Request> request = parseRequest(args);
    if (!request) {
        std::fputs(kHelp, stderr);
        return kExitFailure;
    }
    limitResources();
    // Thumbnailers run without a display, often in a sandbox: pages are laid out offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the program name reaches Qt: a file name must not be read as one of its options.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    try {
        return makeThumbnail(*request);
    } catch (const std::bad_alloc&) {
        // Qt's containers report exhausted memory by throwing; under the limit above that
        // means the file asks for more than a thumbnail may cost.
        fail(QStringLiteral("%1: too large for a thumbnail").arg(request->input));
        return kExitNotAPublication;
    }
}
