/*
 * Splits a command text into words, writes parameters back in a form that splits the same way, and
 * decides what the start-up switches ask for. nextCommandWord is the one place that knows the
 * splitting rule: commandWord and commandWords call it from the end of the previous word until it
 * returns an empty one. quoteCommandWord is its counterpart and must change with it, or values
 * built by handOffValue would come apart differently. The functions keep no state between calls.
 */
#include "app/command_line.h"

#include <QFileInfo>

#include <algorithm>

namespace sv {

namespace {

constexpr char16_t kQuote = u'"';

bool isBlank(char16_t c) {
    return c >= 1 && c <= 32;
}

} // namespace

CommandWordStep nextCommandWord(QStringView text, qsizetype pos) {
    const qsizetype size = text.size();
    pos = std::clamp<qsizetype>(pos, 0, size);
    // Reading past the end gives 0, which is neither a blank nor above 32, so the loops below stop
    // there without bounds checks of their own, as they do at a 0 inside the text.
    auto at = [&](qsizetype i) -> char16_t {
        return i < size ? text[i].unicode() : 0;
    };

    // A pair of quotes in front of a word is skipped like a blank, so "" -id yields -id as the
    // first word.
    for (;;) {
        if (isBlank(at(pos))) {
            ++pos;
        } else if (at(pos) == kQuote && at(pos + 1) == kQuote) {
            pos += 2;
        } else {
            break;
        }
    }

    QString word;
    // Quotes are dropped and may open in mid-word: a"b c"d gives ab cd. An opening quote without a
    // partner takes everything up to the end of the text.
    while (at(pos) > 32) {
        if (at(pos) == kQuote) {
            ++pos;
            while (at(pos) != 0 && at(pos) != kQuote) {
                word += text[pos];
                ++pos;
            }
            if (at(pos) == kQuote) {
                ++pos;
            }
        } else {
            word += text[pos];
            ++pos;
        }
    }
    return {word, pos};
}

QString commandWord(QStringView text, int k) {
    if (k <= 0) {
        return {};
    }
    qsizetype pos = 0;
    for (int i = 0;; ++i) {
        CommandWordStep step = nextCommandWord(text, pos);
        if (step.word.isEmpty() || i == k) {
            return step.word;
        }
        pos = step.end;
    }
}

int commandWordCount(QStringView text) {
    return int(commandWords(text).size());
}

QStringList commandWords(QStringView text) {
    QStringList words;
    qsizetype pos = 0;
    for (;;) {
        CommandWordStep step = nextCommandWord(text, pos);
        if (step.word.isEmpty()) {
            return words;
        }
        words.append(std::move(step.word));
        pos = step.end;
    }
}

QString exeBaseName(const QString& exeFilePath) {
    return QFileInfo(exeFilePath).completeBaseName();
}

bool hasSwitch(const QStringList& arguments, QStringView switchText) {
    // Starting at min(1, size) keeps the range valid for an empty list, where begin() + 1 would
    // lie past the end.
    return std::any_of(arguments.begin() + std::min<qsizetype>(1, arguments.size()),
                       arguments.end(), [&](const QString& a) { return a == switchText; });
}

bool showsReaderSplash(const QString& exeFileName, const QStringList& arguments) {
    const QString name = exeFileName.toLower();
    const bool standalone = name == u"svreader.exe" || name == u"svreader";
    return standalone && !hasSwitch(arguments, u"-nosplash");
}

QString SwitchRequest::link() const {
    switch (action) {
    case SwitchAction::FollowIdLink:
        return QStringLiteral("scrivolo://id.") + value;
    case SwitchAction::FollowGotoLink:
        return QStringLiteral("scrivolo://go.") + value;
    case SwitchAction::Search:
        break;
    }
    return {};
}

std::optional<SwitchRequest> actOnSwitches(const QStringList& words) {
    // Stopping one short of the end keeps words[i + 1] valid. The value isn't tested for being a
    // switch itself: in svreader -id -goto X, -id acts with the value -goto.
    for (qsizetype i = 1; i + 1 < words.size(); ++i) {
        const QString& w = words[i];
        const QString& value = words[i + 1];
        if (value.isEmpty()) {
            continue;
        }
        if (w == u"-id") {
            return SwitchRequest{SwitchAction::FollowIdLink, value};
        }
        if (w == u"-goto") {
            return SwitchRequest{SwitchAction::FollowGotoLink, value};
        }
        if (w == u"-search") {
            return SwitchRequest{SwitchAction::Search, value};
        }
    }
    return std::nullopt;
}

QString quoteCommandWord(const QString& parameter) {
    QString word = parameter;
    word.remove(QChar(kQuote));
    // The limit of 32 matches where nextCommandWord ends an unquoted word. Since quotes are
    // removed first, say "hi" now becomes "say hi now" with one pair around it.
    const bool needsQuotes =
        std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() <= 32; });
    return needsQuotes ? QChar(kQuote) + word + QChar(kQuote) : word;
}

QString handOffValue(const QStringList& parameters) {
    QString value;
    for (const QString& p : parameters) {
        value += quoteCommandWord(p);
        value += u' ';
    }
    return value;
}

QString readerHelpText() {
    return QStringLiteral(
        "usage: svreader [FILE] [-nosplash] [-canexe] [-id NOTEID | -goto TITLE | -search TEXT]\n"
        "       svreader --help | --version\n"
        "Reads Scrivolo Publications (.svp) and Scrivolo files (.svo). FILE is opened only\n"
        "when it is the first parameter. Switches are case-sensitive.\n"
        "  -nosplash       start without the reader's splash window\n"
        "  -canexe         offer \"Save as an EXE...\" in the page's pop-up menu\n"
        "  -id NOTEID      show the page whose note id is NOTEID (link scrivolo://id.NOTEID)\n"
        "  -goto TITLE     show the first note titled TITLE (link scrivolo://go.TITLE)\n"
        "  -search TEXT    search the Publication for TEXT\n"
        "  --help          print this help and exit\n"
        "  --version       print the version and exit\n"
        "Of -id, -goto and -search the first one with a value acts. When the reader already\n"
        "runs, a new start hands its parameters to it and ends. The exit code is 0.\n");
}

bool asksForHelp(const QStringList& arguments) {
    return hasSwitch(arguments, u"--help");
}

bool asksForVersion(const QStringList& arguments) {
    return hasSwitch(arguments, u"--version");
}

} // namespace sv
